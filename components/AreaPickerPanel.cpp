/*
 * Connects an AreaPickerModel to the two-column wheel. open() puts the model's choice on the wheel
 * and shows it, settled() passes each settled row to the model, and sync() reloads both columns
 * and selects the model's rows.
 */
#include "components/AreaPickerPanel.h"

#include "platform/views/PickerView.h"

AreaPickerPanel::AreaPickerPanel(QWidget* host) : ModelPickerPanel(host, 2) {}

void AreaPickerPanel::open() {
  sync();
  show();
}

void AreaPickerPanel::settled(int column, int row) {
  model.customerSelected(column, row);
  // Only a city change alters the district list; the picker may not be built yet.
  if (column == 0 && picker) {
    // The chosen city's districts, from their first row.
    picker->reloadColumn(1);
    picker->selectRow(0, 1, true);
  }
}

void AreaPickerPanel::sync() {
  reloadAll();
  select(0, model.shownRow(0));
  select(1, model.shownRow(1));
}
