#pragma once
// The screenshot tour: every screen in its main states, one PNG per state,
// written into the folder named by LUMO_SHOTS as <screen>-<state>.png (with the
// screen profile added, as <screen>-<state>@320x480.png, for scenes that run at
// several profiles).
//
// A scene registers itself at start-up:
//   static tour::Scene s("QZLoginViewController", {"320x568@2"}, [](tour::Stage& st) {
//     ... bring the screen into a state ...
//     st.shot("secure");
//   });
// Each scene runs once per profile in a fresh program environment (the
// sandbox, a manual clock, a new home).
#include <QStringList>
#include <functional>

#include "tests/common/AppEnvironment.h"

namespace tour {

class Stage : public AppEnvironment {
 public:
  // Writes <screen>-<state>[@profile].png.
  void shot(const QString& state);
  QString screenName;
  QString profileSuffix;
  QStringList written;
};

struct Scene {
  Scene(const QString& screen, const QStringList& profiles, std::function<void(Stage&)> run);
};

}  // namespace tour
