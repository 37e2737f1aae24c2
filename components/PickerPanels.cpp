/*
 * Builds each picker overlay by hand: a dimmed view over the host, with a white sheet at its
 * bottom made of a 44-point bar and a 216-point wheel. The wheel's row counts, titles and settled
 * moves go to the subclass's virtual methods. The area and date panels fill those methods from
 * their models and redraw the wheel from the model in sync().
 */
#include "components/PickerPanels.h"

#include "platform/views/PickerView.h"
#include "platform/foundation/Scheduler.h"
#include "platform/views/Screen.h"

using namespace lumo;

namespace {
constexpr double kBarHeight = 44;
constexpr double kWheelHeight = 216;
}  // namespace

PickerPanel::PickerPanel(QWidget* host, int columns) : QObject(host), m_columns(columns) {
  const double w = screen::width();
  const double h = screen::height();
  auto* dim = new View(QRectF(0, 0, w, h), host);
  dim->setBackgroundColor(rgb(0, 0, 0, 0.3));
  dim->setUserInteractionEnabled(true);
  // The overlay stays hidden until show(), which also sizes it.
  dim->hide();
  overlay = dim;

  // The sheet is placed at the screen's bottom for now; show() moves it to 260 points above the
  // host's bottom.
  auto* sheet = new View(QRectF(0, h - kBarHeight - kWheelHeight, w, kBarHeight + kWheelHeight), dim);
  sheet->setBackgroundColor(Qt::white);
  m_sheet = sheet;
  auto* bar = new View(QRectF(0, 0, w, kBarHeight), sheet);
  bar->setBackgroundColor(rgb(245, 245, 245));
  auto* cancel = new Button(QRectF(5, 0, 70, kBarHeight), bar);
  cancel->setTitle(QStringLiteral("取消"));
  cancel->setTitleColor(rgb(102, 102, 102));
  cancel->setTitleFont(fonts::system(16));
  // Cancelling only hides the overlay, so the model keeps its rows.
  cancel->setOnTap([this](Button*) {
    close();
    if (onCancel) onCancel();
  });
  cancelButton = cancel;
  auto* sure = new Button(QRectF(w - 75, 0, 70, kBarHeight), bar);
  sure->setTitle(QStringLiteral("确定"));
  sure->setTitleColor(themeRed());
  sure->setTitleFont(fonts::system(16));
  sure->setOnTap([this](Button*) { confirm(); });
  sureButton = sure;

  auto* p = new PickerView(QRectF(0, kBarHeight, w, kWheelHeight), sheet);
  p->setNumberOfColumns([this] { return m_columns; });
  p->setNumberOfRows([this](int column) { return rowCount(column); });
  p->setTitleForRow([this](int row, int column) { return title(column, row); });
  p->setOnDidSelect([this](int row, int column) { settled(column, row); });
  picker = p;
}

PickerPanel::~PickerPanel() = default;

void PickerPanel::show() {
  if (!overlay) return;
  // Over the host's whole bounds, the wheel at their bottom: a host that ends
  // above the tab bar keeps the wheel and its buttons above it too.
  const QWidget* host = overlay->parentWidget();
  // Without a parent widget, the screen's bounds are used.
  const QSizeF size = host ? QSizeF(host->size()) : screen::bounds();
  overlay->setFrame(QRectF(QPointF(0, 0), size));
  if (m_sheet) {
    const double sheetHeight = kBarHeight + kWheelHeight;
    m_sheet->setFrame(QRectF(0, size.height() - sheetHeight, size.width(), sheetHeight));
  }
  overlay->show();
  // Raising puts the overlay above its siblings, including views added to the host after the panel
  // was made.
  overlay->raise();
}

void PickerPanel::close() {
  if (overlay) overlay->hide();
}

void PickerPanel::confirm() {
  // Confirming first lets the model settle its rows, so sync shows the settled choice. onConfirm
  // then runs with the overlay already hidden.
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

// ---------------------------------------------------------------- area

AreaPickerPanel::AreaPickerPanel(QWidget* host) : PickerPanel(host, 2) {}

void AreaPickerPanel::open() {
  sync();
  show();
}

void AreaPickerPanel::settled(int column, int row) {
  model.customerSelected(column, row);
  // Only a city move changes the district list. The reload comes after model.customerSelected, so
  // column 1 is counted from the model as it stands after the move.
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

// ---------------------------------------------------------------- date

DatePickerPanel::DatePickerPanel(QWidget* host, DatePickerModel::Format format) : PickerPanel(host, 3), model(format) {}

void DatePickerPanel::buildForToday() {
  model.date(Scheduler::instance().currentDateTime().date());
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
  // Rows still at -1, as after clearChoice, show as the first row while the model stays unchosen.
  select(0, int(qMax<qint64>(0, model.row0)));
  select(1, int(qMax<qint64>(0, model.row1)));
  select(2, model.shownDayRow());
}
