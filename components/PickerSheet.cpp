/*
 * Builds a full-size overlay holding a white panel at its bottom, with a grey bar above a
 * PickerView. The bar has the two buttons and an optional centred title, and the PickerView has a
 * fixed column count. The constructor lays everything out for the screen size and leaves the
 * overlay hidden. open() fits the overlay and panel again to the host's current size (or the
 * screen bounds without a host), dims the overlay and brings it on top. close() only hides it, so
 * the wheel keeps its rows and selection.
 */
#include "components/PickerSheet.h"

#include "platform/views/PickerView.h"
#include "platform/views/Screen.h"

using namespace lumo;

namespace {
constexpr double kBarHeight = 44;
constexpr double kWheelHeight = 216;
constexpr double kButtonWidth = 70;
}  // namespace

PickerSheet::PickerSheet(QWidget* host, Config config) : View(host) {
  const double w = screen::width();
  const double h = screen::height();
  setFrame(QRectF(0, 0, w, h));
  setUserInteractionEnabled(true);
  hide();
  // The panel's top is h minus 260 (44 bar + 216 wheel); on an 800-point-high screen it starts at
  // y 540.
  auto* sheet = new View(QRectF(0, h - kBarHeight - kWheelHeight, w, kBarHeight + kWheelHeight), this);
  sheet->setBackgroundColor(Qt::white);
  m_sheet = sheet;
  auto* bar = new View(QRectF(0, 0, w, kBarHeight), sheet);
  bar->setBackgroundColor(rgb(245, 245, 245));
  cancelButton = new Button(QRectF(config.buttonInset, 0, kButtonWidth, kBarHeight), bar);
  cancelButton->setTitle(QStringLiteral("取消"));
  cancelButton->setTitleColor(rgb(102, 102, 102));
  cancelButton->setTitleFont(fonts::system(16));
  cancelButton->setOnTap([this](Button*) {
    if (onCancel) onCancel();
  });
  // Mirrors the cancel button from the right end: with width 375 and inset 5, its left edge is 375
  // - 5 - 70 = 300.
  sureButton = new Button(QRectF(w - config.buttonInset - kButtonWidth, 0, kButtonWidth, kBarHeight), bar);
  sureButton->setTitle(QStringLiteral("确定"));
  sureButton->setTitleColor(themeRed());
  sureButton->setTitleFont(fonts::system(16));
  sureButton->setOnTap([this](Button*) {
    if (onConfirm) onConfirm();
  });
  if (!config.title.isEmpty()) {
    auto* title = new Label(QRectF(kButtonWidth, 0, w - 2 * kButtonWidth, kBarHeight), bar);
    title->setText(config.title);
    title->setAlignment(Qt::AlignCenter);
    title->setFont(fonts::system(15));
    title->setTextColor(rgb(51, 51, 51));
  }
  picker = new PickerView(QRectF(0, kBarHeight, w, kWheelHeight), sheet);
  const int columns = config.columns;
  picker->setNumberOfColumns([columns] { return columns; });
}

void PickerSheet::open() {
  const QWidget* host = parentWidget();
  const QSizeF size = host ? QSizeF(host->size()) : screen::bounds();
  setFrame(QRectF(QPointF(0, 0), size));
  // The wheel sits at the bottom of the host, which may end above a tab bar.
  const double sheetHeight = kBarHeight + kWheelHeight;
  m_sheet->setFrame(QRectF(0, size.height() - sheetHeight, size.width(), sheetHeight));
  setBackgroundColor(rgb(0, 0, 0, 0.3));
  show();
  raise();
}

void PickerSheet::close() { hide(); }
