/*
 * Builds the shared pieces of the application detail screens: full-width 44-point rows with a grey
 * caption on the left and a right-aligned value, pairs of such rows grouped in one 88-point view,
 * and wrapped notices. Each function makes its widgets children of the given parent and returns
 * the label or view that the caller fills or hides later.
 */
#include "loans/applications/ApplicationDetailRows.h"

#include "platform/views/Screen.h"

namespace applications {

using namespace lumo;

// The caption takes x 15 to 115 and the value x 115 to W-15. On a 375-point screen the value is
// therefore 245 wide. The hairline at y 43.5 fills the last half point of the row and starts at x
// 15. Only the value label is returned, because the caption never changes after creation.
Label* addDetailRow(QWidget* parent, double y, const QString& caption) {
  const double W = screen::width();
  auto* row = new View(QRectF(0, y, W, 44), parent);
  row->setBackgroundColor(Qt::white);
  auto* c = new Label(QRectF(15, 0, 100, 44), row);
  c->setFont(fonts::system(14));
  c->setTextColor(rgb(120, 120, 120));
  c->setText(caption);
  auto* v = new Label(QRectF(115, 0, W - 130, 44), row);
  v->setFont(fonts::system(14));
  v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto* line = new View(QRectF(15, 43.5, W - 15, 0.5), row);
  line->setBackgroundColor(rgb(220, 220, 220));
  return v;
}

View* addRowPair(QWidget* parent, double y, const QString& caption1, QPointer<Label>& value1, const QString& caption2,
                 QPointer<Label>& value2) {
  // The second row starts at 44, right under the first, so the two rows fill the 88-point pair
  // exactly. The out-parameters receive the two value labels.
  auto* pair = new View(QRectF(0, y, screen::width(), 88), parent);
  value1 = addDetailRow(pair, 0, caption1);
  value2 = addDetailRow(pair, 44, caption2);
  return pair;
}

Label* addNotice(QWidget* parent, const QRectF& frame, const QColor& color, const QString& text) {
  auto* l = new Label(frame, parent);
  l->setNumberOfLines(2);
  l->setWrapByCharacter(true);
  l->setFont(fonts::system(14));
  l->setTextColor(color);
  l->setText(text);
  return l;
}

}  // namespace applications
