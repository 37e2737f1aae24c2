// The sandbox's bank cards: one store of each customer's cards behind every
// card interface, the card each contract in repayment is debited from (its
// default card, which MeBankCardDefaultSet changes), and the banks' icons
// under /pages/.
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>
#include <cmath>

#include "sandbox/SandboxAnswers.h"
#include "sandbox/SandboxCustomers.h"
#include "sandbox/SandboxPages.h"
#include "sandbox/SandboxServer.h"

namespace sandbox {

namespace {

// The code is also the bankCode kept on each card and the part of an icon page's name between
// "bank_" and ".png".
struct Bank {
  const char* code;
  const char* name;
  quint32 colour;  // 0xRRGGBB
};

// The banks of `BankList`, with the colour of their icons.
const QList<Bank>& banks() {
  // Built once on first call; its order is the order of bankList().
  static const QList<Bank> b = {
      {"ICBC", "中国工商银行", 0xC7000B}, {"ABC", "中国农业银行", 0x009C96},  {"BOC", "中国银行", 0xB81C22},
      {"CCB", "中国建设银行", 0x0066B3},  {"CMB", "招商银行", 0xD7000F},      {"BCOM", "交通银行", 0x1D4A8C},
      {"CIB", "兴业银行", 0x004B9B},      {"CMBC", "中国民生银行", 0x00A0E9},
  };
  return b;
}

// A linear search that returns null for an unknown code; each caller turns null into something
// else: no icon page, an empty bank name, or an empty "bank_name" field.
const Bank* bankOf(const QString& code) {
  for (const Bank& b : banks())
    if (QLatin1String(b.code) == code) return &b;
  return nullptr;
}

// The table is filled lazily on the first call. Entry 0 is always 0, so a non-zero entry 1 serves
// as the mark that the table is filled.
quint32 crc32(const QByteArray& data) {
  static quint32 table[256] = {};
  if (!table[1]) {
    for (quint32 n = 0; n < 256; ++n) {
      quint32 c = n;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
  }
  // Starting from all ones and inverting at the end gives the CRC-32 that PNG chunks carry.
  quint32 c = 0xFFFFFFFFu;
  for (char ch : data) c = table[(c ^ quint8(ch)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Writes one PNG chunk: the data length as 4 big-endian bytes (the type and CRC are not counted),
// the 4-byte type, the data, then the CRC over type and data only.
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
  // Each row is one filter byte followed by 60 RGBA pixels, so raw holds 60 × (1 + 240) = 14460
  // bytes.
  QByteArray raw;
  for (int y = 0; y < kSide; ++y) {
    raw.append(char(0));  // no filter
    for (int x = 0; x < kSide; ++x) {
      // Measuring from pixel centres keeps the badge symmetric. The disc has a radius of 29, and
      // pixels outside it get alpha 0. For example, pixel (30, 30) has dx = dy = 0.5 and falls in
      // the bar, so it is white.
      const double dx = x + 0.5 - kSide / 2.0, dy = y + 0.5 - kSide / 2.0;
      const bool inside = dx * dx + dy * dy <= (kSide / 2.0 - 1) * (kSide / 2.0 - 1);
      const double r = std::sqrt(dx * dx + dy * dy);
      const bool band = inside && ((r >= 11 && r <= 16) || (qAbs(dx) < 3 && qAbs(dy) < 21));
      const quint32 c = band ? 0xFFFFFF : colour;
      raw.append(char(c >> 16)).append(char(c >> 8)).append(char(c)).append(char(inside ? 255 : 0));
    }
  }
  QByteArray png("\x89PNG\r\n\x1a\n", 8);
  // After the width, height, depth and colour type, the compression, filter and interlace bytes
  // stay 0.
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

// For "bank_ICBC.png" (13 characters), mid(5, 13 - 9) gives "ICBC": 5 skips "bank_" and 9 drops
// that prefix plus ".png". A name of the wrong shape, an empty code or an unknown code gives no
// page.
std::optional<PageContent> bankIconPage(const QString& name) {
  if (!name.startsWith(QLatin1String("bank_")) || !name.endsWith(QLatin1String(".png"))) return std::nullopt;
  const Bank* b = bankOf(name.mid(5, name.size() - 9));
  if (!b) return std::nullopt;
  return PageContent{"image/png", bankIconPng(b->colour)};
}

const QList<QPair<QString, QString>>& SandboxServer::bankList() {
  static const QList<QPair<QString, QString>> list = [] {
    QList<QPair<QString, QString>> l;
    for (const Bank& b : banks()) l.append({QString::fromLatin1(b.code), QString::fromUtf8(b.name)});
    return l;
  }();
  return list;
}

// Returns an empty string for an unknown code, and a bound card then has an empty bank name.
QString SandboxServer::bankNameOf(const QString& code) {
  const Bank* b = bankOf(code);
  return b ? QString::fromUtf8(b->name) : QString();
}

// The one store behind all card answers, created by cards() on first use.
struct SandboxServer::CardsState {
  struct Account {
    QList<BankCard> cards;
    QHash<QString, QString> debit;  // contract id -> card id
  };
  QHash<QString, Account> accounts;  // by customer id
  // Card ids for bound cards count up from 3201 across all customers, so the first bind gives
  // "3201" and the next gives "3202".
  int nextCard = 3201;

  CardsState() {
    // 张伟: his four contracts in repayment debited from two of his three
    // cards (the cash loan's withholding is booked on its default card, the
    // second), the third a card no contract uses; the others have no card.
    // Every number passes the Luhn check.
    auto card = [](const char* id, const char* bank, const char* number) {
      return BankCard{QString::fromLatin1(id), QString::fromLatin1(bank), bankNameOf(QString::fromLatin1(bank)),
                      QString::fromLatin1(number), QString::fromLatin1(kZhangMobile)};
    };
    Account zhang;
    zhang.cards = {card("3001", "ICBC", "6222021001166789"), card("3002", "CMB", "6225881234572468"),
                   card("3003", "CCB", "6217000012345080138")};
    zhang.debit = {{QStringLiteral("2025030100123"), QStringLiteral("3001")},
                   {QStringLiteral("2024111500456"), QStringLiteral("3002")},
                   {QStringLiteral("2024062000789"), QStringLiteral("3002")},
                   {QStringLiteral("2023120800321"), QStringLiteral("3002")}};
    accounts.insert(QString::number(kZhangId), zhang);
  }
  // Returns null for an empty or unknown id. A contract with no debit entry looks up the empty
  // string and so lands here as null.
  static const BankCard* cardOf(const Account& a, const QString& id) {
    for (const BankCard& c : a.cards)
      if (c.id == id) return &c;
    return nullptr;
  }
};

SandboxServer::CardsState& SandboxServer::cards() {
  if (!m_cards) m_cards = std::make_shared<CardsState>();
  return *m_cards;
}

QString SandboxServer::defaultCardOf(const QString& userId, const QString& contractId) {
  const BankCard* c = debitCardOf(userId, contractId);
  return c ? c->id : QString();
}

// value() returns a copy, so an unknown customer gets an empty list and no account is created.
QStringList SandboxServer::cardNumbersOf(const QString& userId) {
  QStringList numbers;
  for (const BankCard& c : cards().accounts.value(userId).cards) numbers.append(c.number);
  return numbers;
}

const SandboxServer::BankCard* SandboxServer::cardById(const QString& userId, const QString& cardId) {
  const auto it = cards().accounts.constFind(userId);
  return it == cards().accounts.constEnd() ? nullptr : CardsState::cardOf(*it, cardId);
}

const SandboxServer::BankCard* SandboxServer::cardByNumber(const QString& userId, const QString& number) {
  const auto it = cards().accounts.constFind(userId);
  if (it == cards().accounts.constEnd() || number.isEmpty()) return nullptr;
  for (const BankCard& c : it->cards)
    if (c.number == number) return &c;
  return nullptr;
}

// A contract without a card of its own is debited from the customer's first card.
const SandboxServer::BankCard* SandboxServer::debitCardOf(const QString& userId, const QString& contractId) {
  const auto it = cards().accounts.constFind(userId);
  if (it == cards().accounts.constEnd() || it->cards.isEmpty()) return nullptr;
  // The fallback also covers a debit entry whose card id is not among the customer's cards.
  if (const BankCard* c = CardsState::cardOf(*it, it->debit.value(contractId))) return c;
  return &it->cards.first();
}

// operator[] creates the account when it is missing. The card id is stored as given;
// answerMeBankCardDefaultSet checks it first.
void SandboxServer::setDebitCard(const QString& userId, const QString& contractId, const QString& cardId) {
  cards().accounts[userId].debit.insert(contractId, cardId);
}

SandboxServer::BankCard SandboxServer::bindCard(const QString& userId, const QString& bankCode, const QString& number,
                                                const QString& mobile) {
  CardsState& st = cards();
  // The new card is appended after the existing ones, so it becomes the fallback first card only
  // for an account that had no cards.
  BankCard card{QString::number(st.nextCard++), bankCode, bankNameOf(bankCode), number, mobile};
  st.accounts[userId].cards.append(card);
  return card;
}

// Pairs each repaying contract with the id of the card it is debited from. If the customer has no
// card, every contract is dropped.
QList<QPair<SandboxServer::ContractRef, QString>> SandboxServer::debitedContractsOf(const QString& userId) {
  QList<QPair<ContractRef, QString>> contracts;
  for (const ContractRef& k : repayingContractsOf(userId))
    if (const BankCard* c = debitCardOf(userId, k.id)) contracts.append({k, c->id});
  return contracts;
}

QByteArray SandboxServer::answerMeBankCardInfo(const Recorded& rec) {
  const Customer* customer = customerByUi(rec);
  if (!customer) return notLoggedIn();
  const QString userId = QString::number(customer->id);
  // operator[] inserts an empty account for a customer without one, and the answer then lists no
  // items.
  const CardsState::Account& a = cards().accounts[userId];
  const auto contracts = debitedContractsOf(userId);
  auto cardJson = [this](const BankCard& c, const QString& isDefault) {
    const Bank* b = bankOf(c.bankCode);
    return QJsonObject{
        {QStringLiteral("id"), c.id},
        {QStringLiteral("bank_id"), c.id},
        {QStringLiteral("bank_name"), b ? QString::fromUtf8(b->name) : QString()},
        {QStringLiteral("bank_code"), c.bankCode},
        {QStringLiteral("card_no"), c.number},
        {QStringLiteral("card_no_4"), c.number.right(4)},
        {QStringLiteral("card_icon"), baseUrl() + QStringLiteral("/pages/bank_") + c.bankCode + QStringLiteral(".png")},
        {QStringLiteral("card_default"), isDefault}};
  };
  auto isSomeDefault = [&contracts](const QString& cardId) {
    for (const auto& k : contracts)
      if (k.second == cardId) return true;
    return false;
  };

  QJsonArray items;
  // With "repeat" = "N" the answer lists cards. With any other value it lists contracts first and
  // then the unused cards, so a shared card appears once for each contract.
  if (rec.value(QStringLiteral("repeat")) == QLatin1String("N")) {
    // Every card once; "1" marks a card that some contract is debited from.
    for (const auto& c : a.cards) items.append(cardJson(c, isSomeDefault(c.id) ? "1" : "0"));
  } else {
    // Each contract with its card ("0"), then the cards no contract uses ("1").
    for (const auto& [k, cardId] : contracts) {
      // cardId came from debitCardOf on this same account, so it names one of a.cards.
      QJsonObject o = cardJson(*CardsState::cardOf(a, cardId), QStringLiteral("0"));
      o.insert(QStringLiteral("buz_name"), k.product);
      o.insert(QStringLiteral("contract_code"), k.code);
      o.insert(QStringLiteral("contract_id"), k.id);
      o.insert(QStringLiteral("deal_time"), k.dealTime);
      items.append(o);
    }
    for (const auto& c : a.cards)
      if (!isSomeDefault(c.id)) items.append(cardJson(c, QStringLiteral("1")));
  }
  // An 18-character id shows its first 6 characters, 8 stars and its last 4. An id of 10
  // characters or fewer is shown whole.
  const QString id = customer->idcard;
  return ok(QStringLiteral("成功"),
            {{QStringLiteral("card_holder"), customer->realname},
             {QStringLiteral("idcard_no_mask"),
              id.size() > 10 ? id.left(6) + QString(id.size() - 10, QLatin1Char('*')) + id.right(4) : id},
             {QStringLiteral("items"), items}});
}

// The checks run in a fixed order. The contract must be among the debited ones (else "合同不存在").
// bank_old must be its current card, so a stale page is refused: a contract debited from 3002 with
// bank_old "3001" fails. bank_new must be one of the customer's cards. A bank_new equal to
// bank_old passes.
QByteArray SandboxServer::answerMeBankCardDefaultSet(const Recorded& rec) {
  const Customer* customer = customerByUi(rec);
  if (!customer) return notLoggedIn();
  const QString userId = QString::number(customer->id);
  CardsState::Account& a = cards().accounts[userId];
  const QString contractId = rec.value(QStringLiteral("contract_id"));
  const QString bankNew = rec.value(QStringLiteral("bank_new"));
  const QString bankOld = rec.value(QStringLiteral("bank_old"));
  // The search runs over debitedContractsOf rather than the stored map, so a contract without its
  // own entry still counts, with the first card as its current card.
  for (const auto& [k, cardId] : debitedContractsOf(userId)) {
    if (k.id != contractId) continue;
    if (cardId != bankOld) return fail(QStringLiteral("原默认银行卡不符，请刷新后重试"));
    if (!CardsState::cardOf(a, bankNew)) return fail(QStringLiteral("银行卡不存在"));
    setDebitCard(userId, contractId, bankNew);
    return ok(QStringLiteral("默认银行卡更换成功"));
  }
  return fail(QStringLiteral("合同不存在"));
}

}  // namespace sandbox
