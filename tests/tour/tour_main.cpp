// The screenshot tour runner: runs every registered scene once per profile in
// a fresh program environment, then checks the pictures.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <vector>

#include "core/ScreenFactory.h"
#include "platform/foundation/Settings.h"
#include "tests/common/TestProgram.h"
#include "tests/tour/Tour.h"

namespace tour {

namespace {

// One registered scene: the screen name used for filtering, sorting and picture names, the profile
// strings parsed only at run time, and the body that drives the Stage.
struct Entry {
  QString screen;
  QStringList profiles;
  std::function<void(Stage&)> run;
};

// A function-local static, so Scene objects built during static initialisation in other files can
// push into it whatever order those files are initialised in.
std::vector<Entry>& registry() {
  static std::vector<Entry> r;
  return r;
}

// Fewer distinct colours than this is an empty picture (a flat fill, a frame).
constexpr int kMinColours = 8;

// Flushed after every line, so the progress already printed stays in order even if a later scene
// ends the process.
void say(const QString& line) {
  std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
  std::fflush(stdout);
}

// "@320x480" for scenes that run at several profiles; the scale is added only
// when two of the scene's profiles have the same size in points.
QString suffixFor(const lumo::ScreenProfile& p, const QList<lumo::ScreenProfile>& all) {
  // Example: for profiles 320x480@2 and 375x667@2 it gives "@320x480"; for 320x480@2 and 320x480@3
  // sameSize counts p itself and its twin as 2, giving "@320x480@2".
  if (all.size() < 2) return QString();
  int sameSize = 0;
  for (const auto& o : all)
    if (o.widthPoints == p.widthPoints && o.heightPoints == p.heightPoints) ++sameSize;
  QString s = QStringLiteral("@%1x%2").arg(p.widthPoints).arg(p.heightPoints);
  if (sameSize > 1) s += QStringLiteral("@%1").arg(p.scale);
  return s;
}

}  // namespace

// Scenes are namespace-scope constants, so every one is in the registry before main runs.
Scene::Scene(const QString& screen, const QStringList& profiles, std::function<void(Stage&)> run) {
  registry().push_back({screen, profiles, std::move(run)});
}

// One set shared by every Stage, filled across the whole run and read only after all scenes have
// finished.
QSet<QString>& Stage::classesShown() {
  static QSet<QString> shown;
  return shown;
}

void Stage::shot(const QString& state) {
  for (const QString& name : screens::registeredClasses())
    if (screens::isOfClass(visibleScreen(), name)) classesShown().insert(name);
  // Example: screen "QZLoginViewController", state "empty", empty suffix gives
  // "QZLoginViewController-empty".
  const QString name = screenName + QLatin1Char('-') + state + profileSuffix;
  const QString path = QDir(qEnvironmentVariable("LUMO_SHOTS")).filePath(name + QStringLiteral(".png"));
  // Removing the file first means blankReason's existence check sees only a picture written by
  // this call.
  QFile::remove(path);  // a picture from an earlier run never counts
  AppEnvironment::shot(name);
  // Kept free of duplicates, so a state shot twice in one scene is checked once.
  if (!written.contains(path)) written << path;
}

QString blankReason(const QString& path) {
  if (!QFileInfo::exists(path)) return QStringLiteral("missing");
  QImage img(path);
  if (img.isNull()) return QStringLiteral("not a readable picture");
  // Converted so that each pixel is exactly one QRgb and the scan line can be read as a QRgb
  // array.
  img = img.convertToFormat(QImage::Format_ARGB32);
  QSet<QRgb> colours;
  // Both loops stop once kMinColours colours are found, so a busy picture is scanned only up to
  // its eighth colour.
  for (int y = 0; y < img.height() && colours.size() < kMinColours; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < img.width() && colours.size() < kMinColours; ++x) colours.insert(line[x]);
  }
  if (colours.size() == 1) return QStringLiteral("blank (one colour)");
  if (colours.size() < kMinColours) return QStringLiteral("nearly blank (%1 colours)").arg(colours.size());
  return QString();
}

}  // namespace tour

namespace {

// args holds no program name; "--help" returns at once, and of several non-flag arguments the last
// becomes the filter, matched as a case-insensitive substring.
int run(const QStringList& args) {
  bool list = false;
  QString filter;
  for (const QString& a : args) {
    if (a == QLatin1String("--list"))
      list = true;
    else if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
      tour::say(QStringLiteral("usage: lumo-tour [--list] [filter]   (pictures go to $LUMO_SHOTS)"));
      return 0;
    } else
      filter = a;
  }
  std::vector<const tour::Entry*> chosen;
  for (const auto& e : tour::registry())
    if (filter.isEmpty() || e.screen.contains(filter, Qt::CaseInsensitive)) chosen.push_back(&e);
  // The stable sort orders by screen name but keeps scenes of the same screen in their
  // registration order.
  std::stable_sort(chosen.begin(), chosen.end(),
                   [](const tour::Entry* a, const tour::Entry* b) { return a->screen < b->screen; });
  if (list) {
    for (const auto* e : chosen)
      tour::say(e->screen + QStringLiteral("  ") +
                (e->profiles.isEmpty() ? QStringLiteral("(default profile)") : e->profiles.join(QLatin1Char(' '))));
    return 0;
  }
  if (chosen.empty()) {
    tour::say(QStringLiteral("no scene matches \"%1\"").arg(filter));
    tour::say(QStringLiteral("0 passed, 0 failed"));
    // Nothing matching counts as a failed run.
    return 1;
  }

  // Without LUMO_SHOTS: a temporary folder, removed at the end.
  std::unique_ptr<QTemporaryDir> scratch;
  if (qEnvironmentVariableIsEmpty("LUMO_SHOTS")) {
    scratch = std::make_unique<QTemporaryDir>();
    // Set in the environment because Stage::shot reads LUMO_SHOTS when it builds each picture
    // path.
    qputenv("LUMO_SHOTS", scratch->path().toUtf8());
  }
  const QString out = qEnvironmentVariable("LUMO_SHOTS");
  QDir().mkpath(out);
  // Saved so it can be restored afterwards; isNull tells an unset variable apart from one set to
  // empty.
  const QByteArray envScreen = qgetenv("LUMO_SCREEN");
  lumo::Settings::instance().reload();
  const lumo::ScreenProfile defaultProfile = lumo::Settings::instance().screen();

  QStringList pictures;
  int failed = 0;
  for (const auto* e : chosen) {
    QList<lumo::ScreenProfile> profiles;
    QStringList names = e->profiles;
    if (names.isEmpty()) profiles << defaultProfile;
    for (const QString& n : names) {
      bool ok = false;
      const auto p = lumo::ScreenProfile::parse(n, &ok);
      // An unknown profile counts as one failure, but the scene's other profiles still run.
      if (!ok) {
        tour::say(QStringLiteral("FAIL %1: unknown profile \"%2\"").arg(e->screen, n));
        ++failed;
        continue;
      }
      profiles << p;
    }
    for (const auto& p : profiles) {
      const QString profileText = QStringLiteral("%1x%2@%3").arg(p.widthPoints).arg(p.heightPoints).arg(p.scale);
      // The profile holds through the environment's fresh settings.
      qputenv("LUMO_SCREEN", profileText.toUtf8());
      lumo::Settings::instance().setScreen(p);
      tour::Stage st;
      st.screenName = e->screen;
      st.profile = p;
      // The suffix is worked out only against the profiles that parsed.
      st.profileSuffix = tour::suffixFor(p, profiles);
      QString error;
      // When start fails the body is skipped, but stop is still called.
      if (!st.start()) {
        error = QStringLiteral("the sandbox could not listen");
      } else {
        try {
          e->run(st);
        } catch (const std::exception& ex) {
          error = QString::fromLocal8Bit(ex.what());
        } catch (...) {
          error = QStringLiteral("unknown exception");
        }
      }
      st.stop();
      if (!error.isEmpty()) {
        tour::say(QStringLiteral("FAIL %1 at %2: %3").arg(e->screen, profileText, error));
        ++failed;
      } else if (st.written.isEmpty()) {
        tour::say(QStringLiteral("FAIL %1 at %2: no picture written").arg(e->screen, profileText));
        ++failed;
      }
      // Pictures from a failed run are still checked below.
      pictures << st.written;
    }
  }
  if (envScreen.isNull())
    qunsetenv("LUMO_SCREEN");
  else
    qputenv("LUMO_SCREEN", envScreen);
  // After the environment is restored, the settings are reloaded from it.
  lumo::Settings::instance().reload();

  int passed = 0;
  // The failure count adds picture failures to the scene failures counted above.
  for (const QString& path : pictures) {
    const QString why = tour::blankReason(path);
    const QString name = QFileInfo(path).fileName();
    if (why.isEmpty()) {
      ++passed;
      tour::say(QStringLiteral("ok   %1").arg(name));
    } else {
      ++failed;
      tour::say(QStringLiteral("FAIL %1: %2").arg(name, why));
    }
  }
  // Every screen class is in the tour (checked when every scene ran).
  if (filter.isEmpty())
    for (const QString& name : screens::registeredClasses())
      if (!tour::Stage::classesShown().contains(name)) {
        // Each registered screen class that no shot showed adds one failure.
        ++failed;
        tour::say(QStringLiteral("FAIL %1: no picture shows this screen").arg(name));
      }
  // The folder is printed only when LUMO_SHOTS was given, because the temporary folder is removed
  // when scratch is destroyed on return.
  if (!scratch) tour::say(QStringLiteral("pictures in %1").arg(QDir(out).absolutePath()));
  tour::say(QStringLiteral("%1 passed, %2 failed").arg(passed).arg(failed));
  // The exit status is 1 for any failure at all, including a missing class.
  return failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  return runTestProgram(argc, argv, [](int&, char**) {
    QStringList args = QCoreApplication::arguments();
    // Drops the program path so run sees only options and the filter.
    args.removeFirst();
    return run(args);
  });
}
