#pragma once
// The waiting overlay: a dimmed background with a picture that turns 120
// degrees every third of a second while the overlay is shown.
#include "platform/foundation/Scheduler.h"
#include "platform/views/View.h"

class SSWaitView : public lumo::View {
  Q_OBJECT
 public:
  static SSWaitView* addWaitViewTo(QWidget* view);
  static SSWaitView* addWaitViewTo_WithFrame(QWidget* view, const QRectF& frame);
  static void removeWaitViewFrom(QWidget* view);
  static void removeWaitViewImmediatelyFrom(QWidget* view) { removeWaitViewFrom(view); }
  // The first overlay among the view's direct subviews (shown or not).
  static SSWaitView* findIn(QWidget* view);

  lumo::ImageView* viewRotation() const { return m_rotation; }
  // Spin steps started so far and the picture's current angle in degrees.
  int spinSteps() const { return m_steps; }
  double angle() const { return m_angle; }
  bool isSpinning() const { return m_stepTask != 0; }
  // The spin's animation name while it runs, else empty.
  QString spinAnimationKey() const { return isSpinning() ? QStringLiteral("animationRoute") : QString(); }
  static constexpr int kSpinStepMs = 333;

 private:
  explicit SSWaitView(const QRectF& frame);
  void reuse();
  void startSpin();
  void step();
  void fadeInBackground();
  void stopTasks();
  lumo::ImageView* m_background;
  lumo::View* m_container;
  lumo::ImageView* m_rotation;
  int m_steps = 0;
  double m_angle = 0;
  lumo::Scheduler::TaskId m_stepTask = 0;
  lumo::Scheduler::TaskId m_tickTask = 0;
  lumo::Scheduler::TaskId m_fadeTask = 0;
};
