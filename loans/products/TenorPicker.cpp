/*
 * Feeds a one-column picker from m_names, which reload() fills from the tenors' names, and
 * forwards each selected row to onSettle when one is set.
 */
#include "loans/products/TenorPicker.h"

#include "platform/views/PickerView.h"

TenorPicker::TenorPicker(QWidget* host) : PickerSheet(host, {.columns = 1}) {
  myPickerview = picker;
  myPickerview->setNumberOfRows([this](int) { return int(m_names.size()); });
  // QStringList::value gives an empty title for a row outside the names.
  myPickerview->setTitleForRow([this](int row, int) { return m_names.value(row); });
  myPickerview->setOnDidSelect([this](int row, int) {
    if (onSettle) onSettle(row);
  });
}

// A -1 row, meaning none chosen, becomes row 0.
void TenorPicker::showChosen(int row) { myPickerview->selectRow(qMax(0, row), 0); }

void TenorPicker::reload(const lumo::JsonValue::Elements& tenors) {
  m_names.clear();
  for (const lumo::JsonValue& t : tenors) m_names << t["name"].toText();
  myPickerview->reloadAllColumns();
}
