#pragma once
// The tenor picker: a dimmed overlay over a screen with a one-column wheel of
// tenor names under a bar with "取消" and "确定". Shared by the cash-loan page
// and the instalment calculator.
//
//   SelectQiView = std::make_unique<TenorPicker>();
//   SelectQiView->onSettle = [this](int row) { Qinumber = row; };   // the customer's moves only
//   SelectQiView->onConfirm = [this] { sure(); };
//   SelectQiView->onCancel = [this] { quxiao(); };
//   SelectQiView->reload(names);   // the wheel keeps its row, clamped into the new list
//   SelectQiView->open(view());    // over the host's bounds, black at alpha 0.3, on top
//   SelectQiView->close();         // off the screen; the owner keeps it
//
// The owner holds the picker, so that it survives being taken off the
// screen, and destroys it; closing never deletes it.
#include <QStringList>
#include <functional>

#include "platform/View.h"

namespace lumo {
class PickerView;
}

class TenorPicker : public lumo::View {
  Q_OBJECT
 public:
  TenorPicker();

  lumo::PickerView* myPickerview = nullptr;
  lumo::Button* sureButton = nullptr;
  lumo::Button* cancelButton = nullptr;

  std::function<void(int row)> onSettle;
  std::function<void()> onConfirm;
  std::function<void()> onCancel;

  void reload(const QStringList& names);
  void open(QWidget* host);
  void close();
  bool isOpen() const { return parentWidget() != nullptr && !isHidden(); }

 private:
  QStringList m_names;
};
