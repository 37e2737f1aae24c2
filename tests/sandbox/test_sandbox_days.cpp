// The sandbox's today: every seeded date is told from it, so that each seeded
// story holds on any day, and nothing is booked for a day before it.
#include <QDate>

#include "sandbox/SandboxCustomers.h"
#include "tests/sandbox/SandboxCalls.h"

namespace {

const QString kC1 = QStringLiteral("2025030100123");  // the overdue e-loan, repayment day 15
const QString kC4 = QStringLiteral("2024062000789");  // the cash loan with a booked withholding, day 10
const QString kZhangUi = QString::number(sandbox::kZhangId);
const QString kLiUi = QString::number(sandbox::kLiId);

QString iso(const QDate& d) { return d.toString(Qt::ISODate); }

}  // namespace

class SandboxDaysTest : public SandboxCallTest {
 protected:
  QJsonObject bill(const QString& ui, const QString& contract) {
    return call("MePlanBillV1", fields({{"contract_id", contract}}), ui).value("bill").toObject();
  }
  // Every application of a customer, through every page of `MeApply`.
  QList<QJsonObject> applications(const QString& ui) {
    QList<QJsonObject> all;
    for (int page = 1; page < 10; ++page) {
      const QJsonObject a = call("MeApply", fields({{"status", "A0"}, {"page", QString::number(page)}}), ui);
      for (const QJsonValue& v : a.value("items").toArray()) all << v.toObject();
      if (a.value("lastPage").toInt() == 1) break;
    }
    return all;
  }
};

// The stories of the seeded contracts on days that fall on, before and after
// the repayment days, at a year's end and about February.
TEST_F(SandboxDaysTest, SeededContractsTellTheirStoriesFromToday) {
  struct Case {
    QDate today;
    const char* c1Deal;
    const char* c1Plans[3];  // the repaid, the overdue and the next instalment of C1
    int c1OverdueDays;
    const char* booked;  // C4's booked withholding: its next repayment day
  } cases[] = {
      {testday::today(), "2025-03-01", {"2025-04-15", "2025-05-15", "2025-06-15"}, 12, "2025-06-10"},
      {QDate(2025, 5, 15), "2025-02-01", {"2025-03-15", "2025-04-15", "2025-05-15"}, 30, "2025-06-10"},
      {QDate(2025, 12, 31), "2025-10-01", {"2025-11-15", "2025-12-15", "2026-01-15"}, 16, "2026-01-10"},
      {QDate(2024, 2, 29), "2023-12-01", {"2024-01-15", "2024-02-15", "2024-03-15"}, 14, "2024-03-10"},
      {QDate(2026, 1, 31), "2025-11-01", {"2025-12-15", "2026-01-15", "2026-02-15"}, 16, "2026-02-10"},
  };
  for (const Case& c : cases) {
    server.setToday(c.today);
    const std::string day = iso(c.today).toStdString();
    const QJsonObject c1 = bill(kZhangUi, kC1);
    EXPECT_EQ(c1.value("deal_time").toString(), c.c1Deal) << day;
    const QJsonArray plans = c1.value("bills").toArray();
    ASSERT_EQ(plans.size(), 6) << day;
    const char* statuses[] = {"A3", "A0", "A2"};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(plans[i]["payment_date"].toString(), c.c1Plans[i]) << day << " #" << i;
      EXPECT_EQ(plans[i]["status"].toString(), statuses[i]) << day << " #" << i;
    }
    EXPECT_EQ(plans[1]["is_overdue"].toString(), "1") << day;
    EXPECT_EQ(plans[1]["overdue"].toString(), QString::number(c.c1OverdueDays)) << day;
    EXPECT_EQ(plans[2]["is_overdue"].toString(), "0") << day;
    // The bills list's next repayment date is the overdue instalment's.
    const QJsonArray contracts = call("MeContractBillV1", {}, kZhangUi).value("bills").toArray();
    ASSERT_FALSE(contracts.isEmpty()) << day;
    EXPECT_EQ(contracts[0]["contract_id"].toString(), kC1) << day;
    EXPECT_EQ(contracts[0]["repay_date"].toString(), c.c1Plans[1]) << day;
    EXPECT_EQ(contracts[0]["is_overdue"].toString(), "1") << day;
    // The booked withholding lies ahead, on its next repayment day.
    const QJsonObject c4 = bill(kZhangUi, kC4);
    EXPECT_EQ(c4.value("status").toString(), "A1") << day;
    EXPECT_EQ(c4.value("book_date").toString(), c.booked) << day;
  }
}

// Whatever the day: an instalment still to be repaid is overdue exactly when
// it fell due before today (by as many days), a repaid one fell due before
// today, a booked one falls due from today on; bookings still to visit lie
// ahead and the applications under review or refused behind; the messages
// and notices are dated before today.
TEST_F(SandboxDaysTest, EveryDayOfTheSeedHoldsAgainstToday) {
  const QDate days[] = {testday::today(),   QDate(2025, 5, 15), QDate(2025, 12, 31),
                        QDate(2024, 2, 29), QDate(2026, 1, 31), QDate(2027, 3, 1)};
  for (const QDate& today : days) {
    server.setToday(today);
    const std::string day = iso(today).toStdString();
    int repaying = 0;
    for (const QString& ui : {kZhangUi, kLiUi}) {
      for (const QJsonValue& row : call("MeContractBillV1", {}, ui).value("bills").toArray()) {
        ++repaying;
        const QString id = row["contract_id"].toString();
        for (const QJsonValue& p : bill(ui, id).value("bills").toArray()) {
          const QDate due = QDate::fromString(p["payment_date"].toString(), Qt::ISODate);
          const QString status = p["status"].toString();
          const std::string where = day + " " + id.toStdString() + " " + p["plan_id"].toString().toStdString();
          ASSERT_TRUE(due.isValid()) << where;
          if (status == "A0" || status == "A2") {
            EXPECT_EQ(p["is_overdue"].toString(), due < today ? "1" : "0") << where;
            if (due < today) {
              EXPECT_EQ(p["overdue"].toString(), QString::number(due.daysTo(today))) << where;
            }
          } else if (status == "A3") {
            EXPECT_LT(due, today) << where;
          } else if (status == "A1") {
            EXPECT_GE(due, today) << where;
          }
        }
      }
    }
    EXPECT_EQ(repaying, 5) << day;
    int booked = 0, behind = 0;
    for (const QString& ui : {kZhangUi, kLiUi})
      for (const QJsonObject& a : applications(ui)) {
        const QString status = a.value("status").toString();
        const QDate order = QDate::fromString(a.value("order_time").toString(), Qt::ISODate);
        if (status == "A1") {
          ++booked;
          EXPECT_GT(order, today) << day << " " << a.value("order_id").toString().toStdString();
        } else if (status == "A3" || status == "A4") {
          ++behind;
          EXPECT_LT(order, today) << day << " " << a.value("order_id").toString().toStdString();
        }
        if (!a.value("deal_time").toString().isEmpty()) {
          EXPECT_LT(QDate::fromString(a.value("deal_time").toString(), Qt::ISODate), today) << day;
        }
      }
    EXPECT_EQ(booked, 4) << day;
    EXPECT_EQ(behind, 6) << day;
    const QJsonArray messages = call("MessageCenter", fields({{"page", "1"}}), kZhangUi).value("items").toArray();
    ASSERT_FALSE(messages.isEmpty()) << day;
    EXPECT_TRUE(messages[0]["create_time"].toString().startsWith(iso(today.addDays(-1)) + " ")) << day;
    const QJsonArray notices = call("ActivityNotice", fields({{"page", "1"}}), kZhangUi).value("items").toArray();
    ASSERT_FALSE(notices.isEmpty()) << day;
    EXPECT_EQ(notices[0]["publish_time"].toString(), iso(today.addDays(-2))) << day;
  }
}

// The withholding the sandbox proposes is for the contract's next repayment
// day, never before today; a day before today is refused by the dated entry
// and by the booking itself, today and later days are booked.
TEST_F(SandboxDaysTest, AWithholdingIsProposedFromTodayAndNotBookedBeforeIt) {
  const QString trade = sandbox::md5HexUtf8(QString::fromLatin1(sandbox::kTradePassword));
  // The proposal of the plain entry, on the tests' day and on a repayment day.
  struct Proposal {
    QDate today;
    const char* proposed;
  } proposals[] = {{testday::today(), "2025-06-15"},
                   {QDate(2025, 6, 15), "2025-06-15"},
                   {QDate(2025, 6, 16), "2025-07-15"},
                   {QDate(2025, 12, 20), "2026-01-15"}};
  for (const Proposal& p : proposals) {
    server.setToday(p.today);
    const QJsonObject entry = call("RepaymentInto", fields({{"repay_method", "A2"}, {"contract_id", kC1}}), kZhangUi);
    EXPECT_EQ(entry.value("result").toInt(-1), 0) << iso(p.today).toStdString();
    EXPECT_EQ(entry.value("repay_date").toString(), p.proposed) << iso(p.today).toStdString();
  }

  server.setToday(testday::today());
  struct Case {
    const char* date;
    int result;
    const char* message;
  } cases[] = {
      {"2025-05-26", 1, "预约日期不能早于今天"},  // yesterday
      {"2024-12-31", 1, "预约日期不能早于今天"},
      {"2025-02-30", 1, "预约日期有误"},
      {"2025-6-1", 1, "预约日期有误"},
      {"2025-05-27", 0, "预约成功"},  // today
      {"2025-06-01", 0, "预约成功"},
      {"2026-12-31", 0, "预约成功"},
  };
  for (const Case& c : cases) {
    server.resetState();
    const std::string date = c.date;
    const QJsonObject dated =
        call("RepaymentInto", fields({{"repay_date", c.date}, {"repay_method", "A2"}, {"contract_id", kC1}}), kZhangUi);
    EXPECT_EQ(dated.value("result").toInt(-1), c.result) << date;
    if (c.result != 0) {
      EXPECT_EQ(dated.value("message").toString(), c.message) << date;
    } else {
      EXPECT_EQ(dated.value("repay_date").toString(), c.date) << date;
    }
    const QJsonObject order = call("RepaymentOrder",
                                   fields({{"bank_id", "3001"},
                                           {"card_method", "CM1"},
                                           {"contract_id", kC1},
                                           {"repay_date", c.date},
                                           {"buypassword", trade},
                                           {"amount", "6123.45"}}),
                                   kZhangUi);
    EXPECT_EQ(order.value("result").toInt(-1), c.result) << date;
    EXPECT_EQ(order.value("message").toString(), c.message) << date;
    // Only a booking that was taken shows on the bill.
    const QJsonObject c1 = bill(kZhangUi, kC1);
    EXPECT_EQ(c1.value("status").toString(), c.result == 0 ? "A1" : "A0") << date;
    EXPECT_EQ(c1.value("book_date").toString(), c.result == 0 ? QString(c.date) : QString()) << date;
  }
}

// A store booking for a day before today is refused the same way.
TEST_F(SandboxDaysTest, AStoreBookingIsNotMadeForADayBeforeToday) {
  const QString trade = sandbox::md5HexUtf8(QString::fromLatin1(sandbox::kTradePassword));
  struct Case {
    const char* day;
    int result;
    const char* message;
  } cases[] = {
      {"2025-5-26", 1, "预约日期不能早于今天"},
      {"2024-12-31", 1, "预约日期不能早于今天"},
      {"2025-5-27", 0, "预约成功"},
      {"2026-1-2", 0, "预约成功"},
  };
  int made = 0;
  for (const Case& c : cases) {
    const QJsonObject a = call("ZaqEOrder",
                               fields({{"buz_type", "A001"},
                                       {"city_code", "110100"},
                                       {"area_code", "110108"},
                                       {"order_time", c.day},
                                       {"buypassword", trade}}),
                               kZhangUi);
    EXPECT_EQ(a.value("result").toInt(-1), c.result) << c.day;
    EXPECT_EQ(a.value("message").toString(), c.message) << c.day;
    made += c.result == 0;
    EXPECT_EQ(server.applicationIds(QString::fromLatin1(sandbox::kZhangMobile)).size(), 19 + made) << c.day;
  }
}
