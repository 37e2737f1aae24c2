#include "components/PickerSheet.h"

#include "platform/views/PickerView.h"
#include "platform/views/Screen.h"

using namespace lumo;

namespace {
constexpr double kBarHeight = 44;
constexpr double kWheelHeight = 216;
}  // namespace

PickerSheet::PickerSheet(int columns) : View(nullptr) {
  const double w = screen::width();
  const double h = screen::height();
  setFrame(QRectF(0, 0, w, h));
  setUserInteractionEnabled(true);
  auto* sheet = new View(QRectF(0, h - kBarHeight - kWheelHeight, w, kBarHeight + kWheelHeight), this);
  sheet->setBackgroundColor(Qt::white);
  m_sheet = sheet;
  auto* bar = new View(QRectF(0, 0, w, kBarHeight), sheet);
  bar->setBackgroundColor(rgb(245, 245, 245));
  cancelButton = new Button(QRectF(5, 0, 70, kBarHeight), bar);
  cancelButton->setTitle(QStringLiteral("取消"));
  cancelButton->setTitleColor(rgb(102, 102, 102));
  cancelButton->setTitleFont(fonts::system(16));
  cancelButton->setOnTap([this](Button*) {
    if (onCancel) onCancel();
  });
  sureButton = new Button(QRectF(w - 75, 0, 70, kBarHeight), bar);
  sureButton->setTitle(QStringLiteral("确定"));
  sureButton->setTitleColor(themeRed());
  sureButton->setTitleFont(fonts::system(16));
  sureButton->setOnTap([this](Button*) {
    if (onConfirm) onConfirm();
  });
  picker = new PickerView(QRectF(0, kBarHeight, w, kWheelHeight), sheet);
  picker->setNumberOfColumns([columns] { return columns; });
}

void PickerSheet::open(QWidget* host) {
  if (!host) return;
  setParent(host);
  setFrame(QRectF(0, 0, host->width(), host->height()));
  // The wheel sits at the bottom of the host, which may end above a tab bar.
  const double sheetHeight = kBarHeight + kWheelHeight;
  m_sheet->setFrame(QRectF(0, host->height() - sheetHeight, host->width(), sheetHeight));
  setBackgroundColor(rgb(0, 0, 0, 0.3));
  show();
  raise();
}

void PickerSheet::close() {
  hide();
  setParent(nullptr);
}
