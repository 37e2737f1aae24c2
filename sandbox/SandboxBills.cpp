// The sandbox's bills, bank cards and payments: the contracts of the
// customers' granted applications (sandbox/SandboxBook.h) with their
// instalments, the bank list, payment orders and the payment provider's
// notice that marks instalments repaid.
//
// Seeded contracts of 13800138000 (user id 10086), in repayment:
//   2025030100123 "HT20250301001" Vurav: overdue; instalments repaid, overdue
//      and required (check_require missing), required ("1"), optional ("0"),
//      one processing; early settlement through the choice panel (direct_to 0).
//   2024111500456 "HT20241115007" Zaq驾贷: not overdue; optional instalments
//      only, one with box_able null and one with check_require null (so
//      required); early settlement goes straight on (direct_to 1).
//   2024062000789 "HT20240620015" Zaq金贷: a withholding is booked (status
//      "A1") on its default card; chosen instalments are refused.
//   2023120800321 "HT20231208003" Vurav: an early settlement is processing
//      (status "A4"); online payment closed (pay_on false).
// and three paid off. 13900139000 repays one contract (and has no card);
// 13700137000 has none. The cards paid with are those of the card store
// (SandboxCards.cpp); a new card paid with is bound when its payment succeeds.
// Repayment opens a payment order the stand-in kit can pay, for instalments
// still to be repaid only (a repaid, processing or booked one is refused, and
// so is a contract with a booked withholding); CallBack records
// the reported outcome; RepaymentOrder books a withholding, whose card becomes
// the contract's default card. Both check the trade password (-25 for a wrong
// one) and refuse a card that is not the customer's.
//
// Money is kept in integer cents and written as JSON numbers.
#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include "sandbox/SandboxAnswers.h"
#include "sandbox/SandboxBook.h"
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

// Why an instalment cannot be paid online; empty when it can.
QString unpayablePlan(const Plan* p) {
  if (!p) return QStringLiteral("还款期数有误，请刷新后重试");
  if (p->status == QLatin1String("A3")) return QStringLiteral("所选账单已还款，请勿重复还款");
  if (p->status == QLatin1String("A4")) return QStringLiteral("所选账单正在处理中，请勿重复还款");
  if (p->status == QLatin1String("A1")) return QStringLiteral("您已预约银行代扣，暂不能在线还款");
  return {};
}

// A withholding date as sent ("2025-06-15"): empty when it can be booked,
// else the refusal's text. A day before today is not booked.
QString withholdingDateRefusal(const QString& text, const QDate& today) {
  static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
  const QDate day = shape.match(text).hasMatch() ? QDate::fromString(text, Qt::ISODate) : QDate();
  if (!day.isValid()) return QStringLiteral("预约日期有误");
  if (day < today) return QStringLiteral("预约日期不能早于今天");
  return {};
}

QString maskFirst(const QString& n) { return n.isEmpty() ? n : QStringLiteral("*") + n.mid(1); }
QString maskIdcard(const QString& id) {
  return id.size() > 10 ? id.left(6) + QString(id.size() - 10, QLatin1Char('*')) + id.right(4) : id;
}

}  // namespace

struct SandboxServer::BillsState {
  struct Order {
    QString no, userId, contractId;
    QStringList plans;
    bool settle = false;
    qint64 cents = 0;
    QString cardId;                                     // the listed card paid with
    QString newCardBank, newCardNumber, newCardMobile;  // a card not yet bound, paid with
  };
  QHash<QString, Order> orders;      // by order number
  QHash<QString, QString> reported;  // the outcome code reported per order (CallBack)
  int nextOrder = 1;
};

SandboxServer::BillsState& SandboxServer::bills() {
  if (!m_bills) m_bills = std::make_shared<BillsState>();
  return *m_bills;
}

QList<ApplicationRecord*> SandboxServer::grantedOf(const QString& userId) {
  QList<ApplicationRecord*> granted;
  for (ApplicationRecord& a : m_applications->byCustomer[userId.toInt()])
    if (a.contract) granted.append(&a);
  return granted;
}

QList<SandboxServer::ContractRef> SandboxServer::repayingContractsOf(const QString& userId) {
  QList<ContractRef> refs;
  for (const ApplicationRecord* a : grantedOf(userId))
    if (a->contract->isRepaying()) refs.append({a->orderId, a->contract->code, productName(a->buzType), a->dealTime});
  return refs;
}

SandboxServer::ContractCall SandboxServer::contractCall(const Recorded& rec) {
  ContractCall call;
  call.customer = customerByUi(rec);
  if (!call.customer) {
    call.refusal = notLoggedIn();
    return call;
  }
  call.userId = QString::number(call.customer->id);
  const QString id = rec.value(QStringLiteral("contract_id"));
  for (ApplicationRecord* a : grantedOf(call.userId))
    if (a->orderId == id) {
      call.application = a;
      call.contract = &*a->contract;
    }
  if (!call.contract) call.refusal = fail(QStringLiteral("合同不存在"));
  return call;
}

// The card a repayment or a booking names: a listed card by its id (with its
// number when one is sent), else a typed-in number, else the contract's
// default card. A card id or number that is not the customer's is refused.
SandboxServer::CardChoice SandboxServer::cardChoice(const Recorded& rec, const QString& userId,
                                                    const QString& contractId) {
  CardChoice choice;
  const QString cardId = rec.value(QStringLiteral("bank_id"));
  const QString typed = rec.value(QStringLiteral("card_no"));
  if (!cardId.isEmpty()) {
    choice.card = cardById(userId, cardId);
    if (!choice.card || (!typed.isEmpty() && choice.card->number != typed))
      choice.refusal = QStringLiteral("银行卡不存在，请重新选择");
    return choice;
  }
  if (!typed.isEmpty()) {
    choice.card = cardByNumber(userId, typed);
    if (choice.card) return choice;
    if (!luhnOk(typed) || bankNameOf(rec.value(QStringLiteral("bank_code"))).isEmpty()) {
      choice.refusal = QStringLiteral("银行卡号有误");
      return choice;
    }
    choice.newBank = rec.value(QStringLiteral("bank_code"));
    choice.newNumber = typed;
    choice.newMobile = rec.value(QStringLiteral("mobile"));
    return choice;
  }
  choice.card = debitCardOf(userId, contractId);
  if (!choice.card) choice.refusal = QStringLiteral("请先绑定银行卡");
  return choice;
}

QString SandboxServer::planStatus(const QString& planId) const {
  for (const auto& list : m_applications->byCustomer)
    for (const ApplicationRecord& a : list)
      if (a.contract)
        if (const Plan* p = a.contract->plan(planId)) return p->status;
  return {};
}

QString SandboxServer::openPaymentOrder(const QString& userId, const QString& contractId, const QStringList& planIds,
                                        bool settle, const QString& cardTail, QString* orderNo) {
  BillsState& b = bills();
  const Contract* c = m_applications->contract(userId.toInt(), contractId);
  if (!c) return {};
  BillsState::Order o;
  o.no = QStringLiteral("R%1").arg(b.nextOrder++, 6, 10, QLatin1Char('0'));
  o.userId = userId;
  o.contractId = contractId;
  o.settle = settle;
  if (settle) {
    o.cents = c->settlement().total();
  } else {
    for (const Plan& p : c->plans)
      if (planIds.contains(p.id) && p.unpaid()) {
        o.plans.append(p.id);
        o.cents += p.cents + (p.overdue() ? p.overdueFeeCents : 0);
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
// (or its contract's settlement processing, as the seeded one is) and binds
// the new card it was paid with. The answer says which order was taken:
// {"result":0,"message":"成功","order_no":<the order>}; an order it does not
// hold (unknown, or already paid) is refused with `result` 1.
QByteArray SandboxServer::answerKitNotice(const Recorded& rec) {
  BillsState& b = bills();
  const QString orderNo = rec.value(QStringLiteral("order_no"));
  const auto it = b.orders.find(orderNo);
  if (it == b.orders.end()) return fail(QStringLiteral("订单不存在"));
  if (rec.value(QStringLiteral("ret_code")) == QLatin1String("0000")) {
    QString cardId = it->cardId;
    if (!it->newCardNumber.isEmpty() && !cardByNumber(it->userId, it->newCardNumber))
      cardId = bindCard(it->userId, it->newCardBank, it->newCardNumber, it->newCardMobile).id;
    if (Contract* c = m_applications->contract(it->userId.toInt(), it->contractId)) {
      if (it->settle) {
        c->settlementProcessing();
      } else {
        for (Plan& p : c->plans)
          if (it->plans.contains(p.id)) {
            p.status = QStringLiteral("A3");
            p.paidMethod = QStringLiteral("在线还款");
            p.paidCardId = cardId;
          }
      }
    }
    b.orders.erase(it);
  }
  return ok(QStringLiteral("成功"), {{QStringLiteral("order_no"), orderNo}});
}

// The contracts in repayment.
QByteArray SandboxServer::answerMeContractBillV1(const Recorded& rec) {
  const Customer* customer = customerByUi(rec);
  if (!customer) return notLoggedIn();
  QJsonArray rows;
  for (const ApplicationRecord* a : grantedOf(QString::number(customer->id))) {
    const Contract& c = *a->contract;
    if (!c.isRepaying()) continue;
    int paid = 0, days = 0;
    QString next;
    for (const Plan& p : c.plans) {
      if (!p.unpaid())
        ++paid;
      else if (next.isEmpty())
        next = p.date;
      if (p.unpaid()) days = qMax(days, p.overdueDays);
    }
    const bool overdue = c.isOverdue();
    rows.append(QJsonObject{{QStringLiteral("contract_id"), a->orderId},
                            {QStringLiteral("contract_code"), c.code},
                            {QStringLiteral("buz_name"), productName(a->buzType)},
                            {QStringLiteral("is_overdue"), overdue ? "1" : "0"},
                            {QStringLiteral("overdue_day"), QString::number(days)},
                            {QStringLiteral("overdue_fee"), overdue ? money(c.overdueFees()) : QJsonValue()},
                            {QStringLiteral("current_tenor"), QString::number(paid)},
                            {QStringLiteral("tenor"), a->tenor},
                            {QStringLiteral("repay_date"), next},
                            {QStringLiteral("amount"), money(c.unpaidCents())},
                            {QStringLiteral("deal_time"), a->dealTime},
                            {QStringLiteral("prepay_flag"), c.prepayFlag}});
  }
  return ok(QStringLiteral("成功"), {{QStringLiteral("bills"), rows}});
}

// One contract's bill with its instalments. Only an instalment still open
// can be chosen: a repaid, booked or processing one has no box.
QByteArray SandboxServer::answerMePlanBillV1(const Recorded& rec) {
  const ContractCall call = contractCall(rec);
  if (!call.contract) return call.refusal;
  const Contract& c = *call.contract;
  QJsonArray plans;
  for (const Plan& p : c.plans) {
    QJsonObject o{{QStringLiteral("plan_id"), p.id},
                  {QStringLiteral("status"), p.status},
                  {QStringLiteral("current_payment"), money(p.cents)},
                  {QStringLiteral("payment_date"), p.date},
                  {QStringLiteral("is_overdue"), p.overdue() ? "1" : "0"},
                  {QStringLiteral("overdue"), QString::number(p.overdueDays)}};
    if (p.overdue()) o.insert(QStringLiteral("overdue_fee"), money(p.overdueFeeCents));
    if (!p.open())
      o.insert(QStringLiteral("box_able"), QStringLiteral("0"));
    else if (!p.boxAble.isUndefined())
      o.insert(QStringLiteral("box_able"), p.boxAble);
    if (!p.checkRequire.isUndefined()) o.insert(QStringLiteral("check_require"), p.checkRequire);
    plans.append(o);
  }
  QJsonObject bill{{QStringLiteral("amount"), money(amountCents(call.application->amount))},
                   {QStringLiteral("buz_name"), productName(call.application->buzType)},
                   {QStringLiteral("deal_time"), call.application->dealTime},
                   {QStringLiteral("contract_code"), c.code},
                   {QStringLiteral("status"), c.status},
                   {QStringLiteral("repay_able"), c.repayAble},
                   {QStringLiteral("repay_flag"), c.repayFlag},
                   {QStringLiteral("repay_desc"), c.repayDesc},
                   {QStringLiteral("direct_to"), c.directTo},
                   {QStringLiteral("repay_day"), call.application->repayDay},
                   {QStringLiteral("bills"), plans}};
  if (c.status == QLatin1String("A1")) {
    const BankCard* card = cardById(call.userId, c.bookCardId);
    bill.insert(QStringLiteral("book_date"), c.bookDate);
    bill.insert(QStringLiteral("book_amount"), money(c.bookCents));
    bill.insert(QStringLiteral("book_bank_name"), card ? card->bankName : QString());
    bill.insert(QStringLiteral("book_bank_card_4"), card ? card->number.right(4) : QString());
  }
  return ok(QStringLiteral("成功"), {{QStringLiteral("bill"), bill}});
}

// What a repayment would come to: chosen instalments (A0) or the whole
// settlement (A1, A2), with the card it is paid from.
QByteArray SandboxServer::answerRepaymentInto(const Recorded& rec) {
  const ContractCall call = contractCall(rec);
  if (!call.contract) return call.refusal;
  const Contract& c = *call.contract;
  const Customer* customer = call.customer;
  const QString method = rec.value(QStringLiteral("repay_method"));
  Settlement s = c.settlement();
  qint64 amount = 0, overdue = 0;
  if (method == QLatin1String("A0")) {
    const QStringList ids = rec.value(QStringLiteral("plan_ids")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (ids.isEmpty()) return fail(QStringLiteral("请选择还款期数"));
    for (const QString& id : ids) {
      const Plan* found = c.plan(id);
      if (!found || !found->open()) return fail(QStringLiteral("还款期数有误，请刷新后重试"));
      amount += found->cents;
      if (found->overdue()) overdue += found->overdueFeeCents;
    }
    amount += overdue;
    s.prepayFee = s.residueFee = 0;
    s.principal -= amount - overdue;
  } else if (method == QLatin1String("A1") || method == QLatin1String("A2")) {
    if (c.status == QLatin1String("A4")) return fail(QStringLiteral("提前结清处理中"));
    // A booked withholding is looked at (A2) but not settled online.
    if (method == QLatin1String("A1") && c.status == QLatin1String("A1")) return fail(c.repayDesc);
    const QString repayDate = rec.value(QStringLiteral("repay_date"));
    if (!repayDate.isNull())
      if (const QString refused = withholdingDateRefusal(repayDate, m_today); !refused.isEmpty()) return fail(refused);
    amount = s.total();
    overdue = s.overdue;
  } else {
    return fail(QStringLiteral("还款方式有误"));
  }
  const BankCard* card = debitCardOf(call.userId, call.application->orderId);
  // The next instalment's date; a withholding is proposed for the next
  // repayment day from today.
  QString next;
  for (const Plan& p : c.plans)
    if (p.unpaid() && next.isEmpty()) next = p.date;
  if (method == QLatin1String("A2"))
    next = nextRepaymentDay(m_today, call.application->repayDay.toInt()).toString(Qt::ISODate);
  QJsonObject o{{QStringLiteral("pay_on"), c.payOn},
                {QStringLiteral("pay_msg"), c.payMsg},
                {QStringLiteral("amount"), money(amount)},
                {QStringLiteral("idcard_no"), customer->idcard},
                {QStringLiteral("mobile"), customer->mobile},
                {QStringLiteral("card_holder"), customer->realname},
                {QStringLiteral("card_holder_mask"), maskFirst(customer->realname)},
                {QStringLiteral("idcard_no_mask"), maskIdcard(customer->idcard)},
                {QStringLiteral("contract_code"), c.code},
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

// Checks the trade password of a repayment or a booking; empty when it is right.
QByteArray SandboxServer::tradePasswordRefusal(const Recorded& rec, const Customer& customer) const {
  if (customer.tradePasswordMd5.isEmpty()) return fail(QStringLiteral("请先设置交易密码"));
  if (rec.value(QStringLiteral("buypassword")) != customer.tradePasswordMd5)
    return fail(QStringLiteral("交易密码错误"), -25);
  return {};
}

// Pays chosen instalments or the whole settlement: a payment order for the
// stand-in kit, behind the trade password.
QByteArray SandboxServer::answerRepayment(const Recorded& rec) {
  const ContractCall call = contractCall(rec);
  if (!call.customer) return call.refusal;
  if (const QByteArray refused = tradePasswordRefusal(rec, *call.customer); !refused.isEmpty()) return refused;
  if (!call.contract) return call.refusal;
  const Contract& c = *call.contract;
  const CardChoice choice = cardChoice(rec, call.userId, call.application->orderId);
  if (!choice.refusal.isEmpty()) return fail(choice.refusal);
  if (c.payOn != QJsonValue(true)) return fail(c.payMsg);
  if (c.status == QLatin1String("A1")) return fail(c.repayDesc);
  const bool settle = rec.value(QStringLiteral("repay_method")) == QLatin1String("A1");
  const QStringList plans = rec.value(QStringLiteral("plan_ids")).split(QLatin1Char(','), Qt::SkipEmptyParts);
  if (!settle && plans.isEmpty()) return fail(QStringLiteral("请选择还款期数"));
  if (settle && !c.isRepaying()) return fail(QStringLiteral("该合同已结清"));
  // Only an instalment still to be repaid is paid: never one twice.
  for (const QString& id : settle ? QStringList() : plans)
    if (const QString refused = unpayablePlan(c.plan(id)); !refused.isEmpty()) return fail(refused);
  const QString tail = choice.card ? choice.card->number.right(4) : choice.newNumber.right(4);
  QString orderNo;
  const QString payObject = openPaymentOrder(call.userId, call.application->orderId, plans, settle, tail, &orderNo);
  // A new card is bound once the provider reports the order paid.
  BillsState::Order& o = bills().orders[orderNo];
  o.cardId = choice.card ? choice.card->id : QString();
  o.newCardBank = choice.newBank;
  o.newCardNumber = choice.newNumber;
  o.newCardMobile = choice.newMobile;
  return ok(QStringLiteral("成功"), {{QStringLiteral("payObject"), payObject}, {QStringLiteral("orderNo"), orderNo}});
}

// Books a bank withholding of the whole settlement for a date, behind the
// trade password, on a card of the customer's, which becomes the contract's
// default card.
QByteArray SandboxServer::answerRepaymentOrder(const Recorded& rec) {
  const ContractCall call = contractCall(rec);
  if (!call.customer) return call.refusal;
  if (const QByteArray refused = tradePasswordRefusal(rec, *call.customer); !refused.isEmpty()) return refused;
  if (!call.contract) return call.refusal;
  Contract& c = *call.contract;
  const CardChoice choice = cardChoice(rec, call.userId, call.application->orderId);
  if (!choice.refusal.isEmpty()) return fail(choice.refusal);
  if (!choice.card) return fail(QStringLiteral("请先绑定该银行卡"));
  if (const QString refused = withholdingDateRefusal(rec.value(QStringLiteral("repay_date")), m_today);
      !refused.isEmpty())
    return fail(refused);
  if (c.status == QLatin1String("A4")) return fail(QStringLiteral("提前结清处理中"));
  if (c.status == QLatin1String("A1")) return fail(QStringLiteral("该合同已预约银行代扣"));
  c.bookWithholding(rec.value(QStringLiteral("repay_date")), choice.card->id);
  setDebitCard(call.userId, call.application->orderId, choice.card->id);
  return ok(QStringLiteral("预约成功"));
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
  QJsonArray bills, overdue;
  qint64 totalFee = 0;
  int checked = 0;
  bool anyDue = false;
  for (const ApplicationRecord* a : grantedOf(QString::number(customer->id))) {
    const Contract& c = *a->contract;
    int tenor = 0;
    bool nextTaken = false;
    for (const Plan& p : c.plans) {
      ++tenor;
      QJsonObject o{{QStringLiteral("plan_id"), p.id},
                    {QStringLiteral("buz_name"), productName(a->buzType)},
                    {QStringLiteral("plan_tenor"), QString::number(tenor)},
                    {QStringLiteral("tenor"), a->tenor},
                    {QStringLiteral("repay_day"), a->repayDay},
                    {QStringLiteral("current_payment"), money(p.cents)},
                    {QStringLiteral("status"), p.status},
                    {QStringLiteral("payment_date"), p.date}};
      if (p.overdue()) {
        o.insert(QStringLiteral("overdue"), QString::number(p.overdueDays));
        o.insert(QStringLiteral("overdue_fee"), p.overdueFeeCents ? money(p.overdueFeeCents) : QJsonValue());
        o.insert(QStringLiteral("checked"), true);
        overdue.append(o);
        totalFee += p.cents + p.overdueFeeCents;
        ++checked;
      } else if (!nextTaken && p.unpaid()) {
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
  QJsonArray rows;
  for (const ApplicationRecord* a : grantedOf(QString::number(customer->id))) {
    const Contract& c = *a->contract;
    if (!c.isRepaying()) continue;
    int paid = 0;
    for (const Plan& p : c.plans)
      if (!p.unpaid()) ++paid;
    const QString prepay = c.prepayFlag.toVariant().toString();
    rows.append(QJsonObject{{QStringLiteral("contract_id"), a->orderId},
                            {QStringLiteral("status"), c.status == QLatin1String("A1") ? "A1" : "A0"},
                            {QStringLiteral("buz_name"), productName(a->buzType)},
                            {QStringLiteral("deal_time"), a->dealTime},
                            {QStringLiteral("repay_day"), a->repayDay},
                            {QStringLiteral("month_pay"), money(amountCents(a->monthPay))},
                            {QStringLiteral("current_tenor"), paid},
                            {QStringLiteral("tenor"), a->tenor.toInt()},
                            {QStringLiteral("prepay_flag"), prepay},
                            {QStringLiteral("prepay_desc"),
                             prepay == QLatin1String("0") ? QStringLiteral("该合同暂不支持提前还款") : QString()}});
  }
  return ok(QStringLiteral("成功"), {{QStringLiteral("bills"), rows}});
}

// The older bills screens: one contract's plan. The cash loan is "A002" there.
QByteArray SandboxServer::answerMePlanBill(const Recorded& rec) {
  const ContractCall call = contractCall(rec);
  if (!call.contract) return call.refusal;
  const ApplicationRecord& a = *call.application;
  QJsonArray plans;
  int tenor = 0;
  for (const Plan& p : call.contract->plans)
    plans.append(QJsonObject{{QStringLiteral("plan_id"), p.id},
                             {QStringLiteral("plan_tenor"), QString::number(++tenor)},
                             {QStringLiteral("current_payment"), money(p.cents)},
                             {QStringLiteral("payment_date"), p.date},
                             {QStringLiteral("status"), p.status},
                             {QStringLiteral("is_overdue"), p.overdue() ? "1" : "0"}});
  const QString buzType = a.buzType == QLatin1String("B001") ? QStringLiteral("A002") : a.buzType;
  return ok(QStringLiteral("成功"),
            {{QStringLiteral("bill"), QJsonObject{{QStringLiteral("contract_id"), a.orderId},
                                                  {QStringLiteral("direct_to"), call.contract->directTo},
                                                  {QStringLiteral("buz_type"), buzType},
                                                  {QStringLiteral("amount"), money(amountCents(a.amount))},
                                                  {QStringLiteral("tenor"), a.tenor.toInt()},
                                                  {QStringLiteral("repay_day"), a.repayDay},
                                                  {QStringLiteral("deal_time"), a.dealTime},
                                                  {QStringLiteral("bills"), plans}}}});
}

}  // namespace sandbox
