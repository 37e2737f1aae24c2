#pragma once
// The page engine (Qt WebEngine) as a plugin library, loaded when a web view
// first needs an engine: launching never loads (or even links) the engine's
// libraries, and never sets up OpenGL.
//
// With the first page, before the plugin loads, the program makes the global
// OpenGL share context the engine draws with (what Qt makes at start-up when
// Qt::AA_ShareOpenGLContexts is set, bringing up the GL driver at every
// launch); where none can be made, the engine draws in software. The context
// and the plugin's libraries come up on a thread of their own while the main
// thread goes on; the engine starts on the main thread once they are there.
//
// The plugin exports
//   extern "C" bool lumo_webengine_start(bool (*mayNavigate)(const QUrl&));
//     once, before the first engine: finishes the engine's set-up and applies
//     mayNavigate to every navigation and request of every page.
//   extern "C" lumo::WebView::Engine* lumo_webengine_create(QWidget* parent);
#include <QString>

namespace lumo::webengine {

inline const char* const kStartSymbol = "lumo_webengine_start";
inline const char* const kCreateSymbol = "lumo_webengine_create";

// Makes the web views take their engine from the plugin at this path. Nothing
// is loaded until the first view shows a page.
void usePlugin(const QString& path);

}  // namespace lumo::webengine
