/*
 * Makes the form pieces, each a view placed in points on its parent, with the screen width setting
 * their right edges.
 */
#include "components/FormRows.h"

#include "platform/views/Screen.h"

using namespace lumo;

namespace formrows {

namespace {
QColor textColour() { return rgb(51, 51, 51); }
}  // namespace

View* box(double y, int rows, QWidget* parent, double rowHeight) {
  // The box's height is rows times rowHeight, so two default rows make it 88 points tall.
  auto* b = new View(QRectF(0, y, screen::width(), rows * rowHeight), parent);
  b->setBackgroundColor(Qt::white);
  return b;
}

Label* caption(const QString& text, double y, QWidget* parent, double width, double rowHeight) {
  auto* l = new Label(QRectF(15, y, width, rowHeight), parent);
  l->setText(text);
  l->setFont(fonts::system(15));
  l->setTextColor(textColour());
  return l;
}

void divider(double y, QWidget* parent) {
  // The line starts at 15 points, the captions' left edge, and runs to the screen's right edge.
  auto* line = new View(QRectF(15, y, screen::width() - 15, 1), parent);
  line->setBackgroundColor(rgb(230, 230, 230));
}

TextField* field(const QRectF& frame, QWidget* parent, const QString& placeholder) {
  auto* f = new TextField(frame, parent);
  f->setPlaceholderText(placeholder);
  f->setTextColor(textColour());
  return f;
}

Label* value(double y, QWidget* parent, double rightInset, double rowHeight) {
  // The value spans from 100 points to rightInset short of the screen's right edge, with its text
  // aligned right.
  auto* l = new Label(QRectF(100, y, screen::width() - 100 - rightInset, rowHeight), parent);
  l->setFont(fonts::system(15));
  l->setTextColor(rgb(153, 153, 153));
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return l;
}

ImageView* arrow(double y, QWidget* parent, double rightInset, double rowHeight) {
  // The arrow is centred in the row: in a 44-point row the 14-point arrow sits 15 points below y.
  auto* a = new ImageView(QRectF(screen::width() - rightInset - 8, y + (rowHeight - 14) / 2, 8, 14), parent);
  a->setImageNamed(QStringLiteral("jiantou"));
  return a;
}

Button* actionRow(const QString& text, double y, QWidget* parent, std::function<void()> action, double rowHeight) {
  caption(text, y, parent, 150, rowHeight);
  arrow(y, parent, 15, rowHeight);
  // The button is made after the caption and arrow, so as the later sibling it lies above them and
  // takes the taps.
  auto* b = new Button(QRectF(0, y, screen::width(), rowHeight), parent);
  b->setOnTap([action = std::move(action)](Button*) {
    if (action) action();
  });
  return b;
}

}  // namespace formrows
