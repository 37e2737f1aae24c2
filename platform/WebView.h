#pragma once
// The web view: shows a web page by address. Only http and https addresses
// load; any other address is ignored with a log line. Every instance records
// the addresses it loaded (tests read them).
//
// The page engine is supplied by the program at start-up through an engine
// factory; the engine of a view is created only when the view first shows a
// page (so launching never starts it). Without a factory (tests) the view is a
// stand-in that records the loads and draws a neutral placeholder with the
// page address in small grey text.
#include <QList>
#include <QUrl>
#include <functional>
#include <memory>

#include "platform/View.h"

namespace lumo {

class WebView : public View {
  Q_OBJECT
 public:
  // A page engine for one view: a widget that fills the view and loads pages.
  class Engine {
   public:
    virtual ~Engine() = default;
    // The engine's widget, created as a child of the view's widget.
    virtual QWidget* widget() = 0;
    virtual void load(const QUrl& url) = 0;
  };
  // Makes an engine whose widget is a child of parent.
  using EngineFactory = std::function<std::unique_ptr<Engine>(QWidget* parent)>;

  explicit WebView(QWidget* parent = nullptr);
  WebView(const QRectF& frame, QWidget* parent);
  ~WebView() override;

  // Loads the page at url. Answers false (and loads nothing) for an address
  // that is not http or https.
  bool loadUrl(const QUrl& url);
  // The addresses this view has loaded, in order.
  QList<QUrl> loadedUrls() const { return m_loaded; }
  // The last address loaded; empty before the first.
  QUrl currentUrl() const { return m_loaded.isEmpty() ? QUrl() : m_loaded.last(); }
  // Whether this view's page engine has been created.
  bool hasEngine() const { return m_engine != nullptr; }

  static void setEngineFactory(EngineFactory factory);
  static bool hasEngineFactory();
  // Whether a URL may load here (http or https with a host).
  static bool isLoadable(const QUrl& url);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void ensureEngine();
  QList<QUrl> m_loaded;
  std::unique_ptr<Engine> m_engine;
};

}  // namespace lumo
