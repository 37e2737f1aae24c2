// The sandbox's answers for the loan products: the cash-loan entry data, the
// tenor lists of each product and the two instalment calculators.
//
// Calculators work in whole cents. The cash loan charges a flat monthly fee of
// 0.99% of the principal and a one-off service fee of 1% with the first
// instalment. The e-loan answers ranges: monthly fees from 0.79% to 1.29%, and
// a first payment from the down payment alone to the down payment plus the
// highest first instalment.
#include <QHash>
#include <QJsonArray>
#include <QRegularExpression>

#include "sandbox/SandboxAnswers.h"
#include "sandbox/SandboxServer.h"

namespace sandbox {

namespace {

struct Tenor {
  const char* name;
  int months;
};

QList<Tenor> tenorsOf(const QString& buzType) {
  if (buzType == QLatin1String("B001")) return {{"3期", 3}, {"6期", 6}, {"9期", 9}, {"12期", 12}};
  if (buzType == QLatin1String("A001")) return {{"6期", 6}, {"9期", 9}, {"12期", 12}, {"18期", 18}, {"24期", 24}};
  if (buzType == QLatin1String("E001")) return {{"6期", 6}, {"12期", 12}};
  return {};
}

bool hasTenor(const QString& buzType, int months) {
  for (const Tenor& t : tenorsOf(buzType))
    if (t.months == months) return true;
  return false;
}

// An amount text as whole cents; nothing for anything but a plain decimal
// with at most two places.
std::optional<qint64> centsOf(const QString& text) {
  static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,9})(?:\\.(\\d{1,2}))?\\s*$"));
  const auto m = re.match(text);
  if (!m.hasMatch()) return std::nullopt;
  const QString frac = (m.captured(2) + QStringLiteral("00")).left(2);
  return m.captured(1).toLongLong() * 100 + frac.toLongLong();
}

// An amount in cents as a JSON number with two decimals' worth of value.
QJsonValue money(qint64 cents) { return QJsonValue(double(cents) / 100.0); }

// principal × rate (in hundredths of a percent), rounded half up to a cent.
qint64 feeOf(qint64 principalCents, int basisPoints) { return (principalCents * basisPoints + 5000) / 10000; }

// The monthly instalment: the principal's share rounded up to a cent, plus
// the monthly fee.
qint64 monthPay(qint64 principalCents, int months, int feeBasisPoints) {
  return (principalCents + months - 1) / months + feeOf(principalCents, feeBasisPoints);
}

}  // namespace

QByteArray SandboxServer::answerZaqChInto(const Recorded& rec) const {
  const Customer* c = customerByUi(rec);
  if (!c) return notLoggedIn();
  // Customers with a limit have signed the cash-loan agreement when they are
  // workers (the product is for workers); students are served at a store.
  const auto limit = centsOf(c->creditLimit);
  const bool worker = c->userType == QLatin1String("1001");
  QJsonObject o{{QStringLiteral("zaqch_limit"), limit ? money(*limit) : QJsonValue(0)},
                {QStringLiteral("zaqch_protocol"), worker && limit && *limit > 0},
                {QStringLiteral("user_type"), textOrNull(c->userType)},
                {QStringLiteral("do_method"), worker ? QStringLiteral("A1") : QStringLiteral("A0")}};
  return ok(QStringLiteral("成功"), o);
}

QByteArray SandboxServer::answerTenorList(const Recorded& rec) const {
  const QList<Tenor> tenors = tenorsOf(rec.value(QStringLiteral("buz_type")));
  if (tenors.isEmpty()) return fail(QStringLiteral("产品不存在"));
  QJsonArray list;
  for (const Tenor& t : tenors)
    list.append(QJsonObject{{QStringLiteral("name"), QString::fromUtf8(t.name)}, {QStringLiteral("value"), t.months}});
  return ok(QStringLiteral("成功"), {{QStringLiteral("tenors"), list}});
}

QByteArray SandboxServer::answerZaqchCalculator(const Recorded& rec) const {
  const Customer* c = customerByUi(rec);
  if (!c) return notLoggedIn();
  const auto amount = centsOf(rec.value(QStringLiteral("amount")));
  const auto first = centsOf(rec.value(QStringLiteral("first_amount")));
  const int months = rec.value(QStringLiteral("tenor")).toInt();
  if (!amount || !first || *amount <= 0) return fail(QStringLiteral("请输入正确的金额"));
  if (!hasTenor(QStringLiteral("B001"), months)) return fail(QStringLiteral("请选择正确的期数"));
  const auto limit = centsOf(c->creditLimit);
  if (!limit || *amount > *limit) return fail(QStringLiteral("借款金额超出可用额度"));
  const qint64 principal = *amount - *first;
  const qint64 month = monthPay(principal, months, 99);
  return ok(QStringLiteral("成功"), {{QStringLiteral("first_pay"), money(month + feeOf(principal, 100))},
                                     {QStringLiteral("month_pay"), money(month)},
                                     {QStringLiteral("tenor"), months}});
}

QByteArray SandboxServer::answerTenorCalculator(const Recorded& rec) const {
  const auto amount = centsOf(rec.value(QStringLiteral("amount")));
  const auto first = centsOf(rec.value(QStringLiteral("first_amount")));
  const int months = rec.value(QStringLiteral("tenor")).toInt();
  if (!amount || !first || *amount <= 0) return fail(QStringLiteral("请输入正确的金额"));
  if (*first > *amount) return fail(QStringLiteral("首付金额不能大于商品金额"));
  if (!hasTenor(QStringLiteral("A001"), months)) return fail(QStringLiteral("请选择正确的期数"));
  const qint64 principal = *amount - *first;
  const qint64 low = monthPay(principal, months, 79);
  const qint64 high = monthPay(principal, months, 129);
  return ok(QStringLiteral("成功"), {{QStringLiteral("first_pay1"), money(*first)},
                                     {QStringLiteral("first_pay2"), money(*first + high)},
                                     {QStringLiteral("month_pay1"), money(low)},
                                     {QStringLiteral("month_pay2"), money(high)}});
}

}  // namespace sandbox
