#include "platform/kits/PaymentKit.h"

#include <QDebug>
#include <QRegularExpression>
#include <QUrl>

#include "platform/foundation/Money.h"
#include "platform/foundation/Scheduler.h"
#include "platform/foundation/Settings.h"
#include "platform/network/HttpClient.h"
#include "platform/views/Screen.h"
#include "platform/views/View.h"

namespace lumo {

namespace paymentkit {

namespace {
// An empty std::function here means no kit is installed, which createController tests for.
Factory& factory() {
  static Factory f;
  return f;
}
// queueOutcome appends at the back and present takes from the front, so outcomes go to controllers
// in the order they were queued.
QList<Outcome>& queue() {
  static QList<Outcome> q;
  return q;
}
// While this is empty, noticeAddress falls through to the environment variable and then to the
// settings.
QString& noticeOverride() {
  static QString s;
  return s;
}
// Builds a JSON object whose members are all strings, in the order given, with keys and values
// read as UTF-8.
JsonValue dict(std::initializer_list<std::pair<const char*, const char*>> items) {
  JsonValue::Members m;
  for (const auto& [k, v] : items) m.emplace_back(QString::fromUtf8(k), JsonValue::string(QString::fromUtf8(v)));
  return JsonValue::object(std::move(m));
}
}  // namespace

PaymentController* createController(QObject* parent) {
  // An installed factory's return value goes back to the caller as is, null included.
  if (factory()) return factory()(parent);
  return new StandInPaymentController(parent);
}

void setFactory(Factory f) { factory() = std::move(f); }

Outcome Outcome::paid() {
  return {0, dict({{"result_pay", "SUCCESS"}, {"ret_code", "0000"}, {"ret_msg", "支付成功"}})};
}
Outcome Outcome::cancelled() { return {2, JsonValue()}; }
Outcome Outcome::failed() { return {1, dict({{"ret_code", "1001"}, {"ret_msg", "银行卡余额不足"}})}; }

void queueOutcome(const Outcome& outcome) { queue().append(outcome); }
void clearOutcomes() { queue().clear(); }
int queuedOutcomes() { return static_cast<int>(queue().size()); }

QString noticeAddress() {
  if (!noticeOverride().isEmpty()) return noticeOverride();
  const QString env = qEnvironmentVariable("LUMO_PAYKIT_NOTICE");
  if (!env.isEmpty()) return env;
  return Settings::instance().apiBase() + QStringLiteral("/kit/pay");
}

void setNoticeAddress(const QString& address) { noticeOverride() = address; }

// Only status 200 with a body that parses to a JSON object gets past the first two checks.
// Everything else, including status 0 for no answer, is Unknown.
NoticeVerdict noticeVerdict(int status, const QByteArray& body, const QString& orderNo, QString* message) {
  if (status != 200) return NoticeVerdict::Unknown;
  const auto doc = JsonValue::parse(body);
  if (!doc || !doc->isObject()) return NoticeVerdict::Unknown;
  const JsonValue& result = (*doc)[QStringLiteral("result")];
  static const QRegularExpression integer(QStringLiteral("^-?[0-9]+$"));
  // The result must be a JSON number whose literal text is an integer, so 1e0, 0.0 or the string
  // "0" give Unknown, not Acknowledged.
  if (!result.isNumber() || !integer.match(result.lexical()).hasMatch()) return NoticeVerdict::Unknown;
  // Any integer literal other than exactly "0", such as -0 or 7, is a refusal. The message is
  // written only when a pointer was passed.
  if (result.lexical() != QLatin1String("0")) {
    if (message) *message = (*doc)[QStringLiteral("message")].toText();
    return NoticeVerdict::Refused;
  }
  const JsonValue& order = (*doc)[QStringLiteral("order_no")];
  // The echoed order number may be a string or a number and is compared by its text. An empty
  // expected order number never acknowledges, so trader info without order_no always ends Unknown.
  const bool same = (order.isString() || order.isNumber()) && !orderNo.isEmpty() && order.toText() == orderNo;
  return same ? NoticeVerdict::Acknowledged : NoticeVerdict::Unknown;
}

}  // namespace paymentkit

namespace {
// A guarded pointer, so it reads null once the presented controller is destroyed.
QPointer<StandInPaymentController>& presentedKit() {
  static QPointer<StandInPaymentController> p;
  return p;
}
const QColor kKitBlue(0, 122, 255);
}  // namespace

StandInPaymentController::StandInPaymentController(QObject* parent) : PaymentController(parent) {}

StandInPaymentController::~StandInPaymentController() {
  // Cancelling the request drops its callbacks, so a controller destroyed during the notice
  // reports nothing from it.
  if (m_notice) m_notice->cancel();
  if (m_view) m_view->deleteLater();
}

StandInPaymentController* StandInPaymentController::presented() { return presentedKit(); }

void StandInPaymentController::present(ViewController* over, const JsonValue& traderInfo) {
  if (m_presented) return;  // one payment per controller
  m_presented = true;
  m_trader = traderInfo;
  // An object with no members, a non-object or a missing screen still reports, with result 3 and
  // no dictionary. The report comes on a later turn, so present itself never calls the delegate.
  if (!traderInfo.isObject() || traderInfo.size() == 0 || !over) {
    Scheduler::instance().after(0, this, [this] { finish({3, JsonValue()}); });
    return;
  }
  buildScreen(over->view());
  presentedKit() = this;
  // A queued outcome is taken on a later turn, after the screen exists and present has returned.
  if (paymentkit::queuedOutcomes() > 0) {
    const paymentkit::Outcome o = paymentkit::queue().takeFirst();
    Scheduler::instance().after(0, this, [this, o] { take(o); });
  }
}

void StandInPaymentController::buildScreen(QWidget* host) {
  // A host that has not been laid out yet (size zero) falls back to the screen size.
  const double w = host->width() > 0 ? host->width() : screen::width();
  const double h = host->height() > 0 ? host->height() : screen::height();
  auto* v = new View(QRectF(0, 0, w, h), host);
  v->setObjectName(QStringLiteral("PaymentKitScreen"));
  v->setBackgroundColor(rgb(239, 239, 244));
  v->setUserInteractionEnabled(true);

  // Fixed layout: a 64-high bar, a panel at 84 with three 44-high rows, and buttons at 240, 296
  // and 352, each 44 high with 12 between them.
  auto* bar = new View(QRectF(0, 0, w, 64), v);
  bar->setBackgroundColor(kKitBlue);
  auto* title = new Label(QRectF(0, 20, w, 44), bar);
  title->setText(QStringLiteral("银行卡快捷支付"));
  title->setTextColor(Qt::white);
  title->setFont(fonts::system(18, true));
  title->setAlignment(Qt::AlignCenter);

  auto* panel = new View(QRectF(0, 84, w, 132), v);
  panel->setBackgroundColor(Qt::white);
  auto row = [&](double y, const QString& text) {
    auto* l = new Label(QRectF(15, y, w - 30, 44), panel);
    l->setText(text);
    l->setFont(fonts::system(15));
    l->setTextColor(rgb(51, 51, 51));
    return l;
  };
  // The rows are filled once, from the trader info that present stored. They do not change
  // afterwards.
  m_order = row(0, QStringLiteral("订单号：%1").arg(orderText()));
  m_amount = row(44, QStringLiteral("支付金额：￥%1").arg(amountText()));
  m_tail = row(88, QStringLiteral("支付银行卡：尾号%1").arg(cardTailText()));

  auto button = [&](double y, const QString& text, const QColor& bg, const QColor& fg) {
    auto* b = new Button(QRectF(15, y, w - 30, 44), v);
    b->setTitle(text);
    b->setTitleColor(fg);
    b->setTitleFont(fonts::system(16));
    b->setBackgroundColor(bg);
    b->setCornerRadius(4);
    return b;
  };
  m_pay = button(240, QStringLiteral("确认支付"), kKitBlue, Qt::white);
  m_cancel = button(296, QStringLiteral("取消"), Qt::white, rgb(51, 51, 51));
  m_fail = button(352, QStringLiteral("支付失败"), Qt::white, rgb(208, 2, 27));
  // All three taps go through take, which acts only on the first one accepted.
  m_pay->setOnTap([this](Button*) { pay(); });
  m_cancel->setOnTap([this](Button*) { cancel(); });
  m_fail->setOnTap([this](Button*) { fail(); });
  v->show();
  v->raise();
  m_view = v;
}

QString StandInPaymentController::orderText() const { return m_trader["order_no"].toText(); }

QString StandInPaymentController::amountText() const {
  // An amount that Money can read is shown in Money's formatting. Otherwise the raw JSON text is
  // shown.
  const auto m = Money::fromJson(m_trader["amount"]);
  return m ? m->toString() : m_trader["amount"].toText();
}

QString StandInPaymentController::cardTailText() const {
  // card_no_4 is read only when card_tail is missing or empty.
  QString t = m_trader["card_tail"].toText();
  if (t.isEmpty()) t = m_trader["card_no_4"].toText();
  return t;
}

void StandInPaymentController::pay() { take(paymentkit::Outcome::paid()); }
void StandInPaymentController::cancel() { take(paymentkit::Outcome::cancelled()); }
void StandInPaymentController::fail() { take(paymentkit::Outcome::failed()); }

void StandInPaymentController::take(const paymentkit::Outcome& outcome) {
  // m_busy ignores further presses while the notice is in flight, and m_reported ignores
  // everything after the report.
  if (m_busy || m_reported) return;
  m_busy = true;
  // Only result 0 with result_pay SUCCESS posts a notice. Result 0 with another state, such as
  // PROCESSING, is reported directly.
  const bool paid = outcome.result == 0 && outcome.dictionary["result_pay"].toText() == QLatin1String("SUCCESS");
  if (paid)
    sendNotice(outcome);
  else
    finish(outcome);
}

void StandInPaymentController::sendNotice(const paymentkit::Outcome& then) {
  auto* r = new FormRequest(QUrl(paymentkit::noticeAddress()), this);
  // Only string and number members are posted, as their text. Objects, arrays, booleans and nulls
  // are left out.
  for (const auto& [key, value] : m_trader.members())
    if (value.isString() || value.isNumber()) r->addField(key, value.toText());
  // ret_code comes from the outcome, so a queued paid outcome posts whatever code it carries.
  r->addField(QStringLiteral("ret_code"), then.dictionary["ret_code"].toText());
  // Not knowing whether the server took the payment is neither paid nor failed.
  const paymentkit::Outcome unknown{
      0, paymentkit::dict(
             {{"result_pay", "PROCESSING"}, {"ret_code", paymentkit::kUnknownCode}, {"ret_msg", "支付结果确认中"}})};
  r->setFinishedCallback([this, then, unknown](FormRequest* req) {
    req->deleteLater();
    QString refusal;
    // The expected order is the trader info's order_no, so the server must echo that same value to
    // acknowledge.
    switch (paymentkit::noticeVerdict(req->httpStatus(), req->responseData(), orderText(), &refusal)) {
      case paymentkit::NoticeVerdict::Acknowledged: finish(then); return;
      case paymentkit::NoticeVerdict::Unknown: finish(unknown); return;
      // A refusal reports result 1 with the refused code and the message text taken from the
      // answer.
      case paymentkit::NoticeVerdict::Refused: {
        JsonValue::Members m;
        m.emplace_back(QStringLiteral("ret_code"), JsonValue::string(QString::fromLatin1(paymentkit::kRefusedCode)));
        m.emplace_back(QStringLiteral("ret_msg"), JsonValue::string(refusal));
        finish({1, JsonValue::object(std::move(m))});
        return;
      }
    }
  });
  // Transport failures and time-outs end as the unknown outcome, because the post may still have
  // reached the server.
  r->setFailedCallback([this, unknown](FormRequest* req) {
    req->deleteLater();
    finish(unknown);
  });
  m_notice = r;
  r->start();
}

void StandInPaymentController::finish(const paymentkit::Outcome& outcome) {
  // Makes the report happen once. A second path reaching here does nothing.
  if (m_reported) return;
  m_reported = true;
  if (m_view) {
    m_view->hide();
    m_view->deleteLater();
  }
  // Cleared only when this controller is the one recorded.
  if (presentedKit() == this) presentedKit() = nullptr;
  // The report comes on a later turn, after the kit's screen is gone.
  Scheduler::instance().after(0, this, [this, outcome] {
    // The delegate is read when the deferred call runs, so a delegate set after finish still gets
    // the report.
    if (m_delegate) m_delegate->paymentEnd(outcome.result, outcome.dictionary);
  });
}

}  // namespace lumo
