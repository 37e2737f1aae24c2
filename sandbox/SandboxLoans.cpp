/*
 * Serves the sandbox's loan interfaces: the home page launcher, the city and district lists for
 * each product, and the two booking orders. It also serves the PNG banners and HTML activity pages
 * those answers link to under /pages/. Bookings live in a LoansState object that stateOf finds or
 * creates as a direct child of the server, so answerOrder, bookings and setBookingStatus all share
 * one list for the server's lifetime. answerOrder runs its checks in a fixed order and records a
 * booking only after every check passes. Pictures are built byte by byte as minimal PNG files from
 * raw scanlines, qCompress output and CRC-checked chunks.
 */
#include "sandbox/SandboxLoans.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtEndian>

#include "sandbox/SandboxAnswers.h"

namespace sandbox {

// The customer's mobile number for a `ui`; empty when unknown.
QString SandboxServer::mobileOfUserId(const QString& userId) const {
  if (userId.isEmpty()) return QString();
  // Customer ids are compared as decimal text, so "7" matches id 7 but "07" does not, and the
  // first matching customer wins.
  for (const Customer& c : m_customers)
    if (QString::number(c.id) == userId) return c.mobile;
  return QString();
}

namespace loans {

namespace {

// The state behind the loan interfaces, kept as a child of the server.
class LoansState : public QObject {
 public:
  // The object name is the key stateOf searches for; if the two ever differ, stateOf creates a
  // fresh, empty state on every call and bookings seem to vanish.
  explicit LoansState(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("sandboxLoansState")); }
  QList<Booking> bookings;
  // Only ever incremented, so order ids are never reused, even after a booking's status changes.
  int nextOrder = 1;
};

// Creates the state lazily on first use. The const_cast is needed because callers may hold a const
// server, and the new object is then owned and deleted by the server through QObject parenting.
LoansState* stateOf(const SandboxServer& s) {
  auto* st = s.findChild<LoansState*>(QStringLiteral("sandboxLoansState"), Qt::FindDirectChildrenOnly);
  if (!st) st = new LoansState(const_cast<SandboxServer*>(&s));
  return st;
}

// ---------------------------------------------------------------- areas

struct District {
  const char* id;
  const char* name;
};
struct City {
  const char* id;
  const char* name;
  QList<District> districts;
};

// Every list is a function-local static, so the returned reference stays valid; unknown types get
// the empty list. Dongguan has no districts, so answerOrder's district check can never pass for
// it.
const QList<City>& citiesOf(const QString& buzType) {
  static const City beijing{"110100",
                            "北京市",
                            {{"110101", "东城区"},
                             {"110102", "西城区"},
                             {"110105", "朝阳区"},
                             {"110106", "丰台区"},
                             {"110107", "石景山区"},
                             {"110108", "海淀区"},
                             {"110112", "通州区"},
                             {"110113", "顺义区"},
                             {"110114", "昌平区"},
                             {"110115", "大兴区"}}};
  static const City shanghai{"310100", "上海市", {{"310101", "黄浦区"}, {"310104", "徐汇区"}, {"310115", "浦东新区"}}};
  static const City guangzhou{"440100", "广州市", {{"440103", "荔湾区"}, {"440104", "越秀区"}, {"440106", "天河区"}}};
  static const City shenzhen{"440300", "深圳市", {{"440303", "罗湖区"}, {"440304", "福田区"}, {"440305", "南山区"}}};
  // A prefecture-level city without districts.
  static const City dongguan{"441900", "东莞市", {}};
  static const City hangzhou{"330100", "杭州市", {{"330102", "上城区"}, {"330106", "西湖区"}, {"330108", "滨江区"}}};
  static const QList<City> eloan{beijing, shanghai, dongguan, shenzhen};
  static const QList<City> driving{beijing, guangzhou, dongguan};
  static const QList<City> cash{shanghai, hangzhou, shenzhen, dongguan};
  static const QList<City> none;
  if (buzType == QLatin1String("A001")) return eloan;
  if (buzType == QLatin1String("E001")) return driving;
  if (buzType == QLatin1String("B001")) return cash;
  return none;
}

// answerBusinessArea uses the empty name returned for any other type to reject unknown products.
QString productName(const QString& buzType) {
  if (buzType == QLatin1String("A001")) return QStringLiteral("Vurav");
  if (buzType == QLatin1String("E001")) return QStringLiteral("Zaq驾贷");
  if (buzType == QLatin1String("B001")) return QStringLiteral("Zaq金贷");
  return QString();
}

// ---------------------------------------------------------------- pictures

quint32 crc32(const QByteArray& data) {
  // CRC-32 with the reflected polynomial that PNG chunks use; the 256-entry table is filled on the
  // first call.
  static quint32 table[256];
  static bool ready = false;
  if (!ready) {
    for (quint32 n = 0; n < 256; ++n) {
      quint32 c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
    ready = true;
  }
  // The register starts at all ones and is inverted at the end, so empty data gives 0.
  quint32 c = 0xffffffffu;
  for (char ch : data) c = table[(c ^ quint8(ch)) & 0xff] ^ (c >> 8);
  return c ^ 0xffffffffu;
}

// A PNG chunk is the 4-byte big-endian length of data alone, the 4-byte type, the data, then the
// CRC over type and data but not the length. type must point to at least 4 bytes.
QByteArray chunk(const char* type, const QByteArray& data) {
  QByteArray out(4, '\0');
  qToBigEndian<quint32>(quint32(data.size()), out.data());
  const QByteArray body = QByteArray(type, 4) + data;
  out += body;
  QByteArray crc(4, '\0');
  qToBigEndian<quint32>(crc32(body), crc.data());
  return out + crc;
}

// An RGB picture: a diagonal blend of two colours with light stripes, so that
// each picture is recognisable in a screenshot.
struct Rgb {
  int r, g, b;
};

// Each scanline is filter byte 0 (none) followed by w RGB triples, so raw holds (3w+1)·h bytes.
// For example, 320×150 gives 961·150 = 144150 bytes.
QByteArray stripedPng(int w, int h, Rgb a, Rgb b) {
  QByteArray raw;
  raw.reserve((w * 3 + 1) * h);
  for (int y = 0; y < h; ++y) {
    raw.append('\0');
    for (int x = 0; x < w; ++x) {
      // t runs from 0 at the top-left corner up to (w+h−2)/(w+h) at the bottom-right, e.g. 468/470
      // for 320×150, so colour b is approached but never fully reached.
      const double t = double(x + y) / double(w + h);
      // A pixel is brightened when (x+2y)/24 is a multiple of 5, which gives diagonal bands 24
      // units wide repeating every 120; the added 40 is clamped at 255.
      const bool stripe = ((x + 2 * y) / 24) % 5 == 0;
      auto mix = [&](int ca, int cb) { return char(qMin(255, int(ca + (cb - ca) * t) + (stripe ? 40 : 0))); };
      raw.append(mix(a.r, b.r));
      raw.append(mix(a.g, b.g));
      raw.append(mix(a.b, b.b));
    }
  }
  // Bytes 10 to 12 (compression, filter and interlace method) stay 0, which are the only values
  // PNG defines for the first two.
  QByteArray ihdr(13, '\0');
  qToBigEndian<quint32>(quint32(w), ihdr.data());
  qToBigEndian<quint32>(quint32(h), ihdr.data() + 4);
  ihdr[8] = 8;  // bit depth
  ihdr[9] = 2;  // RGB
  // qCompress writes a 4-byte length before the zlib stream.
  const QByteArray z = qCompress(raw, 6).mid(4);
  // IEND has no data, so its chunk is just length 0, the type and the CRC of the type.
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", z) + chunk("IEND", {});
}

// The pictures are served by the sandbox itself, so links are built on its own base URL, and
// loansPage answers the names appended here.
QString pageUrl(const SandboxServer* s, const QString& name) { return s->baseUrl() + QStringLiteral("/pages/") + name; }

}  // namespace

// Banners are 320×150 and content pictures 300×140, and both are regenerated on each request.
// Activity pages exist only for 1 to 3, so activity_4.html or any other unknown name yields
// nullopt.
std::optional<PageContent> loansPage(const QString& name) {
  static const QHash<QString, QPair<Rgb, Rgb>> banners = {
      {QStringLiteral("banner_1.png"), {Rgb{208, 17, 38}, Rgb{250, 140, 60}}},
      {QStringLiteral("banner_2.png"), {Rgb{30, 110, 200}, Rgb{90, 200, 220}}},
      {QStringLiteral("banner_3.png"), {Rgb{60, 150, 70}, Rgb{200, 220, 80}}},
  };
  static const QHash<QString, QPair<Rgb, Rgb>> contents = {
      {QStringLiteral("content_1.png"), {Rgb{250, 200, 60}, Rgb{240, 120, 40}}},
      {QStringLiteral("content_2.png"), {Rgb{120, 80, 200}, Rgb{200, 120, 220}}},
      {QStringLiteral("content_3.png"), {Rgb{40, 160, 160}, Rgb{120, 210, 170}}},
  };
  if (banners.contains(name)) {
    const auto c = banners.value(name);
    return PageContent{"image/png", stripedPng(320, 150, c.first, c.second)};
  }
  if (contents.contains(name)) {
    const auto c = contents.value(name);
    return PageContent{"image/png", stripedPng(300, 140, c.first, c.second)};
  }
  static const QRegularExpression activity(QStringLiteral("^activity_([1-3])\\.html$"));
  const auto m = activity.match(name);
  if (m.hasMatch())
    return PageContent{
        "text/html; charset=utf-8",
        QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>活动</title></head>"
                       "<body><h2>Lumo 活动 %1</h2><p>活动期间预约办理，首期服务费立减。</p></body></html>")
            .arg(m.captured(1))
            .toUtf8()};
  return std::nullopt;
}

// ---------------------------------------------------------------- state API

QList<Booking> bookings(const SandboxServer& server, const QString& userId) {
  // Copies are returned in insertion order, which is creation order because answerOrder only
  // appends.
  QList<Booking> out;
  for (const Booking& b : stateOf(server)->bookings)
    if (userId.isEmpty() || b.userId == userId) out.append(b);
  return out;
}

// Updates the matching booking in place and stores the status as given, without checking it.
bool setBookingStatus(SandboxServer& server, const QString& orderId, const QString& status) {
  for (Booking& b : stateOf(server)->bookings)
    if (b.orderId == orderId) {
      b.status = status;
      return true;
    }
  return false;
}

// ---------------------------------------------------------------- answers

QByteArray answerLauncher(SandboxServer* s, const Recorded& rec) {
  // banner_url_1 is the tap target, and a JSON null marks a banner that has no link.
  QJsonArray banners{
      QJsonObject{{QStringLiteral("banner_url"), pageUrl(s, QStringLiteral("banner_1.png"))},
                  {QStringLiteral("banner_url_1"), pageUrl(s, QStringLiteral("activity_1.html"))}},
      QJsonObject{{QStringLiteral("banner_url"), pageUrl(s, QStringLiteral("banner_2.png"))},
                  {QStringLiteral("banner_url_1"), pageUrl(s, QStringLiteral("activity_2.html"))}},
      // A banner without a link: its tap does nothing.
      QJsonObject{{QStringLiteral("banner_url"), pageUrl(s, QStringLiteral("banner_3.png"))},
                  {QStringLiteral("banner_url_1"), QJsonValue()}},
  };
  // content_index is 1-based and matches the number in content_N.png.
  QJsonArray contents;
  for (int i = 1; i <= 3; ++i)
    contents.append(QJsonObject{{QStringLiteral("content_index"), i},
                                {QStringLiteral("content_url"), pageUrl(s, QStringLiteral("content_%1.png").arg(i))}});
  QJsonObject o{{QStringLiteral("banners"), banners}, {QStringLiteral("contents"), contents}};
  const QString ui = rec.value(QStringLiteral("ui"));
  // Counters are sent only when the `ui` maps to a customer with a mobile number; otherwise only
  // msg_new=false is sent, so the count fields are optional for clients.
  if (!s->mobileOfUserId(ui).isEmpty()) {
    // The counts of the messages and notices the message centre lists as unread.
    const int person = s->unreadMessagesOf(ui), notice = s->unreadNoticesOf(ui);
    o.insert(QStringLiteral("msg_person_count"), person);
    o.insert(QStringLiteral("msg_notice_count"), notice);
    o.insert(QStringLiteral("msg_count"), person + notice);
    o.insert(QStringLiteral("msg_new"), person + notice > 0);
  } else {
    o.insert(QStringLiteral("msg_new"), false);
  }
  return ok(QStringLiteral("成功"), o);
}

// A known type lists every city in citiesOf order, each with its districts. A city without
// districts gets an empty array.
QByteArray answerBusinessArea(SandboxServer*, const Recorded& rec) {
  const QString buz = rec.value(QStringLiteral("buz_type"));
  if (productName(buz).isEmpty()) return fail(QStringLiteral("业务类型不正确"));
  QJsonArray items;
  for (const City& c : citiesOf(buz)) {
    QJsonArray districts;
    for (const District& d : c.districts)
      districts.append(QJsonObject{{QStringLiteral("district_id"), QString::fromUtf8(d.id)},
                                   {QStringLiteral("district_name"), QString::fromUtf8(d.name)}});
    items.append(QJsonObject{{QStringLiteral("city_id"), QString::fromUtf8(c.id)},
                             {QStringLiteral("city_name"), QString::fromUtf8(c.name)},
                             {QStringLiteral("districts"), districts}});
  }
  return ok(QStringLiteral("成功"), {{QStringLiteral("items"), items}});
}

namespace {

// Shared by both order interfaces: cashLoan decides which product types are allowed and whether
// amount and tenor are read. The first failing check is returned, so a missing login is reported
// before a bad product, area, date or password.
QByteArray answerOrder(SandboxServer* s, const Recorded& rec, bool cashLoan) {
  const QString ui = rec.value(QStringLiteral("ui"));
  const QString mobile = s->mobileOfUserId(ui);
  if (mobile.isEmpty()) return notLoggedIn();
  const QString buz = rec.value(QStringLiteral("buz_type"));
  const bool buzFits =
      cashLoan ? buz == QLatin1String("B001") : (buz == QLatin1String("A001") || buz == QLatin1String("E001"));
  if (!buzFits) return fail(QStringLiteral("业务类型不正确"));
  Booking b;
  if (cashLoan) {
    // Accepts digits with up to two decimals, such as "1000" or "1000.5", and rejects "1e3", "-5"
    // and ".5". The test below also rejects "0" and "0.00". tenor is stored unchecked and may be
    // empty.
    static const QRegularExpression money(QStringLiteral("^[0-9]+(\\.[0-9]{1,2})?$"));
    b.amount = rec.value(QStringLiteral("amount"));
    if (!money.match(b.amount).hasMatch() || b.amount.toDouble() <= 0)
      return fail(QStringLiteral("请输入正确的借款金额"));
    b.tenor = rec.value(QStringLiteral("tenor"));
  }
  const QString cityCode = rec.value(QStringLiteral("city_code"));
  const QString areaCode = rec.value(QStringLiteral("area_code"));
  // Both codes must come from the product's own area list; a district of another city leaves
  // areaCode empty and fails below.
  for (const City& c : citiesOf(buz)) {
    if (cityCode != QLatin1String(c.id)) continue;
    b.cityCode = cityCode;
    b.cityName = QString::fromUtf8(c.name);
    for (const District& d : c.districts)
      if (areaCode == QLatin1String(d.id)) {
        b.areaCode = areaCode;
        b.areaName = QString::fromUtf8(d.name);
      }
  }
  if (b.cityCode.isEmpty() || b.areaCode.isEmpty()) return fail(QStringLiteral("请选择办理区域"));
  // The year must have four digits, and month and day must have no leading zero: "2016-3-8"
  // matches but "2016-03-08" does not. The pattern admits 2016-2-30, which QDate then rejects as
  // invalid.
  static const QRegularExpression dateRe(QStringLiteral("^([0-9]{4})-([1-9]|1[0-2])-([1-9]|[12][0-9]|3[01])$"));
  const auto dm = dateRe.match(rec.value(QStringLiteral("order_time")));
  const QDate day =
      dm.hasMatch() ? QDate(dm.captured(1).toInt(), dm.captured(2).toInt(), dm.captured(3).toInt()) : QDate();
  if (!day.isValid()) return fail(QStringLiteral("预约日期不正确"));
  // Compared with the server's today rather than the system date, and booking for today itself is
  // allowed.
  if (day < s->today()) return fail(QStringLiteral("预约日期不能早于今天"));
  const QString trade = s->tradePasswordMd5Of(mobile);
  if (trade.isEmpty()) return fail(QStringLiteral("请先设置交易密码"));
  // The sent buypassword must equal the stored MD5 text exactly, letter case included, and a
  // mismatch carries result -25.
  if (rec.value(QStringLiteral("buypassword")) != trade) return fail(QStringLiteral("交易密码错误"), -25);

  LoansState* st = stateOf(*s);
  // The first booking gets YY20160001, the next YY20160002. The counter advances only here, after
  // every check has passed, so failed attempts consume no number.
  b.orderId = QStringLiteral("YY%1").arg(20160000 + st->nextOrder++);
  b.userId = ui;
  b.status = QStringLiteral("A1");
  b.buzType = buz;
  b.buzName = productName(buz);
  // orderTime keeps the date text exactly as sent, while createdAt joins the server's day with the
  // current wall-clock time.
  b.orderTime = dm.captured(0);
  b.createdAt = QDateTime(s->today(), QTime::currentTime()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  st->bookings.append(b);
  return ok(QStringLiteral("预约成功"), {{QStringLiteral("order_id"), b.orderId}});
}

}  // namespace

// The E order books A001 or E001 without an amount; the Ch order books B001 and needs an amount.
QByteArray answerZaqEOrder(SandboxServer* s, const Recorded& rec) { return answerOrder(s, rec, false); }
QByteArray answerZaqChOrder(SandboxServer* s, const Recorded& rec) { return answerOrder(s, rec, true); }

}  // namespace loans
}  // namespace sandbox
