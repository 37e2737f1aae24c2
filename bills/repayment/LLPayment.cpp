/*
 * Bridges one payment to the payment kit. doPayment_resultBlock() stores the result block and
 * pulls the trader object out of the payment text. It then presents a new kit controller, with
 * this bridge as its delegate. When the text yields no trader object, the block is called at once
 * with the bridge's own code and message. The kit's report arrives in paymentEnd(), which builds a
 * message with messageFor() and passes it on with the kit's ret_code.
 */
#include "bills/repayment/LLPayment.h"

#include "platform/views/Screen.h"

using namespace lumo;

LLPayment::LLPayment(QObject* parent) : QObject(parent) {}

JsonValue LLPayment::traderInfoOf(const QString& paymentText) {
  if (paymentText.isEmpty()) return {};
  const auto doc = JsonValue::parse(paymentText.toUtf8());
  if (!doc) return {};
  // The trader object sits one level down, under payObject; anything other than an object there
  // counts as none.
  const JsonValue& trader = (*doc)[QStringLiteral("payObject")];
  return trader.isObject() ? trader : JsonValue();
}

void LLPayment::doPayment_resultBlock(ViewController* over, const QString& paymentText, ResultBlock block) {
  // The block is stored before the early return, so the no-payment path reports through it too;
  // only that path sets paymentStatus.
  paymentResult = std::move(block);
  const JsonValue trader = traderInfoOf(paymentText);
  if (!trader.isObject()) {
    paymentStatus = QString::fromLatin1(kNoPaymentCode);
    paymentMessage = QString::fromUtf8(kNoPaymentMessage);
    if (paymentResult) paymentResult(paymentMessage, paymentStatus);
    return;
  }
  // The earlier controller loses its delegate before it is released, so a late report from it
  // cannot reach this bridge's block.
  if (sdk) {  // an earlier payment's kit reports nothing more
    sdk->setDelegate(nullptr);
    sdk->deleteLater();
  }
  sdk = paymentkit::createController(this);
  sdk->setDelegate(this);
  sdk->present(over, trader);
}

QString LLPayment::messageFor(int result, const JsonValue& dictionary) {
  switch (result) {
    case 0: {
      const QString state = dictionary["result_pay"].toText();
      if (state == QLatin1String("SUCCESS")) return QStringLiteral("支付成功");
      if (state == QLatin1String("PROCESSING")) return QStringLiteral("支付单处理中");
      if (state == QLatin1String("FAILURE")) return QStringLiteral("支付单失败");
      if (state == QLatin1String("REFUND")) return QStringLiteral("支付单已退款");
      // A result_pay value outside these four gives a null message.
      return {};
    }
    case 1: return QStringLiteral("支付失败");
    case 2: return QStringLiteral("支付取消");
    case 3: return QStringLiteral("sdk初始化异常");
    case 4: {
      const JsonValue& m = dictionary["ret_msg"];
      // For result 4 the message is the kit's ret_msg, or null when that is missing.
      return m.isPresent() ? m.toText() : QString();
    }
    default: return {};
  }
}

void LLPayment::paymentEnd(int result, const JsonValue& dictionary) {
  paymentMessage = messageFor(result, dictionary);
  const JsonValue& code = dictionary["ret_code"];
  // When the kit sends no ret_code, the block gets a null QString.
  const QString codeText = code.isPresent() ? code.toText() : QString();
  if (paymentResult) paymentResult(paymentMessage, codeText);
}
