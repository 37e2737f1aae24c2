// The files under the application's home while the stores are saved, and what
// a save ended by a kill leaves there for the next launch.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSettings>
#include <QSysInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>

#include "account/profile/QZMineViewController.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/DiskCache.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/common/FileCalls.h"
#include "tests/common/ScreenTest.h"

using namespace lumo;

namespace {
// A file as some other program would leave it.
void plainFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  ASSERT_EQ(file.write(bytes), bytes.size());
}

// Another process running this same program, until it goes out of scope.
class RunningCopy {
 public:
  RunningCopy() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    m_pid = ::fork();
    if (m_pid == 0) {
      // Waits for the end of the pipe: nothing else happens in this process.
      ::close(fds[1]);
      char c;
      while (::read(fds[0], &c, 1) < 0 && errno == EINTR) {
      }
      ::_exit(0);
    }
    ::close(fds[0]);
    m_pipe = fds[1];
  }
  ~RunningCopy() {
    ::close(m_pipe);
    if (m_pid > 0) ::waitpid(m_pid, nullptr, 0);
  }
  qint64 pid() const { return m_pid; }

 private:
  pid_t m_pid = -1;
  int m_pipe = -1;
};
}  // namespace

class HomeFilesTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    m_umask = ::umask(022);  // as a desktop session has it
  }
  void TearDown() override {
    filecalls::setBeforeRename(nullptr);
    filecalls::setBeforeSleep(nullptr);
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
      // A new file is linked into place whole; a copy is made to replace one.
      {"the avatar", "testhead.jpg",
       [] {
         QZMineViewController mine;
         QImage photo(8, 8, QImage::Format_RGB32);
         photo.fill(Qt::darkCyan);
         for (int i = 0; i < 2; ++i) ASSERT_TRUE(mine.saveImage_WithName(photo, QZMineViewController::kAvatarFile));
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
    filecalls::setBeforeRename([&](const QString& from, const QString& to) {
      if (c.file && QFileInfo(to).fileName() != QLatin1String(c.file)) return true;
      seen = modesUnderHome();
      copy = home.relativeFilePath(from);
      return true;
    });
    c.save();
    filecalls::setBeforeRename(nullptr);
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
  for (const QString& path : others) plainFile(path, "keep");

  QStringList left;
  filecalls::setBeforeRename([&](const QString& from, const QString& to) {
    const QString name = QFileInfo(to).fileName();
    if (name != "AppConfig.plist" && name != "userdefaults.ini" && to != mine) return true;
    left << from;
    return false;
  });
  for (int i = 0; i < 7; ++i) {
    setStore({{"isLogin", "0"}, {"userId", QString::number(i)}});
    UserDefaults::standard().setObject("saves", i);
    cache.setData("mine", QByteArray::number(i));
  }
  filecalls::setBeforeRename(nullptr);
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

// Each store the program saves to is swept at the next launch, not only the
// config store, the user defaults and the kept answers: the avatar (the
// customer's photo), the vendor identifier, and every folder of the caches
// (pictures, drawn artwork). A save that replaces a file makes a copy (a new
// file is linked into place whole); three kills at the avatar's rename leave
// three copies. The next launch removes them all, and nothing with a near
// name.
TEST_F(HomeFilesTest, TheNextLaunchRemovesTheCopiesOfEveryStore) {
  // A home of its own, where the vendor identifier is yet to be written.
  QTemporaryDir other;
  const QString original = Settings::instance().home();
  Settings::instance().setHome(other.path() + "/home");
  UserDefaults::standard().reload();
  const QString home = Settings::instance().home();

  QZMineViewController mine;
  QImage photo(8, 8, QImage::Format_RGB32);
  photo.fill(Qt::darkCyan);
  DiskCache pictures(QStringLiteral("Images")), artwork(QStringLiteral("Artwork"));
  const QString picture = QStringLiteral("http://127.0.0.1:8723/banner/1.png");
  // An identifier that does not read, as a damaged disk might leave it.
  ASSERT_NO_FATAL_FAILURE(plainFile(home + "/Library/vendor-identifier", "?"));
  struct Case {
    const char* name;
    QString file;  // the file the save renames its copy into
    std::function<bool()> save;
    int copies;  // the copies that three saves, each killed at its rename, leave
  } cases[] = {
      {"the avatar", home + "/Documents/testhead.jpg",
       [&] { return mine.saveImage_WithName(photo, QZMineViewController::kAvatarFile); }, 3},
      // Written once per home: the identifier is then known.
      {"the vendor identifier", home + "/Library/vendor-identifier",
       [] { return !device::identifierForVendor().isEmpty(); }, 1},
      {"a loaded picture", pictures.filePath(picture), [&] { return pictures.setData(picture, "png"); }, 3},
      {"drawn artwork", artwork.filePath("guide1@2"), [&] { return artwork.setData("guide1@2", "pixels"); }, 3},
  };
  QStringList left;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.copies > 1) {
      ASSERT_TRUE(c.save());  // the file to replace
    }
    QStringList copies;
    filecalls::setBeforeRename([&](const QString& from, const QString& to) {
      if (to != c.file) return true;
      copies << from;
      return false;
    });
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(c.save());
    filecalls::setBeforeRename(nullptr);
    EXPECT_EQ(copies.size(), c.copies);
    for (const QString& copy : copies) {
      EXPECT_TRUE(QFile::exists(copy)) << copy.toStdString();
      EXPECT_EQ(QFileInfo(copy).path(), QFileInfo(c.file).path());
    }
    left << copies;
  }
  // Near names, and the same names where no store saves: they stay.
  const QString hex = QFileInfo(pictures.filePath(picture)).fileName();
  const QStringList others = {home + "/Documents/testhead.jpg.abcdefg",
                              home + "/Documents/testhead.jpg.abc12d",
                              home + "/Documents/testhead.png.abcdef",
                              home + "/testhead.jpg.abcdef",
                              home + "/Library/vendor-identifier.bak",
                              home + "/Library/vendor-identifier2.abcdef",
                              home + "/Library/Preferences/vendor-identifier.abcdef",
                              home + "/Library/Caches/" + hex + ".abcdef",
                              home + "/Library/Caches/Images/" + hex.toUpper() + ".abcdef",
                              home + "/Library/Caches/Images/notes.abcdef",
                              home + "/Library/Caches/Images/old/" + hex + ".abcdef"};
  for (const QString& path : others) ASSERT_NO_FATAL_FAILURE(plainFile(path, "keep"));

  relaunch();
  for (const QString& copy : left) EXPECT_FALSE(QFile::exists(copy)) << copy.toStdString();
  for (const QString& path : others) EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
  Settings::instance().setHome(original);
  UserDefaults::standard().reload();
}

// Every file the program saves under the home is in a place its writer
// declares, which the launch sweeps: a save to a file under the home that no
// place holds is refused, so a new store cannot be left out of the sweep.
TEST_F(HomeFilesTest, SavesGoOnlyToDeclaredPlaces) {
  const QString home = Settings::instance().home();
  QTemporaryDir elsewhere;
  struct Case {
    const char* name;
    QString path;
    bool saved;
  } cases[] = {
      {"the config store", home + "/Documents/AppConfig.plist", true},
      {"the avatar", home + "/Documents/testhead.jpg", true},
      {"an entry of a cache folder", DiskCache(QStringLiteral("Kept")).filePath("key"), true},
      {"another file in the documents", home + "/Documents/Notes.plist", false},
      {"a cache file by its key", home + "/Library/Caches/Images/banner.png", false},
      {"a file in the caches folder itself", DiskCache(QStringLiteral("Kept")).filePath("key").replace("/Kept/", "/"),
       false},
      {"the config store in another folder", home + "/Library/AppConfig.plist", false},
      {"a file outside the home", elsewhere.filePath("AppConfig.plist"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QDir().mkpath(QFileInfo(c.path).path());
    clearSystemLog();
    EXPECT_EQ(paths::writeOwnerOnlyFile(c.path, "bytes"), c.saved);
    EXPECT_EQ(QFile::exists(c.path), c.saved);
    EXPECT_EQ(systemLogLines().join('\n').contains("no save place"), !c.saved);
  }
}

// A save of the user defaults killed after QSettings made its lock file leaves
// the lock behind: empty when killed before it wrote its owner, else naming a
// process that is gone. Nobody holds such a lock: the next launch removes it,
// and neither that launch nor a later save waits for QLockFile to count it
// stale (30 s of a frozen window). A lock a running copy of the program holds
// stays.
TEST_F(HomeFilesTest, LocksWhoseOwnerIsGoneAreRemovedAndNothingWaitsForThem) {
  const QString file = paths::preferences() + "/userdefaults.ini";
  const QString lock = file + ".lock";
  RunningCopy copy;
  ASSERT_GT(copy.pid(), 0);
  const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  const QString host = QSysInfo::machineHostName();
  QFile pidMax("/proc/sys/kernel/pid_max");
  ASSERT_TRUE(pidMax.open(QIODevice::ReadOnly));
  const qint64 neverRunning = pidMax.readAll().trimmed().toLongLong();  // ids are below it
  ASSERT_GT(neverRunning, 0);
  struct Case {
    const char* name;
    qint64 pid;  // 0: the lock is empty
    QString program, host;
    bool ownerGone;
  } cases[] = {
      // First: a first launch killed while it saved, launched again.
      {"empty, its maker killed before it wrote", 0, {}, {}, true},
      {"a process that is not running", neverRunning, program, host, true},
      {"another host's", copy.pid(), program, QStringLiteral("another-") + host, true},
      {"this process's id, left by a process that had it before", QCoreApplication::applicationPid(), program, host,
       true},
      {"a running process of another program", copy.pid(), QStringLiteral("lumo-sandbox"), host, true},
      {"a running copy of this program", copy.pid(), program, host, false},
  };
  auto placeLock = [&](const Case& c) {
    const QByteArray owner = c.pid == 0
                                 ? QByteArray()
                                 : QByteArray::number(c.pid) + '\n' + c.program.toUtf8() + '\n' + c.host.toUtf8() +
                                       '\n' + QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() + '\n';
    plainFile(lock, owner);
  };
  // QLockFile sleeps between its tries: each sleep is counted, and the lock
  // then goes, so that a wait ends at once.
  int sleeps = 0;
  filecalls::setBeforeSleep([&] {
    ++sleeps;
    QFile::remove(lock);
  });
  int saves = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(placeLock(c));
    sleeps = 0;
    relaunch();
    EXPECT_EQ(sleeps, 0);
    EXPECT_EQ(QFile::exists(lock), !c.ownerGone);
    if (!c.ownerGone) {
      QFile::remove(lock);
      continue;
    }
    ASSERT_NO_FATAL_FAILURE(placeLock(c));
    UserDefaults::standard().setObject("saves", ++saves);
    EXPECT_EQ(sleeps, 0);
    EXPECT_FALSE(QFile::exists(lock));
    EXPECT_EQ(QSettings(file, QSettings::IniFormat).value("saves").toInt(), saves);
  }
  EXPECT_TRUE(UserDefaults::standard().boolForKey("firstLaunch"));
}
