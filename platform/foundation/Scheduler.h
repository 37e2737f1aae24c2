#pragma once
// The one clock of the program. Every timer, delayed call, countdown and
// animation runs on it. In normal runs the clock follows real time; tests
// switch it to manual mode and advance it, so a 91-s countdown takes no time.
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <map>

namespace lumo {

class Scheduler : public QObject {
  Q_OBJECT
 public:
  using TaskId = quint64;
  static Scheduler& instance();

  // Milliseconds since the clock started.
  qint64 now() const;
  // Wall-clock time according to the clock ("today" comes from here).
  QDateTime currentDateTime() const;
  // Makes the clock read this wall-clock time now (tests fix the day they run
  // on); it goes on from there.
  void setCurrentDateTime(const QDateTime& t);

  // Runs fn once after ms. With a context, the call is dropped when the
  // context is destroyed before it is due.
  TaskId after(qint64 ms, QObject* context, std::function<void()> fn);
  // Runs fn every ms until cancelled (or the context is gone).
  TaskId every(qint64 ms, QObject* context, std::function<void()> fn);
  void cancel(TaskId id);
  bool isScheduled(TaskId id) const;
  int pendingCount() const { return static_cast<int>(m_queue.size()); }
  // Drops every task (tests end with a clean clock).
  void cancelAll();

  // Manual mode (tests): the clock stands still until advanced.
  void setManual(bool manual);
  bool isManual() const { return m_manual; }
  // Moves the clock forward, running every task that falls due on the way,
  // in time order (a task scheduled while advancing runs too when it falls
  // inside the interval).
  void advance(qint64 ms);
  // Runs tasks already due (including zero-delay ones) without moving the clock.
  void runDue();
  // True when a task is due now (in manual mode: a zero-delay task waiting for runDue).
  bool hasDue() const { return !m_queue.empty() && m_queue.begin()->first.first <= now(); }

 private:
  Scheduler();
  struct Task {
    qint64 due;
    qint64 interval;  // 0 = once
    QPointer<QObject> context;
    bool hasContext;
    std::function<void()> fn;
  };
  void arm();
  void fire();
  bool runOne(qint64 upTo);

  bool m_manual = false;
  qint64 m_manualNow = 0;
  qint64 m_realBase = 0;
  QDateTime m_epoch;
  TaskId m_next = 1;
  std::multimap<std::pair<qint64, TaskId>, Task> m_queue;
  std::map<TaskId, qint64> m_dueOf;
  QTimer m_timer;
};

}  // namespace lumo
