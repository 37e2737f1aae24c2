/*
 * Sets up and tears down the world the program runs in under test: a fresh temporary home, a
 * manual scheduler fixed at 9:00 on the test day, a sandbox server on a free port that every
 * configured endpoint points to, and new shared config and delegate. Between start and stop, tests
 * drive screens by sending taps, drags and keys through the window, as a user would. Waits compare
 * the shared network manager's running replies with the answers the sandbox holds back, so a held
 * answer never stalls a wait. A restart is stop then start, as the multi-case test does.
 */
#include "tests/common/AppEnvironment.h"

#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include "core/HintView.h"
#include "core/ScreenFactory.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/Dialer.h"
#include "platform/kits/ImageSource.h"
#include "platform/kits/Location.h"
#include "platform/network/HttpClient.h"
#include "platform/network/ImageLoader.h"
#include "platform/network/Reachability.h"
#include "tests/common/EventWait.h"
#include "tests/common/TestDay.h"

namespace {

// Requests of the HTTP client that wait for their answer.
int answersOnTheirWay() {
  // Only direct children of the shared manager are seen; a finished reply not yet deleted adds
  // zero, since isRunning is false.
  int n = 0;
  for (auto* reply : lumo::sharedNetworkManager()->findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly))
    n += reply->isRunning();
  return n;
}

}  // namespace

bool AppEnvironment::start() {
  // A new directory on every start, so settings and defaults from an earlier run are reloaded
  // empty before the home is set.
  m_home = std::make_unique<QTemporaryDir>();
  lumo::Settings::instance().reload();
  lumo::Settings::instance().setHome(m_home->path());
  lumo::UserDefaults::standard().reload();
  lumo::ImageLoader::instance().clearMemoryCache();
  // Pending tasks are cancelled before the clock turns manual, so nothing scheduled on the real
  // clock fires against the test day.
  lumo::Scheduler::instance().cancelAll();
  lumo::Scheduler::instance().setManual(true);
  lumo::Scheduler::instance().setCurrentDateTime(QDateTime(testday::today(), QTime(9, 0)));
  lumo::Reachability::forceStatus(2);
  // Calls are only recorded and pictures come from the test.
  lumo::Dialer::instance().setHandler(nullptr);
  lumo::Dialer::instance().clearRecord();
  lumo::ImageSource::instance().cancel();
  lumo::ImageSource::instance().setScripted(true);
  m_server = std::make_unique<sandbox::SandboxServer>();
  // One today for the program and the sandbox.
  m_server->setToday(lumo::Scheduler::instance().currentDateTime().date());
  // Port 0 lets the system choose; a zero result means no listening and start gives up before any
  // endpoint is redirected.
  if (m_server->listen(0) == 0) return false;
  lumo::Settings::instance().setApiBase(m_server->baseUrl());
  lumo::Settings::instance().setPlaceSearch(m_server->baseUrl() + QStringLiteral("/cloud/around"));
  lumo::Settings::instance().setMapTiles(m_server->baseUrl() + QStringLiteral("/tiles/{z}/{x}/{y}.png"));
  lumo::location::LocationService::instance().reset();
  lumo::Window::reset();
  // The old shared config is dropped before the new one is installed, and the window is shown only
  // after the delegate is registered.
  GloablConfig::resetShared();
  GloablConfig::setShared(new GloablConfig);
  m_delegate = std::make_unique<AppDelegate>();
  AppDelegate::setShared(m_delegate.get());
  window().makeKeyAndVisible();
  return true;
}

void AppEnvironment::stop() {
  lumo::Scheduler::instance().cancelAll();
  lumo::Window::reset();
  m_delegate.reset();
  AppDelegate::setShared(nullptr);
  GloablConfig::resetShared();
  // Deferred deletes run here so the screens that sent requests are gone before the wait below.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  // No answer stays on its way past the test: the screens that asked are gone,
  // so answers end unheard. One still under way when the program ends leaves
  // the network stack's own objects behind (a slow machine shows it as leaks).
  // Answers the sandbox holds back end when it closes.
  waitUntil([&] { return answersOnTheirWay() <= m_server->heldAnswers(); }, 5000);
  // Dropping the sandbox ends the answers it held back; only then can the count be expected to
  // reach zero.
  m_server.reset();
  waitUntil([] { return answersOnTheirWay() == 0; }, 5000);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  lumo::Reachability::clearForcedStatus();
  lumo::location::LocationService::instance().reset();
  lumo::Scheduler::instance().setManual(false);
  lumo::Scheduler::instance().setCurrentDateTime(QDateTime::currentDateTime());
  // The home goes last, after everything that could still write into it.
  m_home.reset();
}

// Passing null restores the environment's own delegate.
void AppEnvironment::setDelegate(AppDelegate* d) { AppDelegate::setShared(d ? d : m_delegate.get()); }

// Needs start first, since it calls through the delegate start created.
void AppEnvironment::launch() { m_delegate->application_didFinishLaunchingWithOptions(); }

lumo::NavigationController* AppEnvironment::showInStack(lumo::ViewController* vc) {
  auto* nav = new lumo::NavigationController(vc);
  window().setRootViewController(nav);
  return nav;
}

BaseViewController* AppEnvironment::stackScreen(const QString& name) {
  // Any unregistered name gives a NamedScreen carrying just that name.
  if (screens::registeredClasses().contains(name)) return screens::create(name);
  return new NamedScreen(name, QString());
}

bool AppEnvironment::waitUntil(const std::function<bool()>& cond, int capMs) { return testwait::until(cond, capMs); }

// Returns whether the count was reached, but still waits up to 5 s for unheld answers and then
// runs pending events once with a zero deadline.
bool AppEnvironment::waitForRequests(const QString& iface, int n) {
  const bool ok = waitUntil([&] { return m_server->countFor(iface) >= n; });
  // Every answer on its way but those the sandbox holds back is handled.
  waitUntil([&] { return answersOnTheirWay() <= m_server->heldAnswers(); }, 5000);
  testwait::handleEventsUntil(QDeadlineTimer(0));
  return ok;
}

bool AppEnvironment::waitForAnswers(int capMs) {
  const bool ok = waitUntil([] { return answersOnTheirWay() == 0; }, capMs);
  testwait::handleEventsUntil(QDeadlineTimer(0));
  return ok;
}

bool AppEnvironment::settle() {
  // Waits for quiet while no more answers run than the sandbox holds; the null check lets it run
  // after stop.
  return testwait::untilQuiet([&] { return answersOnTheirWay() > (m_server ? m_server->heldAnswers() : 0); }, 8000);
}

bool AppEnvironment::settleHeldAnswers() {
  // Settle runs even when the release timed out; the result is true only if both succeeded.
  const bool released = waitUntil([&] { return m_server->heldAnswers() == 0; });
  return settle() && released;
}

// Example: advance(250) moves the clock 100, 100, then 50 ms, handling events after each step.
void AppEnvironment::advance(qint64 ms) {
  // In steps, so that work started by a task (animations) follows the clock.
  const qint64 step = 100;
  for (qint64 done = 0; done < ms; done += step) {
    lumo::Scheduler::instance().advance(qMin(step, ms - done));
    QCoreApplication::processEvents();
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void AppEnvironment::loginAs(const QString& mobile, QVariantMap extraStore) {
  // The store gets username, userId and isLogin, overriding any same-named keys passed in
  // extraStore.
  GloablConfig::shared()->isLogin = true;
  GloablConfig::shared()->userId = m_server->userIdOf(mobile);
  extraStore.insert(QStringLiteral("username"), mobile);
  extraStore.insert(QStringLiteral("userId"), GloablConfig::shared()->userId);
  extraStore.insert(QStringLiteral("isLogin"), QStringLiteral("1"));
  setStore(extraStore);
}

bool AppEnvironment::settled(BaseViewController* screen) {
  // A screen deleted while waiting counts as settled; requests that never started or were
  // cancelled do not block.
  QPointer<BaseViewController> vc(screen);
  return waitUntil([vc] {
    if (!vc) return true;
    for (const auto& r : vc->arrayRequest)
      if (r && r->isStarted() && !r->isFinished() && !r->isCancelled()) return false;
    return true;
  });
}

void AppEnvironment::useScreen(const QString& profile) {
  lumo::Settings::instance().setScreen(lumo::ScreenProfile::parse(profile));
  // The window is rebuilt so the new profile takes effect, then shown again.
  lumo::Window::reset();
  window().makeKeyAndVisible();
}

bool AppEnvironment::reachable(QWidget* w) {
  if (!w || !w->isVisible()) return false;
  QWidget* top = w->window();
  const QRect frame(w->mapTo(top, QPoint(0, 0)), w->size());
  // Whole, within every view it lies in (a view cuts off what lies outside it).
  for (QWidget* p = w->parentWidget(); p; p = p == top ? nullptr : p->parentWidget())
    if (!p->rect().contains(QRect(w->mapTo(p, QPoint(0, 0)), w->size()))) return false;
  if (auto* tab = qobject_cast<lumo::TabBarController*>(window().rootViewController())) {
    QWidget* bar = tab->tabBar();
    if (bar && bar->isVisible() && frame.intersects(QRect(bar->mapTo(top, QPoint(0, 0)), bar->size()))) return false;
  }
  // The point at the frame's centre must hit the widget itself or one of its children, so an
  // overlay makes it unreachable.
  QWidget* hit = top->childAt(frame.center());
  return hit && (hit == w || w->isAncestorOf(hit));
}

void AppEnvironment::tap(QWidget* w) {
  // A hidden or null widget only logs a warning; the test goes on.
  if (!w || !w->isVisible()) {
    qWarning("tap on a widget that is not on display");
    return;
  }
  // Through the window's hit test, as a finger would: whatever covers the
  // widget takes the touch.
  QWidget* top = w->window();
  tapAt(top, w->mapTo(top, w->rect().center()));
}

void AppEnvironment::tapAt(QWidget* root, QPoint p) {
  QWidget* target = root->childAt(p);
  // With no child at the point, the window itself takes the click.
  if (!target) target = root;
  const QPoint local = target->mapFrom(root, p);
  QTest::mouseClick(target, Qt::LeftButton, {}, local);
  QCoreApplication::processEvents();
}

void AppEnvironment::drag(QWidget* w, QPoint by) {
  if (!w || !w->isVisible()) {
    qWarning("drag on a widget that is not on display");
    return;
  }
  QWidget* root = w->window();
  const QPoint from = w->mapTo(root, w->rect().center());
  // The whole gesture goes to the widget under the starting point, as a grabbed mouse would.
  QWidget* target = root->childAt(from);
  if (!target) target = root;
  auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent e(type, target->mapFrom(root, at), root->mapToGlobal(at), Qt::LeftButton, buttons, {});
    QApplication::sendEvent(target, &e);
  };
  constexpr int kSteps = 8;
  send(QEvent::MouseButtonPress, from, Qt::LeftButton);
  // Eight equal moves; by (80, 0) steps 10 px at a time, and the last move lands exactly on from +
  // by.
  for (int i = 1; i <= kSteps; ++i) send(QEvent::MouseMove, from + by * i / kSteps, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, from + by, Qt::NoButton);
  QCoreApplication::processEvents();
}

void AppEnvironment::type(lumo::TextField* field, const QString& text) {
  if (!field) return;
  // Focus is taken first so the key clicks reach this field.
  if (!field->isFirstResponder()) field->becomeFirstResponder();
  QTest::keyClicks(field, text);
  QCoreApplication::processEvents();
}

void AppEnvironment::keys(const QString& text) {
  // Keys go to the window handle, so whichever widget has focus, such as a password sheet,
  // receives them.
  for (QChar c : text) QTest::keyClick(window().windowHandle(), c.toLatin1());
  QCoreApplication::processEvents();
}

void AppEnvironment::backspace() {
  QTest::keyClick(window().windowHandle(), Qt::Key_Backspace);
  QCoreApplication::processEvents();
}

void AppEnvironment::paste(const QString& text) {
  // Overwrites the system clipboard before sending Ctrl+V.
  QGuiApplication::clipboard()->setText(text);
  QTest::keyClick(window().windowHandle(), Qt::Key_V, Qt::ControlModifier);
  QCoreApplication::processEvents();
}

QStringList AppEnvironment::toasts() {
  QStringList l;
  // HUD texts come before hint-box texts.
  for (auto* h : lumo::TextHud::visibleHuds(&window())) l << h->text();
  for (auto* b : HintView::visibleBoxes()) l << HintView::textOf(b);
  return l;
}

QString AppEnvironment::toastPicture(const QString& text) {
  for (lumo::View* box : HintView::visibleBoxes())
    if (HintView::textOf(box) == text) {
      // The first image view in the first box with that text; an empty string if the box has no
      // image.
      for (auto* iv : box->findChildren<lumo::ImageView*>()) return iv->imageName();
      return QString();
    }
  // A distinct text when no toast matches, so "no toast" differs from "toast without picture".
  return QStringLiteral("<no such toast>");
}

QString AppEnvironment::lastField(const QString& iface, const QString& field) {
  const auto list = m_server->requestsFor(iface);
  // Empty when the interface received no request.
  return list.isEmpty() ? QString() : list.last().value(field);
}

void AppEnvironment::shot(const QString& name) {
  const QString dir = qEnvironmentVariable("LUMO_SHOTS");
  // Screenshots are written only when LUMO_SHOTS names a directory.
  if (dir.isEmpty()) return;
  QCoreApplication::processEvents();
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
