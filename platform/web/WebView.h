#pragma once
// The web view: shows a web page by address.
//
// What may load (the same rule as the HTTP client's): https to any host, http
// to this machine only (loopback), nothing else. The rule holds for the
// address given to loadUrl and, inside the page engine, for every navigation
// and request a page makes: links, redirects, script navigations, frames,
// scripts, pictures. A refused address is logged and not loaded; no address
// is ever handed to the desktop (mail, telephone and other schemes included).
//
// Every instance records the addresses it was asked to load (tests read them).
// Pages come by address only: content of the program's own (a map page, say)
// is served to the view over loopback http, since other schemes are refused.
//
// The page engine is supplied by the program through an engine factory (the
// program's is the Qt WebEngine plugin, platform/web/WebEnginePlugin.h). A view
// creates its engine only when it first shows a page, so launching never
// starts one; the engine's own set-up (OpenGL, its processes) happens with the
// first engine of the process. Without a factory (unit tests) the view is a
// stand-in that records the loads and draws a neutral placeholder with the
// page address in small grey text.
#include <QHash>
#include <QList>
#include <QUrl>
#include <functional>
#include <memory>

#include "platform/views/View.h"

namespace lumo {

class WebView : public View {
  Q_OBJECT
 public:
  // A page engine for one view: a widget that fills the view and loads pages.
  // An engine applies mayNavigate to every navigation and request of its pages.
  class Engine {
   public:
    virtual ~Engine() = default;
    // The engine's widget, created as a child of the view's widget.
    virtual QWidget* widget() = 0;
    // Loads an address that mayNavigate allowed.
    virtual void load(const QUrl& url) = 0;
    // Makes a C++ object reachable from the engine's pages (Qt WebChannel:
    // `new QWebChannel(qt.webChannelTransport, ...)`, objects by name). Given
    // before the first load.
    virtual void setChannelObject(const QString& /*name*/, QObject* /*object*/) {}
  };
  // Makes an engine whose widget is a child of parent; may answer null (no
  // engine: the view stays a stand-in).
  using EngineFactory = std::function<std::unique_ptr<Engine>(QWidget* parent)>;

  explicit WebView(QWidget* parent = nullptr);
  WebView(const QRectF& frame, QWidget* parent);
  ~WebView() override;

  // Loads the page at url. Answers false (loads nothing, logs why) for an
  // address the rule above refuses.
  bool loadUrl(const QUrl& url);
  // The addresses this view has loaded, in order.
  QList<QUrl> loadedUrls() const { return m_loaded; }
  // The last address loaded; empty before the first.
  QUrl currentUrl() const { return m_loaded.isEmpty() ? QUrl() : m_loaded.last(); }
  // Whether this view's page engine has been created.
  bool hasEngine() const { return m_engine != nullptr; }

  // Makes an object reachable by name from this view's pages (see Engine);
  // kept until the engine exists. A stand-in view only remembers it.
  void setChannelObject(const QString& name, QObject* object);
  QObject* channelObject(const QString& name) const { return m_channel.value(name); }

  static void setEngineFactory(EngineFactory factory);
  static bool hasEngineFactory();
  // What engines need before the first can be made, prepared without holding
  // up the main thread: started once, with the first view that needs an
  // engine; calls `ready` on the main thread when done (the factory then
  // makes engines, or answers null where none can be had). Views asked for a
  // page meanwhile show a blank page and take their engine then. Without a
  // preparer the factory is asked at once.
  using EnginePreparer = std::function<void(std::function<void()> ready)>;
  static void setEnginePreparer(EnginePreparer preparer);
  // Whether an address may load (the rule above); logs nothing.
  static bool isLoadable(const QUrl& url);
  // The check a page engine makes for each navigation and request of a page:
  // isLoadable, with a log line (address without query) for a refusal.
  static bool mayNavigate(const QUrl& url);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void ensureEngine();
  static void enginesReady();
  QList<QUrl> m_loaded;
  bool m_waitingForEngine = false;
  QHash<QString, QObject*> m_channel;
  std::unique_ptr<Engine> m_engine;
};

}  // namespace lumo
