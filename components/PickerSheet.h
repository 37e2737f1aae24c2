#pragma once
// A wheel picker in a sheet at the bottom of a dimmed overlay, with "取消" and
// "确定" in a bar above the wheel: the shape of the screens' pickers (tenors,
// regions, ...). The sheet only shows the wheel and reports the two buttons;
// what the rows are and what a choice means stays with the screen.
//
//   sheet = std::make_unique<PickerSheet>(3);
//   sheet->picker->setNumberOfRows(...); sheet->picker->setTitleForRow(...);
//   sheet->picker->setOnDidSelect(...);          // the customer's settled moves
//   sheet->onConfirm = [this] { ... };           // "确定"
//   sheet->onCancel = [this] { ... };            // "取消"
//   sheet->open(view());   // over the host's bounds, black at alpha 0.3, on top,
//                          // the wheel at the bottom of those bounds
//   sheet->close();        // off the screen; the owner keeps it
//
// The owner holds the sheet, so that it survives being taken off the screen,
// and destroys it (before the host view goes); closing never deletes it.
#include <functional>

#include "platform/views/View.h"

namespace lumo {
class PickerView;
}

class PickerSheet : public lumo::View {
  Q_OBJECT
 public:
  explicit PickerSheet(int columns);

  lumo::PickerView* picker = nullptr;
  lumo::Button* sureButton = nullptr;
  lumo::Button* cancelButton = nullptr;
  std::function<void()> onConfirm;
  std::function<void()> onCancel;

  void open(QWidget* host);
  void close();
  bool isOpen() const { return parentWidget() != nullptr && !isHidden(); }

 private:
  lumo::View* m_sheet = nullptr;
};
