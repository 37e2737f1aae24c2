#pragma once
// The red outlined "取消" button that stands beside a SubmitButton in the
// dialogs and panels: core's outlined button (core/OutlinedButton.h), a
// theme-red title and a one-point theme-red border on the background behind
// it, titled "取消". Every screen that shows this button asks for it here.
//
// Usage, inside the owning screen's viewDidLoad:
//
//   auto* cancel = CancelButton::make(QRectF(15, y, half, 40), box);
//   cancel->setOnTap([this](Button*) { back(); });
//
// The title is 15 points and the corners square unless given: the bank-card
// panel asks for 16 points and, like the identity check, for the corners of
// the SubmitButton beside it (SubmitButton::kCornerRadius).
#include <QRectF>

class QWidget;
namespace lumo {
class Button;
}

class CancelButton {
 public:
  static constexpr double kTitlePoints = 15;

  // Makes the button inside `parent` at `frame`.
  static lumo::Button* make(const QRectF& frame, QWidget* parent, double titlePoints = kTitlePoints,
                            double cornerRadius = 0);
};
