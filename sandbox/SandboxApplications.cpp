// The sandbox's loan applications: what `MeApply` lists page by page, the
// instalments `MeApplyDetail` shows and the cancellation of a booking. A
// customer's applications are the bookings made with `ZaqEOrder` /
// `ZaqChOrder` (newest first) followed by the seeded history, whose granted
// applications carry the contracts the bills interfaces answer
// (sandbox/SandboxBook.h).
#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "sandbox/SandboxBook.h"
#include "sandbox/SandboxCustomers.h"
#include "sandbox/SandboxLoans.h"
#include "sandbox/SandboxServer.h"

namespace sandbox {

// ---- the book ----

qint64 Contract::unpaidCents() const {
  qint64 s = 0;
  for (const Plan& p : plans)
    if (p.unpaid()) s += p.cents;
  return s;
}

qint64 Contract::overdueFees() const {
  qint64 s = 0;
  for (const Plan& p : plans)
    if (p.overdue()) s += p.overdueFeeCents;
  return s;
}

bool Contract::isOverdue() const {
  for (const Plan& p : plans)
    if (p.overdue()) return true;
  return false;
}

bool Contract::isRepaying() const {
  for (const Plan& p : plans)
    if (p.unpaid()) return true;
  return false;
}

Settlement Contract::settlement() const {
  Settlement s;
  s.principal = unpaidCents();
  s.prepayFee = (s.principal * 2 + 50) / 100;
  int n = 0;
  for (const Plan& p : plans)
    if (p.unpaid()) ++n;
  s.residueFee = (s.principal * qMax(0, n - 1) + 50) / 100;
  s.overdue = overdueFees();
  return s;
}

const Plan* Contract::plan(const QString& planId) const {
  for (const Plan& p : plans)
    if (p.id == planId) return &p;
  return nullptr;
}

void Contract::bookWithholding(const QString& date, const QString& cardId) {
  bookCents = settlement().total();
  status = QStringLiteral("A1");
  repayAble = 0;
  repayDesc = QStringLiteral("您已预约银行代扣，暂不能在线还款");
  bookDate = date;
  bookCardId = cardId;
  for (Plan& p : plans)
    if (p.open()) p.status = QStringLiteral("A1");
}

void Contract::settlementProcessing() {
  status = QStringLiteral("A4");
  prepayFlag = 0;
  repayFlag = 0;
  payOn = false;
  payMsg = QStringLiteral("提前结清处理中，暂不能在线还款");
  for (Plan& p : plans)
    if (p.unpaid()) p.status = QStringLiteral("A4");
}

QString ApplicationRecord::currentStatus() const {
  if (!contract) return status;
  return contract->isRepaying() ? QStringLiteral("A5") : QStringLiteral("A6");
}

ApplicationRecord* ApplicationBook::find(int customer, const QString& orderId) {
  for (ApplicationRecord& a : byCustomer[customer])
    if (a.orderId == orderId) return &a;
  return nullptr;
}

const ApplicationRecord* ApplicationBook::find(const QString& orderId) const {
  for (const auto& list : byCustomer)
    for (const ApplicationRecord& a : list)
      if (a.orderId == orderId) return &a;
  return nullptr;
}

Contract* ApplicationBook::contract(int customer, const QString& contractId) {
  ApplicationRecord* a = contractId.isEmpty() ? nullptr : find(customer, contractId);
  return a && a->contract ? &*a->contract : nullptr;
}

QString productName(const QString& buzType) {
  if (buzType == QLatin1String("A001")) return QStringLiteral("Vurav");
  if (buzType == QLatin1String("E001")) return QStringLiteral("Zaq驾贷");
  return QStringLiteral("Zaq金贷");
}

qint64 amountCents(const QString& amount) {
  const QStringList parts = amount.split(QLatin1Char('.'));
  bool ok = parts.size() <= 2;
  const qint64 whole = ok ? parts.value(0).toLongLong(&ok) : 0;
  if (!ok) return 0;
  const QString fraction = (parts.value(1) + QStringLiteral("00")).left(2);
  return whole * 100 + fraction.toInt();
}

namespace {

// The day `day` of the month `months` away from the month of `from` (the
// month's last day when it is shorter).
QDate dayOfMonth(const QDate& from, int months, int day) {
  const QDate first = QDate(from.year(), from.month(), 1).addMonths(months);
  return QDate(first.year(), first.month(), qMin(day, first.daysInMonth()));
}

}  // namespace

QDate nextRepaymentDay(const QDate& today, int repayDay) {
  const QDate thisMonth = dayOfMonth(today, 0, repayDay);
  return thisMonth >= today ? thisMonth : dayOfMonth(today, 1, repayDay);
}

namespace {

QByteArray body(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

QByteArray okWith(QJsonObject o) {
  o.insert(QStringLiteral("result"), 0);
  if (!o.contains(QStringLiteral("message"))) o.insert(QStringLiteral("message"), QStringLiteral("成功"));
  return body(o);
}

QByteArray refusal(const QString& message, int result = SandboxServer::kResultFailed) {
  return body({{QStringLiteral("result"), result}, {QStringLiteral("message"), message}});
}

QJsonValue textOrNull(const QString& s) { return s.isEmpty() ? QJsonValue() : QJsonValue(s); }

QString moneyText(qint64 cents) {
  return QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
}

QJsonObject recordOf(const ApplicationRecord& a) {
  return {{QStringLiteral("order_id"), a.orderId},
          {QStringLiteral("status"), a.currentStatus()},
          {QStringLiteral("buz_type"), a.buzType},
          {QStringLiteral("buz_name"), productName(a.buzType)},
          {QStringLiteral("tenor"), textOrNull(a.tenor)},
          {QStringLiteral("deal_time"), textOrNull(a.dealTime)},
          {QStringLiteral("amount"), textOrNull(a.amount)},
          {QStringLiteral("repay_day"), textOrNull(a.repayDay)},
          {QStringLiteral("month_pay"), textOrNull(a.monthPay)},
          {QStringLiteral("area_name"), a.areaName},
          {QStringLiteral("order_time"), a.orderTime},
          {QStringLiteral("account_status"), textOrNull(a.accountStatus)},
          {QStringLiteral("pre_termination_date"), textOrNull(a.preTermination)},
          {QStringLiteral("sale_name"), textOrNull(a.saleName)},
          {QStringLiteral("sale_mobile"), textOrNull(a.saleMobile)}};
}

// The filter codes of the list: "A0" all, "A7" everything not repaying,
// refused or paid off; any other code that one status.
bool matches(const QString& filter, const QString& status) {
  if (filter.isEmpty() || filter == QLatin1String("A0")) return true;
  if (filter == QLatin1String("A7"))
    return status != QLatin1String("A4") && status != QLatin1String("A5") && status != QLatin1String("A6");
  return status == filter;
}

// A booking of the store-booking screen as an application record.
ApplicationRecord fromBooking(const loans::Booking& b) {
  ApplicationRecord a;
  a.orderId = b.orderId;
  a.status = b.status;
  a.buzType = b.buzType;
  a.areaName = b.areaName.startsWith(b.cityName) ? b.areaName : b.cityName + b.areaName;
  a.orderTime = b.orderTime;
  a.amount = b.amount;
  a.tenor = b.tenor;
  return a;
}

// The contract date (on `dealDay`) of a contract whose first `due`
// instalments fell due before today and whose next one falls due on the
// next repayment day.
QDate dealFor(const QDate& today, int repayDay, int due, int dealDay) {
  return dayOfMonth(nextRepaymentDay(today, repayDay), -(due + 1), dealDay);
}

// A granted application: its contract's instalments fall due monthly on the
// repayment day from the month after the deal, each of the monthly
// instalment, all to be repaid; the first `repaid` of them repaid by
// withholding.
ApplicationRecord granted(const char* id, const char* code, const char* buzType, const char* amount, int tenor,
                          const char* monthPay, int repayDay, const QDate& deal, const QDate& order, const char* area,
                          const char* planPrefix, int repaid) {
  ApplicationRecord a;
  a.orderId = QString::fromLatin1(id);
  a.buzType = QString::fromLatin1(buzType);
  a.amount = QString::fromLatin1(amount);
  a.tenor = QString::number(tenor);
  a.monthPay = QString::fromLatin1(monthPay);
  a.repayDay = QString::number(repayDay);
  a.dealTime = deal.toString(Qt::ISODate);
  a.orderTime = order.toString(Qt::ISODate);
  a.areaName = QString::fromUtf8(area);
  a.accountStatus = QStringLiteral("1");
  Contract c;
  c.code = QString::fromLatin1(code);
  for (int i = 0; i < tenor; ++i) {
    Plan p;
    p.id = QStringLiteral("%1%2").arg(QString::fromLatin1(planPrefix)).arg(i + 1, 2, 10, QLatin1Char('0'));
    p.status = QStringLiteral("A0");
    p.cents = amountCents(a.monthPay);
    p.date = dayOfMonth(deal, i + 1, repayDay).toString(Qt::ISODate);
    if (i < repaid) {
      p.status = QStringLiteral("A3");
      p.paidMethod = QStringLiteral("代扣");
    }
    c.plans.append(p);
  }
  a.contract = c;
  return a;
}

// A paid-off application settled before its end.
ApplicationRecord settledEarly(ApplicationRecord a, const QDate& date) {
  a.accountStatus = QStringLiteral("3");
  a.preTermination = date.toString(Qt::ISODate);
  return a;
}

}  // namespace

QList<ApplicationRecord> SandboxServer::applicationsOf(int customerId) const {
  QList<ApplicationRecord> all;
  for (const loans::Booking& b : loans::bookings(*this, QString::number(customerId))) all.prepend(fromBooking(b));
  all += m_applications->byCustomer.value(customerId);
  return all;
}

// Every seeded date is told from today, so that each story holds on any day:
// the overdue instalment fell due before today, the next ones fall due from
// the next repayment day, a booked withholding and the bookings still to
// visit lie ahead, everything else lies behind.
void SandboxServer::seedApplications() {
  m_applications = std::make_shared<ApplicationBook>();
  ApplicationBook& book = *m_applications;
  using App = ApplicationRecord;
  const QDate today = m_today;
  // Zhang: every status of every product (three pages): the granted ones
  // (four repaying, three paid off), then the others.
  QList<App> zhang;
  // An e-loan, overdue: an overdue required instalment (check_require
  // missing), a required one ("1") due on the next repayment day, optional
  // ones and one whose payment is processing; early settlement offered
  // through the choice panel.
  {
    const QDate deal = dealFor(today, 15, 2, 1);
    App a = granted("2025030100123", "HT20250301001", "A001", "5999.00", 6, "1052.35", 15, deal, deal.addDays(-3),
                    "北京市朝阳区", "P10", 1);
    Contract& c = *a.contract;
    c.plans[1].overdueDays = int(QDate::fromString(c.plans[1].date, Qt::ISODate).daysTo(today));
    c.plans[1].overdueFeeCents = 3650;
    c.plans[1].checkRequire = QJsonValue::Undefined;
    c.plans[2].status = QStringLiteral("A2");
    c.plans[2].checkRequire = QStringLiteral("1");
    c.plans[5].status = QStringLiteral("A4");
    c.plans[5].cents -= 1;  // the last instalment takes the rounding
    zhang << a;
  }
  // A driving-school loan: instalments that can be chosen one by one, one
  // with a null box flag (a box all the same) and one with a null
  // check_require (so required); early settlement goes straight on.
  {
    const QDate deal = dealFor(today, 20, 2, 15);
    App a = granted("2024111500456", "HT20241115007", "E001", "4800.00", 6, "800.00", 20, deal, deal.addDays(-3),
                    "北京市海淀区", "P20", 2);
    Contract& c = *a.contract;
    c.directTo = 1;
    c.plans[3].boxAble = QJsonValue::Null;
    c.plans[5].checkRequire = QJsonValue::Null;
    c.plans[4].cents += 1;  // 800.01
    zhang << a;
  }
  // A paid-off e-loan, settled before its end.
  {
    const QDate deal = dayOfMonth(today, -9, 8);
    zhang << settledEarly(granted("2024080500342", "HT20240808012", "A001", "3599.50", 6, "647.91", 8, deal,
                                  deal.addDays(-3), "北京市朝阳区", "P73", 6),
                          dayOfMonth(today, -5, 20));
  }
  // A cash loan with a withholding booked on its default card, for its
  // next repayment day, of what is left.
  {
    const QDate deal = dealFor(today, 10, 9, 20);
    App a = granted("2024062000789", "HT20240620015", "B001", "10000.00", 12, "900.00", 10, deal, deal.addDays(-3),
                    "上海市徐汇区", "P30", 9);
    a.contract->bookWithholding(nextRepaymentDay(today, 10).toString(Qt::ISODate), QStringLiteral("3002"));
    zhang << a;
  }
  // A paid-off cash loan, settled before its end.
  {
    const QDate deal = dayOfMonth(today, -14, 15);
    zhang << settledEarly(granted("2024031200217", "HT20240315021", "B001", "10000.00", 12, "900.00", 15, deal,
                                  deal.addDays(-3), "上海市徐汇区", "P71", 12),
                          dayOfMonth(today, -6, 20));
  }
  // An e-loan whose early settlement was paid and is being processed.
  {
    const QDate deal = dealFor(today, 8, 2, 8);
    App a = granted("2023120800321", "HT20231208003", "A001", "3599.00", 6, "647.82", 8, deal, deal.addDays(-3),
                    "北京市海淀区", "P40", 2);
    a.contract->settlementProcessing();
    zhang << a;
  }
  // A paid-off driving-school loan, repaid to its last instalment.
  {
    const QDate deal = dayOfMonth(today, -27, 10);
    zhang << granted("2023020800158", "HT20230210005", "E001", "4800.00", 12, "432.00", 10, deal, deal.addDays(-2),
                     "北京市海淀区", "P72", 12);
  }
  // The other statuses of every product, a week apart: the bookings ("A1")
  // still to visit, the cancelled ones about today, the others behind.
  const QString products[] = {QStringLiteral("A001"), QStringLiteral("E001"), QStringLiteral("B001")};
  const QString statuses[] = {QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3"), QStringLiteral("A4")};
  const QString areas[] = {QStringLiteral("北京市朝阳区"), QStringLiteral("北京市海淀区"),
                           QStringLiteral("上海市徐汇区")};
  QList<App> others;
  int k = 0;
  for (const QString& status : statuses) {
    for (const QString& product : products) {
      App a;
      a.orderId = book.newOrderId();
      a.status = status;
      a.buzType = product;
      a.areaName = areas[k % 3];
      a.orderTime = today.addDays(20 - 7 * k).toString(Qt::ISODate);
      a.amount = product == QLatin1String("B001")   ? QStringLiteral("10000.00")
                 : product == QLatin1String("E001") ? QStringLiteral("4800.00")
                                                    : QStringLiteral("3599.50");
      a.tenor = product == QLatin1String("A001") ? QStringLiteral("6") : QStringLiteral("12");
      if (status == QLatin1String("A3") || status == QLatin1String("A1")) {
        a.saleName = k % 2 ? QStringLiteral("刘洋") : QStringLiteral("陈静");
        a.saleMobile = k % 2 ? QStringLiteral("13611112222") : QStringLiteral("400-820-1234");
      }
      others.prepend(a);
      ++k;
    }
  }
  book.byCustomer.insert(kZhangId, zhang + others);
  // Li: one contract being repaid and one booking; the other filters are empty.
  const QDate liDeal = dealFor(today, 12, 1, 12);
  App repaying = granted("2026020800552", "HT20260212009", "B001", "6000.00", 6, "1080.00", 12, liDeal,
                         liDeal.addDays(-4), "上海市浦东新区", "P50", 1);
  App booked;
  booked.orderId = book.newOrderId();
  booked.status = QStringLiteral("A1");
  booked.buzType = QStringLiteral("A001");
  booked.areaName = QStringLiteral("上海市徐汇区");
  booked.orderTime = today.addDays(5).toString(Qt::ISODate);
  book.byCustomer.insert(kLiId, {booked, repaying});
  // Wang has no application at all.
}

QString SandboxServer::applicationStatus(const QString& orderId) const {
  for (const loans::Booking& b : loans::bookings(*this))
    if (b.orderId == orderId) return b.status;
  const auto* a = m_applications->find(orderId);
  return a ? a->currentStatus() : QString();
}

QStringList SandboxServer::cancelReasonOf(const QString& orderId) const {
  if (m_applications->bookingCancelReasons.contains(orderId))
    return m_applications->bookingCancelReasons.value(orderId);
  const auto* a = m_applications->find(orderId);
  return a ? QStringList{a->cancelReason, a->extraReason} : QStringList();
}

QStringList SandboxServer::applicationIds(const QString& mobile) const {
  QStringList ids;
  if (const Customer* c = customerByMobile(mobile))
    for (const auto& a : applicationsOf(c->id)) ids << a.orderId;
  return ids;
}

QByteArray SandboxServer::answerMeApply(const Recorded& rec) const {
  const Customer* c = customerByUi(rec);
  if (!c) return refusal(QStringLiteral("登录已失效，请重新登录"), kResultNotLoggedIn);
  const QString filter = rec.value(QStringLiteral("status"));
  QList<QJsonObject> all;
  for (const auto& a : applicationsOf(c->id))
    if (matches(filter, a.currentStatus())) all << recordOf(a);
  const int pages = int((all.size() + kApplicationPageSize - 1) / kApplicationPageSize);
  const int page = qMax(1, rec.has(QStringLiteral("page")) ? rec.value(QStringLiteral("page")).toInt() : 1);
  QJsonArray items;
  for (int i = (page - 1) * kApplicationPageSize; i < qMin(int(all.size()), page * kApplicationPageSize); ++i)
    items.append(all[i]);
  return okWith({{QStringLiteral("totalPages"), pages},
                 {QStringLiteral("lastPage"), page >= pages ? 1 : 0},
                 {QStringLiteral("items"), items}});
}

// An application as it stands: its status, and for a granted one the
// instalments of its contract, as the bills show them. Asked with a status,
// the application must have that status and a contract.
QByteArray SandboxServer::answerMeApplyDetail(const Recorded& rec) {
  const Customer* c = customerByUi(rec);
  if (!c) return refusal(QStringLiteral("登录已失效，请重新登录"), kResultNotLoggedIn);
  const QString orderId = rec.value(QStringLiteral("order_id"));
  std::optional<ApplicationRecord> found;  // the booking screen's bookings too
  for (const auto& each : applicationsOf(c->id))
    if (each.orderId == orderId) found = each;
  if (!found) return refusal(QStringLiteral("申请不存在"));
  const ApplicationRecord* a = &*found;
  const QString status = rec.value(QStringLiteral("status"));
  if (!status.isNull() && status != a->currentStatus()) return refusal(QStringLiteral("申请状态已变更，请刷新"));
  if (!a->contract) {
    if (!status.isNull()) return refusal(QStringLiteral("该申请暂无还款计划"));
    return okWith({{QStringLiteral("apply"), QJsonObject{{QStringLiteral("status"), a->currentStatus()},
                                                         {QStringLiteral("plans"), QJsonArray()}}}});
  }
  const QString userId = QString::number(c->id);
  QJsonArray plans;
  int tenor = 0;
  for (const Plan& p : a->contract->plans) {
    QJsonObject o{{QStringLiteral("plan_tenor"), ++tenor},
                  {QStringLiteral("curr_payment"), moneyText(p.cents)},
                  {QStringLiteral("payment_date"), p.date},
                  {QStringLiteral("status"), p.status},
                  {QStringLiteral("is_overdue"), p.overdue() ? "1" : "0"}};
    if (!p.unpaid()) {
      const BankCard* card = p.paidCardId.isEmpty() ? debitCardOf(userId, a->orderId) : cardById(userId, p.paidCardId);
      o.insert(QStringLiteral("act_payment"), moneyText(p.cents));
      o.insert(QStringLiteral("act_method"), p.paidMethod);
      o.insert(QStringLiteral("act_bank_name"), card ? QJsonValue(card->bankName) : QJsonValue());
      o.insert(QStringLiteral("act_bank_card_4"), card ? QJsonValue(card->number.right(4)) : QJsonValue());
      o.insert(QStringLiteral("act_date"), p.date);
    }
    plans.append(o);
  }
  return okWith({{QStringLiteral("apply"), QJsonObject{{QStringLiteral("status"), a->currentStatus()},
                                                       {QStringLiteral("plans"), plans},
                                                       {QStringLiteral("repay_day"), a->repayDay},
                                                       {QStringLiteral("deal_time"), a->dealTime}}}});
}

QByteArray SandboxServer::answerMeApplyCancel(const Recorded& rec) {
  Customer* c = customerByUi(rec);
  if (!c) return refusal(QStringLiteral("登录已失效，请重新登录"), kResultNotLoggedIn);
  const QString orderId = rec.value(QStringLiteral("order_id"));
  QString status;
  for (const auto& a : applicationsOf(c->id))
    if (a.orderId == orderId) status = a.currentStatus();
  if (status.isEmpty()) return refusal(QStringLiteral("申请不存在"));
  if (rec.value(QStringLiteral("status")) != QLatin1String("A1") || status != QLatin1String("A1"))
    return refusal(QStringLiteral("该申请已无法取消"));
  if (rec.value(QStringLiteral("cancel_reason")).trimmed().isEmpty()) return refusal(QStringLiteral("请选择取消原因"));
  const QStringList reasons{rec.value(QStringLiteral("cancel_reason")), rec.value(QStringLiteral("extra_reason"))};
  if (loans::setBookingStatus(*this, orderId, QStringLiteral("A2"))) {
    m_applications->bookingCancelReasons.insert(orderId, reasons);
  } else if (auto* a = m_applications->find(c->id, orderId)) {
    a->status = QStringLiteral("A2");
    a->cancelReason = reasons.value(0);
    a->extraReason = reasons.value(1);
  }
  return okWith({{QStringLiteral("message"), QStringLiteral("取消成功")}});
}

}  // namespace sandbox
