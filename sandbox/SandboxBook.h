#pragma once
// The customers' loan applications and the contracts they became: the one
// source behind `MeApply`, `MeApplyDetail`, the bills interfaces (new and
// older) and the contract rows of the card list.
//
// An application that was granted (repaying "A5" or paid off "A6") carries
// its contract. The contract id is the application's order id, and the
// product, amount, tenor, instalment, repayment day and contract date are
// the application's own; the contract adds its number, its instalments and
// the state of its bill (a booked withholding, a settlement processing).
// Whether such an application is repaying or paid off follows from its
// instalments, so paying the last one pays it off.
#include <QDate>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace sandbox {

// One instalment of a contract.
struct Plan {
  QString id;
  QString status;  // instalment status "A0".."A4"
  qint64 cents = 0;
  QString date;
  int overdueDays = 0;  // > 0: overdue
  qint64 overdueFeeCents = 0;
  // For an instalment still to be repaid: the bill's flags as sent (missing
  // when undefined). Repaid, booked and processing instalments have no box.
  QJsonValue boxAble = QStringLiteral("1");
  QJsonValue checkRequire = QStringLiteral("0");
  // How a repaid instalment was paid: "代扣" on its date, or "在线还款".
  QString paidMethod, paidCardId;

  bool unpaid() const { return status != QLatin1String("A3"); }
  bool overdue() const { return unpaid() && overdueDays > 0; }
  // To be repaid ("A0") or not repaid ("A2"): the ones a customer can choose.
  bool open() const { return status == QLatin1String("A0") || status == QLatin1String("A2"); }
};

// A contract's early-settlement figures: the principal still owed, a 2 %
// early-settlement fee and the remaining account fees (1 % per unpaid
// instalment after the first).
struct Settlement {
  qint64 principal = 0, prepayFee = 0, residueFee = 0, overdue = 0;
  qint64 total() const { return principal + prepayFee + residueFee + overdue; }
};

struct Contract {
  QString code;                           // the contract number shown to the customer
  QString status = QStringLiteral("A0");  // bill status: "A1" withholding booked, "A4" settlement processing
  QJsonValue prepayFlag = 1, repayAble = 1, repayFlag = 1, directTo = 0;
  QString repayDesc;
  QJsonValue payOn = true;
  QString payMsg;
  QString bookDate, bookCardId;  // the booked withholding
  qint64 bookCents = 0;
  QList<Plan> plans;

  qint64 unpaidCents() const;
  qint64 overdueFees() const;
  bool isOverdue() const;
  bool isRepaying() const;
  Settlement settlement() const;
  const Plan* plan(const QString& planId) const;
  // A withholding of the whole settlement booked on a card for a date: every
  // instalment still open is booked ("A1") and none can be repaid online.
  void bookWithholding(const QString& date, const QString& cardId);
  // An early settlement paid and being processed: every unpaid instalment is
  // processing ("A4"), and nothing more can be paid or settled online.
  void settlementProcessing();
};

struct ApplicationRecord {
  QString orderId, status, buzType, tenor, dealTime, amount, repayDay, monthPay, areaName, orderTime, accountStatus,
      preTermination, saleName, saleMobile;
  QString cancelReason, extraReason;
  std::optional<Contract> contract;  // granted applications only

  // "A5" while the contract has an instalment to repay, "A6" once it has none.
  QString currentStatus() const;
};

struct ApplicationBook {
  QMap<int, QList<ApplicationRecord>> byCustomer;   // customer id -> newest first (the seeded history)
  QMap<QString, QStringList> bookingCancelReasons;  // booking order id -> (reason, extra)
  int nextOrder = 1;

  QString newOrderId() { return QStringLiteral("ZA2026%1").arg(nextOrder++, 6, 10, QLatin1Char('0')); }
  ApplicationRecord* find(int customer, const QString& orderId);
  const ApplicationRecord* find(const QString& orderId) const;
  // A customer's contract by its id; null when the customer has no such contract.
  Contract* contract(int customer, const QString& contractId);
};

// The first repayment day (the day of the month, or the month's last day
// when it is shorter) on or after today.
QDate nextRepaymentDay(const QDate& today, int repayDay);

// The product name of a product code ("A001" Vurav, "E001" Zaq驾贷, else Zaq金贷).
QString productName(const QString& buzType);
// An amount text ("5999.00") as cents; 0 when it is not one.
qint64 amountCents(const QString& amount);

}  // namespace sandbox
