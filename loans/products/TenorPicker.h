#pragma once
// The tenor picker of the cash-loan page and the instalment calculator: a
// picker sheet with one column of tenor names.
//
//   SelectQiView = new TenorPicker(view());          // a child of the screen's view
//   SelectQiView->onSettle = [this](int row) { Qinumber = row; };   // the customer's moves only
//   SelectQiView->onConfirm = [this] { sure(); };
//   SelectQiView->onCancel = [this] { quxiao(); };
//   SelectQiView->reload(Qiarray); // the tenors' names; the wheel keeps its row, clamped
//   SelectQiView->showChosen(TenorPicker::chosenRow(Qinumber, Qiarray.size()));
//   SelectQiView->open();
//   // on confirm: Qinumber = TenorPicker::confirmedRow(Qinumber, Qiarray.size())
#include <QStringList>
#include <functional>

#include "components/PickerSheet.h"
#include "platform/foundation/Json.h"

class TenorPicker : public PickerSheet {
  Q_OBJECT
 public:
  explicit TenorPicker(QWidget* host);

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
  // The row a confirm chooses: an unmoved wheel stands on its first row, so
  // none chosen means row 0; -1 only without tenors.
  static int confirmedRow(qint64 Qinumber, size_t count) {
    return count == 0 ? -1 : qMax(0, chosenRow(Qinumber, count));
  }
  // Puts the wheel on the screen's chosen row, on the first row when none is
  // chosen (before opening: what it shows is what a confirm takes).
  void showChosen(int row);

 private:
  QStringList m_names;
};
