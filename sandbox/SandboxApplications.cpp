// The sandbox's loan applications: what `MeApply` lists page by page, the
// instalments `MeApplyDetail` shows and the cancellation of a booking. A
// customer's applications are the bookings made with `ZaqEOrder` /
// `ZaqChOrder` (newest first) followed by the seeded history.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "sandbox/SandboxCustomers.h"
#include "sandbox/SandboxLoans.h"
#include "sandbox/SandboxServer.h"

namespace sandbox {

struct ApplicationRecord {
  QString orderId, status, buzType, tenor, dealTime, amount, repayDay, monthPay, areaName, orderTime, accountStatus,
      preTermination, saleName, saleMobile;
  QString cancelReason, extraReason;
};

struct ApplicationBook {
  using Application = ApplicationRecord;
  QMap<int, QList<Application>> byCustomer;         // customer id -> newest first (the seeded history)
  QMap<QString, QStringList> bookingCancelReasons;  // booking order id -> (reason, extra)
  int nextOrder = 1;

  QString newOrderId() { return QStringLiteral("ZA2026%1").arg(nextOrder++, 6, 10, QLatin1Char('0')); }
  Application* find(int customer, const QString& orderId) {
    for (Application& a : byCustomer[customer])
      if (a.orderId == orderId) return &a;
    return nullptr;
  }
  const Application* find(const QString& orderId) const {
    for (const auto& list : byCustomer)
      for (const Application& a : list)
        if (a.orderId == orderId) return &a;
    return nullptr;
  }
};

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

QString productName(const QString& buzType) {
  if (buzType == QLatin1String("A001")) return QStringLiteral("Vurav");
  if (buzType == QLatin1String("E001")) return QStringLiteral("Zaq驾贷");
  return QStringLiteral("Zaq金贷");
}

QJsonValue textOrNull(const QString& s) { return s.isEmpty() ? QJsonValue() : QJsonValue(s); }

QJsonObject recordOf(const ApplicationBook::Application& a) {
  return {{QStringLiteral("order_id"), a.orderId},
          {QStringLiteral("status"), a.status},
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

// Instalments of a contract: paid-off ones "A3"; a repaying one walks
// through every instalment status once, overdue flags included.
QJsonArray plansOf(const ApplicationBook::Application& a) {
  const int n = qMax(1, a.tenor.toInt());
  const QDate first = QDate::fromString(a.dealTime, Qt::ISODate).addMonths(1);
  const int day = a.repayDay.toInt() > 0 ? a.repayDay.toInt() : 15;
  struct Step {
    const char* status;
    const char* overdue;
  };
  static const Step repaying[] = {{"A3", "0"}, {"A3", "0"}, {"A0", "1"}, {"A2", "1"},
                                  {"A1", "1"}, {"A4", "0"}, {"A2", "0"}};
  QJsonArray plans;
  for (int i = 0; i < n; ++i) {
    const bool paidOff = a.status == QLatin1String("A6");
    const Step s = paidOff ? Step{"A3", "0"} : (i < int(std::size(repaying)) ? repaying[i] : Step{"A0", "0"});
    const QDate due = first.isValid() ? first.addMonths(i) : QDate(2026, 1, 1).addMonths(i);
    QJsonObject p{{QStringLiteral("plan_tenor"), i + 1},
                  {QStringLiteral("curr_payment"), a.monthPay.isEmpty() ? QStringLiteral("0.00") : a.monthPay},
                  {QStringLiteral("payment_date"),
                   QDate(due.year(), due.month(), qMin(day, due.daysInMonth())).toString(Qt::ISODate)},
                  {QStringLiteral("status"), QString::fromLatin1(s.status)},
                  {QStringLiteral("is_overdue"), QString::fromLatin1(s.overdue)}};
    if (QLatin1String(s.status) == QLatin1String("A3")) {
      p.insert(QStringLiteral("act_payment"), p.value(QStringLiteral("curr_payment")));
      p.insert(QStringLiteral("act_method"), QStringLiteral("代扣"));
      p.insert(QStringLiteral("act_bank_name"), QStringLiteral("招商银行"));
      p.insert(QStringLiteral("act_bank_card_4"), QStringLiteral("6789"));
      p.insert(QStringLiteral("act_date"), p.value(QStringLiteral("payment_date")));
    }
    plans.append(p);
  }
  return plans;
}

// A booking of the store-booking screen as an application record.
ApplicationBook::Application fromBooking(const loans::Booking& b) {
  ApplicationBook::Application a;
  a.orderId = b.orderId;
  a.status = b.status;
  a.buzType = b.buzType;
  a.areaName = b.areaName.startsWith(b.cityName) ? b.areaName : b.cityName + b.areaName;
  a.orderTime = b.orderTime;
  a.amount = b.amount;
  a.tenor = b.tenor;
  return a;
}

}  // namespace

QList<ApplicationRecord> SandboxServer::applicationsOf(int customerId) const {
  QList<ApplicationRecord> all;
  for (const loans::Booking& b : loans::bookings(*this, QString::number(customerId))) all.prepend(fromBooking(b));
  all += m_applications->byCustomer.value(customerId);
  return all;
}

void SandboxServer::seedApplications() {
  m_applications = std::make_shared<ApplicationBook>();
  ApplicationBook& book = *m_applications;
  using App = ApplicationBook::Application;
  // Zhang: every status of every product (three pages), newest first.
  const QString products[] = {QStringLiteral("A001"), QStringLiteral("E001"), QStringLiteral("B001")};
  const QString statuses[] = {QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3"),
                              QStringLiteral("A4"), QStringLiteral("A5"), QStringLiteral("A6")};
  const QString areas[] = {QStringLiteral("北京市朝阳区"), QStringLiteral("北京市海淀区"),
                           QStringLiteral("上海市徐汇区")};
  QList<App> zhang;
  int month = 12;
  int k = 0;
  for (const QString& status : statuses) {
    for (const QString& product : products) {
      App a;
      a.orderId = book.newOrderId();
      a.status = status;
      a.buzType = product;
      a.areaName = areas[k % 3];
      const int day = 1 + (k * 5) % 27;
      a.orderTime = QDate(2026, qMax(1, month), day).toString(Qt::ISODate);
      a.amount = product == QLatin1String("B001")   ? QStringLiteral("10000.00")
                 : product == QLatin1String("E001") ? QStringLiteral("4800.00")
                                                    : QStringLiteral("3599.50");
      a.tenor = product == QLatin1String("A001") ? QStringLiteral("6") : QStringLiteral("12");
      if (status == QLatin1String("A3") || status == QLatin1String("A1")) {
        a.saleName = k % 2 ? QStringLiteral("刘洋") : QStringLiteral("陈静");
        a.saleMobile = k % 2 ? QStringLiteral("13611112222") : QStringLiteral("400-820-1234");
      }
      if (status == QLatin1String("A5") || status == QLatin1String("A6")) {
        a.dealTime = QDate(2025, 1 + k % 6, 10).toString(Qt::ISODate);
        a.repayDay = QStringLiteral("15");
        const qint64 cents = qRound64(a.amount.toDouble() * 100 * 1.08 / a.tenor.toInt());
        a.monthPay = QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
        a.accountStatus = QStringLiteral("1");
        if (status == QLatin1String("A6") && product != QLatin1String("E001")) {
          a.accountStatus = QStringLiteral("3");  // settled before its end
          a.preTermination = QDate(2025, 11, 20).toString(Qt::ISODate);
        }
      }
      zhang.prepend(a);
      ++k;
      if (k % 2 == 0) --month;
    }
  }
  book.byCustomer.insert(kZhangId, zhang);
  // Li: one contract being repaid and one booking; the other filters are empty.
  App repaying;
  repaying.orderId = book.newOrderId();
  repaying.status = QStringLiteral("A5");
  repaying.buzType = QStringLiteral("B001");
  repaying.areaName = QStringLiteral("上海市浦东新区");
  repaying.orderTime = QStringLiteral("2026-02-08");
  repaying.dealTime = QStringLiteral("2026-02-12");
  repaying.amount = QStringLiteral("6000.00");
  repaying.tenor = QStringLiteral("6");
  repaying.repayDay = QStringLiteral("12");
  repaying.monthPay = QStringLiteral("1080.00");
  repaying.accountStatus = QStringLiteral("1");
  App booked;
  booked.orderId = book.newOrderId();
  booked.status = QStringLiteral("A1");
  booked.buzType = QStringLiteral("A001");
  booked.areaName = QStringLiteral("上海市徐汇区");
  booked.orderTime = QStringLiteral("2026-12-20");
  book.byCustomer.insert(kLiId, {booked, repaying});
  // Wang has no application at all.
}

QString SandboxServer::applicationStatus(const QString& orderId) const {
  for (const loans::Booking& b : loans::bookings(*this))
    if (b.orderId == orderId) return b.status;
  const auto* a = m_applications->find(orderId);
  return a ? a->status : QString();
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
    if (matches(filter, a.status)) all << recordOf(a);
  const int pages = int((all.size() + kApplicationPageSize - 1) / kApplicationPageSize);
  const int page = qMax(1, rec.has(QStringLiteral("page")) ? rec.value(QStringLiteral("page")).toInt() : 1);
  QJsonArray items;
  for (int i = (page - 1) * kApplicationPageSize; i < qMin(int(all.size()), page * kApplicationPageSize); ++i)
    items.append(all[i]);
  return okWith({{QStringLiteral("totalPages"), pages},
                 {QStringLiteral("lastPage"), page >= pages ? 1 : 0},
                 {QStringLiteral("items"), items}});
}

QByteArray SandboxServer::answerMeApplyDetail(const Recorded& rec) const {
  const Customer* c = customerByUi(rec);
  if (!c) return refusal(QStringLiteral("登录已失效，请重新登录"), kResultNotLoggedIn);
  const auto* a = m_applications->find(c->id, rec.value(QStringLiteral("order_id")));
  if (!a) return refusal(QStringLiteral("申请不存在"));
  const QString status = rec.value(QStringLiteral("status"));
  if (!status.isNull() && status != a->status) return refusal(QStringLiteral("申请状态已变更，请刷新"));
  if (a->status != QLatin1String("A5") && a->status != QLatin1String("A6"))
    return refusal(QStringLiteral("该申请暂无还款计划"));
  return okWith({{QStringLiteral("apply"), QJsonObject{{QStringLiteral("plans"), plansOf(*a)},
                                                       {QStringLiteral("repay_day"), a->repayDay},
                                                       {QStringLiteral("deal_time"), a->dealTime}}}});
}

QByteArray SandboxServer::answerMeApplyCancel(const Recorded& rec) {
  Customer* c = customerByUi(rec);
  if (!c) return refusal(QStringLiteral("登录已失效，请重新登录"), kResultNotLoggedIn);
  const QString orderId = rec.value(QStringLiteral("order_id"));
  QString status;
  for (const auto& a : applicationsOf(c->id))
    if (a.orderId == orderId) status = a.status;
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
