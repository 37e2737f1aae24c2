/*
 * Gives the program one settings object, a screen-size parser and the owner-only folders and files
 * under the home. Settings reads the [lumo] section of a settings file into a hash; for each key a
 * non-empty LUMO_* environment variable wins over the file, and the file wins over a built-in
 * fallback. SavePlace objects add themselves to a process-wide registry when they are constructed.
 * writeOwnerOnlyFile() consults that registry before any save under the home, and
 * removeLeftoverSaves() consults it to find the temporary copies to delete. Both take the home
 * from Settings on each call, so a changed home applies at once.
 */
#include "platform/foundation/Settings.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/foundation/Log.h"

namespace lumo {

namespace {
// Read at launch, before the first frame: scanned by hand rather than with a
// regular expression (compiling one there costs more than the whole launch
// spends on the settings).
bool isAsciiSpace(QChar c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }
bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
// The ASCII digits starting at *at, stepped over; empty when there are none.
QStringView digitsAt(QStringView text, qsizetype* at) {
  // The start is kept so that the slice covers exactly the digits stepped over; with no digit, *at
  // does not move and the slice is empty.
  const qsizetype from = *at;
  while (*at < text.size() && isAsciiDigit(text[*at])) ++*at;
  return text.sliced(from, *at - from);
}
}  // namespace

// A trace of "  1024x768@3 ": the spaces are skipped, then width "1024", 'x', height "768", '@',
// scale "3", the trailing space, and finally at == size. "320x568@" fails because a '@' with no
// digits after it sets scaleOk false.
ScreenProfile ScreenProfile::parse(const QString& text, bool* ok) {
  // "<width>x<height>[@<scale>]", ASCII spaces around it.
  const QStringView t(text);
  qsizetype at = 0;
  while (at < t.size() && isAsciiSpace(t[at])) ++at;
  const QStringView width = digitsAt(t, &at);
  // Only a lowercase 'x' separates the two numbers, so "320X568" does not match.
  const bool times = at < t.size() && t[at] == u'x';
  if (times) ++at;
  const QStringView height = digitsAt(t, &at);
  QStringView scale;
  bool scaleOk = true;
  if (at < t.size() && t[at] == u'@') {
    ++at;
    scale = digitsAt(t, &at);
    scaleOk = !scale.isEmpty();
  }
  while (at < t.size() && isAsciiSpace(t[at])) ++at;
  // The whole text must be used up, so "320x568px" fails because of its leftover "px".
  const bool matched = !width.isEmpty() && times && !height.isEmpty() && scaleOk && at == t.size();
  ScreenProfile p;
  // A digit string too long for int makes toInt() give 0, which is rejected here just like an
  // explicit 0.
  if (!matched || width.toInt() <= 0 || height.toInt() <= 0) {
    if (ok) *ok = false;
    return p;
  }
  p.widthPoints = width.toInt();
  p.heightPoints = height.toInt();
  // With no "@" the scale is 2; "@0" and an overflowing scale both become 1.
  p.scale = scale.isEmpty() ? 2 : qMax(1, scale.toInt());
  if (ok) *ok = true;
  return p;
}

// A function-local static, so it is built on first use, and its constructor reads the settings at
// that moment.
Settings& Settings::instance() {
  static Settings s;
  return s;
}

Settings::Settings() { reload(); }

namespace {
// The [lumo] section of the settings file: `key=value` lines, `;` and `#`
// comment lines. A value is the whole text after the first `=`, trimmed:
// commas, quotes and semicolons in it are part of it ("iPhone8,1").
QHash<QString, QString> readSettingsFile(const QString& path) {
  QHash<QString, QString> values;
  QFile f(path);
  // A missing or unreadable file gives an empty hash, so every key falls back to its environment
  // variable or built-in default.
  if (!f.open(QIODevice::ReadOnly)) return values;
  const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
  bool inSection = false;
  for (QString line : lines) {
    // trimmed() also strips the '\r' of CRLF lines, which split('\n') leaves in place.
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#'))) continue;
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
      // Every section header switches the state, so only lines after a [lumo] header and before
      // the next header are read; keys that come before any header are ignored.
      inSection = line.mid(1, line.size() - 2).trimmed() == QLatin1String("lumo");
      continue;
    }
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    // eq <= 0 skips lines with no '=' and lines that start with '=' (an empty key).
    if (!inSection || eq <= 0) continue;
    // For "a = b=c" the key is "a" and the value is "b=c". A key that is repeated keeps its last
    // value.
    values.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
  }
  return values;
}
}  // namespace

void Settings::reload() {
  const QString file = qEnvironmentVariable("LUMO_SETTINGS", QStringLiteral(":/data/settings.ini"));
  const QHash<QString, QString> ini = readSettingsFile(file);
  // An environment variable that is set but empty counts as unset, so the file or the fallback
  // applies.
  auto value = [&](const char* key, const char* env, const QString& fallback) {
    const QByteArray e = qgetenv(env);
    if (!e.isEmpty()) return QString::fromUtf8(e);
    return ini.value(QLatin1String(key), fallback);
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
  // Text that is not a number gives 0.
  m_keyboardHeight = value("keyboard_height", "LUMO_KEYBOARD_HEIGHT", QStringLiteral("216")).toInt();
  // Only the exact text "1" turns the camera on; "true" or "yes" leave it off.
  m_hasCamera = value("camera", "LUMO_CAMERA", QStringLiteral("0")).trimmed() == QLatin1String("1");
  bool ok = false;
  ScreenProfile p = ScreenProfile::parse(value("screen", "LUMO_SCREEN", QStringLiteral("320x568@2")), &ok);
  // Invalid screen text yields the whole default profile rather than a partly parsed one.
  m_screen = ok ? p : ScreenProfile{};
  // The home comes from the environment only, never from the settings file.
  QString home = qEnvironmentVariable("LUMO_HOME");
  if (home.isEmpty())
    home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/lumo");
  m_home = home;
}

namespace paths {
// umask() installs the 077 mask and returns the previous one, which the destructor puts back.
// Because of that, nested scopes restore the masks in reverse order.
OwnerOnlyCreation::OwnerOnlyCreation() : m_previous(::umask(S_IRWXG | S_IRWXO)) {}
OwnerOnlyCreation::~OwnerOnlyCreation() { ::umask(static_cast<mode_t>(m_previous)); }

// mkpath runs under the 077 mask, so any folder it creates is 0700 from the start. The check after
// it also narrows a folder that already existed with wider bits. It corrects only the folder it is
// given, not the folders above it.
QString ownerOnlyFolder(const QString& p) {
  {
    const OwnerOnlyCreation ownerOnly;  // 0700 from its creation
    QDir().mkpath(p);
  }
  constexpr auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
  // Also a folder made by an earlier version with wider permissions.
  const auto kAll = kOwnerOnly | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                    QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
  // Any group or other bit, or any missing owner bit, resets the folder to exactly 0700.
  if ((QFile::permissions(p) & kAll) != kOwnerOnly) QFile::setPermissions(p, kOwnerOnly);
  return p;
}
constexpr auto kOwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

namespace {
// Every place declared so far, in the order of declaration.
std::vector<const SavePlace*>& declaredPlaces() {
  // A function-local static, so the vector already exists when namespace-scope SavePlace
  // constructors in other sources run, whatever their initialisation order.
  static std::vector<const SavePlace*> places;
  return places;
}

bool isDeclared(QStringView relativePath) {
  const auto& places = declaredPlaces();
  return std::any_of(places.begin(), places.end(), [&](const SavePlace* p) { return p->holds(relativePath); });
}
}  // namespace

// Only the pointer is stored, so the destructor must remove it again.
SavePlace::SavePlace(const char* folder, const char* fileName) : m_folder(folder), m_fileName(fileName) {
  declaredPlaces().push_back(this);
}

SavePlace::SavePlace(const char* folder, NameTest holds, Depth depth)
    : m_folder(folder), m_holds(holds), m_depth(depth) {
  declaredPlaces().push_back(this);
}

SavePlace::~SavePlace() {
  auto& places = declaredPlaces();
  places.erase(std::remove(places.begin(), places.end(), this), places.end());
}

// Built from the current home on every call, so a later setHome() is honoured.
QString SavePlace::folder() const { return Settings::instance().home() + QLatin1Char('/') + QLatin1String(m_folder); }

QString SavePlace::filePath(const QString& name) const { return folder() + QLatin1Char('/') + name; }

// A place built from a file name matches only that exact name; otherwise the test function
// decides.
bool SavePlace::holdsName(QStringView name) const {
  return m_fileName ? name == QLatin1String(m_fileName) : m_holds(name);
}

// Example: "Library/Preferences/userdefaults.ini" splits into the folder "Library/Preferences" and
// the name "userdefaults.ini". A path with no slash, meaning a file directly in the home, is held
// by no place.
bool SavePlace::holds(QStringView relativePath) const {
  const qsizetype slash = relativePath.lastIndexOf(u'/');
  if (slash < 0) return false;
  const QStringView folder = relativePath.first(slash);
  const QLatin1String own(m_folder);
  bool inPlace = folder == own;
  // For own "Documents": "Documents/a" passes. "Documents", "Documents/a/b" and "Documentsx/a" all
  // fail, the last because the character at own.size() is not '/'.
  if (m_depth == InEachSubfolder) {
    inPlace = folder.size() > own.size() + 1 && folder.startsWith(own) && folder[own.size()] == u'/' &&
              !folder.sliced(own.size() + 1).contains(u'/');
  }
  return inPlace && holdsName(relativePath.sliced(slash + 1));
}

bool writeOwnerOnlyFile(const QString& path, const QByteArray& bytes) {
  // The trailing '/' means a path such as "/h/lumo2/x" is not taken as lying under the home
  // "/h/lumo". Cleaning both paths makes "./" and "../" segments compare correctly. Paths outside
  // the home skip the registry check.
  const QString home = QDir::cleanPath(Settings::instance().home()) + QLatin1Char('/');
  const QString clean = QDir::cleanPath(path);
  if (clean.startsWith(home) && !isDeclared(QStringView(clean).sliced(home.size()))) {
    systemLog(QStringLiteral("not saved: no save place holds %1").arg(clean.sliced(home.size())));
    return false;
  }
  // The mask must be in place before QSaveFile creates its temporary copy.
  const OwnerOnlyCreation ownerOnly;  // the temporary copy too, from its creation
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  // The temporary file gets the final mode before anything is written to it.
  if (!file.setPermissions(kOwnerOnlyFile) || file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    return false;
  }
  // commit() renames the copy over the target; its result is the function's answer.
  return file.commit();
}

void ownerOnlyFile(const QString& path) {
  QFile file(path);
  if (!file.exists()) {
    // Made with mode 0600 at once, never wider for a moment.
    file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnlyFile);
    return;
  }
  // An existing file with any other mode is set to exactly 0600.
  if (file.permissions() != kOwnerOnlyFile) file.setPermissions(kOwnerOnlyFile);
}

namespace {
// "<name>." and six ASCII letters: the length of <name>, or 0 for any other name.
size_t savedNameLength(const char* entry) {
  // Example: "userdefaults.ini.AbCdEf" has length 23, its '.' is at index 16 and indices 17 to 22
  // are letters, so the result is 16, the length of "userdefaults.ini". Any length up to 7 gives
  // 0, so the name part is never empty.
  constexpr size_t kSuffix = 7;  // '.' and six letters
  const size_t length = std::strlen(entry);
  if (length <= kSuffix || entry[length - kSuffix] != '.') return 0;
  for (size_t i = length - kSuffix + 1; i < length; ++i) {
    const char c = entry[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return 0;
  }
  return length - kSuffix;
}

bool isFolder(DIR* dir, const dirent* entry) {
  // Some filesystems report DT_UNKNOWN, so the type is then looked up. AT_SYMLINK_NOFOLLOW makes a
  // symbolic link to a folder count as not a folder, just as DT_LNK does.
  if (entry->d_type != DT_UNKNOWN) return entry->d_type == DT_DIR;
  struct stat st {};
  return ::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

// Removes the leftover copies in one folder (`relative` to the home).
void removeLeftoverSavesIn(const QByteArray& home, const QString& relative) {
  DIR* dir = ::opendir((home + '/' + QFile::encodeName(relative)).constData());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    const size_t nameLength = savedNameLength(entry->d_name);
    // An entry whose type is DT_UNKNOWN can still get through this check, but unlinkat with flags
    // 0 does not remove a directory.
    if (nameLength == 0 || entry->d_type == DT_DIR) continue;
    const QString name = QFile::decodeName(QByteArray(entry->d_name, qsizetype(nameLength)));
    // In "Library/Preferences", the entry "userdefaults.ini.AbCdEf" is deleted only if
    // "Library/Preferences/userdefaults.ini" is held by a place. A failed unlink is ignored.
    if (isDeclared(QString(relative + QLatin1Char('/') + name))) ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}

// The folders directly inside one (`relative` to the home).
QStringList subfoldersOf(const QByteArray& home, const QString& relative) {
  QStringList folders;
  DIR* dir = ::opendir((home + '/' + QFile::encodeName(relative)).constData());
  if (!dir) return folders;
  while (const dirent* entry = ::readdir(dir)) {
    // The "." and ".." entries would otherwise be listed as subfolders.
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    if (isFolder(dir, entry)) folders << relative + QLatin1Char('/') + QFile::decodeName(entry->d_name);
  }
  ::closedir(dir);
  return folders;
}
}  // namespace

// This reads the home from Settings rather than through paths::home(), so nothing is created.
// Folders that do not exist fail opendir and are skipped.
void removeLeftoverSaves() {
  const QByteArray home = QFile::encodeName(Settings::instance().home());
  // Each folder is read once, for every place in it.
  QStringList folders;
  for (const SavePlace* place : declaredPlaces()) {
    const QString folder = QString::fromLatin1(place->m_folder);
    // A place of depth InEachSubfolder expands to the subfolders that exist now; the check below
    // drops duplicates when two places share a folder.
    const QStringList named =
        place->m_depth == SavePlace::InEachSubfolder ? subfoldersOf(home, folder) : QStringList{folder};
    for (const QString& f : named)
      if (!folders.contains(f)) folders << f;
  }
  for (const QString& folder : folders) removeLeftoverSavesIn(home, folder);
}

// Creates the home, or narrows its mode, on every call.
QString home() { return ownerOnlyFolder(Settings::instance().home()); }
static QString under(const char* folder) {
  return Settings::instance().home() + QLatin1Char('/') + QLatin1String(folder);
}
QString documents() {
  // Each level is passed through ownerOnlyFolder in turn, because that function narrows only the
  // folder it is given, not existing folders above it.
  home();
  return ownerOnlyFolder(under(kDocumentsFolder));
}
static QString library() {
  home();
  return ownerOnlyFolder(under(kLibraryFolder));
}
QString caches() {
  library();
  return ownerOnlyFolder(under(kCachesFolder));
}
// Only builds the path; nothing on disk is made or changed.
QString cachesLocation() { return under(kCachesFolder); }
QString preferences() {
  library();
  return ownerOnlyFolder(under(kPreferencesFolder));
}
}  // namespace paths

}  // namespace lumo
