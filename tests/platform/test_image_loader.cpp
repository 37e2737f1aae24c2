// The image loader against a local responder.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QUrl>

#include "platform/foundation/Digest.h"
#include "platform/foundation/Settings.h"
#include "platform/network/ImageLoader.h"
#include "tests/platform/local_responder.h"

using namespace lumo;
using namespace lumo::testing;

namespace {

// Encodes a square ARGB image of the given side, filled red, as PNG bytes in memory. The first
// test compares the disk-cache file with a fresh png(3), so it relies on equal sides giving equal
// bytes.
QByteArray png(int side) {
  QImage image(side, side, QImage::Format_ARGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Serves /3.png and /5.png as pictures of that side, /text as text, /slow never.
Answer serve(const ReceivedRequest& r) {
  if (r.path == "/3.png") return Answer::ok(png(3), "image/png");
  if (r.path == "/5.png") return Answer::ok(png(5), "image/png");
  if (r.path == "/moved.png") return Answer::redirect("/5.png");
  if (r.path == "/slow") return Answer::silent();
  // Every other path, /text included, gets HTML under an image/png content type, so only decoding
  // the bytes can tell the loader that they are not a picture.
  return Answer::ok("<html>not a picture</html>", "image/png");
}

// Records the pictures applied to one target.
struct Applied {
  QList<QSize> sizes;
  // The callback captures this, so the Applied must still exist when a delivery runs; each test
  // keeps its Applied objects alive until it ends.
  ImageLoader::Apply fn() {
    return [this](const QPixmap& p) { sizes.append(p.size()); };
  }
};

class ImageLoaderTest : public ::testing::Test {
 protected:
  // The loader is one shared instance for the whole process, so both caches are cleared before
  // each test. Otherwise a picture cached by an earlier test would be served without a request,
  // and the request counts would be wrong.
  void SetUp() override {
    loader.clearMemoryCache();
    loader.clearDiskCache();
  }
  ImageLoader& loader = ImageLoader::instance();
  // gtest builds a new fixture for each test, so requests(), connections() and closed() start
  // fresh every time.
  LocalResponder server{serve};
};

}  // namespace

TEST_F(ImageLoaderTest, AppliesOnALaterTurnAndCachesInMemoryAndOnDisk) {
  const QString address = server.url("/3.png");
  QObject target;
  Applied applied;
  loader.load(&target, address, applied.fn());
  ASSERT_TRUE(waitUntil([&] { return !applied.sizes.isEmpty(); }));
  EXPECT_EQ(applied.sizes, QList<QSize>{QSize(3, 3)});
  EXPECT_FALSE(loader.isLoading(&target));
  EXPECT_TRUE(loader.inMemoryCache(address));
  // The disk entry is named by the SHA-1 hex of the address's UTF-8 bytes, inside the Images
  // folder under the caches path.
  EXPECT_EQ(loader.diskCachePath(address), paths::caches() + "/Images/" + sha1Hex(address.toUtf8()));
  QFile file(loader.diskCachePath(address));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), png(3));
  EXPECT_EQ(server.requests().size(), 1);

  // Memory hit: no request, still on a later turn.
  QObject second;
  Applied fromMemory;
  loader.load(&second, address, fromMemory.fn());
  // Right after load() returns, nothing has been applied yet, even on a memory hit: delivery is
  // queued for a later event-loop turn rather than made inside load().
  EXPECT_TRUE(fromMemory.sizes.isEmpty());
  ASSERT_TRUE(waitUntil([&] { return !fromMemory.sizes.isEmpty(); }));
  EXPECT_EQ(fromMemory.sizes, QList<QSize>{QSize(3, 3)});

  // Disk hit after the memory is gone: no request either.
  loader.clearMemoryCache();
  EXPECT_FALSE(loader.inMemoryCache(address));
  Applied fromDisk;
  loader.load(&second, address, fromDisk.fn());
  EXPECT_TRUE(fromDisk.sizes.isEmpty());
  ASSERT_TRUE(waitUntil([&] { return !fromDisk.sizes.isEmpty(); }));
  EXPECT_EQ(fromDisk.sizes, QList<QSize>{QSize(3, 3)});
  // After a memory hit and then a disk hit, the count is still the single request from the first
  // load.
  EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(ImageLoaderTest, ANewLoadOnTheTargetCancelsTheEarlierOne) {
  // From the network: the first address is answered too, but only the second applies.
  QObject target;
  Applied first, second;
  loader.load(&target, server.url("/3.png"), first.fn());
  loader.load(&target, server.url("/5.png"), second.fn());
  ASSERT_TRUE(waitUntil([&] { return !second.sizes.isEmpty(); }));
  // Lets any late delivery for the first address run, so that the emptiness check below can catch
  // it.
  spin();
  EXPECT_TRUE(first.sizes.isEmpty());
  EXPECT_EQ(second.sizes, QList<QSize>{QSize(5, 5)});

  // From the memory cache: the queued delivery of the first is dropped.
  Applied third, fourth;
  // /5.png is now in the memory cache, so this delivery is only queued; the /slow load below
  // replaces it before the queue runs.
  loader.load(&target, server.url("/5.png"), third.fn());
  loader.load(&target, server.url("/slow"), fourth.fn());
  // Waits until the /slow request has reached the server, so the cancel test further down has a
  // live connection to watch.
  ASSERT_TRUE(waitUntil([&] { return server.requests().size() >= 2 && server.requests().last().path == "/slow"; }));
  spin();
  EXPECT_TRUE(third.sizes.isEmpty());
  EXPECT_TRUE(fourth.sizes.isEmpty());
  // Still loading, because /slow is never answered.
  EXPECT_TRUE(loader.isLoading(&target));

  // The earlier fetch is stopped, not only ignored: its connection closes.
  Applied fifth;
  loader.load(&target, server.url("/5.png"), fifth.fn());
  ASSERT_TRUE(waitUntil([&] { return !fifth.sizes.isEmpty(); }));
  // Every connection the server accepted, the /slow one included, has been closed.
  EXPECT_TRUE(waitUntil([&] { return server.closed() == server.connections(); }));
  EXPECT_TRUE(fourth.sizes.isEmpty());

  loader.load(&target, server.url("/slow"), fourth.fn());
  EXPECT_TRUE(loader.isLoading(&target));
  loader.cancel(&target);
  EXPECT_FALSE(loader.isLoading(&target));
}

TEST_F(ImageLoaderTest, NothingAppliesToAGoneOrCancelledTarget) {
  Applied gone, cancelled;
  {
    QObject target;
    loader.load(&target, server.url("/3.png"), gone.fn());
  }
  QObject kept;
  loader.load(&kept, server.url("/5.png"), cancelled.fn());
  loader.cancel(&kept);
  // A load that completes shows the earlier ones are over.
  QObject probe;
  Applied done;
  loader.load(&probe, server.url("/3.png"), done.fn());
  ASSERT_TRUE(waitUntil([&] { return !done.sizes.isEmpty(); }));
  // Gives queued deliveries one more turn before the checks.
  spin();
  EXPECT_TRUE(gone.sizes.isEmpty());
  EXPECT_TRUE(cancelled.sizes.isEmpty());
}

TEST_F(ImageLoaderTest, BytesThatAreNotAPictureApplyNothingAndAreNotCached) {
  const QString address = server.url("/text");
  QObject target;
  Applied applied;
  loader.load(&target, address, applied.fn());
  ASSERT_TRUE(waitUntil([&] { return !loader.isLoading(&target); }));
  spin();
  EXPECT_TRUE(applied.sizes.isEmpty());
  EXPECT_FALSE(QFile::exists(loader.diskCachePath(address)));
  EXPECT_FALSE(loader.inMemoryCache(address));
  // Bad bytes already on disk are not taken for a picture: the address is fetched again.
  QDir().mkpath(QFileInfo(loader.diskCachePath(address)).absolutePath());
  QFile bad(loader.diskCachePath(address));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("garbage");
  bad.close();
  loader.load(&target, address, applied.fn());
  ASSERT_TRUE(waitUntil([&] { return !loader.isLoading(&target); }));
  // The garbage file was not used: a second request went out. The refetched text was then neither
  // cached nor left on disk.
  EXPECT_EQ(server.requests().size(), 2);
  EXPECT_FALSE(QFile::exists(loader.diskCachePath(address)));
}

TEST_F(ImageLoaderTest, RedirectToAPictureIsFollowed) {
  QObject target;
  Applied applied;
  loader.load(&target, server.url("/moved.png"), applied.fn());
  ASSERT_TRUE(waitUntil([&] { return !applied.sizes.isEmpty(); }));
  // The 5×5 size shows that the picture came from the redirect target.
  EXPECT_EQ(applied.sizes, QList<QSize>{QSize(5, 5)});
}

TEST_F(ImageLoaderTest, AddressesOtherThanAllowedHttpAndHttpsAreIgnored) {
  const QString picturePath = paths::caches() + "/local.png";
  QFile f(picturePath);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(png(3));
  f.close();
  QObject target;
  Applied applied;
  // A file URL, a bare path, ftp, a data URL, javascript, an empty string, and an http address on
  // a host other than the responder's.
  for (const QString& address :
       {QUrl::fromLocalFile(picturePath).toString(), picturePath, QString("ftp://127.0.0.1/3.png"),
        QString("data:image/png;base64,") + QString::fromLatin1(png(3).toBase64()), QString("javascript:alert(1)"),
        QString(), QString("http://example.invalid/3.png")}) {
    loader.load(&target, address, applied.fn());
    // Not loading immediately after load() means the address was refused before any fetch, the
    // http one included.
    EXPECT_FALSE(loader.isLoading(&target)) << address.toStdString();
  }
  // With a null target, load() does nothing, even for an address the responder can serve.
  loader.load(nullptr, server.url("/3.png"), applied.fn());  // no target: nothing
  spin();
  EXPECT_TRUE(applied.sizes.isEmpty());
  // None of the addresses above, nor the null-target load, reached the responder.
  EXPECT_TRUE(server.requests().isEmpty());
}
