#pragma once
// The red submit button of the forms and dialogs: a theme-red background,
// corners rounded by 4 points and a white title in the system font. Every
// screen that shows this button asks for it here instead of repeating the
// colour, the radius and the title colour.
//
// Usage, inside the owning screen's viewDidLoad:
//
//   auto* sure = SubmitButton::make(QRectF(15, y, w - 30, 44), view(), QStringLiteral("确定"));
//   sure->setOnTap([this](Button* b) { srueBtn(b); });
//   surebtn = sure;
//
// The title is 17 points, as on the full-width form buttons; other sizes are
// given as the fourth argument (e.g. 16 on the list screens' add button, 15 in
// the small dialogs). The button is a plain lumo::Button: a screen that greys
// it out until its form is complete sets its background and enabled state as
// it would on any button.
#include <QRectF>
#include <QString>

class QWidget;
namespace lumo {
class Button;
}

class SubmitButton {
 public:
  static constexpr double kTitlePoints = 17;
  static constexpr double kCornerRadius = 4;

  // Makes the button inside `parent` at `frame`.
  static lumo::Button* make(const QRectF& frame, QWidget* parent, const QString& title,
                            double titlePoints = kTitlePoints);
};
