// The sandbox's bills, bank cards and payments: contracts with their
// instalments, the bank list, the customer's cards, payment orders and the
// payment provider's notice that marks instalments repaid.
//
// Seeded data (customer 13800138000, user id 10086):
//   C1 "HT20250301001" 手机分期: overdue; instalments repaid, overdue and
//      required (check_require missing), required ("1"), optional ("0"), one
//      without a box; early settlement offered through the choice panel
//      (direct_to 0).
//   C2 "HT20241115007" 驾校分期: not overdue; optional instalments only, one
//      with box_able null and one with check_require null (so required);
//      early settlement goes straight on (direct_to 1).
//   C3 "HT20240620015" 现金贷: a withholding is booked (status "A1"); chosen
//      instalments are refused (repay_able 0, repay_desc).
//   C4 "HT20231208003" 家电分期: an early settlement is processing (status
//      "A4"); repay_flag 0; online payment closed (pay_on false).
// Customers 13900139000 and 13700137000 have no contracts. The cards paid
// with are those of the card store (SandboxCards.cpp); a new card paid with
// is bound when its payment succeeds.
// Repayment opens a payment order the stand-in kit can pay; CallBack records
// the reported outcome; RepaymentOrder books a withholding (shown in the bill
// by book_date, book_amount, book_bank_name, book_bank_card_4). Both check the
// trade password (-25 for a wrong one).
//
// Money is kept in integer cents and written as JSON numbers.
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include "sandbox/SandboxAnswers.h"
#include "sandbox/SandboxCustomers.h"
#include "sandbox/SandboxServer.h"

namespace sandbox {

namespace {

QJsonValue money(qint64 cents) { return QJsonValue(static_cast<double>(cents) / 100.0); }
QString moneyText(qint64 cents) {
  return QStringLiteral("%1%2.%3")
      .arg(cents < 0 ? "-" : "")
      .arg(qAbs(cents) / 100)
      .arg(qAbs(cents) % 100, 2, 10, QLatin1Char('0'));
}

bool luhnOk(const QString& digits) {
  int sum = 0;
  bool dbl = false;
  for (int i = digits.size() - 1; i >= 0; --i) {
    const QChar c = digits.at(i);
    if (!c.isDigit()) return false;
    int d = c.digitValue();
    if (dbl) d = d * 2 > 9 ? d * 2 - 9 : d * 2;
    sum += d;
    dbl = !dbl;
  }
  return !digits.isEmpty() && sum % 10 == 0;
}

QString maskFirst(const QString& n) { return n.isEmpty() ? n : QStringLiteral("*") + n.mid(1); }
QString maskIdcard(const QString& id) {
  return id.size() > 10 ? id.left(6) + QString(id.size() - 10, QLatin1Char('*')) + id.right(4) : id;
}

const QJsonValue kMissing(QJsonValue::Undefined);

}  // namespace

struct SandboxServer::BillsState {
  struct Plan {
    QString id;
    QString status;  // "A0".."A4"
    qint64 cents = 0;
    QString date;
    int overdueDays = 0;  // > 0: overdue
    qint64 overdueFeeCents = 0;
    QJsonValue boxAble = QStringLiteral("1");
    QJsonValue checkRequire = QStringLiteral("0");
    bool unpaid() const { return status != QLatin1String("A3"); }
  };
  struct Contract {
    QString id, code, buzName, dealTime, repayDay, status = QStringLiteral("A0");
    qint64 amountCents = 0;
    QJsonValue prepayFlag = 1, repayAble = 1, repayFlag = 1, directTo = 0;
    QString repayDesc;
    QJsonValue payOn = true;
    QString payMsg;
    QString bookDate, bookBank, bookCard4;
    qint64 bookCents = 0;
    QList<Plan> plans;
  };
  struct Order {
    QString no, userId, contractId;
    QStringList plans;
    bool settle = false;
    qint64 cents = 0;
    QString newCardBank, newCardNumber, newCardMobile;  // a card not yet bound, paid with
  };
  struct Account {
    QList<Contract> contracts;
  };

  QHash<QString, Account> accounts;  // by user id
  QHash<QString, Order> orders;      // by order number
  QHash<QString, QString> reported;  // the outcome code reported per order (CallBack)
  int nextOrder = 1;

  BillsState() { seed(); }

  static Contract contractOf(const char* id, const char* code, const char* name, const char* date, const char* day,
                             qint64 cents) {
    Contract c;
    c.id = QString::fromLatin1(id);
    c.code = QString::fromLatin1(code);
    c.buzName = QString::fromUtf8(name);
    c.dealTime = QString::fromLatin1(date);
    c.repayDay = QString::fromLatin1(day);
    c.amountCents = cents;
    return c;
  }
  static Plan plan(const QString& id, const QString& status, qint64 cents, const QString& date) {
    Plan p;
    p.id = id;
    p.status = status;
    p.cents = cents;
    p.date = date;
    return p;
  }

  void seed() {
    Account zhang;
    {
      Contract c = contractOf("2025030100123", "HT20250301001", "手机分期", "2025-03-01", "15", 599900);
      c.directTo = 0;
      Plan p1 = plan("P1001", "A3", 105235, "2025-04-15");
      p1.boxAble = QStringLiteral("0");
      Plan p2 = plan("P1002", "A0", 105235, "2025-05-15");
      p2.overdueDays = 12;
      p2.overdueFeeCents = 3650;
      p2.checkRequire = kMissing;  // required
      Plan p3 = plan("P1003", "A2", 105235, "2025-06-15");
      p3.checkRequire = QStringLiteral("1");
      Plan p4 = plan("P1004", "A0", 105235, "2025-07-15");
      Plan p5 = plan("P1005", "A0", 105235, "2025-08-15");
      Plan p6 = plan("P1006", "A4", 105234, "2025-09-15");
      p6.boxAble = QStringLiteral("0");
      c.plans = {p1, p2, p3, p4, p5, p6};
      zhang.contracts.append(c);
    }
    {
      Contract c = contractOf("2024111500456", "HT20241115007", "驾校分期", "2024-11-15", "20", 480000);
      c.directTo = 1;
      const char* dates[] = {"2024-12-20", "2025-01-20", "2025-02-20", "2025-03-20", "2025-04-20", "2025-05-20"};
      for (int i = 0; i < 6; ++i) {
        Plan p = plan(QStringLiteral("P20%1").arg(i + 1, 2, 10, QLatin1Char('0')), i < 2 ? "A3" : "A0", 80000,
                      QString::fromLatin1(dates[i]));
        if (i < 2) p.boxAble = QStringLiteral("0");
        if (i == 3) p.boxAble = QJsonValue::Null;       // a box all the same
        if (i == 5) p.checkRequire = QJsonValue::Null;  // required
        p.cents += i == 4 ? 1 : 0;                      // 800.01
        c.plans.append(p);
      }
      zhang.contracts.append(c);
    }
    {
      Contract c = contractOf("2024062000789", "HT20240620015", "现金贷", "2024-06-20", "10", 1000000);
      c.status = QStringLiteral("A1");
      c.repayAble = 0;
      c.repayDesc = QStringLiteral("您已预约银行代扣，暂不能在线还款");
      c.bookDate = QStringLiteral("2025-07-10");
      c.bookCents = 612345;
      c.bookBank = QStringLiteral("中国建设银行");
      c.bookCard4 = QStringLiteral("0138");
      for (int i = 0; i < 4; ++i) {
        Plan p = plan(QStringLiteral("P30%1").arg(i + 1), i == 0 ? "A3" : "A1", 250000 + (i == 3 ? 12 : 0),
                      QStringLiteral("2025-%1-10").arg(6 + i, 2, 10, QLatin1Char('0')));
        p.boxAble = QStringLiteral("0");
        c.plans.append(p);
      }
      zhang.contracts.append(c);
    }
    {
      Contract c = contractOf("2023120800321", "HT20231208003", "家电分期", "2023-12-08", "8", 359900);
      c.status = QStringLiteral("A4");
      c.repayFlag = 0;
      c.prepayFlag = 0;
      c.payOn = false;
      c.payMsg = QStringLiteral("该合同暂不支持在线还款");
      for (int i = 0; i < 3; ++i) {
        Plan p = plan(QStringLiteral("P40%1").arg(i + 1), i == 0 ? "A3" : "A4", 119967,
                      QStringLiteral("2024-%1-08").arg(i + 1, 2, 10, QLatin1Char('0')));
        p.boxAble = i == 0 ? QJsonValue(QStringLiteral("0")) : kMissing;
        c.plans.append(p);
      }
      zhang.contracts.append(c);
    }
    accounts.insert(QString::number(kZhangId), zhang);
  }

  Contract* contract(const QString& userId, const QString& contractId) {
    auto it = accounts.find(userId);
    if (it == accounts.end()) return nullptr;
    for (Contract& c : it->contracts)
      if (c.id == contractId) return &c;
    return nullptr;
  }

  static qint64 unpaidCents(const Contract& c) {
    qint64 s = 0;
    for (const Plan& p : c.plans)
      if (p.unpaid()) s += p.cents;
    return s;
  }
  static qint64 overdueFees(const Contract& c) {
    qint64 s = 0;
    for (const Plan& p : c.plans)
      if (p.unpaid() && p.overdueDays > 0) s += p.overdueFeeCents;
    return s;
  }
  static bool isOverdue(const Contract& c) {
    for (const Plan& p : c.plans)
      if (p.unpaid() && p.overdueDays > 0) return true;
    return false;
  }
  static bool isRepaying(const Contract& c) {
    for (const Plan& p : c.plans)
      if (p.unpaid()) return true;
    return false;
  }
  // Settlement figures: the principal still owed, a 2 % early-settlement fee
  // and the remaining account fees (1 % per unpaid instalment after the first).
  struct Settlement {
    qint64 principal = 0, prepayFee = 0, residueFee = 0, overdue = 0;
    qint64 total() const { return principal + prepayFee + residueFee + overdue; }
  };
  static Settlement settlement(const Contract& c) {
    Settlement s;
    s.principal = unpaidCents(c);
    s.prepayFee = (s.principal * 2 + 50) / 100;
    int n = 0;
    for (const Plan& p : c.plans)
      if (p.unpaid()) ++n;
    s.residueFee = (s.principal * qMax(0, n - 1) + 50) / 100;
    s.overdue = overdueFees(c);
    return s;
  }
};

SandboxServer::BillsState& SandboxServer::bills() {
  if (!m_bills) m_bills = std::make_shared<BillsState>();
  return *m_bills;
}

const SandboxServer::BillsState& SandboxServer::bills() const { return const_cast<SandboxServer*>(this)->bills(); }

QList<SandboxServer::ContractRef> SandboxServer::repayingContractsOf(const QString& userId) {
  QList<ContractRef> refs;
  for (const auto& c : bills().accounts.value(userId).contracts)
    if (BillsState::isRepaying(c)) refs.append({c.id, c.code, c.buzName, c.dealTime});
  return refs;
}

QString SandboxServer::planStatus(const QString& planId) const {
  for (const auto& a : bills().accounts)
    for (const auto& c : a.contracts)
      for (const auto& p : c.plans)
        if (p.id == planId) return p.status;
  return {};
}

QString SandboxServer::openPaymentOrder(const QString& userId, const QString& contractId, const QStringList& planIds,
                                        bool settle, const QString& cardTail, QString* orderNo) {
  BillsState& b = bills();
  BillsState::Contract* c = b.contract(userId, contractId);
  if (!c) return {};
  BillsState::Order o;
  o.no = QStringLiteral("R%1").arg(b.nextOrder++, 6, 10, QLatin1Char('0'));
  o.userId = userId;
  o.contractId = contractId;
  o.settle = settle;
  if (settle) {
    o.cents = BillsState::settlement(*c).total();
  } else {
    for (const auto& p : c->plans)
      if (planIds.contains(p.id) && p.unpaid()) {
        o.plans.append(p.id);
        o.cents += p.cents + (p.overdueDays > 0 ? p.overdueFeeCents : 0);
      }
  }
  b.orders.insert(o.no, o);
  if (orderNo) *orderNo = o.no;
  const QJsonObject trader{
      {QStringLiteral("order_no"), o.no},
      {QStringLiteral("amount"), moneyText(o.cents)},
      {QStringLiteral("card_tail"), cardTail},
      {QStringLiteral("name_goods"), settle ? QStringLiteral("提前结清") : QStringLiteral("分期还款")},
      {QStringLiteral("user_id"), userId}};
  return QString::fromUtf8(toBody({{QStringLiteral("payObject"), trader}}));
}

// The banks cards are bound with.
QByteArray SandboxServer::answerBankList(const Recorded&) const {
  QJsonArray list;
  for (const auto& bank : bankList())
    list.append(QJsonObject{{QStringLiteral("id"), bank.first}, {QStringLiteral("name"), bank.second}});
  return ok(QStringLiteral("成功"), {{QStringLiteral("banklist"), list}});
}

// The payment provider's notice: a paid order marks its instalments repaid
// (or its contract settled) and binds the new card it was paid with.
QByteArray SandboxServer::answerKitNotice(const Recorded& rec) {
  BillsState& b = bills();
  const auto it = b.orders.find(rec.value(QStringLiteral("order_no")));
  if (it == b.orders.end()) return fail(QStringLiteral("订单不存在"));
  if (rec.value(QStringLiteral("ret_code")) == QLatin1String("0000")) {
    if (BillsState::Contract* c = b.contract(it->userId, it->contractId)) {
      if (it->settle) {
        c->status = QStringLiteral("A4");
        for (auto& p : c->plans)
          if (p.unpaid()) p.status = QStringLiteral("A4");
      } else {
        for (auto& p : c->plans)
          if (it->plans.contains(p.id)) p.status = QStringLiteral("A3");
      }
    }
    if (!it->newCardNumber.isEmpty() && !cardByNumber(it->userId, it->newCardNumber))
      bindCard(it->userId, it->newCardBank, it->newCardNumber, it->newCardMobile);
    b.orders.erase(it);
  }
  return ok(QStringLiteral("成功"));
}

// The contracts in repayment.
QByteArray SandboxServer::answerMeContractBillV1(const Recorded& rec) {
  const Customer* customer = customerByUi(rec);
  if (!customer) return notLoggedIn();
  const QString userId = QString::number(customer->id);
  BillsState::Account& account = bills().accounts[userId];
  QJsonArray rows;
  for (const auto& c : account.contracts) {
    if (!BillsState::isRepaying(c)) continue;
    int paid = 0, days = 0;
    QString next;
    for (const auto& p : c.plans) {
      if (!p.unpaid())
        ++paid;
      else if (next.isEmpty())
        next = p.date;
      if (p.unpaid()) days = qMax(days, p.overdueDays);
    }
    const bool overdue = BillsState::isOverdue(c);
    rows.append(QJsonObject{{QStringLiteral("contract_id"), c.id},
                            {QStringLiteral("contract_code"), c.code},
                            {QStringLiteral("buz_name"), c.buzName},
                            {QStringLiteral("is_overdue"), overdue ? "1" : "0"},
                            {QStringLiteral("overdue_day"), QString::number(days)},
                            {QStringLiteral("overdue_fee"), overdue ? money(BillsState::overdueFees(c)) : QJsonValue()},
                            {QStringLiteral("current_tenor"), QString::number(paid)},
                            {QStringLiteral("tenor"), QString::number(c.plans.size())},
                            {QStringLiteral("repay_date"), next},
                            {QStringLiteral("amount"), money(BillsState::unpaidCents(c))},
                            {QStringLiteral("deal_time"), c.dealTime},
                            {QStringLiteral("prepay_flag"), c.prepayFlag}});
  }
  return ok(QStringLiteral("成功"), {{QStringLiteral("bills"), rows}});
}

// One contract's bill with its instalments.
QByteArray SandboxServer::answerMePlanBillV1(const Recorded& rec) {
  BillsState& b = bills();
  const Customer* customer = customerByUi(rec);
  if (!customer) return notLoggedIn();
  const QString userId = QString::number(customer->id);
  const BillsState::Contract* c = b.contract(userId, rec.value(QStringLiteral("contract_id")));
  if (!c) return fail(QStringLiteral("合同不存在"));
  QJsonArray plans;
  for (const auto& p : c->plans) {
    QJsonObject o{{QStringLiteral("plan_id"), p.id},
                  {QStringLiteral("status"), p.status},
                  {QStringLiteral("current_payment"), money(p.cents)},
                  {QStringLiteral("payment_date"), p.date},
                  {QStringLiteral("is_overdue"), p.unpaid() && p.overdueDays > 0 ? "1" : "0"},
                  {QStringLiteral("overdue"), QString::number(p.overdueDays)}};
    if (p.unpaid() && p.overdueDays > 0) o.insert(QStringLiteral("overdue_fee"), money(p.overdueFeeCents));
    // A repaid instalment can no longer be chosen.
    if (p.status == QLatin1String("A3"))
      o.insert(QStringLiteral("box_able"), QStringLiteral("0"));
    else if (!p.boxAble.isUndefined())
      o.insert(QStringLiteral("box_able"), p.boxAble);
    if (!p.checkRequire.isUndefined()) o.insert(QStringLiteral("check_require"), p.checkRequire);
    plans.append(o);
  }
  QJsonObject bill{{QStringLiteral("amount"), money(c->amountCents)},
                   {QStringLiteral("buz_name"), c->buzName},
                   {QStringLiteral("deal_time"), c->dealTime},
                   {QStringLiteral("contract_code"), c->code},
                   {QStringLiteral("status"), c->status},
                   {QStringLiteral("repay_able"), c->repayAble},
                   {QStringLiteral("repay_flag"), c->repayFlag},
                   {QStringLiteral("repay_desc"), c->repayDesc},
                   {QStringLiteral("direct_to"), c->directTo},
                   {QStringLiteral("repay_day"), c->repayDay},
                   {QStringLiteral("bills"), plans}};
  if (c->status == QLatin1String("A1")) {
    bill.insert(QStringLiteral("book_date"), c->bookDate);
    bill.insert(QStringLiteral("book_amount"), money(c->bookCents));
    bill.insert(QStringLiteral("book_bank_name"), c->bookBank);
    bill.insert(QStringLiteral("book_bank_card_4"), c->bookCard4);
  }
  return ok(QStringLiteral("成功"), {{QStringLiteral("bill"), bill}});
}

// What a repayment would come to: chosen instalments (A0) or the whole
// settlement (A1, A2), with the card it is paid from.
QByteArray SandboxServer::answerRepaymentInto(const Recorded& rec) {
  BillsState& b = bills();
  const Customer* customer = customerByUi(rec);
  if (!customer) return notLoggedIn();
  const QString userId = QString::number(customer->id);
  const BillsState::Contract* c = b.contract(userId, rec.value(QStringLiteral("contract_id")));
  if (!c) return fail(QStringLiteral("合同不存在"));
  const QString method = rec.value(QStringLiteral("repay_method"));
  BillsState::Settlement s = BillsState::settlement(*c);
  qint64 amount = 0, overdue = 0;
  if (method == QLatin1String("A0")) {
    const QStringList ids = rec.value(QStringLiteral("plan_ids")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (ids.isEmpty()) return fail(QStringLiteral("请选择还款期数"));
    for (const QString& id : ids) {
      const BillsState::Plan* found = nullptr;
      for (const auto& p : c->plans)
        if (p.id == id) found = &p;
      if (!found || !found->unpaid()) return fail(QStringLiteral("还款期数有误，请刷新后重试"));
      amount += found->cents;
      if (found->overdueDays > 0) overdue += found->overdueFeeCents;
    }
    amount += overdue;
    s.prepayFee = s.residueFee = 0;
    s.principal -= amount - overdue;
  } else if (method == QLatin1String("A1") || method == QLatin1String("A2")) {
    if (c->status == QLatin1String("A4")) return fail(QStringLiteral("提前结清处理中"));
    static const QRegularExpression date(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    const QString repayDate = rec.value(QStringLiteral("repay_date"));
    if (!repayDate.isNull() && !date.match(repayDate).hasMatch()) return fail(QStringLiteral("预约日期有误"));
    amount = s.total();
    overdue = s.overdue;
  } else {
    return fail(QStringLiteral("还款方式有误"));
  }
  const BankCard* card = debitCardOf(userId, c->id);
  QString next;
  for (const auto& p : c->plans)
    if (p.unpaid() && next.isEmpty()) next = p.date;
  QJsonObject o{{QStringLiteral("pay_on"), c->payOn},
                {QStringLiteral("pay_msg"), c->payMsg},
                {QStringLiteral("amount"), money(amount)},
                {QStringLiteral("idcard_no"), customer->idcard},
                {QStringLiteral("mobile"), customer->mobile},
                {QStringLiteral("card_holder"), customer->realname},
                {QStringLiteral("card_holder_mask"), maskFirst(customer->realname)},
                {QStringLiteral("idcard_no_mask"), maskIdcard(customer->idcard)},
                {QStringLiteral("contract_code"), c->code},
                {QStringLiteral("repay_date"),
                 rec.value(QStringLiteral("repay_date")).isNull() ? next : rec.value(QStringLiteral("repay_date"))},
                {QStringLiteral("sur_balance"), money(qMax<qint64>(0, s.principal))},
                {QStringLiteral("prepay_fee"), money(s.prepayFee)},
                {QStringLiteral("residue_fee"), money(s.residueFee)},
                {QStringLiteral("overdue_amount"), overdue > 0 ? money(overdue) : QJsonValue()}};
  if (card) {
    o.insert(QStringLiteral("bank_name"), card->bankName);
    o.insert(QStringLiteral("card_no_4"), card->number.right(4));
    o.insert(QStringLiteral("card_no"), card->number);
    o.insert(QStringLiteral("id"), card->id);
    o.insert(QStringLiteral("bank_id"), card->id);
  }
  return ok(QStringLiteral("成功"), o);
}

QByteArray SandboxServer::answerRepayment(const Recorded& rec) { return repayOrBook(rec, false); }

QByteArray SandboxServer::answerRepaymentOrder(const Recorded& rec) { return repayOrBook(rec, true); }

// Pays (Repayment) or books a withholding (RepaymentOrder), both behind the
// trade password.
QByteArray SandboxServer::repayOrBook(const Recorded& rec, bool booking) {
  BillsState& b = bills();
  const Customer* customer = customerByUi(rec);
  if (!customer) return notLoggedIn();
  const QString userId = QString::number(customer->id);
  const QString trade = tradePasswordMd5Of(customer->mobile);
  if (trade.isEmpty()) return fail(QStringLiteral("请先设置交易密码"));
  if (rec.value(QStringLiteral("buypassword")) != trade) return fail(QStringLiteral("交易密码错误"), -25);
  BillsState::Contract* c = b.contract(userId, rec.value(QStringLiteral("contract_id")));
  if (!c) return fail(QStringLiteral("合同不存在"));
  // The card paid with: a typed number, a listed card by id, else the contract's.
  QString bankName, tail;
  QString newBank, newNumber, newMobile;  // a typed-in card not yet bound
  const QString typed = rec.value(QStringLiteral("card_no"));
  const QString cardId = rec.value(QStringLiteral("bank_id"));
  const BankCard* card = typed.isEmpty() ? cardById(userId, cardId) : cardByNumber(userId, typed);
  if (!card && !typed.isEmpty()) {
    // A typed-in card (no record id) must be a card number; a listed one is the customer's own.
    if (cardId.isNull() && !luhnOk(typed)) return fail(QStringLiteral("银行卡号有误"));
    bankName = bankNameOf(rec.value(QStringLiteral("bank_code")));
    tail = typed.right(4);
    if (cardId.isNull() && !bankName.isEmpty()) {
      newBank = rec.value(QStringLiteral("bank_code"));
      newNumber = typed;
      newMobile = rec.value(QStringLiteral("mobile"));
    }
  }
  if (!card && tail.isEmpty()) card = debitCardOf(userId, c->id);
  if (card) {
    bankName = card->bankName;
    tail = card->number.right(4);
  }
  if (booking) {
    static const QRegularExpression date(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (!date.match(rec.value(QStringLiteral("repay_date"))).hasMatch()) return fail(QStringLiteral("预约日期有误"));
    if (c->status == QLatin1String("A4")) return fail(QStringLiteral("提前结清处理中"));
    c->status = QStringLiteral("A1");
    c->repayAble = 0;
    c->repayDesc = QStringLiteral("您已预约银行代扣，暂不能在线还款");
    c->bookDate = rec.value(QStringLiteral("repay_date"));
    c->bookCents = BillsState::settlement(*c).total();
    c->bookBank = bankName;
    c->bookCard4 = tail;
    return ok(QStringLiteral("预约成功"));
  }
  if (c->payOn != QJsonValue(true)) return fail(c->payMsg);
  const bool settle = rec.value(QStringLiteral("repay_method")) == QLatin1String("A1");
  const QStringList plans = rec.value(QStringLiteral("plan_ids")).split(QLatin1Char(','), Qt::SkipEmptyParts);
  if (!settle && plans.isEmpty()) return fail(QStringLiteral("请选择还款期数"));
  QString orderNo;
  const QString payObject = openPaymentOrder(userId, c->id, plans, settle, tail, &orderNo);
  if (!newNumber.isEmpty()) {
    // Bound once the provider reports the order paid.
    BillsState::Order& o = b.orders[orderNo];
    o.newCardBank = newBank;
    o.newCardNumber = newNumber;
    o.newCardMobile = newMobile;
  }
  return ok(QStringLiteral("成功"), {{QStringLiteral("payObject"), payObject}, {QStringLiteral("orderNo"), orderNo}});
}

// The outcome the payment kit reported to the app.
QByteArray SandboxServer::answerCallBack(const Recorded& rec) {
  if (!customerByUi(rec)) return notLoggedIn();
  const QString orderNo = rec.value(QStringLiteral("order_no"));
  if (rec.value(QStringLiteral("ret_code")).isEmpty()) return fail(QStringLiteral("缺少支付结果"));
  // The provider's notice may already have settled (and closed) the order.
  if (orderNo.isEmpty()) return fail(QStringLiteral("订单不存在"));
  bills().reported.insert(orderNo, rec.value(QStringLiteral("ret_code")));
  return ok(QStringLiteral("成功"));
}

// Binds a new card.
QByteArray SandboxServer::answerMeBankCardInfoAdd(const Recorded& rec) {
  const Customer* customer = customerByUi(rec);
  if (!customer) return notLoggedIn();
  const QString userId = QString::number(customer->id);
  if (rec.value(QStringLiteral("randcode")) != QLatin1String(kSmsCode)) return fail(QStringLiteral("验证码错误"));
  const QString bank = bankNameOf(rec.value(QStringLiteral("bank_code")));
  if (bank.isEmpty()) return fail(QStringLiteral("请选择开户行"));
  const QString cardNo = rec.value(QStringLiteral("card_no"));
  if (cardNo.size() < 12 || !luhnOk(cardNo)) return fail(QStringLiteral("银行卡号有误"));
  if (cardByNumber(userId, cardNo)) return fail(QStringLiteral("已经绑定过此卡"));
  static const QRegularExpression mobile(QStringLiteral("^1[3-9][0-9]{9}$"));
  if (!mobile.match(rec.value(QStringLiteral("mobile"))).hasMatch()) return fail(QStringLiteral("银行预留手机号有误"));
  const BankCard card =
      bindCard(userId, rec.value(QStringLiteral("bank_code")), cardNo, rec.value(QStringLiteral("mobile")));
  return ok(QStringLiteral("绑卡成功"), {{QStringLiteral("id"), card.id},
                                         {QStringLiteral("bank_id"), card.id},
                                         {QStringLiteral("card_no"), cardNo},
                                         {QStringLiteral("bank_name"), bank},
                                         {QStringLiteral("card_no_4"), cardNo.right(4)},
                                         {QStringLiteral("idcard"), cardNo},
                                         {QStringLiteral("bankid"), card.bankCode},
                                         {QStringLiteral("Pname"), rec.value(QStringLiteral("card_holder"))}});
}

// The older bills screens: this month's instalments (each repaying
// contract's next unpaid one that is not overdue) with the overdue ones.
QByteArray SandboxServer::answerMeMonthBill(const Recorded& rec) {
  const Customer* customer = customerByUi(rec);
  if (!customer) return notLoggedIn();
  const QString userId = QString::number(customer->id);
  BillsState::Account& account = bills().accounts[userId];
  QJsonArray bills, overdue;
  qint64 totalFee = 0;
  int checked = 0;
  bool anyDue = false;
  for (const auto& c : account.contracts) {
    int tenor = 0;
    bool nextTaken = false;
    for (const auto& p : c.plans) {
      ++tenor;
      QJsonObject o{{QStringLiteral("plan_id"), p.id},
                    {QStringLiteral("buz_name"), c.buzName},
                    {QStringLiteral("plan_tenor"), QString::number(tenor)},
                    {QStringLiteral("tenor"), QString::number(c.plans.size())},
                    {QStringLiteral("repay_day"), c.repayDay},
                    {QStringLiteral("current_payment"), money(p.cents)},
                    {QStringLiteral("status"), p.status},
                    {QStringLiteral("payment_date"), p.date}};
      if (p.unpaid() && p.overdueDays > 0) {
        o.insert(QStringLiteral("overdue"), QString::number(p.overdueDays));
        o.insert(QStringLiteral("overdue_fee"), p.overdueFeeCents ? money(p.overdueFeeCents) : QJsonValue());
        o.insert(QStringLiteral("checked"), true);
        overdue.append(o);
        totalFee += p.cents + p.overdueFeeCents;
        ++checked;
      } else if (!nextTaken && p.status != QLatin1String("A3")) {
        bills.append(o);
        nextTaken = true;
        anyDue = anyDue || p.unpaid();
      }
    }
  }
  return ok(
      QStringLiteral("成功"),
      {{QStringLiteral("bill"), QJsonObject{{QStringLiteral("total_fee"), money(totalFee)},
                                            {QStringLiteral("overdue_tenors_repay"), checked},
                                            {QStringLiteral("overdue_tenors"), overdue.size()},
                                            {QStringLiteral("is_payoff"), anyDue || !overdue.isEmpty() ? "0" : "1"},
                                            {QStringLiteral("bills"), bills},
                                            {QStringLiteral("overdue_bills"), overdue}}}});
}

// The older bills screens: the contracts in repayment.
QByteArray SandboxServer::answerMeContractBill(const Recorded& rec) {
  const Customer* customer = customerByUi(rec);
  if (!customer) return notLoggedIn();
  const QString userId = QString::number(customer->id);
  BillsState::Account& account = bills().accounts[userId];
  QJsonArray rows;
  for (const auto& c : account.contracts) {
    if (!BillsState::isRepaying(c)) continue;
    int paid = 0;
    for (const auto& p : c.plans)
      if (!p.unpaid()) ++paid;
    const qint64 monthPay = c.plans.isEmpty() ? 0 : c.plans.first().cents;
    rows.append(QJsonObject{{QStringLiteral("contract_id"), c.id},
                            {QStringLiteral("status"), c.status == QLatin1String("A1") ? "A1" : "A0"},
                            {QStringLiteral("buz_name"), c.buzName},
                            {QStringLiteral("deal_time"), c.dealTime},
                            {QStringLiteral("repay_day"), c.repayDay},
                            {QStringLiteral("month_pay"), money(monthPay)},
                            {QStringLiteral("current_tenor"), paid},
                            {QStringLiteral("tenor"), c.plans.size()},
                            {QStringLiteral("prepay_flag"), c.prepayFlag.toVariant().toString()},
                            {QStringLiteral("prepay_desc"), c.prepayFlag.toVariant().toString() == QLatin1String("0")
                                                                ? QStringLiteral("该合同暂不支持提前还款")
                                                                : QString()}});
  }
  return ok(QStringLiteral("成功"), {{QStringLiteral("bills"), rows}});
}

// The older bills screens: one contract's plan.
QByteArray SandboxServer::answerMePlanBill(const Recorded& rec) {
  BillsState& b = bills();
  const Customer* customer = customerByUi(rec);
  if (!customer) return notLoggedIn();
  const QString userId = QString::number(customer->id);
  const BillsState::Contract* c = b.contract(userId, rec.value(QStringLiteral("contract_id")));
  if (!c) return fail(QStringLiteral("合同不存在"));
  QJsonArray plans;
  int tenor = 0;
  for (const auto& p : c->plans)
    plans.append(QJsonObject{{QStringLiteral("plan_id"), p.id},
                             {QStringLiteral("plan_tenor"), QString::number(++tenor)},
                             {QStringLiteral("current_payment"), money(p.cents)},
                             {QStringLiteral("payment_date"), p.date},
                             {QStringLiteral("status"), p.status},
                             {QStringLiteral("is_overdue"), p.unpaid() && p.overdueDays > 0 ? "1" : "0"}});
  const bool cash = c->buzName.contains(QStringLiteral("现金"));
  return ok(QStringLiteral("成功"),
            {{QStringLiteral("bill"), QJsonObject{{QStringLiteral("contract_id"), c->id},
                                                  {QStringLiteral("direct_to"), c->directTo},
                                                  {QStringLiteral("buz_type"), cash ? "A002" : "A001"},
                                                  {QStringLiteral("amount"), money(c->amountCents)},
                                                  {QStringLiteral("tenor"), c->plans.size()},
                                                  {QStringLiteral("repay_day"), c->repayDay},
                                                  {QStringLiteral("deal_time"), c->dealTime},
                                                  {QStringLiteral("bills"), plans}}}});
}

}  // namespace sandbox
