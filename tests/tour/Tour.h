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
// sandbox, a manual clock, a new home). An empty profile list runs the scene
// once at the default profile.
//
//   lumo-tour [--list] [filter]
// runs every scene whose screen name contains the filter (all without one),
// then checks that every picture written exists and is not blank, prints one
// line per picture and "N passed, N failed", and exits non-zero on a failure.
// A run of every scene also fails when a registered screen class is on display
// in none of the pictures: every screen class of the program is registered
// (scripts/check-sources refuses one that is not), so every screen needs a
// scene.
// Without LUMO_SHOTS the pictures go to a temporary folder that is removed at
// the end (a check-only run).
#include <QSet>
#include <QStringList>
#include <functional>

#include "platform/foundation/Settings.h"
#include "tests/common/AppEnvironment.h"

namespace tour {

class Stage : public AppEnvironment {
 public:
  // Writes <screen>-<state>[@profile].png.
  void shot(const QString& state);
  QString screenName;
  QString profileSuffix;
  QStringList written;
  // The screen profile this run uses (already in the settings when the scene runs).
  lumo::ScreenProfile profile;
  // The registered screen classes on display in some picture of the whole
  // run: a full run fails when one of them never is.
  static QSet<QString>& classesShown();
};

struct Scene {
  Scene(const QString& screen, const QStringList& profiles, std::function<void(Stage&)> run);
};

// A picture passes when it loads, is not one colour all over and has more
// than a trivial number of distinct colours. Answers the reason otherwise.
QString blankReason(const QString& path);

}  // namespace tour
