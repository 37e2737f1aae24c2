// The keyed disk cache.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "platform/foundation/Digest.h"
#include "platform/foundation/DiskCache.h"
#include "platform/foundation/Settings.h"

using namespace lumo;

namespace {

// Clears the shared instance before and after each test, so every test starts empty and leaves
// nothing behind.
class DiskCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { DiskCache::instance().clear(); }
  void TearDown() override { DiskCache::instance().clear(); }
  DiskCache& cache = DiskCache::instance();
};

}  // namespace

TEST_F(DiskCacheTest, StoresReadsReplacesAndRemovesBytesUnderAKey) {
  // The explicit length keeps the embedded NUL; the bytes also include 0xFF and CR LF.
  const QByteArray binary("\x00\x01\xFF\r\n", 5);
  EXPECT_FALSE(cache.has("mine"));
  // A missing key reads as empty bytes, not as an error.
  EXPECT_TRUE(cache.data("mine").isEmpty());
  EXPECT_TRUE(cache.setData("mine", binary));
  EXPECT_TRUE(cache.setData(QStringLiteral("消息"), "{\"result\":0}"));
  EXPECT_TRUE(cache.has("mine"));
  EXPECT_EQ(cache.data("mine"), binary);
  EXPECT_EQ(cache.data(QStringLiteral("消息")), "{\"result\":0}");
  EXPECT_FALSE(cache.has("Mine"));  // keys are exact

  EXPECT_TRUE(cache.setData("mine", "second"));
  EXPECT_EQ(cache.data("mine"), "second");

  cache.remove("mine");
  EXPECT_FALSE(cache.has("mine"));
  EXPECT_TRUE(cache.has(QStringLiteral("消息")));
  cache.remove("never-there");  // nothing happens

  cache.clear();
  EXPECT_FALSE(cache.has(QStringLiteral("消息")));
}

TEST_F(DiskCacheTest, FilesAreNamedByTheHashOfTheKeyInsideTheFolder) {
  // The shared instance lives in ResponseCache under the caches folder, and its folder path ends
  // in '/'.
  const QString folder = paths::caches() + "/ResponseCache/";
  EXPECT_EQ(cache.folder(), folder);
  // Keys with separators, dot segments, an empty string, a newline and non-ASCII text; every one
  // must stay inside the folder.
  const QStringList keys = {"../../etc/x", "/etc/passwd", "a/b\\c", "", QStringLiteral("消息"), "..", "x\ny"};
  for (const QString& key : keys) {
    ASSERT_TRUE(cache.setData(key, key.toUtf8() + "!")) << key.toStdString();
    // A file's name is the SHA-1 hex digest of the key's UTF-8 bytes, whatever characters the key
    // holds.
    EXPECT_EQ(cache.filePath(key), folder + sha1Hex(key.toUtf8()));
    EXPECT_EQ(cache.data(key), key.toUtf8() + "!");
  }
  // Nothing but one 40-hex-digit file per key, and nothing left over from
  // writing (no temporary files), directly in the folder.
  const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  // Seven keys give exactly seven entries, so no two keys share a file and no stray file is left.
  EXPECT_EQ(names.size(), keys.size());
  static const QRegularExpression hex("^[0-9a-f]{40}$");
  for (const QString& n : names) EXPECT_TRUE(hex.match(n).hasMatch()) << n.toStdString();
  EXPECT_FALSE(QFileInfo::exists(paths::caches() + "/../../etc/x"));
}

TEST_F(DiskCacheTest, SeparateFoldersDoNotShareEntries) {
  DiskCache images(QStringLiteral("Images"));
  images.setData("k", "picture");
  cache.setData("k", "answer");
  EXPECT_EQ(images.data("k"), "picture");
  EXPECT_EQ(cache.data("k"), "answer");
  images.clear();
  EXPECT_TRUE(cache.has("k"));
}

TEST_F(DiskCacheTest, AWriteThatCannotHappenReportsFalse) {
  // The cache's folder name is taken by a plain file.
  QFile blocker(paths::caches() + "/Blocked");
  // A plain file named Blocked sits where the cache's folder would be created, so the folder
  // cannot be made.
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  DiskCache blocked(QStringLiteral("Blocked"));
  // The failed write reports false, and the key then reads as absent and empty.
  EXPECT_FALSE(blocked.setData("k", "bytes"));
  EXPECT_FALSE(blocked.has("k"));
  EXPECT_TRUE(blocked.data("k").isEmpty());
  blocked.clear();  // nothing happens
  QFile::remove(paths::caches() + "/Blocked");
}

// The application's folders and cache files are its owner's only, also when
// an earlier run left them open to others.
TEST_F(DiskCacheTest, FoldersAndFilesAreOwnerOnly) {
  QTemporaryDir dir;
  // The current home is saved here and restored at the end, since Settings is shared with later
  // tests.
  const QString before = Settings::instance().home();
  const QString home = dir.filePath("home");
  QDir().mkpath(home + "/Library/Caches");
  // The Caches folder is made first and opened to group and others, so the test shows an existing
  // folder being tightened.
  QFile::setPermissions(home + "/Library/Caches", QFileDevice::Permissions(0x7755));  // rwxr-xr-x
  Settings::instance().setHome(home);
  DiskCache images(QStringLiteral("Images"));
  ASSERT_TRUE(images.setData("http://127.0.0.1/a.png", "bytes"));
  // Called for their effect of creating the Documents and Preferences folders.
  paths::documents();
  paths::preferences();
  auto mode = [](const QString& p) {
    // Masking st_mode with 0777 keeps only the permission bits; -1 stands for a path that cannot
    // be stat'ed.
    struct stat st {};
    return ::stat(QFile::encodeName(p).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
  };
  for (const QString& folder : {home, home + "/Documents", home + "/Library", home + "/Library/Caches",
                                home + "/Library/Preferences", home + "/Library/Caches/Images"})
    EXPECT_EQ(mode(folder), 0700) << folder.toStdString();
  // The cache file is read-write for its owner only.
  EXPECT_EQ(mode(images.filePath("http://127.0.0.1/a.png")), 0600);
  Settings::instance().setHome(before);
}
