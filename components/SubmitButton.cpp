/*
 * Creates a parented lumo::Button already styled for submitting: theme red, corner radius
 * kCornerRadius, white system-font title.
 */
#include "components/SubmitButton.h"

#include "platform/views/View.h"

using namespace lumo;

Button* SubmitButton::make(const QRectF& frame, QWidget* parent, const QString& title, double titlePoints) {
  auto* b = new Button(frame, parent);
  b->setBackgroundColor(themeRed());
  b->setCornerRadius(kCornerRadius);
  b->setTitle(title);
  b->setTitleColor(Qt::white);
  b->setTitleFont(fonts::system(titlePoints));
  return b;
}
