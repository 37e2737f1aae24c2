/*
 * Creates a lumo::Button and applies the theme-red title, the border, and the optional font and
 * corner radius in one place.
 */
#include "core/OutlinedButton.h"

#include "platform/views/View.h"

using namespace lumo;

Button* OutlinedButton::make(const QRectF& frame, QWidget* parent, const QString& title, double titlePoints,
                             double cornerRadius) {
  auto* b = new Button(frame, parent);
  b->setTitle(title);
  b->setTitleColor(themeRed());
  // A zero or negative size keeps the default font.
  if (titlePoints > 0) b->setTitleFont(fonts::system(titlePoints));
  b->setBorder(themeRed(), 1);
  b->setCornerRadius(cornerRadius);
  return b;
}
