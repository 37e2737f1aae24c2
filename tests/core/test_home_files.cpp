// The files under the application's home while the stores are saved, and what
// a save ended by a kill leaves there for the next launch.
#include <dlfcn.h>
#include <sys/stat.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <cstdio>
#include <functional>

#include "platform/foundation/DiskCache.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/common/ScreenTest.h"

using namespace lumo;

namespace {
// Called before each rename of the process with its two paths; answering false
// leaves the files as they are, as a kill at that moment would.
std::function<bool(const QString& from, const QString& to)> g_beforeRename;
}  // namespace

// Every rename of the process passes through here: the test program's own
// definition comes before the C library's, also for Qt's atomic saves.
extern "C" int rename(const char* from, const char* to) noexcept {
  using Rename = int (*)(const char*, const char*);
  static const auto real = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "rename"));
  if (g_beforeRename && !g_beforeRename(QFile::decodeName(from), QFile::decodeName(to))) return 0;
  return real(from, to);
}

class HomeFilesTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    m_umask = ::umask(022);  // as a desktop session has it
  }
  void TearDown() override {
    g_beforeRename = nullptr;
    setDelegate(nullptr);
    ::umask(m_umask);
    ScreenTest::TearDown();
  }
  // Every file and folder under the home (relative path) with its mode bits.
  static QMap<QString, int> modesUnderHome() {
    const QDir home(Settings::instance().home());
    QMap<QString, int> modes;
    QDirIterator it(home.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      struct stat st {};
      if (::lstat(QFile::encodeName(path).constData(), &st) == 0)
        modes.insert(home.relativeFilePath(path), static_cast<int>(st.st_mode & 07777));
    }
    return modes;
  }
  static QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // A new "process" on the same home runs the launch sequence (the fixture
  // goes back to its own delegate at the end).
  void relaunch() {
    Window::reset();
    GloablConfig::resetShared();
    UserDefaults::standard().reload();
    m_second = std::make_unique<AppDelegate>();
    AppDelegate::setShared(m_second.get());
    m_second->application_didFinishLaunchingWithOptions();
  }
  mode_t m_umask = 0;
  std::unique_ptr<AppDelegate> m_second;
};

// The lock file and the temporary copy of a save exist until the copy is
// renamed into place: at that moment every file is its owner's only.
TEST_F(HomeFilesTest, EveryFileUnderTheHomeIsItsOwnersOnlyWhileASaveIsUnderWay) {
  struct Case {
    const char* name;
    const char* file;  // the file the save renames its copy into
    std::function<void()> save;
    const char* alsoThere;  // a file the writer makes besides its copy, or nullptr
  } cases[] = {
      {"user defaults at the first launch", "userdefaults.ini", [&] { launch(); },
       "Library/Preferences/userdefaults.ini.lock"},
      {"user defaults again", "userdefaults.ini", [] { UserDefaults::standard().setObject("shown", 2); },
       "Library/Preferences/userdefaults.ini.lock"},
      {"the config store", "AppConfig.plist",
       [&] {
         setStore({{"isLogin", "1"}, {"username", "13800138000"}});
       },
       nullptr},
      // A new entry is linked into place whole; a copy is made to replace one.
      {"the response cache", nullptr,
       [] {
         for (const char* bytes : {"{}", "{\"result\":0}"}) DiskCache::instance().setData("mine", bytes);
       },
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QDir home(Settings::instance().home());
    QMap<QString, int> seen;
    QString copy;
    g_beforeRename = [&](const QString& from, const QString& to) {
      if (c.file && QFileInfo(to).fileName() != QLatin1String(c.file)) return true;
      seen = modesUnderHome();
      copy = home.relativeFilePath(from);
      return true;
    };
    c.save();
    g_beforeRename = nullptr;
    ASSERT_TRUE(seen.contains(copy)) << "no copy renamed into place";
    if (c.alsoThere) {
      EXPECT_TRUE(seen.contains(QLatin1String(c.alsoThere)));
    }
    for (auto it = seen.cbegin(); it != seen.cend(); ++it) {
      const bool folder = QFileInfo(home.filePath(it.key())).isDir();
      EXPECT_EQ(it.value(), folder ? 0700 : 0600) << it.key().toStdString() << " is " << std::oct << it.value();
    }
  }
}

// A save killed before its rename leaves its temporary copy (the whole store,
// or a customer's page) beside the file, which keeps its earlier content. The next launch removes
// such copies, and only them, and reads the stores as they were.
TEST_F(HomeFilesTest, TheNextLaunchRemovesCopiesThatKilledSavesLeft) {
  UserDefaults::standard().setBool("firstLaunch", true);
  setStore({{"isLogin", "1"}, {"userId", "42"}, {"username", "13800138000"}});
  const QString documents = paths::documents(), preferences = paths::preferences();
  // Not copies of a store: they stay.
  QStringList others = {documents + "/AppConfig.plist.bak",      documents + "/AppConfig.plist.abcdefg",
                        documents + "/AppConfig.plist.abc12d",   documents + "/Notes.plist.abcdef",
                        preferences + "/userdefaults.ini.lock2", preferences + "/other.ini.Abcdef"};

  DiskCache& cache = DiskCache::instance();
  ASSERT_TRUE(cache.setData("mine", "{\"result\":0}"));
  const QString mine = cache.filePath("mine");
  others << cache.folder() + "notes.abcdef" << mine.chopped(1) + ".abcdef";
  for (const QString& path : others) ASSERT_TRUE(paths::writeOwnerOnlyFile(path, "keep"));

  QStringList left;
  g_beforeRename = [&](const QString& from, const QString& to) {
    const QString name = QFileInfo(to).fileName();
    if (name != "AppConfig.plist" && name != "userdefaults.ini" && to != mine) return true;
    left << from;
    return false;
  };
  for (int i = 0; i < 7; ++i) {
    setStore({{"isLogin", "0"}, {"userId", QString::number(i)}});
    UserDefaults::standard().setObject("saves", i);
    cache.setData("mine", QByteArray::number(i));
  }
  g_beforeRename = nullptr;
  ASSERT_EQ(left.size(), 21);
  for (const QString& copy : left) ASSERT_TRUE(QFile::exists(copy)) << copy.toStdString();
  const QByteArray storeBytes = fileBytes(documents + "/AppConfig.plist");
  const QByteArray defaultsBytes = fileBytes(preferences + "/userdefaults.ini");
  EXPECT_EQ(cache.data("mine"), "{\"result\":0}");

  relaunch();
  for (const QString& copy : left) EXPECT_FALSE(QFile::exists(copy)) << copy.toStdString();
  for (const QString& path : others) EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
  // The stores as the last save that ended left them.
  EXPECT_EQ(fileBytes(documents + "/AppConfig.plist"), storeBytes);
  EXPECT_EQ(fileBytes(preferences + "/userdefaults.ini"), defaultsBytes);
  EXPECT_EQ(cache.data("mine"), "{\"result\":0}");
  EXPECT_EQ(store(), (QVariantMap{{"isLogin", "1"}, {"userId", "42"}, {"username", "13800138000"}}));
  EXPECT_TRUE(qobject_cast<TabBarController*>(Window::instance().rootViewController()));  // no guide pages
  EXPECT_TRUE(GloablConfig::shared()->isLogin);
  EXPECT_EQ(GloablConfig::shared()->userId, "42");
}
