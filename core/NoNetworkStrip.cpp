/*
 * Builds the strip as a direct child of the root view. Each operation finds it again by type among
 * that view's direct children, which is how showing twice returns the same strip.
 */
#include "core/NoNetworkStrip.h"

#include "platform/views/Screen.h"

using namespace lumo;

QString NoNetworkStrip::text() { return QStringLiteral("网络请求失败，请检查您的网络设置"); }

NoNetworkStrip::NoNetworkStrip(QWidget* rootView) : View(QRectF(0, 64, screen::width(), 50), rootView) {
  setBackgroundColor(rgb(0, 0, 0, 0.6));
  auto* picture = new ImageView(QRectF(10, 5, 40, 40), this);
  picture->setImageNamed(QStringLiteral("wwl"));
  auto* label = new Label(QRectF(60, 15, 240, 20), this);
  label->setText(text());
  label->setTextColor(Qt::white);
  label->setFont(fonts::named(QStringLiteral("Arial"), 15));
  // The shield is added last, so it lies over the picture and the label and takes their taps.
  auto* shield = new Button(QRectF(0, 0, width(), height()), this);
  shield->setBackgroundColor(rgb(0, 0, 0, 0.3));
}

NoNetworkStrip* NoNetworkStrip::shownIn(QWidget* rootView) {
  if (!rootView) return nullptr;
  return rootView->findChild<NoNetworkStrip*>(QString(), Qt::FindDirectChildrenOnly);
}

NoNetworkStrip* NoNetworkStrip::show(QWidget* rootView) {
  if (!rootView) return nullptr;
  if (NoNetworkStrip* shown = shownIn(rootView)) return shown;
  auto* strip = new NoNetworkStrip(rootView);
  strip->raise();
  strip->QWidget::show();
  return strip;
}

void NoNetworkStrip::remove(QWidget* rootView) {
  // Loops until none is left, because setParent(nullptr) takes each strip out of the lookup at
  // once.
  while (NoNetworkStrip* strip = shownIn(rootView)) {
    strip->hide();
    strip->setParent(nullptr);
    strip->deleteLater();
  }
}
