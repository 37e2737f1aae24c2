#include "bills/BillsViews.h"

#include "core/BaseViewController.h"
#include "platform/foundation/Money.h"
#include "platform/views/Screen.h"
#include "platform/views/View.h"

using namespace lumo;

namespace bills {

QString moneyText(const JsonValue& amount) {
  const auto m = Money::fromJson(amount);
  return m ? m->toString() : QString();
}

Label* taggedLabel(QWidget* parent, const QRectF& frame, int tag, double points, const QColor& colour,
                   Qt::Alignment alignment) {
  auto* l = new Label(frame, parent);
  l->setTag(tag);
  l->setFont(fonts::system(points));
  l->setTextColor(colour);
  l->setAlignment(alignment);
  return l;
}

View* showOneButtonNotice(BaseViewController* screen, const QString& text, std::function<void()> onButton,
                          const QString& buttonTitle) {
  if (!screen) return nullptr;
  if (screen->myAlertView) screen->myAlertView->removeFromSuperview();
  View* host = screen->view();
  auto* overlay = new View(QRectF(0, 0, host->width(), host->height()), host);
  overlay->setUserInteractionEnabled(true);
  auto* dim = new View(QRectF(0, 0, overlay->width(), overlay->height()), overlay);
  dim->setBackgroundColor(rgb(0, 0, 0, 0.3));
  auto* box = new View(QRectF(overlay->width() / 2.0 - 130, 220, 260, 140), overlay);
  box->setBackgroundColor(Qt::white);
  box->setCornerRadius(5);
  auto* label = new Label(QRectF(20, 20, 220, 40), box);
  label->setFont(fonts::system(14));
  label->setTextColor(rgb(85, 85, 85));
  label->setAlignment(Qt::AlignCenter);
  label->setNumberOfLines(3);
  label->setText(text);
  auto* button = new Button(QRectF(30, 80, 200, 40), box);
  button->setBackgroundColor(themeRed());
  button->setBorder(themeRed(), 1);
  button->setTitle(buttonTitle);
  button->setTitleColor(Qt::white);
  button->setTitleFont(fonts::system(14));
  QPointer<View> guard(overlay);
  button->setOnTap([guard, onButton](Button*) {
    if (guard) {
      guard->hide();
      guard->deleteLater();
    }
    if (onButton) onButton();
  });
  overlay->show();
  overlay->raise();
  screen->myAlertView = overlay;
  return overlay;
}

BaseViewController* pushScreen(NavigationController* nav, BaseViewController* screen) {
  if (!screen) return nullptr;
  if (!nav) {
    screen->deleteLater();
    return nullptr;
  }
  nav->pushViewController(screen, true);
  return screen;
}

}  // namespace bills
