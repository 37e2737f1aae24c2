#include "platform/web/WebEnginePlugin.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QLibrary>
#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QThread>
#include <QUrl>

#include <functional>

#include "platform/web/WebView.h"

// Exported by Qt Gui (what the application object calls when
// Qt::AA_ShareOpenGLContexts is set before it exists) but declared only in
// Qt's private headers.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

Q_LOGGING_CATEGORY(lcWebEngine, "lumo.webengine")

namespace lumo::webengine {

namespace {
void addChromiumFlag(const QByteArray& flag) {
  const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  if (!flags.split(' ').contains(flag)) qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + ' ' + flag).trimmed());
}

// What the engine needs before its libraries load. Qt WebEngine draws with
// OpenGL contexts shared with one global context, which Qt makes only when
// Qt::AA_ShareOpenGLContexts is set before the application object exists: on
// X that brings up the GL driver at every launch, page or not. The same
// context is made here instead, with the first page. Where none can be made
// (no display, no driver) the engine draws in software (the plugin's start).
//
// Bringing up the GL driver and loading the engine's libraries take a few
// hundred milliseconds: both happen on a thread of their own while the main
// thread goes on (the context made there is handed to the main thread; where
// the platform cannot make contexts off the main thread, it is made first on
// the main thread). The engine is started on the main thread once they are
// done.
class Preparation : public QObject {
 public:
  Preparation(const QString& path, std::function<void()> ready)
      : QObject(QCoreApplication::instance()), m_library(path), m_ready(std::move(ready)) {
    // Chromium refuses to run as root with its sandbox.
    if (::geteuid() == 0) {
      qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
      addChromiumFlag("--no-sandbox");
    }
    QOpenGLContext* made = nullptr;
    const bool needContext = !QOpenGLContext::globalShareContext();
    if (needContext && !QOpenGLContext::supportsThreadedOpenGL()) made = makeContext();
    QThread* mainThread = thread();
    m_worker = QThread::create([this, needContext, made, mainThread] {
      m_context = made;
      if (needContext && !m_context) {
        m_context = makeContext();
        m_context->moveToThread(mainThread);
      }
      m_loaded = m_library.load();
    });
    connect(m_worker, &QThread::finished, this, &Preparation::finish);
    m_worker->start();
  }
  // A program that quits meanwhile waits for the libraries to finish loading.
  ~Preparation() override {
    m_worker->wait();
    delete m_worker;
  }

  // The engine maker, once the engine has started; null otherwise.
  using Create = WebView::Engine* (*)(QWidget*);
  static inline Create create = nullptr;

 private:
  static QOpenGLContext* makeContext() {
    auto* share = new QOpenGLContext;  // lives as long as the process, as the application's would
    share->setFormat(QSurfaceFormat::defaultFormat());
    share->create();
    return share;
  }
  void finish() {
    if (m_context) {
      if (!m_context->isValid()) addChromiumFlag("--disable-gpu");
      // Set even when it could not be made: the engine reads its format either way.
      qt_gl_set_global_share_context(m_context);
    }
    using Start = bool (*)(bool (*)(const QUrl&));
    const auto start = m_loaded ? reinterpret_cast<Start>(m_library.resolve(kStartSymbol)) : nullptr;
    const auto made = m_loaded ? reinterpret_cast<Create>(m_library.resolve(kCreateSymbol)) : nullptr;
    if (start && made && start(&WebView::mayNavigate))
      create = made;
    else
      qCWarning(lcWebEngine) << "page engine not available:" << m_library.errorString();
    m_ready();
  }

  QLibrary m_library;
  std::function<void()> m_ready;
  QThread* m_worker = nullptr;
  QOpenGLContext* m_context = nullptr;  // written by the worker until it finishes
  bool m_loaded = false;
};
}  // namespace

void usePlugin(const QString& path) {
  WebView::setEnginePreparer([path](std::function<void()> ready) { new Preparation(path, std::move(ready)); });
  WebView::setEngineFactory([](QWidget* parent) -> std::unique_ptr<WebView::Engine> {
    return std::unique_ptr<WebView::Engine>(Preparation::create ? Preparation::create(parent) : nullptr);
  });
}

}  // namespace lumo::webengine
