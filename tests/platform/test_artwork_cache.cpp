// Artwork kept as drawn: read back whole, found only for the same source and
// scale, and never from a damaged entry.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QPainter>

#include "platform/foundation/DiskCache.h"
#include "platform/views/ArtworkCache.h"

using namespace lumo;

namespace {
// Draws a translucent filled circle, inset by one pixel, on a transparent premultiplied image, so
// the round trip has to carry partly transparent pixels exactly.
QImage drawing(QSize size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(242, 154, 46, 200));
  p.drawEllipse(QRectF(QPointF(1, 1), QSizeF(size) - QSizeF(2, 2)));
  return image;
}

// Gives the full path of the Artwork cache's single file, or an empty string when there are zero
// files or several. The path is joined without a separator, so it relies on folder() ending in
// '/', as the disk cache test expects.
QString onlyEntry() {
  const QString folder = DiskCache(QStringLiteral("Artwork")).folder();
  const QStringList files = QDir(folder).entryList(QDir::Files);
  return files.size() == 1 ? folder + files.first() : QString();
}
}  // namespace

TEST(ArtworkCache, ReadsBackWhatWasDrawnForTheSameSourceAndScaleOnly) {
  DiskCache(QStringLiteral("Artwork")).clear();
  const QByteArray source = "<svg>¥</svg>";
  const QImage drawn = drawing(QSize(88, 88));
  artwork::keep(QStringLiteral("home_cash"), 2, source, drawn);
  EXPECT_EQ(artwork::read(QStringLiteral("home_cash"), 2, source), drawn);

  struct Case {
    const char* name;
    QString picture;
    int scale;
    QByteArray source;
  };
  // Each case differs from the kept entry in exactly one of picture, scale and source.
  const Case misses[] = {
      {"changed source", QStringLiteral("home_cash"), 2, "<svg>$</svg>"},
      {"other scale", QStringLiteral("home_cash"), 3, source},
      {"other picture", QStringLiteral("home_bill"), 2, source},
  };
  for (const Case& c : misses) EXPECT_TRUE(artwork::read(c.picture, c.scale, c.source).isNull()) << c.name;

  // A damaged entry is none.
  const QString file = onlyEntry();
  ASSERT_FALSE(file.isEmpty());
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  // Cutting the last byte off the only entry makes it a damaged entry.
  ASSERT_TRUE(f.resize(f.size() - 1));
  f.close();
  EXPECT_TRUE(artwork::read(QStringLiteral("home_cash"), 2, source).isNull());

  // A screen-sized picture is not kept.
  DiskCache(QStringLiteral("Artwork")).clear();
  // A 640×1136 drawing at scale 2; neither a read nor a file may follow.
  artwork::keep(QStringLiteral("wait_view_bg_full"), 2, source, drawing(QSize(640, 1136)));
  EXPECT_TRUE(artwork::read(QStringLiteral("wait_view_bg_full"), 2, source).isNull());
  EXPECT_TRUE(onlyEntry().isEmpty());
}
