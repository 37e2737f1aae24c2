/*
 * Builds the eye button for a password field. The field is made secure, and the button shows the
 * closed eye normally and the open eye when selected.
 */
#include "components/PasswordEye.h"

#include "platform/views/TextField.h"
#include "platform/views/View.h"

using namespace lumo;

Button* PasswordEye::make(TextField* field, const QRectF& frame, QWidget* parent, int inset) {
  if (field) field->setSecureTextEntry(true);
  auto* eye = new Button(frame, parent);
  if (inset > 0) eye->setImageInsets(QMargins(inset, inset, inset, inset));
  eye->setImage(images::named(QStringLiteral("hid")), Button::Normal);
  eye->setImage(images::named(QStringLiteral("show")), Button::Selected);
  return eye;
}
