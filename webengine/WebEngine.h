#pragma once
// The program's page engine (Qt WebEngine) behind lumo::WebView. The engine is
// created per web view when it first shows a page; nothing starts at launch.
namespace lumo::webengine {

// Before the application object is made: the engine's process settings (no
// sandbox when running as root, which Chromium refuses otherwise) and the
// shared GL contexts it needs.
void prepareBeforeApplication();
// Registers the engine as the web views' engine factory.
void install();

}  // namespace lumo::webengine
