#pragma once
// The page engine as a plugin library, loaded when a web view first needs an
// engine: launching never loads (or even links) the engine's libraries.
//
// The plugin exports
//   extern "C" lumo::WebView::Engine* lumo_webengine_create(QWidget* parent);
#include <QString>

namespace lumo::webengine {

inline const char* const kCreateSymbol = "lumo_webengine_create";

// Before the application object is made: the engine process's settings (no
// sandbox when running as root, which Chromium refuses otherwise) and the
// shared GL contexts the engine needs.
void prepareBeforeApplication();
// Makes the web views take their engine from the plugin at this path.
void usePlugin(const QString& path);

}  // namespace lumo::webengine
