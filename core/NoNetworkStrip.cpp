#include "core/NoNetworkStrip.h"

#include "platform/Screen.h"

using namespace lumo;

namespace NoNetworkStrip {

namespace {
const char* const kName = "NoNetworkStrip";
}

lumo::View* showOn(QWidget* host) {
  if (!host) return nullptr;
  for (auto* v : host->findChildren<View*>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly))
    if (!v->isHidden()) return v;
  auto* strip = new View(QRectF(0, 64, screen::width(), 50), host);
  strip->setObjectName(QString::fromLatin1(kName));
  strip->setBackgroundColor(rgb(0, 0, 0, 0.6));
  auto* icon = new ImageView(QRectF(10, 5, 40, 40), strip);
  icon->setImageNamed(QStringLiteral("wwl"));
  auto* label = new Label(QRectF(60, 15, 240, 20), strip);
  label->setText(QStringLiteral("网络请求失败，请检查您的网络设置"));
  label->setTextColor(Qt::white);
  label->setFont(fonts::named(QStringLiteral("Arial"), 15));
  auto* swallow = new Button(QRectF(0, 0, strip->width(), 50), strip);
  swallow->setOnTap([](Button*) {});
  strip->show();
  strip->raise();
  return strip;
}

void removeFrom(QWidget* host) {
  if (!host) return;
  for (auto* v : host->findChildren<View*>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly))
    v->removeFromSuperview();
}

int countOn(QWidget* host) {
  if (!host) return 0;
  int n = 0;
  for (auto* v : host->findChildren<View*>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly))
    if (!v->isHidden()) ++n;
  return n;
}

}  // namespace NoNetworkStrip
