/*
 * Draws and drives an on/off switch. The state lives in m_on and m_enabled, and paintEvent draws a
 * rounded track and a round knob from them. The three mouse handlers turn a press, any horizontal
 * movement and the release into at most one call to customerToggle, the only path that runs the
 * value-changed callback. setOn, setEnabled and setOnTintColor only store the value and repaint.
 */
#include "platform/views/Switch.h"

#include <QMouseEvent>
#include <QPainter>

namespace lumo {

Switch::Switch(QWidget* parent) : View(parent), m_tint(rgb(76, 217, 100)) {
  setUserInteractionEnabled(true);
  setFrame(QRectF(0, 0, 51, 31));
}

Switch::Switch(const QPointF& origin, QWidget* parent) : Switch(parent) { setFrame(QRectF(origin, QSizeF(51, 31))); }

// The animated flag is ignored: the value changes at once and no callback runs.
void Switch::setOn(bool on, bool) {
  m_on = on;
  update();
}

void Switch::setEnabled(bool on) {
  m_enabled = on;
  update();
}

void Switch::setOnTintColor(const QColor& c) {
  m_tint = c;
  update();
}

void Switch::customerToggle() {
  if (!m_enabled) return;
  m_on = !m_on;
  update();
  if (m_onChanged) m_onChanged(m_on);
}

void Switch::mousePressEvent(QMouseEvent* e) {
  e->accept();
  if (e->button() != Qt::LeftButton || !m_enabled) return;
  m_pressed = true;
  m_dragged = false;
  m_pressX = e->position().x();
}

void Switch::mouseMoveEvent(QMouseEvent* e) {
  e->accept();
  // Moving more than 6 px sideways from the press makes it a drag, and it stays a drag until the
  // next press.
  if (m_pressed && std::abs(e->position().x() - m_pressX) > 6) m_dragged = true;
}

void Switch::mouseReleaseEvent(QMouseEvent* e) {
  e->accept();
  if (!m_pressed) return;
  m_pressed = false;
  if (!m_dragged) {
    // A tap still counts when it is released up to 10 px outside the switch, so a release at x =
    // -8 on the 51-wide switch toggles.
    if (rect().adjusted(-10, -10, 10, 10).contains(e->position().toPoint())) customerToggle();
    return;
  }
  // A drag of the knob toggles when it ends on the other half.
  const bool wantOn = e->position().x() > width() / 2.0;
  // On the 51-wide switch, a release past x = 25.5 asks for on.
  if (wantOn != m_on) customerToggle();
}

void Switch::paintEvent(QPaintEvent* e) {
  View::paintEvent(e);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (!m_enabled) p.setOpacity(0.5);
  const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const double r = track.height() / 2;
  p.setPen(m_on ? QPen(m_tint, 1) : QPen(rgb(229, 229, 234), 1.5));
  p.setBrush(m_on ? m_tint : QColor(Qt::white));
  p.drawRoundedRect(track, r, r);
  const double d = track.height() - 2;
  // The knob is the track height less 2: 30 - 2 = 28 for the 31-high frame. When on, it sits 1 px
  // inside the right end.
  const double x = m_on ? track.right() - 1 - d : track.left() + 1;
  p.setPen(QPen(rgb(0, 0, 0, 0.12), 0.5));
  p.setBrush(Qt::white);
  p.drawEllipse(QRectF(x, track.top() + 1, d, d));
}

}  // namespace lumo
