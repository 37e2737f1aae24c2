#pragma once
// The bank picker of the add-card and new-card screens: the picker sheet with
// one column of bank names and the title "选择开户行" between its buttons,
// which stand at the very ends of the bar.
//
//   bankPicker = new BankPicker(this);               // owned by the screen
//   bankPicker->setBanks(answer["banklist"].elements());
//   bankPicker->onConfirm = [this] { bankLabel->setText(bankPicker->chosenName()); };
//   // the bank row's action:
//   bankPicker->open();                              // "暂无数据" toast when no bank is loaded
//
// The choice: `banknumber` is the index of the confirmed bank (-1 while none
// is confirmed). Moving the wheel only changes the pending row; confirm
// commits the row the wheel rests on (the first bank when it was never moved,
// or the bank confirmed before), cancel leaves the choice as it was. So the
// bank shown and the bank sent are always the same one.
#include <QObject>
#include <QPointer>
#include <functional>

#include "components/PickerSheet.h"
#include "platform/foundation/Json.h"
#include "platform/views/PickerView.h"

class BaseViewController;

class BankPicker : public QObject {
  Q_OBJECT
 public:
  // Built in the owner's viewDidLoad: the sheet is a child of its view.
  explicit BankPicker(BaseViewController* owner);

  void setBanks(const lumo::JsonValue::Elements& banks);
  const lumo::JsonValue::Elements& banks() const { return bankArray; }

  // Shows the overlay (closing the keyboard first); false with the toast
  // "暂无数据" when no bank is loaded.
  bool open();
  void cancel();   // quxiao:
  void confirm();  // banksure: / sure:
  bool isOpen() const;

  qint64 banknumber = -1;
  lumo::JsonValue chosenBank() const;  // missing while none is chosen
  QString chosenName() const { return chosenBank()["name"].toText(); }
  std::function<void()> onConfirm;

  PickerSheet* bankSelctView() const { return m_sheet; }
  lumo::PickerView* bankPicker() const { return m_sheet ? m_sheet->picker : nullptr; }
  lumo::Button* cancelButton() const { return m_sheet ? m_sheet->cancelButton : nullptr; }
  lumo::Button* confirmButton() const { return m_sheet ? m_sheet->sureButton : nullptr; }

 private:
  QPointer<BaseViewController> m_owner;
  lumo::JsonValue::Elements bankArray;
  QPointer<PickerSheet> m_sheet;
};
