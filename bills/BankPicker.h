#pragma once
// The bank picker of the add-card and new-card screens: an overlay over the
// screen's view (black at alpha 0.3) holding a one-column wheel of bank names
// with a cancel and a confirm button.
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

#include "platform/foundation/Json.h"
#include "platform/views/PickerView.h"

class BaseViewController;

class BankPicker : public QObject {
  Q_OBJECT
 public:
  explicit BankPicker(BaseViewController* owner);
  ~BankPicker() override;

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

  lumo::View* bankSelctView() const { return m_overlay; }
  lumo::PickerView* bankPicker() const { return m_picker; }
  lumo::Button* cancelButton() const { return m_cancel; }
  lumo::Button* confirmButton() const { return m_confirm; }

 private:
  QPointer<BaseViewController> m_owner;
  lumo::JsonValue::Elements bankArray;
  QPointer<lumo::View> m_overlay;  // kept while off the screen
  QPointer<lumo::PickerView> m_picker;
  QPointer<lumo::Button> m_cancel, m_confirm;
};
