// The sandbox's bank cards: each customer's cards and loan contracts, each
// contract debited from one of the cards (its default card), which
// MeBankCardDefaultSet changes; and the banks' icons under /pages/.
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>
#include <cmath>

#include "sandbox/SandboxPages.h"
#include "sandbox/SandboxServer.h"

namespace sandbox {

namespace {

QByteArray toBody(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

QByteArray ok(const QString& message, QJsonObject extra = {}) {
  extra.insert(QStringLiteral("result"), 0);
  extra.insert(QStringLiteral("message"), message);
  return toBody(extra);
}

QByteArray fail(const QString& message, int result = SandboxServer::kResultFailed) {
  return toBody({{QStringLiteral("result"), result}, {QStringLiteral("message"), message}});
}

struct Bank {
  const char* code;
  const char* name;
  quint32 colour;  // 0xRRGGBB
};

const QList<Bank>& banks() {
  static const QList<Bank> b = {
      {"ICBC", "中国工商银行", 0xC7000B}, {"CCB", "中国建设银行", 0x0066B3}, {"ABC", "中国农业银行", 0x009C96},
      {"BOC", "中国银行", 0xB81C22},      {"CMB", "招商银行", 0xD7000F},     {"COMM", "交通银行", 0x1D4A8C},
  };
  return b;
}

const Bank* bankOf(const QString& code) {
  for (const Bank& b : banks())
    if (QLatin1String(b.code) == code) return &b;
  return nullptr;
}

quint32 crc32(const QByteArray& data) {
  static quint32 table[256] = {};
  if (!table[1]) {
    for (quint32 n = 0; n < 256; ++n) {
      quint32 c = n;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
  }
  quint32 c = 0xFFFFFFFFu;
  for (char ch : data) c = table[(c ^ quint8(ch)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void appendChunk(QByteArray& png, const char* type, const QByteArray& data) {
  char len[4];
  qToBigEndian<quint32>(quint32(data.size()), len);
  png.append(len, 4);
  const QByteArray body = QByteArray(type, 4) + data;
  png.append(body);
  char crc[4];
  qToBigEndian<quint32>(crc32(body), crc);
  png.append(crc, 4);
}

// A 60-pixel round badge in the bank's colour with a white ring and bar.
QByteArray bankIconPng(quint32 colour) {
  constexpr int kSide = 60;
  QByteArray raw;
  for (int y = 0; y < kSide; ++y) {
    raw.append(char(0));  // no filter
    for (int x = 0; x < kSide; ++x) {
      const double dx = x + 0.5 - kSide / 2.0, dy = y + 0.5 - kSide / 2.0;
      const bool inside = dx * dx + dy * dy <= (kSide / 2.0 - 1) * (kSide / 2.0 - 1);
      const double r = std::sqrt(dx * dx + dy * dy);
      const bool band = inside && ((r >= 11 && r <= 16) || (qAbs(dx) < 3 && qAbs(dy) < 21));
      const quint32 c = band ? 0xFFFFFF : colour;
      raw.append(char(c >> 16)).append(char(c >> 8)).append(char(c)).append(char(inside ? 255 : 0));
    }
  }
  QByteArray png("\x89PNG\r\n\x1a\n", 8);
  QByteArray header(13, 0);
  qToBigEndian<quint32>(kSide, header.data());
  qToBigEndian<quint32>(kSide, header.data() + 4);
  header[8] = 8;  // bits per channel
  header[9] = 6;  // RGBA
  appendChunk(png, "IHDR", header);
  appendChunk(png, "IDAT", qCompress(raw).mid(4));  // the zlib stream without Qt's length prefix
  appendChunk(png, "IEND", QByteArray());
  return png;
}

}  // namespace

std::optional<PageContent> bankIconPage(const QString& name) {
  if (!name.startsWith(QLatin1String("bank_")) || !name.endsWith(QLatin1String(".png"))) return std::nullopt;
  const Bank* b = bankOf(name.mid(5, name.size() - 9));
  if (!b) return std::nullopt;
  return PageContent{"image/png", bankIconPng(b->colour)};
}

struct SandboxServer::CardsState {
  struct Card {
    QString id, bankCode, number;
  };
  struct Contract {
    QString id, code, product, date, cardId;
  };
  struct Account {
    QList<Card> cards;
    QList<Contract> contracts;
  };
  QHash<QString, Account> accounts;  // by customer id
  bool seededOnce = false;

  void seed() {
    // 张伟: two contracts on two of his three cards; 李娜: one card, no contract;
    // 王芳: no card.
    accounts.insert(QStringLiteral("10086"),
                    Account{{{QStringLiteral("3001"), QStringLiteral("ICBC"), QStringLiteral("6222021001116789")},
                             {QStringLiteral("3002"), QStringLiteral("CMB"), QStringLiteral("6225881234562468")},
                             {QStringLiteral("3003"), QStringLiteral("CCB"), QStringLiteral("6217001234561357")}},
                            {{QStringLiteral("C20260301"), QStringLiteral("ZAQ2026030001"), QStringLiteral("Vurav分期"),
                              QStringLiteral("2026-03-01"), QStringLiteral("3001")},
                             {QStringLiteral("C20251115"), QStringLiteral("ZAQ2025111502"), QStringLiteral("Zaq驾贷"),
                              QStringLiteral("2025-11-15"), QStringLiteral("3002")}}});
    accounts.insert(QStringLiteral("10087"),
                    Account{{{QStringLiteral("3101"), QStringLiteral("BOC"), QStringLiteral("6013821234564321")}}, {}});
    seededOnce = true;
  }
  Account& account(const QString& userId) {
    if (!seededOnce) seed();
    return accounts[userId];
  }
  static const Card* cardOf(const Account& a, const QString& id) {
    for (const Card& c : a.cards)
      if (c.id == id) return &c;
    return nullptr;
  }
};

SandboxServer::CardsState& SandboxServer::cards() {
  if (!m_cards) m_cards = std::make_shared<CardsState>();
  return *m_cards;
}

QString SandboxServer::defaultCardOf(const QString& userId, const QString& contractId) {
  for (const auto& k : cards().account(userId).contracts)
    if (k.id == contractId) return k.cardId;
  return QString();
}

QByteArray SandboxServer::answerCards(const Recorded& rec) {
  const Customer* customer = customerByUi(rec);
  if (!customer) return fail(QStringLiteral("登录已失效，请重新登录"), kResultNotLoggedIn);
  CardsState::Account& a = cards().account(QString::number(customer->id));
  auto cardJson = [this](const CardsState::Card& c, const QString& isDefault) {
    const Bank* b = bankOf(c.bankCode);
    return QJsonObject{{QStringLiteral("id"), c.id},
                       {QStringLiteral("bank_id"), c.id},
                       {QStringLiteral("bank_name"), b ? QString::fromUtf8(b->name) : QString()},
                       {QStringLiteral("bank_code"), c.bankCode},
                       {QStringLiteral("card_no"), c.number},
                       {QStringLiteral("card_no_4"), c.number.right(4)},
                       {QStringLiteral("card_icon"), baseUrl() + QStringLiteral("/pages/bank_") + c.bankCode +
                                                         QStringLiteral(".png")},
                       {QStringLiteral("card_default"), isDefault}};
  };
  auto isSomeDefault = [&a](const QString& cardId) {
    for (const auto& k : a.contracts)
      if (k.cardId == cardId) return true;
    return false;
  };

  if (rec.interface == QLatin1String("MeBankCardInfo")) {
    QJsonArray items;
    if (rec.value(QStringLiteral("repeat")) == QLatin1String("N")) {
      // Every card once; "1" marks a card that some contract is debited from.
      for (const auto& c : a.cards) items.append(cardJson(c, isSomeDefault(c.id) ? "1" : "0"));
    } else {
      // Each contract with its card ("0"), then the cards no contract uses ("1").
      for (const auto& k : a.contracts) {
        const CardsState::Card* c = CardsState::cardOf(a, k.cardId);
        if (!c) continue;
        QJsonObject o = cardJson(*c, QStringLiteral("0"));
        o.insert(QStringLiteral("buz_name"), k.product);
        o.insert(QStringLiteral("contract_code"), k.code);
        o.insert(QStringLiteral("contract_id"), k.id);
        o.insert(QStringLiteral("deal_time"), k.date);
        items.append(o);
      }
      for (const auto& c : a.cards)
        if (!isSomeDefault(c.id)) items.append(cardJson(c, QStringLiteral("1")));
    }
    const QString id = customer->idcard;
    return ok(QStringLiteral("成功"),
              {{QStringLiteral("card_holder"), customer->realname},
               {QStringLiteral("idcard_no_mask"),
                id.size() > 10 ? id.left(6) + QString(id.size() - 10, QLatin1Char('*')) + id.right(4) : id},
               {QStringLiteral("items"), items}});
  }
  if (rec.interface == QLatin1String("MeBankCardDefaultSet")) {
    const QString contractId = rec.value(QStringLiteral("contract_id"));
    const QString bankNew = rec.value(QStringLiteral("bank_new"));
    const QString bankOld = rec.value(QStringLiteral("bank_old"));
    for (auto& k : a.contracts) {
      if (k.id != contractId) continue;
      if (k.cardId != bankOld) return fail(QStringLiteral("原默认银行卡不符，请刷新后重试"));
      if (!CardsState::cardOf(a, bankNew)) return fail(QStringLiteral("银行卡不存在"));
      k.cardId = bankNew;
      return ok(QStringLiteral("默认银行卡更换成功"));
    }
    return fail(QStringLiteral("合同不存在"));
  }
  return fail(QStringLiteral("未知接口"), kResultUnknownInterface);
}

}  // namespace sandbox
