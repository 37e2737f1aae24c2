#pragma once
// The theme-red outlined button: a theme-red title and a one-point theme-red
// border on whatever lies behind it. It is the second choice of the question
// dialog and of the block dialog, and (components/CancelButton) the "取消"
// beside a submit button; each asks for it here instead of repeating the
// colour and the border.
#include <QRectF>
#include <QString>

class QWidget;
namespace lumo {
class Button;
}

class OutlinedButton {
 public:
  // Makes the button inside `parent` at `frame`. The title is drawn at
  // `titlePoints` (0: the button's own font); the corners are square unless
  // given.
  static lumo::Button* make(const QRectF& frame, QWidget* parent, const QString& title, double titlePoints = 0,
                            double cornerRadius = 0);
};
