/*
 * Builds one 44-point white row at y under parent: a grey caption on the left, a right-aligned
 * value label over the rest, and a half-point divider at its foot. The caller fills the value
 * label it gets back.
 */
#include "loans/ApplicationDetailRows.h"

#include "platform/Screen.h"

namespace applications {

lumo::Label* addDetailRow(QWidget* parent, double y, const QString& caption) {
  using namespace lumo;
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

}  // namespace applications
