#include "platform/WebEnginePlugin.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QLoggingCategory>
#include <unistd.h>

#include "platform/WebView.h"

Q_LOGGING_CATEGORY(lcWebEngine, "lumo.webengine")

namespace lumo::webengine {

void prepareBeforeApplication() {
  if (::geteuid() == 0) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--no-sandbox")) qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + " --no-sandbox").trimmed());
  }
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

void usePlugin(const QString& path) {
  WebView::setEngineFactory([path](QWidget* parent) -> std::unique_ptr<WebView::Engine> {
    using Create = WebView::Engine* (*)(QWidget*);
    static Create create = nullptr;
    static bool tried = false;
    if (!tried) {
      tried = true;
      QLibrary lib(path);
      create = reinterpret_cast<Create>(lib.resolve(kCreateSymbol));
      if (!create) qCWarning(lcWebEngine) << "page engine not available:" << lib.errorString();
    }
    return std::unique_ptr<WebView::Engine>(create ? create(parent) : nullptr);
  });
}

}  // namespace lumo::webengine
