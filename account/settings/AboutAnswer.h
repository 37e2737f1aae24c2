#pragma once
// The `About` answer as the settings and about screens show it: version,
// hotline and web site, each as text, in the labels the screen has.
#include "platform/foundation/Json.h"
#include "platform/views/View.h"

namespace about {

void fill(const lumo::JsonValue& body, lumo::Label* version, lumo::Label* hotline, lumo::Label* website);

}  // namespace about
