/*
 * Keeps drawn artwork in the "Artwork" disk cache. An entry is an 8-byte magic, width and height
 * as little-endian 32-bit integers, then the premultiplied ARGB32 rows, stored under name@scale:
 * followed by the hex SHA-1 of the source. read checks the magic, the dimensions, the size limit
 * and the exact length, and returns a null image on any mismatch; keep writes the same layout.
 */
#include "platform/views/ArtworkCache.h"

#include <QCryptographicHash>
#include <QtEndian>
#include <cstring>

#include "platform/foundation/DiskCache.h"

namespace lumo::artwork {

namespace {
constexpr char kMagic[8] = {'L', 'U', 'M', 'O', 'A', 'R', 'T', '1'};
// The header is 16 bytes: 8 magic plus 4 each for width and height.
constexpr qsizetype kHeader = sizeof(kMagic) + 8;  // then width and height, 32 bits each

DiskCache& store() {
  static DiskCache cache(QStringLiteral("Artwork"));
  return cache;
}

QString keyFor(const QString& name, int scale, const QByteArray& source) {
  return name + QLatin1Char('@') + QString::number(scale) + QLatin1Char(':') +
         QString::fromLatin1(QCryptographicHash::hash(source, QCryptographicHash::Sha1).toHex());
}
}  // namespace

QImage read(const QString& name, int scale, const QByteArray& source) {
  const QByteArray bytes = store().data(keyFor(name, scale, source));
  // A missing, short or foreign entry reads as none.
  if (bytes.size() < kHeader || std::memcmp(bytes.constData(), kMagic, sizeof(kMagic)) != 0) return {};
  const auto* at = reinterpret_cast<const uchar*>(bytes.constData()) + sizeof(kMagic);
  const qint32 w = qFromLittleEndian<qint32>(at), h = qFromLittleEndian<qint32>(at + 4);
  // The size is checked in 64 bits, and the length must be exact, e.g. 10 × 10 needs 16 + 400 =
  // 416 bytes.
  if (w <= 0 || h <= 0 || qint64(w) * h * 4 > kMaxBytes || bytes.size() != kHeader + qsizetype(w) * h * 4) return {};
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return {};
  const char* pixels = bytes.constData() + kHeader;
  // Pixels are copied one row at a time into the image's own scan lines.
  for (int y = 0; y < h; ++y) std::memcpy(image.scanLine(y), pixels + qsizetype(y) * w * 4, size_t(w) * 4);
  return image;
}

void keep(const QString& name, int scale, const QByteArray& source, const QImage& drawn) {
  const QImage image = drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const qsizetype row = qsizetype(image.width()) * 4;
  // A 256 × 256 picture (262144 bytes) is kept; 257 wide is not.
  if (image.isNull() || row * image.height() > kMaxBytes) return;
  QByteArray bytes(kHeader + row * image.height(), Qt::Uninitialized);
  std::memcpy(bytes.data(), kMagic, sizeof(kMagic));
  auto* at = reinterpret_cast<uchar*>(bytes.data()) + sizeof(kMagic);
  qToLittleEndian<qint32>(image.width(), at);
  qToLittleEndian<qint32>(image.height(), at + 4);
  for (int y = 0; y < image.height(); ++y)
    std::memcpy(bytes.data() + kHeader + y * row, image.constScanLine(y), size_t(row));
  store().setData(keyFor(name, scale, source), bytes);
}

}  // namespace lumo::artwork
