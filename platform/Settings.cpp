/*
 * Reads the program's settings from an INI file and environment variables on each reload, and
 * builds the folders under the configured home. Each setting takes a non-empty environment
 * variable first, then the key in the ini's "lumo" group, then a built-in default. The screen text
 * goes through ScreenProfile::parse. The paths functions read the home from the single Settings
 * instance and create each folder on every call.
 */
#include "platform/Settings.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

namespace lumo {

ScreenProfile ScreenProfile::parse(const QString& text, bool* ok) {
  // Width x height with an optional @scale, spaces allowed around it: "375x667@3" gives 375, 667
  // and scale 3.
  static const QRegularExpression re(QStringLiteral("^\\s*(\\d+)x(\\d+)(?:@(\\d+))?\\s*$"));
  const auto m = re.match(text);
  ScreenProfile p;
  // Zero sizes fail, and so do numbers too large for int, since toInt then gives 0. In that case p
  // comes back default-constructed with *ok false.
  if (!m.hasMatch() || m.captured(1).toInt() <= 0 || m.captured(2).toInt() <= 0) {
    if (ok) *ok = false;
    return p;
  }
  p.widthPoints = m.captured(1).toInt();
  p.heightPoints = m.captured(2).toInt();
  // No scale means 2; "@0" is raised to 1.
  p.scale = m.captured(3).isEmpty() ? 2 : qMax(1, m.captured(3).toInt());
  if (ok) *ok = true;
  return p;
}

Settings& Settings::instance() {
  static Settings s;
  return s;
}

Settings::Settings() { reload(); }

void Settings::reload() {
  // LUMO_SETTINGS picks the file, otherwise the built-in resource is used; a missing file leaves
  // every key at its fallback.
  const QString file = qEnvironmentVariable("LUMO_SETTINGS", QStringLiteral(":/data/settings.ini"));
  QSettings ini(file, QSettings::IniFormat);
  ini.beginGroup(QStringLiteral("lumo"));
  auto value = [&](const char* key, const char* env, const QString& fallback) {
    const QByteArray e = qgetenv(env);
    if (!e.isEmpty()) return QString::fromUtf8(e);
    // An ini value with commas reads as a list: the text as written.
    const QVariant v = ini.value(QLatin1String(key), fallback);
    return v.typeId() == QMetaType::QStringList ? v.toStringList().join(QLatin1Char(',')) : v.toString();
  };
  m_apiBase = value("api_base", "LUMO_API_BASE", QStringLiteral("http://127.0.0.1:8723"));
  while (m_apiBase.endsWith(QLatin1Char('/'))) m_apiBase.chop(1);
  m_appStoreId = value("app_store_id", "LUMO_APP_STORE_ID", QStringLiteral("906723312"));
  m_deviceModel = value("device_model", "LUMO_DEVICE_MODEL", QStringLiteral("iPhone8,1"));
  m_systemVersion = value("system_version", "LUMO_SYSTEM_VERSION", QStringLiteral("9.3.2"));
  m_notifierHost = value("notifier_host", "LUMO_NOTIFIER_HOST", QStringLiteral("127.0.0.1:8723"));
  m_actionHost = value("action_host", "LUMO_ACTION_HOST", QStringLiteral("127.0.0.1:8723"));
  m_mapKey = value("map_key", "LUMO_MAP_KEY", QString());
  m_storeTableId = value("store_table_id", "LUMO_STORE_TABLE_ID", QString());
  m_mapTiles = value("map_tiles", "LUMO_MAP_TILES", QStringLiteral("http://127.0.0.1:8723/tiles/{z}/{x}/{y}.png"));
  m_placeSearch = value("place_search", "LUMO_PLACE_SEARCH", QStringLiteral("http://127.0.0.1:8723/cloud/around"));
  m_locationSource = value("location", "LUMO_LOCATION", QStringLiteral("39.9087,116.3975,65"));
  // A value that is not a whole number gives 0.
  m_keyboardHeight = value("keyboard_height", "LUMO_KEYBOARD_HEIGHT", QStringLiteral("216")).toInt();
  bool ok = false;
  ScreenProfile p = ScreenProfile::parse(value("screen", "LUMO_SCREEN", QStringLiteral("320x568@2")), &ok);
  // Unparsable screen text yields a default ScreenProfile, not the "320x568@2" fallback.
  m_screen = ok ? p : ScreenProfile{};
  // LUMO_HOME wins; otherwise the platform's generic data folder plus "/lumo" is used.
  QString home = qEnvironmentVariable("LUMO_HOME");
  if (home.isEmpty())
    home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/lumo");
  m_home = home;
}

namespace paths {
static QString ensure(const QString& p) {
  // Creates the folder and its parents when absent; the path is returned either way.
  QDir().mkpath(p);
  return p;
}
QString home() { return ensure(Settings::instance().home()); }
// Built on home(), so the home folder is created first as well.
QString documents() { return ensure(home() + QStringLiteral("/Documents")); }
QString caches() { return ensure(home() + QStringLiteral("/Library/Caches")); }
QString preferences() { return ensure(home() + QStringLiteral("/Library/Preferences")); }
}  // namespace paths

}  // namespace lumo
