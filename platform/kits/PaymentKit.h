#pragma once
// The bank-card payment kit: an outside component that takes the trader
// information a server prepared, shows its own payment screens over a given
// screen and ends with one report. The program talks to it only through
// PaymentController and PaymentKitDelegate below.
//
// Usage (one controller per payment):
//
//   PaymentController* kit = paymentkit::createController(owner);  // owner keeps it
//   kit->setDelegate(this);                                         // a PaymentKitDelegate
//   kit->present(screen, traderInfo);                               // a JSON object
//
// Contract that every kit keeps:
//   - present() shows the kit's screens in the window, over `screen`; nothing
//     is reported during the call itself;
//   - the delegate is called exactly once per present(), on the main thread,
//     after the kit's screens are gone, with an integer result and a result
//     dictionary (missing when the kit gives none). Keys of the dictionary:
//     `result_pay` (payment state: "SUCCESS", "PROCESSING", "FAILURE",
//     "REFUND"), `ret_code` (outcome code, "0000" a completed payment) and
//     `ret_msg` (a message, given with result 4);
//   - results: 0 the payment ended (state in `result_pay`), 1 failed,
//     2 cancelled by the customer, 3 the kit could not start, 4 refused with
//     `ret_msg`;
//   - a controller that is destroyed before it reports reports nothing.
//
// The kit in this program is a stand-in (StandInPaymentController): its screen
// shows the order number, amount and card tail of the trader information
// (`order_no`, `amount`, `card_tail`, or `card_no_4`) with the buttons
// "确认支付", "取消" and "支付失败". Paying first sends the provider's notice,
// an HTTP form post of the trader information's text members (and `ret_code`
// "0000") to the notice address, which tells the company's server that the
// order was paid. The report follows what the notice's answer says
// (noticeVerdict()):
//   - acknowledged: HTTP 200 with a JSON object whose `result` is the number 0
//     and whose `order_no` is the order's own: the payment went through;
//   - refused: HTTP 200 with a JSON object whose `result` is another number:
//     the server did not take the payment, which failed;
//   - anything else leaves the kit not knowing whether the server recorded
//     the payment: no answer within the time-out, a connection lost, another
//     HTTP status (a gateway's 5xx), a body that is not such an object. The
//     kit then reports the payment as processing, never as paid nor failed.
// Its outcomes:
//   pay, acknowledged -> 0, {result_pay "SUCCESS", ret_code "0000", ret_msg "支付成功"}
//   pay, refused      -> 1, {ret_code "1003", ret_msg <the answer's message>}
//   pay, unknown      -> 0, {result_pay "PROCESSING", ret_code "2001", ret_msg "支付结果确认中"}
//   cancel            -> 2, no dictionary
//   fail              -> 1, {ret_code "1001", ret_msg "银行卡余额不足"}
// Tests queue outcomes instead of pressing buttons (queueOutcome): a kit that
// finds a queued outcome when it is presented shows its screen, and on the
// next turn of the clock takes the outcome as if a button had been pressed
// (a queued outcome with result 0 and `result_pay` "SUCCESS" sends the notice
// too, and its report follows the notice's answer as a press's does). A trader
// information that is not an object with members reports 3 ("sdk初始化异常" on
// the bridge side) without showing anything.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "platform/foundation/Json.h"
#include "platform/views/View.h"

class QWidget;

namespace lumo {

class ViewController;
class FormRequest;

class PaymentKitDelegate {
 public:
  virtual ~PaymentKitDelegate() = default;
  // The end of the payment: once, on the main thread, after the kit's screens have gone.
  virtual void paymentEnd(int result, const JsonValue& dictionary) = 0;
};

class PaymentController : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  virtual void setDelegate(PaymentKitDelegate* delegate) = 0;
  virtual void present(ViewController* over, const JsonValue& traderInfo) = 0;
};

namespace paymentkit {

// Creates the kit's payment controller (the stand-in unless a factory is installed).
PaymentController* createController(QObject* parent = nullptr);
using Factory = std::function<PaymentController*(QObject*)>;
// Installs another kit; an empty factory goes back to the stand-in.
void setFactory(Factory factory);

// One outcome of a payment, as the kit reports it.
struct Outcome {
  int result = 0;
  JsonValue dictionary;        // missing: no dictionary
  static Outcome paid();       // 0, SUCCESS, "0000"
  static Outcome cancelled();  // 2, no dictionary
  static Outcome failed();     // 1, "1001"
};
// Test hook: the next presented kits take these outcomes, first in first out.
void queueOutcome(const Outcome& outcome);
void clearOutcomes();
int queuedOutcomes();

// Where the stand-in sends the provider's notice: LUMO_PAYKIT_NOTICE, else the
// API base followed by "/kit/pay". Tests change it in-process.
QString noticeAddress();
void setNoticeAddress(const QString& address);

// What an answer to the notice of order `orderNo` says (see above); a
// refusal's message goes to *message. `status` 0: no answer came.
enum class NoticeVerdict { Acknowledged, Refused, Unknown };
NoticeVerdict noticeVerdict(int status, const QByteArray& body, const QString& orderNo, QString* message = nullptr);

// The codes of the stand-in's own outcomes.
inline constexpr const char* kPaidCode = "0000";
inline constexpr const char* kRefusedCode = "1003";
inline constexpr const char* kUnknownCode = "2001";

}  // namespace paymentkit

// The stand-in kit.
class StandInPaymentController : public PaymentController {
  Q_OBJECT
 public:
  explicit StandInPaymentController(QObject* parent = nullptr);
  ~StandInPaymentController() override;
  void setDelegate(PaymentKitDelegate* delegate) override { m_delegate = delegate; }
  void present(ViewController* over, const JsonValue& traderInfo) override;

  // The kit screen on display, if any (tests and the tour).
  static StandInPaymentController* presented();
  View* kitView() const { return m_view; }
  QString orderText() const;
  QString amountText() const;
  QString cardTailText() const;
  Button* payButton() const { return m_pay; }
  Button* cancelButton() const { return m_cancel; }
  Button* failButton() const { return m_fail; }
  // The buttons' actions.
  void pay();
  void cancel();
  void fail();
  bool hasReported() const { return m_reported; }

 private:
  void take(const paymentkit::Outcome& outcome);
  void sendNotice(const paymentkit::Outcome& then);
  void finish(const paymentkit::Outcome& outcome);
  void buildScreen(QWidget* host);

  PaymentKitDelegate* m_delegate = nullptr;
  JsonValue m_trader;
  QPointer<View> m_view;
  QPointer<Label> m_order, m_amount, m_tail;
  QPointer<Button> m_pay, m_cancel, m_fail;
  QPointer<FormRequest> m_notice;
  bool m_presented = false;
  bool m_busy = false;  // a button was taken; the others do nothing
  bool m_reported = false;
};

}  // namespace lumo
