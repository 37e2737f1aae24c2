#pragma once
// The tenor picker of the cash-loan page and the instalment calculator: a
// picker sheet with one column of tenor names.
//
//   SelectQiView = std::make_unique<TenorPicker>();
//   SelectQiView->onSettle = [this](int row) { Qinumber = row; };   // the customer's moves only
//   SelectQiView->onConfirm = [this] { sure(); };
//   SelectQiView->onCancel = [this] { quxiao(); };
//   SelectQiView->reload(Qiarray); // the tenors' names; the wheel keeps its row, clamped
//   SelectQiView->open(view());
#include <QStringList>
#include <functional>

#include "core/PickerSheet.h"
#include "platform/Json.h"

class TenorPicker : public PickerSheet {
  Q_OBJECT
 public:
  TenorPicker();

  // The wheel, by the name the screens know it.
  lumo::PickerView* myPickerview = nullptr;
  std::function<void(int row)> onSettle;

  // Shows the `name` of each tenor record.
  void reload(const lumo::JsonValue::Elements& tenors);
  // The row a screen's `Qinumber` stands for in a list of `count` tenors:
  // -1 (none) also for a row past a shorter list.
  static int chosenRow(qint64 Qinumber, size_t count) {
    return Qinumber >= 0 && size_t(Qinumber) < count ? int(Qinumber) : -1;
  }

 private:
  QStringList m_names;
};
