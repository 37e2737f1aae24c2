#pragma once
// The show-password eye beside a secure text field: the closed eye ("hid")
// while the text is hidden, the open eye ("show") while it is shown. The
// login, registration, login-password change and reset and trade-password
// reset screens all use this one piece; what differs between them is the
// eye's frame and the inset of its picture.
//
// Usage, inside the owning screen's viewDidLoad:
//
//   passwdField = formrows::field(QRectF(...), box, QStringLiteral("请输入登录密码"));
//   sbtn = PasswordEye::make(passwdField, QRectF(w - 45, kRow + 8, 34, 34), box);
//   sbtn->setOnTap([this](Button* b) { sbtn_(b); });   // the screen's action
//
//   void sbtn_(Button* sender) { toggleShownText(sender, passwdField); }
//
// Rules that hold for every screen:
//   - making the eye makes the field secure: its text is hidden at first and
//     the eye is not selected;
//   - the screen's action toggles through BaseViewController::toggleShownText,
//     which closes the keyboard, selects or deselects the eye and shows the
//     text while the eye is selected; the typed text is kept either way.
#include <QRectF>

class QWidget;
namespace lumo {
class Button;
class TextField;
}  // namespace lumo

class PasswordEye {
 public:
  // Makes the eye inside `parent` at `frame` for `field` (which may be null),
  // its picture inset by `inset` points on every side.
  static lumo::Button* make(lumo::TextField* field, const QRectF& frame, QWidget* parent, int inset = 5);
};
