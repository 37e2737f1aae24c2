// The page engine plugin: Qt WebEngine behind lumo::WebView. Loaded by the
// program when a web view first shows a page (after the global OpenGL share
// context was made, platform/web/WebEnginePlugin.cpp); lumo_webengine_start runs
// once before the first engine is made.
#include <QCoreApplication>
#include <QFile>
#include <QOpenGLContext>
#include <QPointer>
#include <QQuickWindow>
#include <QThread>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include "platform/web/WebEnginePlugin.h"
#include "platform/web/WebView.h"

namespace {

bool (*g_mayNavigate)(const QUrl&) = nullptr;

bool mayNavigate(const QUrl& url) { return g_mayNavigate && g_mayNavigate(url); }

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
  void setChannelObject(const QString& name, QObject* object) override {
    if (!m_view) return;
    QWebEnginePage* page = m_view->page();
    if (!m_channel) {
      m_channel = new QWebChannel(m_view);
      page->setWebChannel(m_channel);
      // The channel's script goes into every document of the page before its
      // own scripts run (a qrc: address would be refused by the page rule).
      QFile js(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
      if (js.open(QIODevice::ReadOnly)) {
        QWebEngineScript script;
        script.setName(QStringLiteral("qwebchannel"));
        script.setSourceCode(QString::fromUtf8(js.readAll()));
        script.setInjectionPoint(QWebEngineScript::DocumentCreation);
        script.setWorldId(QWebEngineScript::MainWorld);
        script.setRunsOnSubFrames(false);
        page->scripts().insert(script);
      }
    }
    m_channel->registerObject(name, object);
  }

 private:
  QPointer<QWebEngineView> m_view;
  QPointer<QWebChannel> m_channel;
};

}  // namespace

extern "C" Q_DECL_EXPORT bool lumo_webengine_start(bool (*rule)(const QUrl&)) {
  static bool started = false;
  if (started) return true;
  if (!qApp || !rule) return false;
  started = true;
  g_mayNavigate = rule;
  // Without OpenGL the views draw in software.
  const QOpenGLContext* share = QOpenGLContext::globalShareContext();
  if (!share || !share->isValid()) QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  QWebEngineProfile::defaultProfile()->setUrlRequestInterceptor(new RequestRule(qApp));
  return true;
}

extern "C" Q_DECL_EXPORT lumo::WebView::Engine* lumo_webengine_create(QWidget* parent) { return new QtEngine(parent); }
