#pragma once
// The tenor picker of the cash-loan page and the instalment calculator: a
// picker sheet with one column of tenor names.
//
//   SelectQiView = std::make_unique<TenorPicker>();
//   SelectQiView->onSettle = [this](int row) { Qinumber = row; };   // the customer's moves only
//   SelectQiView->onConfirm = [this] { sure(); };
//   SelectQiView->onCancel = [this] { quxiao(); };
//   SelectQiView->reload(names);   // the wheel keeps its row, clamped into the new list
//   SelectQiView->open(view());
#include <QStringList>
#include <functional>

#include "core/PickerSheet.h"

class TenorPicker : public PickerSheet {
  Q_OBJECT
 public:
  TenorPicker();

  // The wheel, by the name the screens know it.
  lumo::PickerView* myPickerview = nullptr;
  std::function<void(int row)> onSettle;

  void reload(const QStringList& names);

 private:
  QStringList m_names;
};
