#pragma once
// The payment bridge between the online repayment screen and the bank-card
// payment kit (platform/kits/PaymentKit.h). One bridge per payment; the screen keeps
// it (as `llpay`) until the next payment or its own end.
//
//   llpay = new LLPayment(this);
//   llpay->doPayment_resultBlock(this, payNSstring, [this](const QString& msg, const QString& code) { ... });
//
// The payment text is the `payObject` text of the `Repayment` answer: a JSON
// text whose own member `payObject` (an object) is the trader information the
// kit is presented with, unchanged.
//
// The block is called exactly once per doPayment_resultBlock():
//   - at once (during the call) with "支付参数为空，请检查" and "6001" when there
//     is no payment text, when it is not JSON, or when it holds no `payObject`
//     object; the kit is then never started;
//   - otherwise when the kit reports, with the message of messageFor() and the
//     kit's `ret_code` (a null QString when the kit gave none).
// The bridge never interprets the code: "0000" alone means paid, and that is
// for the caller to decide. A bridge destroyed before the kit reports calls nothing.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "platform/foundation/Json.h"
#include "platform/kits/PaymentKit.h"

namespace lumo {
class ViewController;
}

class LLPayment : public QObject, public lumo::PaymentKitDelegate {
  Q_OBJECT
 public:
  using ResultBlock = std::function<void(const QString& message, const QString& code)>;
  explicit LLPayment(QObject* parent = nullptr);

  // The code and message the bridge reports by itself.
  static constexpr const char* kNoPaymentCode = "6001";
  static constexpr const char* kNoPaymentMessage = "支付参数为空，请检查";

  QPointer<lumo::PaymentController> sdk;  // the kit's controller of this payment (owned by the bridge)
  ResultBlock paymentResult;
  QString paymentStatus;
  QString paymentMessage;

  // `paymentText` null or empty: no payment text.
  void doPayment_resultBlock(lumo::ViewController* over, const QString& paymentText, ResultBlock block);

  // The message handed on for a kit report (null QString: none).
  static QString messageFor(int result, const lumo::JsonValue& dictionary);
  // The trader information inside a payment text; missing when there is none.
  static lumo::JsonValue traderInfoOf(const QString& paymentText);

  void paymentEnd(int result, const lumo::JsonValue& dictionary) override;
};
