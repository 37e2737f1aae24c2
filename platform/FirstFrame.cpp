/*
 * When the environment variable asks for it, installs an application-wide event filter that waits
 * for the first paint inside the main window. It then prints the milliseconds since process start
 * and exits the event loop. The start time is read from /proc when the watcher is built.
 */
#include "platform/FirstFrame.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <cstdio>

#include "platform/Screen.h"
#include "platform/Window.h"

namespace lumo {

namespace {
qint64 processStartMs() {
  // Field 22 of /proc/self/stat is the start time in clock ticks after boot.
  QFile stat(QStringLiteral("/proc/self/stat"));
  QFile uptime(QStringLiteral("/proc/uptime"));
  if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly)) return -1;
  const QByteArray s = stat.readAll();
  // The command name in parentheses can contain spaces, so the fields are split after the last
  // ')'; the list then begins at field 3, which puts field 22 at index 19.
  const QList<QByteArray> fields = s.mid(s.lastIndexOf(')') + 2).split(' ');
  if (fields.size() < 20) return -1;
  const double startSecs = fields[19].toDouble() / 100.0;
  const double up = uptime.readAll().split(' ').value(0).toDouble();
  // The start time is now minus how long the process has run, that is, uptime minus the start
  // seconds.
  return QDateTime::currentMSecsSinceEpoch() - qint64((up - startSecs) * 1000);
}

class FirstFrameWatcher : public QObject {
 public:
  explicit FirstFrameWatcher(bool anyRoot) : m_any(anyRoot), m_start(processStartMs()) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    // Returns false on every path, so each paint still reaches its widget; m_done keeps later
    // paints from printing again.
    if (m_done || e->type() != QEvent::Paint || !Window::exists()) return false;
    auto& w = Window::instance();
    if (!(o == &w || w.isAncestorOf(qobject_cast<QWidget*>(o)))) return false;
    // Without "any", paints before the root becomes a TabBarController are ignored.
    if (!m_any && !qobject_cast<TabBarController*>(w.rootViewController())) return false;
    m_done = true;
    // Deferred one turn, so the print and the exit happen after the current paint event has
    // finished.
    QTimer::singleShot(0, [this] {
      std::printf("first-frame %lld\n", static_cast<long long>(QDateTime::currentMSecsSinceEpoch() - m_start));
      std::fflush(stdout);
      QCoreApplication::exit(0);
    });
    return false;
  }

 private:
  bool m_any;
  bool m_done = false;
  qint64 m_start;
};
}  // namespace

void quitAfterFirstFrameIfAsked() {
  const QByteArray v = qgetenv("LUMO_QUIT_AFTER_FIRST_FRAME");
  if (v.isEmpty()) return;
  // The watcher has no parent and stays installed for the rest of the run.
  qApp->installEventFilter(new FirstFrameWatcher(v == "any"));
}

}  // namespace lumo
