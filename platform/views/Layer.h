#pragma once
// Layer-like drawing on a view: shape layers (a path stroked with a colour,
// width and caps, drawn from strokeStart to strokeEnd of its length) and
// named animations on the one clock.
//
//   auto* area = new LayerView(QRectF(0, 0, 50, 50), parent);
//   auto ring = ShapeLayer::arc({25, 25}, 25, 0, 2 * M_PI, true);
//   ring->strokeColor = Qt::green; ring->lineWidth = 4; ring->strokeEnd = 0.8;
//   area->addSublayer(ring);
//   area->addAnimation("spin", LayerAnimation::rotation(0, 2 * M_PI, 1000, LayerAnimation::kForever));
//   area->addAnimation("draw", LayerAnimation::strokeEnd(0, 1, 500), ring);  // on one sublayer
//
// Animations are kept by key (a new one under a key replaces the old), can be
// removed by key or all at once, and end at their "to" value: a finished one
// is removed and the model value shows again. Tests read the presented state
// (rotation(), presentedStrokeEnd()) and the running keys.
#include <QColor>
#include <QHash>
#include <QPainterPath>
#include <QStringList>
#include <memory>
#include <vector>

#include "platform/foundation/Scheduler.h"
#include "platform/views/View.h"

namespace lumo {

struct ShapeLayer {
  QRectF frame;  // in the view's coordinates; the path is drawn relative to its origin
  QPainterPath path;
  QColor strokeColor = Qt::black;
  QColor fillColor = Qt::transparent;
  double lineWidth = 1;
  Qt::PenCapStyle lineCap = Qt::FlatCap;
  double strokeStart = 0;
  double strokeEnd = 1;

  // A circle arc around centre from startAngle to endAngle (radians, 0 = the
  // positive x axis, angles growing clockwise on the screen when clockwise).
  static std::shared_ptr<ShapeLayer> arc(QPointF centre, double radius, double startAngle, double endAngle,
                                         bool clockwise);
  static std::shared_ptr<ShapeLayer> polyline(const QList<QPointF>& points);
};
using ShapeLayerPtr = std::shared_ptr<ShapeLayer>;

struct LayerAnimation {
  enum class Property { Rotation, StrokeEnd };
  enum class Curve { Linear, EaseInOut, EaseOut };
  static constexpr int kForever = -1;
  Property property = Property::Rotation;
  double from = 0, to = 1;
  qint64 durationMs = 250;
  int repeatCount = 1;  // kForever: until removed
  Curve curve = Curve::Linear;

  static LayerAnimation rotation(double from, double to, qint64 ms, int repeat = 1);
  static LayerAnimation strokeEnd(double from, double to, qint64 ms);
  // Curve value at t in [0, 1].
  static double apply(Curve c, double t);
};

class LayerView : public View {
  Q_OBJECT
 public:
  explicit LayerView(QWidget* parent = nullptr);
  LayerView(const QRectF& frame, QWidget* parent);
  ~LayerView() override;

  void addSublayer(const ShapeLayerPtr& layer);
  void removeAllSublayers();
  const std::vector<ShapeLayerPtr>& sublayers() const { return m_layers; }

  // target null: the view's own layer (rotation); else one of its sublayers.
  void addAnimation(const QString& key, const LayerAnimation& a, const ShapeLayerPtr& target = nullptr);
  void removeAnimation(const QString& key);
  void removeAllAnimations();
  bool hasAnimation(const QString& key) const { return m_anims.contains(key); }
  QStringList animationKeys() const;

  // The presented rotation of the view's layer (radians) and the presented
  // strokeEnd of a sublayer (the model value when no animation runs on it).
  double rotation() const;
  double presentedStrokeEnd(const ShapeLayerPtr& layer) const;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  struct Running {
    LayerAnimation a;
    ShapeLayerPtr target;
    qint64 start = 0;
  };
  // Value of a running animation now; done is set when it has ended.
  double valueOf(const Running& r, bool* done) const;
  void tick();
  void ensureTicking();
  QHash<QString, Running> m_anims;
  std::vector<ShapeLayerPtr> m_layers;
  Scheduler::TaskId m_tick = 0;
};

}  // namespace lumo
