// The page engine plugin: Qt WebEngine behind lumo::WebView. Loaded by the
// program when a web view first shows a page; lumo_webengine_start runs once
// before the first engine is made.
//
// Qt WebEngine wants OpenGL contexts shared with one global context, which Qt
// makes only when Qt::AA_ShareOpenGLContexts is set before the application
// object exists; on X that brings up the GL driver at every launch. Instead
// the global share context is made here, with the first page, exactly as the
// application object would have made it. Where no OpenGL context can be made
// (no display, no driver) pages are drawn in software.
#include <QCoreApplication>
#include <QOpenGLContext>
#include <QPointer>
#include <QQuickWindow>
#include <QThread>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <unistd.h>

#include "platform/WebEnginePlugin.h"
#include "platform/WebView.h"

// Exported by Qt Gui (it is what the application object calls for
// Qt::AA_ShareOpenGLContexts) but declared only in its private headers.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace {

bool (*g_mayNavigate)(const QUrl&) = nullptr;

bool mayNavigate(const QUrl& url) { return g_mayNavigate && g_mayNavigate(url); }

void addChromiumFlag(const QByteArray& flag) {
  const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  if (!flags.split(' ').contains(flag)) qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + ' ' + flag).trimmed());
}

// Every request a page makes (frames, scripts, pictures, redirects included).
class RequestRule : public QWebEngineUrlRequestInterceptor {
 public:
  using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    // Called on the main thread; anywhere else the rule cannot be asked, so
    // nothing loads.
    if (QThread::currentThread() != qApp->thread() || !mayNavigate(info.requestUrl())) info.block(true);
  }
};

// Every navigation of a page, in any frame. A refused navigation (mail and
// telephone addresses included) goes nowhere: nothing is handed to the desktop.
class Page : public QWebEnginePage {
 public:
  using QWebEnginePage::QWebEnginePage;

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override { return mayNavigate(url); }
  // Pages open no windows.
  QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
};

class QtEngine : public lumo::WebView::Engine {
 public:
  explicit QtEngine(QWidget* parent) : m_view(new QWebEngineView(parent)) {
    m_view->setPage(new Page(QWebEngineProfile::defaultProfile(), m_view));
  }
  QWidget* widget() override { return m_view; }
  void load(const QUrl& url) override {
    if (m_view) m_view->load(url);
  }

 private:
  QPointer<QWebEngineView> m_view;
};

}  // namespace

extern "C" Q_DECL_EXPORT bool lumo_webengine_start(bool (*rule)(const QUrl&)) {
  static bool started = false;
  if (started) return true;
  if (!qApp || !rule) return false;
  started = true;
  g_mayNavigate = rule;
  // Chromium refuses to run as root with its sandbox.
  if (::geteuid() == 0) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    addChromiumFlag("--no-sandbox");
  }
  if (!QOpenGLContext::globalShareContext()) {
    auto* share = new QOpenGLContext;  // lives as long as the process, as the application's would
    share->setFormat(QSurfaceFormat::defaultFormat());
    const bool gl = share->create();
    // Set even when invalid: the engine reads the context's format either way.
    qt_gl_set_global_share_context(share);
    if (!gl) {
      QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
      addChromiumFlag("--disable-gpu");
    }
  }
  QWebEngineProfile::defaultProfile()->setUrlRequestInterceptor(new RequestRule(qApp));
  return true;
}

extern "C" Q_DECL_EXPORT lumo::WebView::Engine* lumo_webengine_create(QWidget* parent) {
  return new QtEngine(parent);
}
