#include "platform/WebEnginePlugin.h"

#include <QLibrary>
#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QUrl>
#include <unistd.h>

#include "platform/WebView.h"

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
void prepareEngine() {
  // Chromium refuses to run as root with its sandbox.
  if (::geteuid() == 0) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    addChromiumFlag("--no-sandbox");
  }
  if (QOpenGLContext::globalShareContext()) return;
  auto* share = new QOpenGLContext;  // lives as long as the process, as the application's would
  share->setFormat(QSurfaceFormat::defaultFormat());
  if (!share->create()) addChromiumFlag("--disable-gpu");
  // Set even when it could not be made: the engine reads its format either way.
  qt_gl_set_global_share_context(share);
}
}  // namespace

void usePlugin(const QString& path) {
  WebView::setEngineFactory([path](QWidget* parent) -> std::unique_ptr<WebView::Engine> {
    using Start = bool (*)(bool (*)(const QUrl&));
    using Create = WebView::Engine* (*)(QWidget*);
    static Create create = nullptr;
    static bool tried = false;
    if (!tried) {
      tried = true;
      prepareEngine();
      QLibrary lib(path);
      const auto start = reinterpret_cast<Start>(lib.resolve(kStartSymbol));
      create = reinterpret_cast<Create>(lib.resolve(kCreateSymbol));
      if (!start || !create || !start(&WebView::mayNavigate)) {
        qCWarning(lcWebEngine) << "page engine not available:" << lib.errorString();
        create = nullptr;
      }
    }
    return std::unique_ptr<WebView::Engine>(create ? create(parent) : nullptr);
  });
}

}  // namespace lumo::webengine
