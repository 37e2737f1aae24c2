#pragma once
// The program's settings: defaults from the settings file compiled into the
// resources (or the file named by LUMO_SETTINGS), each overridable by a
// LUMO_* environment variable. Read once, on first use.
#include <QSize>
#include <QString>
#include <QStringView>

namespace lumo {

struct ScreenProfile {
  int widthPoints = 320;
  int heightPoints = 568;
  int scale = 2;
  QSize pixels() const { return QSize(widthPoints * scale, heightPoints * scale); }
  static ScreenProfile parse(const QString& text, bool* ok = nullptr);  // "320x568@2"
};

class Settings {
 public:
  static Settings& instance();

  QString apiBase() const { return m_apiBase; }              // LUMO_API_BASE
  QString appStoreId() const { return m_appStoreId; }        // LUMO_APP_STORE_ID
  QString deviceModel() const { return m_deviceModel; }      // LUMO_DEVICE_MODEL
  QString systemVersion() const { return m_systemVersion; }  // LUMO_SYSTEM_VERSION
  ScreenProfile screen() const { return m_screen; }          // LUMO_SCREEN
  QString notifierHost() const { return m_notifierHost; }    // LUMO_NOTIFIER_HOST
  QString actionHost() const { return m_actionHost; }        // LUMO_ACTION_HOST
  QString mapKey() const { return m_mapKey; }                // LUMO_MAP_KEY
  QString storeTableId() const { return m_storeTableId; }    // LUMO_STORE_TABLE_ID
  int keyboardHeight() const { return m_keyboardHeight; }    // LUMO_KEYBOARD_HEIGHT
  bool hasCamera() const { return m_hasCamera; }             // LUMO_CAMERA ("1": the image source offers a camera)
  // Map tiles: an address with {z}, {x} and {y} in it.
  QString mapTiles() const { return m_mapTiles; }  // LUMO_MAP_TILES
  // The cloud place search's radius-search address.
  QString placeSearch() const { return m_placeSearch; }  // LUMO_PLACE_SEARCH
  // Where positions come from: "latitude,longitude[,accuracy in metres]" for a
  // fixed position, otherwise the path of an NMEA file that is played back.
  QString locationSource() const { return m_locationSource; }  // LUMO_LOCATION
  QString home() const { return m_home; }                      // LUMO_HOME

  // Tests change settings in-process.
  void setApiBase(const QString& v) { m_apiBase = v; }
  void setScreen(const ScreenProfile& p) { m_screen = p; }
  void setDeviceModel(const QString& v) { m_deviceModel = v; }
  void setAppStoreId(const QString& v) { m_appStoreId = v; }
  void setHome(const QString& v) { m_home = v; }
  void setHasCamera(bool on) { m_hasCamera = on; }
  void setMapTiles(const QString& v) { m_mapTiles = v; }
  void setPlaceSearch(const QString& v) { m_placeSearch = v; }
  void setLocationSource(const QString& v) { m_locationSource = v; }
  // Reads the file and the environment again.
  void reload();

 private:
  Settings();
  QString m_apiBase, m_appStoreId, m_deviceModel, m_systemVersion, m_notifierHost, m_actionHost, m_mapKey,
      m_storeTableId, m_home, m_mapTiles, m_placeSearch, m_locationSource;
  ScreenProfile m_screen;
  int m_keyboardHeight = 216;
  bool m_hasCamera = false;
};

// The application's folders under one home (LUMO_HOME), made on use and
// readable by their owner only (0700), as are the files in them (0600).
namespace paths {
// The folders, relative to the home.
inline constexpr char kDocumentsFolder[] = "Documents";
inline constexpr char kLibraryFolder[] = "Library";
inline constexpr char kCachesFolder[] = "Library/Caches";
inline constexpr char kPreferencesFolder[] = "Library/Preferences";
QString home();
QString documents();    // <home>/Documents
QString caches();       // <home>/Library/Caches
QString preferences();  // <home>/Library/Preferences
// Where caches() is, without making anything (for reading what may be there).
QString cachesLocation();
// Makes the folder (and the missing ones above it) and gives it mode 0700.
QString ownerOnlyFolder(const QString& path);

// A place under the home where files are saved atomically: a folder and the
// names of the files saved in it. A save writes a temporary copy beside the
// file, "<name>." followed by six ASCII letters (the names QSaveFile gives
// them), and renames it into place; a save ended by a kill before its rename
// leaves that copy, with the whole content, behind.
//
// Every writer declares each of its places once, as an object at namespace
// scope in its own source, so that all of them are known before the launch
// runs. writeOwnerOnlyFile() refuses a file under the home that no place
// holds, so no store can save where the launch does not look, and the launch
// removes the leftover copies from exactly these places
// (removeLeftoverSaves()).
class SavePlace {
 public:
  using NameTest = bool (*)(QStringView name);
  enum Depth {
    InFolder,         // files in the folder itself
    InEachSubfolder,  // files in each folder directly inside it
  };
  // The one file `fileName` in `folder` (relative to the home).
  SavePlace(const char* folder, const char* fileName);
  // Every file whose name `holds` accepts.
  SavePlace(const char* folder, NameTest holds, Depth depth = InFolder);
  ~SavePlace();
  SavePlace(const SavePlace&) = delete;
  SavePlace& operator=(const SavePlace&) = delete;

  // The folder under the current home; nothing is made.
  QString folder() const;
  // A file of the place under the current home; nothing is made.
  QString filePath(const QString& name) const;
  // Whether the place holds the file at this path relative to the home
  // ("Documents/AppConfig.plist").
  bool holds(QStringView relativePath) const;

 private:
  friend void removeLeftoverSaves();
  bool holdsName(QStringView name) const;
  const char* m_folder;
  const char* m_fileName = nullptr;
  NameTest m_holds = nullptr;
  Depth m_depth = InFolder;
};

// Every file under the home is its owner's only (mode 0600), whatever the
// umask. Writes the bytes to the file atomically; false when that failed and
// the file is as it was. A file under the home that no declared place holds
// is not written (false, and a line in the log).
bool writeOwnerOnlyFile(const QString& path, const QByteArray& bytes);
// Makes the file, empty, when it is missing, and gives it mode 0600; a writer
// that replaces it through QSaveFile (QSettings does) keeps that mode.
void ownerOnlyFile(const QString& path);
// While one lives, every file and folder the process makes is its owner's only
// from its creation (the process umask is 077 meanwhile): for writers that make
// files of their own, as QSettings makes its lock file and temporary copy.
// Main thread only; scopes nest.
class OwnerOnlyCreation {
 public:
  OwnerOnlyCreation();
  ~OwnerOnlyCreation();
  OwnerOnlyCreation(const OwnerOnlyCreation&) = delete;
  OwnerOnlyCreation& operator=(const OwnerOnlyCreation&) = delete;

 private:
  unsigned m_previous;
};
// Removes, in every declared place, the temporary copies that saves ended
// before their rename left beside the place's files: "<name>." followed by six
// ASCII letters, where the place holds <name>. Nothing else is touched. Reads
// each place's folder once and makes nothing: run at launch.
void removeLeftoverSaves();
}  // namespace paths

}  // namespace lumo
