// The sandbox's map services: the cloud place search's partner-store table
// (radius searches) and plain generated map tiles.
#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRegularExpression>
#include <QtMath>
#include <algorithm>
#include <cmath>

#include "sandbox/SandboxServer.h"

namespace sandbox {

namespace {

// Latitude and longitude are in degrees and are measured against the search centre by distance().
struct Store {
  const char* name;
  const char* address;
  double latitude;
  double longitude;
};

// The company's partner stores (all tagged "预约合作门店").
const Store kStores[] = {
    {"东直门数码广场合作门店", "北京市东城区东直门内大街12号", 39.940512, 116.433803},
    {"雍和宫家电体验店", "北京市东城区雍和宫大街88号", 39.948806, 116.417329},
    {"北新桥手机通讯店", "北京市东城区北新桥三条5号", 39.941021, 116.417512},
    {"朝阳门外摩托车行", "北京市朝阳区朝阳门外大街168号", 39.923517, 116.435809},
    {"三里屯数码旗舰店", "北京市朝阳区三里屯路19号", 39.933402, 116.454811},
    {"安贞驾校报名点", "北京市朝阳区安贞西里三区7号", 39.972518, 116.408217},
    {"望京电器城合作门店", "北京市朝阳区望京街9号", 39.996531, 116.470512},
    {"西单通讯广场店", "北京市西城区西单北大街131号", 39.908812, 116.374521},
    {"中关村电子卖场店", "北京市海淀区中关村大街11号", 39.983604, 116.316013},
    {"亦庄家电中心店", "北京市大兴区亦庄荣华中路10号", 39.795012, 116.506047},
    {"通州万达数码店", "北京市通州区新华西街58号", 39.908031, 116.658012},
    {"人民广场数码店", "上海市黄浦区南京西路2号", 31.232408, 121.475215},
    {"徐家汇电脑城店", "上海市徐汇区漕溪北路8号", 31.195511, 121.436512},
    {"陆家嘴家电体验店", "上海市浦东新区陆家嘴环路1000号", 31.239712, 121.499823},
    {"静安寺通讯店", "上海市静安区南京西路1618号", 31.223704, 121.445012},
    {"五角场驾校报名点", "上海市杨浦区淞沪路77号", 31.299031, 121.514018},
};
// The tag is appended to every store name before keyword matching, so a keyword taken from the tag
// matches every store.
const char* const kStoreTag = "预约合作门店";
// The page size used when the request has no limit.
constexpr int kDefaultPageSize = 20;

// Great-circle distance in metres.
double distance(double lat1, double lng1, double lat2, double lng2) {
  // Haversine formula on a mean Earth radius in metres, where one degree of latitude is about 111
  // km. std::min keeps rounding errors above 1 out of asin.
  const double r = 6371008.8;
  const double p1 = qDegreesToRadians(lat1), p2 = qDegreesToRadians(lat2);
  const double dp = p2 - p1, dl = qDegreesToRadians(lng2 - lng1);
  const double a =
      std::sin(dp / 2) * std::sin(dp / 2) + std::cos(p1) * std::cos(p2) * std::sin(dl / 2) * std::sin(dl / 2);
  return 2 * r * std::asin(std::min(1.0, std::sqrt(a)));
}

// A refusal is status 0 with the reason in info; callers still send it with HTTP 200.
QByteArray refusal(const QString& info) {
  return QJsonDocument(QJsonObject{{QStringLiteral("status"), 0}, {QStringLiteral("info"), info}})
      .toJson(QJsonDocument::Compact);
}

// A plain tile: land, a few streets and blocks laid out from the tile's
// numbers (the same tile always looks the same), a hairline grid.
QByteArray drawTile(int z, int x, int y) {
  QImage img(256, 256, QImage::Format_RGB32);
  img.fill(QColor(0xf2, 0xef, 0xe9));
  QPainter p(&img);
  // The seed is mixed from z, x and y, and next() is a linear congruential step returning the top
  // 24 bits, so a tile always redraws the same. Each shape depends on how many next() calls came
  // before it, so inserting a call shifts every later shape.
  quint32 seed = quint32(z) * 73856093u ^ quint32(x) * 19349663u ^ quint32(y) * 83492791u;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  // Parks and water.
  for (int i = 0; i < 2; ++i) {
    // Rectangles start within 0 to 199 and are 30 to 89 wide, so they may run past the edge and be
    // clipped.
    const QRect r(int(next() % 200), int(next() % 200), 30 + int(next() % 60), 30 + int(next() % 60));
    p.fillRect(r, i == 0 ? QColor(0xc8, 0xe6, 0xc0) : QColor(0xaa, 0xd3, 0xdf));
  }
  // Streets: minor ones every tile, a main road on some.
  p.setPen(QPen(Qt::white, 4));
  for (int i = 0; i < 3; ++i) {
    const int a = int(next() % 256);
    p.drawLine(a, 0, a, 256);
    const int b = int(next() % 256);
    p.drawLine(0, b, 256, b);
  }
  // A main road appears on about one tile in three; its right end is 90 rows lower, wrapping
  // modulo 256.
  if (next() % 3 == 0) {
    p.setPen(QPen(QColor(0xf7, 0xd2, 0x86), 7));
    const int c = int(next() % 256);
    p.drawLine(0, c, 256, (c + 90) % 256);
  }
  p.setPen(QPen(QColor(0xe0, 0xdc, 0xd4), 1));
  // A 1-pixel outline on each tile makes adjacent tiles form a hairline grid.
  p.drawRect(0, 0, 255, 255);
  // Painting must end before the image is encoded.
  p.end();
  QByteArray png;
  QBuffer buf(&png);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return png;
}

}  // namespace

SandboxServer::Reply SandboxServer::answerPlaceSearch(const Recorded& rec) const {
  const QByteArray json = "application/json; charset=utf-8";
  if (rec.value(QStringLiteral("key")) != m_mapKey) return {false, 200, json, refusal(QStringLiteral("INVALID_KEY"))};
  if (rec.value(QStringLiteral("table")) != m_storeTableId)
    return {false, 200, json, refusal(QStringLiteral("INVALID_TABLE"))};
  // center is "lat,lng" with optional minus signs and decimals and no spaces, such as
  // "39.94,116.43". radius must parse and lie in (0, 50000] metres.
  static const QRegularExpression centre(QStringLiteral("^(-?\\d+(?:\\.\\d+)?),(-?\\d+(?:\\.\\d+)?)$"));
  const auto m = centre.match(rec.value(QStringLiteral("center")));
  bool radiusOk = false;
  const double radius = rec.value(QStringLiteral("radius")).toDouble(&radiusOk);
  if (!m.hasMatch() || !radiusOk || radius <= 0 || radius > 50000)
    return {false, 200, json, refusal(QStringLiteral("INVALID_PARAMS"))};
  const double lat = m.captured(1).toDouble(), lng = m.captured(2).toDouble();
  const QString keywords = rec.value(QStringLiteral("keywords")).trimmed();

  QList<QPair<double, const Store*>> found;
  for (const Store& s : kStores) {
    const QString tagged = QString::fromUtf8(s.name) + QLatin1Char(' ') + QString::fromUtf8(kStoreTag);
    bool match = true;
    // Keywords are split on spaces, and every word must occur in the tagged name; empty keywords
    // match every store.
    for (const QString& word : keywords.split(QLatin1Char(' '), Qt::SkipEmptyParts))
      match = match && tagged.contains(word);
    const double d = distance(lat, lng, s.latitude, s.longitude);
    if (match && d <= radius) found.append({d, &s});
  }
  // Nearest first. count reports all matches, while places holds only the requested page.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // limit is clamped to 1 to 100, and text that isn't a number becomes 0 and then 1. page is at
  // least 1, so limit 5 with page 2 returns matches 5 to 9.
  const int limit =
      rec.has(QStringLiteral("limit")) ? qBound(1, rec.value(QStringLiteral("limit")).toInt(), 100) : kDefaultPageSize;
  const int page = rec.has(QStringLiteral("page")) ? qMax(1, rec.value(QStringLiteral("page")).toInt()) : 1;
  QJsonArray places;
  for (int i = (page - 1) * limit; i < found.size() && i < page * limit; ++i) {
    const Store& s = *found[i].second;
    places.append(QJsonObject{{QStringLiteral("name"), QString::fromUtf8(s.name)},
                              {QStringLiteral("address"), QString::fromUtf8(s.address)},
                              {QStringLiteral("distance"), qRound(found[i].first)},
                              {QStringLiteral("location"), QJsonObject{{QStringLiteral("latitude"), s.latitude},
                                                                       {QStringLiteral("longitude"), s.longitude}}}});
  }
  const QJsonObject answer{{QStringLiteral("status"), 1},
                           {QStringLiteral("info"), QStringLiteral("OK")},
                           {QStringLiteral("count"), int(found.size())},
                           {QStringLiteral("places"), places}};
  return {false, 200, json, QJsonDocument(answer).toJson(QJsonDocument::Compact)};
}

SandboxServer::Reply SandboxServer::tileAnswer(const QString& path) const {
  static const QRegularExpression re(QStringLiteral("^/tiles/(\\d{1,2})/(\\d{1,7})/(\\d{1,7})\\.png$"));
  const auto m = re.match(path);
  // Without a match the captures are empty and read as 0, and the hasMatch test then rejects the
  // path. z ≤ 19 keeps 1<<z inside int, and x and y must be below 2^z; for example, z=2 allows 0
  // to 3.
  const int z = m.captured(1).toInt(), x = m.captured(2).toInt(), y = m.captured(3).toInt();
  if (!m.hasMatch() || z > 19 || x >= (1 << z) || y >= (1 << z)) return {false, 404, "text/plain", "no such tile"};
  return {false, 200, "image/png", drawTile(z, x, y)};
}

}  // namespace sandbox
