/*
 * Each screen test gets a fresh program environment from SetUp and TearDown, and this file also
 * gives the customer actions and waits the tests use. SetUp builds, in order, a new home, a manual
 * clock, a forced network status, the sandbox server and a new window, config and delegate.
 * TearDown undoes them roughly in reverse. Taps go through the window's hit test; waits handle
 * events in short slices and run the scheduler's due tasks between them.
 */
#include "tests/common/ScreenTest.h"

#include <QApplication>
#include <QElapsedTimer>

#include "core/HintView.h"
#include "platform/HttpClient.h"
#include "platform/Reachability.h"
#include "platform/Settings.h"
#include "platform/UserDefaults.h"

void ScreenTest::SetUp() {
  m_home = std::make_unique<QTemporaryDir>();
  lumo::Settings::instance().reload();
  lumo::Settings::instance().setHome(m_home->path());
  lumo::UserDefaults::standard().reload();
  // Tasks left from an earlier test are dropped before the clock switches to manual mode.
  lumo::Scheduler::instance().cancelAll();
  lumo::Scheduler::instance().setManual(true);
  lumo::Reachability::forceStatus(2);
  m_server = std::make_unique<sandbox::SandboxServer>();
  // listen(0) lets the system pick a free port; a result of 0 means the server could not listen
  // and the test stops.
  ASSERT_NE(m_server->listen(0), 0);
  // The client is pointed at the sandbox before the delegate exists, so its first request already
  // goes there.
  lumo::Settings::instance().setApiBase(m_server->baseUrl());
  lumo::Window::reset();
  GloablConfig::resetShared();
  GloablConfig::setShared(new GloablConfig);
  m_delegate = std::make_unique<AppDelegate>();
  AppDelegate::setShared(m_delegate.get());
  window().makeKeyAndVisible();
}

void ScreenTest::TearDown() {
  lumo::Scheduler::instance().cancelAll();
  lumo::Window::reset();
  m_delegate.reset();
  AppDelegate::setShared(nullptr);
  GloablConfig::resetShared();
  // Widgets deleted later are destroyed while the server still exists, before it is reset.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  m_server.reset();
  lumo::Reachability::clearForcedStatus();
  lumo::Scheduler::instance().setManual(false);
  m_home.reset();
}

void ScreenTest::launch() { m_delegate->application_didFinishLaunchingWithOptions(); }

lumo::NavigationController* ScreenTest::showInStack(lumo::ViewController* vc) {
  auto* nav = new lumo::NavigationController(vc);
  window().setRootViewController(nav);
  return nav;
}

bool ScreenTest::waitUntil(const std::function<bool()>& cond, int capMs) {
  QElapsedTimer t;
  t.start();
  while (!cond()) {
    // The elapsed time is only checked after cond() fails, so a condition that already holds
    // passes at once.
    if (t.elapsed() > capMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    lumo::Scheduler::instance().runDue();
  }
  return true;
}

bool ScreenTest::waitForRequests(const QString& iface, int n) {
  // The answer reflects only the request count; the settle afterwards lets the client handle the
  // answers either way.
  const bool ok = waitUntil([&] { return m_server->countFor(iface) >= n; });
  settle();
  return ok;
}

void ScreenTest::settle(int ms) {
  QElapsedTimer t;
  t.start();
  // Events are handled for the whole period, even when nothing is pending.
  while (t.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    lumo::Scheduler::instance().runDue();
  }
}

void ScreenTest::advance(qint64 ms) {
  // In steps, so that work started by a task (animations) follows the clock.
  const qint64 step = 100;
  for (qint64 done = 0; done < ms; done += step) {
    // advance(250) moves the clock by 100, 100 and then 50 ms, handling events after each step.
    lumo::Scheduler::instance().advance(qMin(step, ms - done));
    QCoreApplication::processEvents();
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void ScreenTest::tap(QWidget* w) {
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->isVisible()) << "tapped a widget that is not on display";
  // Through the window's hit test, as a finger would: whatever covers the
  // widget takes the touch.
  QWidget* top = w->window();
  tapAt(top, w->mapTo(top, w->rect().center()));
}

void ScreenTest::tapAt(QWidget* root, QPoint p) {
  // childAt gives the deepest visible child at the point; an empty spot falls back to the window
  // itself.
  QWidget* target = root->childAt(p);
  if (!target) target = root;
  const QPoint local = target->mapFrom(root, p);
  QTest::mouseClick(target, Qt::LeftButton, {}, local);
  QCoreApplication::processEvents();
}

void ScreenTest::type(lumo::TextField* field, const QString& text) {
  ASSERT_NE(field, nullptr);
  // The field takes the keyboard first so that the key clicks reach it.
  if (!field->isFirstResponder()) field->becomeFirstResponder();
  QTest::keyClicks(field, text);
  QCoreApplication::processEvents();
}

QStringList ScreenTest::toasts() {
  QStringList l;
  for (auto* h : lumo::TextHud::visibleHuds(&window())) l << h->text();
  for (auto* b : HintView::visibleBoxes()) l << HintView::textOf(b);
  return l;
}

QString ScreenTest::lastField(const QString& iface, const QString& field) {
  const auto list = m_server->requestsFor(iface);
  // With no request to the interface the answer is an empty string.
  return list.isEmpty() ? QString() : list.last().value(field);
}

void ScreenTest::shot(const QString& name) {
  const QString dir = qEnvironmentVariable("LUMO_SHOTS");
  // Without LUMO_SHOTS set, no picture is written.
  if (dir.isEmpty()) return;
  window().snapshot().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

lumo::Button* findButton(QWidget* root, const QString& title) {
  if (!root) return nullptr;
  for (auto* b : root->findChildren<lumo::Button*>())
    if (b->isVisibleTo(root) && (b->currentTitle() == title || b->objectName() == title)) return b;
  return nullptr;
}

lumo::Label* findLabel(QWidget* root, const QString& text) {
  if (!root) return nullptr;
  for (auto* l : root->findChildren<lumo::Label*>())
    if (l->isVisibleTo(root) && (l->text() == text || l->objectName() == text)) return l;
  return nullptr;
}
