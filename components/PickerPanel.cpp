/*
 * Wires a PickerSheet's wheel and buttons to the panel's virtual methods. Row counts, titles and
 * settled moves come from and go to the subclass's model.
 */
#include "components/PickerPanel.h"

#include "platform/views/PickerView.h"

using namespace lumo;

PickerPanel::PickerPanel(QWidget* host, int columns) : QObject(host) {
  auto* sheet = new PickerSheet(host, {.columns = columns});
  sheet->onCancel = [this] {
    close();
    if (onCancel) onCancel();
  };
  sheet->onConfirm = [this] { confirm(); };
  sheet->picker->setNumberOfRows([this](int column) { return rowCount(column); });
  // The wheel passes the row before the column, while the panel's methods take the column first.
  sheet->picker->setTitleForRow([this](int row, int column) { return title(column, row); });
  sheet->picker->setOnDidSelect([this](int row, int column) { settled(column, row); });
  overlay = sheet;
  picker = sheet->picker;
  sureButton = sheet->sureButton;
  cancelButton = sheet->cancelButton;
}

PickerPanel::~PickerPanel() = default;

void PickerPanel::show() {
  if (overlay) overlay->open();
}

void PickerPanel::close() {
  if (overlay) overlay->close();
}

void PickerPanel::confirm() {
  // The model confirms before sync, so the wheel shows the settled rows. The sheet is closed
  // before the host's onConfirm runs.
  confirmModel();
  close();
  sync();
  if (onConfirm) onConfirm();
}

void PickerPanel::customerSettle(int column, int row) {
  if (picker) picker->customerSettle(row, column);
}

int PickerPanel::shownRow(int column) const { return picker ? picker->selectedRow(column) : -1; }

void PickerPanel::reloadAll() {
  if (picker) picker->reloadAllColumns();
}

void PickerPanel::select(int column, int row) {
  if (picker) picker->selectRow(row, column, true);
}
