// The page engine plugin: Qt WebEngine behind lumo::WebView. Loaded by the
// program when a web view first shows a page.
#include <QPointer>
#include <QWebEngineView>

#include "platform/WebEnginePlugin.h"
#include "platform/WebView.h"

namespace {
class QtEngine : public lumo::WebView::Engine {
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

extern "C" Q_DECL_EXPORT lumo::WebView::Engine* lumo_webengine_create(QWidget* parent) {
  return new QtEngine(parent);
}
