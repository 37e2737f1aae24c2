#include "tests/common/AppEnvironment.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>

#include "core/HintView.h"
#include "platform/HttpClient.h"
#include "platform/ImageLoader.h"
#include "platform/Reachability.h"
#include "platform/Settings.h"
#include "platform/UserDefaults.h"

bool AppEnvironment::start() {
  m_home = std::make_unique<QTemporaryDir>();
  lumo::Settings::instance().reload();
  lumo::Settings::instance().setHome(m_home->path());
  lumo::UserDefaults::standard().reload();
  lumo::ImageLoader::instance().clearMemoryCache();
  lumo::Scheduler::instance().cancelAll();
  lumo::Scheduler::instance().setManual(true);
  lumo::Reachability::forceStatus(2);
  m_server = std::make_unique<sandbox::SandboxServer>();
  if (m_server->listen(0) == 0) return false;
  lumo::Settings::instance().setApiBase(m_server->baseUrl());
  lumo::Window::reset();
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
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  m_server.reset();
  lumo::Reachability::clearForcedStatus();
  lumo::Scheduler::instance().setManual(false);
  m_home.reset();
}

void AppEnvironment::setDelegate(AppDelegate* d) { AppDelegate::setShared(d ? d : m_delegate.get()); }

void AppEnvironment::launch() { m_delegate->application_didFinishLaunchingWithOptions(); }

lumo::NavigationController* AppEnvironment::showInStack(lumo::ViewController* vc) {
  auto* nav = new lumo::NavigationController(vc);
  window().setRootViewController(nav);
  return nav;
}

bool AppEnvironment::waitUntil(const std::function<bool()>& cond, int capMs) {
  QElapsedTimer t;
  t.start();
  while (!cond()) {
    if (t.elapsed() > capMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    lumo::Scheduler::instance().runDue();
  }
  return true;
}

bool AppEnvironment::waitForRequests(const QString& iface, int n) {
  const bool ok = waitUntil([&] { return m_server->countFor(iface) >= n; });
  settle();
  return ok;
}

void AppEnvironment::settle(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    lumo::Scheduler::instance().runDue();
  }
}

void AppEnvironment::advance(qint64 ms) {
  // In steps, so that work started by a task (animations) follows the clock.
  const qint64 step = 100;
  for (qint64 done = 0; done < ms; done += step) {
    lumo::Scheduler::instance().advance(qMin(step, ms - done));
    QCoreApplication::processEvents();
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void AppEnvironment::tap(QWidget* w) {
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
  if (!target) target = root;
  const QPoint local = target->mapFrom(root, p);
  QTest::mouseClick(target, Qt::LeftButton, {}, local);
  QCoreApplication::processEvents();
}

void AppEnvironment::type(lumo::TextField* field, const QString& text) {
  if (!field) return;
  if (!field->isFirstResponder()) field->becomeFirstResponder();
  QTest::keyClicks(field, text);
  QCoreApplication::processEvents();
}

void AppEnvironment::keys(const QString& text) {
  for (QChar c : text) QTest::keyClick(window().windowHandle(), c.toLatin1());
  QCoreApplication::processEvents();
}

void AppEnvironment::backspace() {
  QTest::keyClick(window().windowHandle(), Qt::Key_Backspace);
  QCoreApplication::processEvents();
}

void AppEnvironment::paste(const QString& text) {
  QGuiApplication::clipboard()->setText(text);
  QTest::keyClick(window().windowHandle(), Qt::Key_V, Qt::ControlModifier);
  QCoreApplication::processEvents();
}

QStringList AppEnvironment::toasts() {
  QStringList l;
  for (auto* h : lumo::TextHud::visibleHuds(&window())) l << h->text();
  for (auto* b : HintView::visibleBoxes()) l << HintView::textOf(b);
  return l;
}

QString AppEnvironment::toastPicture(const QString& text) {
  for (lumo::View* box : HintView::visibleBoxes())
    if (HintView::textOf(box) == text) {
      for (auto* iv : box->findChildren<lumo::ImageView*>()) return iv->imageName();
      return QString();
    }
  return QStringLiteral("<no such toast>");
}

QString AppEnvironment::lastField(const QString& iface, const QString& field) {
  const auto list = m_server->requestsFor(iface);
  return list.isEmpty() ? QString() : list.last().value(field);
}

void AppEnvironment::shot(const QString& name) {
  const QString dir = qEnvironmentVariable("LUMO_SHOTS");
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
