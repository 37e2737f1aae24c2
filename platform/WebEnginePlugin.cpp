#include "platform/WebEnginePlugin.h"

#include <QLibrary>
#include <QLoggingCategory>
#include <QUrl>

#include "platform/WebView.h"

Q_LOGGING_CATEGORY(lcWebEngine, "lumo.webengine")

namespace lumo::webengine {

void usePlugin(const QString& path) {
  WebView::setEngineFactory([path](QWidget* parent) -> std::unique_ptr<WebView::Engine> {
    using Start = bool (*)(bool (*)(const QUrl&));
    using Create = WebView::Engine* (*)(QWidget*);
    static Create create = nullptr;
    static bool tried = false;
    if (!tried) {
      tried = true;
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
