/*
 * Shared helpers for the bills screens. They format an answer's amount as money text, build a
 * tagged label, and show a one-button notice that takes the place of the screen's current alert
 * view. They also push a screen onto a navigation stack, or discard it when there is no stack.
 */
#include "bills/BillsViews.h"

#include "core/BaseViewController.h"
#include "core/QuestionDialog.h"
#include "platform/foundation/Money.h"
#include "platform/views/Screen.h"
#include "platform/views/View.h"

using namespace lumo;

namespace bills {

QString moneyText(const JsonValue& amount) {
  // An amount that cannot be read as money gives an empty string rather than a zero text.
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
  // Each screen holds only one notice at a time, because an earlier myAlertView is taken off its
  // superview before the new one is stored.
  if (screen->myAlertView) screen->myAlertView->removeFromSuperview();
  auto* notice = new QuestionDialog(screen->view(), text, {{buttonTitle, QuestionDialog::Filled, {}}});
  // The guard lets the tap skip hide and deleteLater once the notice is already gone, yet onButton
  // still runs.
  QPointer<View> guard(notice);
  notice->buttons.first()->setOnTap([guard, onButton](Button*) {
    if (guard) {
      guard->hide();
      guard->deleteLater();
    }
    if (onButton) onButton();
  });
  screen->myAlertView = notice;
  return notice;
}

BaseViewController* pushScreen(NavigationController* nav, BaseViewController* screen) {
  if (!screen) return nullptr;
  if (!nav) {
    // Without a stack, nothing would own the screen, so it is scheduled for deletion; callers must
    // not use it after a nullptr answer.
    screen->deleteLater();
    return nullptr;
  }
  nav->pushViewController(screen, true);
  return screen;
}

}  // namespace bills
