/*
 * Ties the date model to the picker wheel. Opening builds the model for the scheduler's current
 * date and shows it, and each settled move updates the model and then redraws every column from
 * it.
 */
#include "components/DatePickerPanel.h"

#include "platform/foundation/Scheduler.h"

DatePickerPanel::DatePickerPanel(QWidget* host, DatePickerModel::Format format)
    : ModelPickerPanel(host, 3, DatePickerModel(format)) {}

void DatePickerPanel::buildForToday() {
  model.date(lumo::Scheduler::instance().currentDateTime().date());
  sync();
}

void DatePickerPanel::open() {
  buildForToday();
  show();
}

void DatePickerPanel::settled(int column, int row) {
  model.customerSelected(column, row);
  // Every column again; the day row stays where it was, shown clamped.
  sync();
}

void DatePickerPanel::sync() {
  reloadAll();
  select(0, int(qMax<qint64>(0, model.row0)));
  select(1, int(qMax<qint64>(0, model.row1)));
  select(2, model.shownDayRow());
}
