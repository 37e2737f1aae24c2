#pragma once
// The tenor picker: a dimmed overlay over a screen with a one-column wheel of
// tenor names and the buttons "取消" and "确定". Shared by the cash-loan page
// and the instalment calculator.
//
//   auto picker = std::make_unique<TenorPicker>();
//   picker->onSettle = [this](int row) { Qinumber = row; };   // the customer's moves only
//   picker->onConfirm = [this] { sure(); };
//   picker->onCancel = [this] { quxiao(); };
//   picker->reload(names);        // selection kept, clamped into the new list
//   picker->open(view());         // covers the host's bounds, black at alpha 0.3, on top
//   picker->close();              // off the screen; the owner keeps it
//
// The owner holds the picker (it survives being taken off the screen) and
// destroys it; closing never deletes it.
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
  QStringList names() const { return m_names; }
  void open(QWidget* host);
  void close();
  bool isOpen() const { return parentWidget() != nullptr && isVisible(); }

 private:
  QStringList m_names;
  lumo::View* m_box = nullptr;
};
