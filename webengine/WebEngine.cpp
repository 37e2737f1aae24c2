#include "webengine/WebEngine.h"

#include <QCoreApplication>
#include <QWebEngineView>
#include <unistd.h>

#include "platform/WebView.h"

namespace lumo::webengine {

namespace {
class QtEngine : public WebView::Engine {
 public:
  explicit QtEngine(QWidget* parent) : m_view(new QWebEngineView(parent)) {}
  QWidget* widget() override { return m_view; }
  void load(const QUrl& url) override {
    if (m_view) m_view->load(url);
  }

 private:
  QPointer<QWebEngineView> m_view;
};
}  // namespace

void prepareBeforeApplication() {
  if (::geteuid() == 0) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--no-sandbox")) qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + " --no-sandbox").trimmed());
  }
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

void install() {
  WebView::setEngineFactory([](QWidget* parent) -> std::unique_ptr<WebView::Engine> {
    return std::make_unique<QtEngine>(parent);
  });
}

}  // namespace lumo::webengine
