#pragma once
// The picker sheet: a wheel in a sheet at the bottom of a dimmed overlay, with
// "取消" and "确定" in a bar above the wheel. Every picker of the screens is
// this one sheet, configured per use: the tenors (TenorPicker), the regions of
// the address screen, the area and the date of the bookings (AreaPickerPanel,
// DatePickerPanel) and the bank of the card forms (bills' BankPicker). The
// sheet only shows the wheel and reports the two buttons; what the rows are
// and what a choice means stays with its user.
//
//   sheet = new PickerSheet(view(), {.columns = 3});     // a child of the host, closed
//   sheet->picker->setNumberOfRows(...); sheet->picker->setTitleForRow(...);
//   sheet->picker->setOnDidSelect(...);   // the customer's settled moves
//   sheet->onConfirm = [this] { ... };    // "确定"
//   sheet->onCancel = [this] { ... };     // "取消"
//   sheet->open();    // over the host's whole bounds, black at alpha 0.3, on
//                     // top, the wheel at the bottom of those bounds
//   sheet->close();   // hidden; the wheel keeps its rows and its selection
//
// Config: the number of columns, a title in the middle of the bar (the bank
// picker's "选择开户行"; none when empty) and how far the two buttons stand
// from the ends of the bar.
//
// The host owns the sheet (it is its child, hidden while closed) and takes it
// with it when it goes; users hold it by a QPointer. Neither button closes the
// sheet by itself: its user decides, in onConfirm and onCancel.
#include <QString>
#include <functional>

#include "platform/views/View.h"

namespace lumo {
class PickerView;
}

class PickerSheet : public lumo::View {
  Q_OBJECT
 public:
  struct Config {
    int columns = 1;
    QString title;
    double buttonInset = 5;
  };

  PickerSheet(QWidget* host, Config config);

  lumo::PickerView* picker = nullptr;
  lumo::Button* sureButton = nullptr;
  lumo::Button* cancelButton = nullptr;
  std::function<void()> onConfirm;
  std::function<void()> onCancel;

  void open();
  void close();
  bool isOpen() const { return !isHidden(); }

 private:
  lumo::View* m_sheet = nullptr;
};
