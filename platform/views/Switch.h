#pragma once
// An on/off switch (51 x 31 points) such as the gesture-lock switch of the
// safety settings.
//
// Usage:
//
//   auto* s = new Switch(QPointF(250, 10), row);
//   s->setOn(config.isGesture());                 // from code: no callback
//   s->setOnValueChanged([this](bool on) { switchchange(on); });
//
// Rules it keeps: the value-changed callback runs only when the customer
// toggles the switch (a tap, or a drag of the knob that ends on the other
// side), with the new value; setOn from code calls nothing back; a disabled
// switch takes no toggle.
#include <functional>

#include "platform/views/View.h"

namespace lumo {

class Switch : public View {
  Q_OBJECT
 public:
  explicit Switch(QWidget* parent = nullptr);
  Switch(const QPointF& origin, QWidget* parent);

  void setOn(bool on, bool animated = false);
  bool isOn() const { return m_on; }
  void setEnabled(bool on);
  bool isEnabled() const { return m_enabled; }
  void setOnTintColor(const QColor& c);
  void setOnValueChanged(std::function<void(bool)> fn) { m_onChanged = std::move(fn); }

  // The customer's tap on the switch.
  void customerToggle();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  bool m_on = false;
  bool m_enabled = true;
  bool m_pressed = false;
  bool m_dragged = false;
  double m_pressX = 0;
  QColor m_tint;
  std::function<void(bool)> m_onChanged;
};

}  // namespace lumo
