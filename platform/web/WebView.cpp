/*
 * Gives a web view its page engine only when it is needed. Each loadUrl is checked and then
 * recorded. A visible view asks for its engine at once, and a hidden one waits for showEvent. When
 * a preparer is set, the first request starts it once for the whole process, and views that ask
 * meanwhile queue up in preparation(). enginesReady then drains that queue and loads each view's
 * last address. Without an engine, paintEvent draws the address as a placeholder.
 */
#include "platform/web/WebView.h"

#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <utility>

#include "platform/foundation/Log.h"
#include "platform/network/HttpClient.h"

namespace lumo {

namespace {
// A function-local static, so it exists before first use; it stays empty until setEngineFactory,
// and hasEngineFactory reads that.
WebView::EngineFactory& factory() {
  static WebView::EngineFactory f;
  return f;
}

// The engines' preparation: not asked for yet, under way, or done.
struct Preparation {
  WebView::EnginePreparer preparer;
  enum { NotStarted, Running, Done } state = NotStarted;
  // QPointer lets enginesReady skip views destroyed while preparation was running.
  QList<QPointer<WebView>> waiting;
};
Preparation& preparation() {
  static Preparation p;
  return p;
}
}  // namespace

WebView::WebView(QWidget* parent) : View(parent) { setBackgroundColor(Qt::white); }

WebView::WebView(const QRectF& frame, QWidget* parent) : View(frame, parent) { setBackgroundColor(Qt::white); }

WebView::~WebView() = default;

void WebView::setEngineFactory(EngineFactory f) { factory() = std::move(f); }

void WebView::setEnginePreparer(EnginePreparer p) {
  Preparation& prep = preparation();
  // Once prepared (or while preparing) for the process, it stays so.
  if (prep.state == Preparation::NotStarted) prep.preparer = std::move(p);
}

void WebView::enginesReady() {
  Preparation& prep = preparation();
  prep.state = Preparation::Done;
  // Once state is Done, ensureEngine no longer queues, so each view in the loop goes straight to
  // the factory.
  const QList<QPointer<WebView>> waiting = std::exchange(prep.waiting, {});
  for (const QPointer<WebView>& view : waiting) {
    if (!view) continue;
    view->m_waitingForEngine = false;
    view->update();
    // Hidden views are left for showEvent, which makes the engine when they appear.
    if (view->isVisible() && !view->m_loaded.isEmpty() && !view->m_engine) {
      view->ensureEngine();
      if (view->m_engine) view->m_engine->load(view->m_loaded.last());
    }
  }
}

bool WebView::hasEngineFactory() { return static_cast<bool>(factory()); }

bool WebView::isLoadable(const QUrl& url) { return transportAllowed(url); }

bool WebView::mayNavigate(const QUrl& url) {
  QString why;
  if (transportAllowed(url, &why)) return true;
  systemLog(QStringLiteral("web view: not opened, %1").arg(why));
  return false;
}

bool WebView::loadUrl(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
  // Checked before mayNavigate: "mailto:a@b" logs scheme mailto, and "http:/x" with no host is
  // refused even though it is http.
  if (!web || !url.isValid() || url.host().isEmpty()) {
    systemLog(QStringLiteral("web view: not loaded, only http and https pages open here (scheme %1)")
                  .arg(scheme.isEmpty() ? QStringLiteral("none") : scheme));
    return false;
  }
  if (!mayNavigate(url)) return false;
  // The address as it may appear in a log: no user information, query or fragment.
  systemLog(QStringLiteral("web view: load %1")
                .arg(url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment)));
  // Recorded even without an engine, so the placeholder and a later engine both use the last
  // address.
  m_loaded.append(url);
  update();
  // The engine starts with the first page actually on display.
  if (!m_engine && isVisible()) ensureEngine();
  if (m_engine) m_engine->load(url);
  return true;
}

void WebView::setChannelObject(const QString& name, QObject* object) {
  // Kept in m_channel so an engine made later receives every object before its first load.
  m_channel.insert(name, object);
  if (m_engine) m_engine->setChannelObject(name, object);
}

void WebView::ensureEngine() {
  if (m_engine || !factory()) return;
  Preparation& prep = preparation();
  // Only the first waiting view calls the preparer and marks it Running; other views only join the
  // queue.
  if (prep.preparer && prep.state != Preparation::Done) {
    if (!m_waitingForEngine) {
      m_waitingForEngine = true;
      prep.waiting.append(this);
    }
    if (prep.state == Preparation::NotStarted) {
      prep.state = Preparation::Running;
      prep.preparer([] { enginesReady(); });
    }
    return;
  }
  m_engine = factory()(this);
  if (!m_engine || !m_engine->widget()) {
    m_engine.reset();
    return;
  }
  for (auto it = m_channel.cbegin(); it != m_channel.cend(); ++it) m_engine->setChannelObject(it.key(), it.value());
  QWidget* w = m_engine->widget();
  // Fills the view; resizeEvent keeps the two the same size.
  w->setGeometry(rect());
  w->show();
}

void WebView::showEvent(QShowEvent* e) {
  View::showEvent(e);
  if (!m_engine && !m_loaded.isEmpty() && factory()) {
    ensureEngine();
    if (m_engine) m_engine->load(m_loaded.last());
  }
}

void WebView::resizeEvent(QResizeEvent* e) {
  View::resizeEvent(e);
  if (m_engine && m_engine->widget()) m_engine->widget()->setGeometry(rect());
}

void WebView::paintEvent(QPaintEvent* e) {
  View::paintEvent(e);
  // While the engine is being prepared the page is blank, as it is in the
  // engine before its first paint.
  if (m_engine || m_loaded.isEmpty() || m_waitingForEngine) return;
  // The stand-in: the page address in small grey text.
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setPen(rgb(153, 153, 153));
  p.setFont(fonts::system(11));
  const QRectF box = QRectF(rect()).adjusted(12, 12, -12, -12);
  p.drawText(box, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWrapAnywhere, currentUrl().toString());
}

}  // namespace lumo
