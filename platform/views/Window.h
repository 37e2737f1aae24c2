#pragma once
// The one window. Its root screen can be replaced at any time; a fade added in
// the same turn as a root switch animates it (one slot: a later fade in the
// same turn replaces the earlier one). Window-level overlays (toasts, alerts)
// stay above a root installed after them.
#include <QImage>
#include <QPointer>
#include <QWidget>

#include "platform/foundation/Scheduler.h"
#include "platform/views/Screen.h"

namespace lumo {

class Window : public QWidget {
  Q_OBJECT
 public:
  static Window& instance();
  // Drops the window and its root (tests start afresh).
  static void reset();
  static bool exists();

  // The window keeps a root that has no QObject parent and drops it when it
  // is replaced; a root with a parent (a kept tab bar) belongs to that parent.
  void setRootViewController(ViewController* vc);
  ViewController* rootViewController() const { return m_root; }
  // makeKeyAndVisible
  void makeKeyAndVisible();
  void setBackgroundColor(const QColor& c);

  // A fade transition on the window's layer, in seconds.
  void addFadeTransition(double seconds);
  // The fade of the last turn that had one (or the pending one), 0 if none.
  double lastFadeDuration() const { return m_fade; }
  int fadeCount() const { return m_fadeCount; }

  // Window-level overlays: added above the root and kept above it.
  void addOverlay(QWidget* w);
  QList<QWidget*> overlays() const;
  // The screen on display: the top of the stacks under the root.
  ViewController* visibleViewController() const;

  // A picture of the window at the screen's pixel scale.
  QImage snapshot();

 protected:
  void resizeEvent(QResizeEvent*) override;
  void paintEvent(QPaintEvent*) override;

 private:
  Window();
  void raiseOverlays();
  void commitFade();
  // At the end of the turn: the fade of the turn, if any, then the picture of
  // what was on display before the turn is dropped.
  void queueEndOfTurn();
  void endOfTurn();
  QPointer<ViewController> m_root;
  QList<QPointer<QWidget>> m_overlays;
  QPixmap m_outgoingShot;
  double m_fade = 0;
  double m_pendingFade = 0;
  bool m_fadeQueued = false;
  bool m_turnQueued = false;
  int m_fadeCount = 0;
  QColor m_bg = Qt::white;
  QPointer<View> m_fadeView;
  Scheduler::TaskId m_fadeTask = 0;
};

}  // namespace lumo
