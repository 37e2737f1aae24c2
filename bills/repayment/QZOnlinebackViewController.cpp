/*
 * Runs an online repayment. It shows the prepared amount and card from IntoDic and lets the
 * customer switch to a listed card or a new one. Payment goes through the trade-password sheet and
 * the payment kit. On confirm the screen checks the network and pay_on, then opens the password
 * sheet: repaymentFields() fills its order request, readPaymentOrder() stores the answer's payment
 * text and order number, and its success starts makeThirdPay(). Every payment outcome is reported
 * with CallBack. Code 0000 then returns, after kReturnDelayMs, to the bill list or bill detail
 * with a notice; other outcomes only toast.
 */
#include "bills/repayment/QZOnlinebackViewController.h"

#include <QCoreApplication>

#include "bills/BillsViews.h"
#include "bills/repayment/LLPayment.h"
#include "bills/repayment/QZElsePayViewController.h"
#include "bills/repayment/RepaySheets.h"
#include "bills/statements/QZBillXQViewController.h"
#include "bills/statements/QZNewMybillViewController.h"
#include "components/SubmitButton.h"
#include "components/TradePasswordSheet.h"
#include "core/Notifications.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Scheduler.h"
#include "platform/views/Screen.h"
#include "platform/views/View.h"

using namespace lumo;

QZOnlinebackViewController::QZOnlinebackViewController(QObject* parent) : BaseViewController(parent) {}

QZOnlinebackViewController::~QZOnlinebackViewController() { NotificationCenter::defaultCenter().removeObserver(this); }

void QZOnlinebackViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // 1. Navigation bar, the keyboard-closing background.
  titile_AndLeftbtnSelectimage_AndLeftbtnimage(isAllrepay ? QStringLiteral("详情") : QStringLiteral("在线还款"),
                                               QStringLiteral("Back---Icon"), QStringLiteral("Back---Icon"));
  addBgBtnTo(view());

  const double w = screen::width();
  // The panel starts 10 below the 64-high bar and holds three 44-high rows, 132 in all.
  auto* panel = new View(QRectF(0, 64 + 10, w, 132), view());
  panel->setBackgroundColor(Qt::white);
  auto* caption = new Label(QRectF(15, 0, 100, 44), panel);
  caption->setText(QStringLiteral("还款金额"));
  caption->setFont(fonts::system(15));
  // The amount and the card's tail show whole: the values take the room up
  // to the buttons, and a long one is set smaller or on two lines.
  auto* money = new Label(QRectF(95, 0, w - 160, 44), panel);
  money->setFont(fonts::system(17));
  money->setMinimumFontSize(11);
  money->setTextColor(themeRed());
  moneylabel = money;
  // The buttons start at w - 60, so the value labels, from 95 and w - 160 wide, end 5 before them.
  auto* fee = new Button(QRectF(w - 60, 7, 45, 30), panel);
  fee->setTitle(QStringLiteral("明细"));
  fee->setTitleColor(rgb(51, 102, 204));
  fee->setTitleFont(fonts::system(14));
  fee->setOnTap([this](Button* b) { dian(b); });
  dianBtn = fee;
  auto* cardCaption = new Label(QRectF(15, 44, 100, 44), panel);
  cardCaption->setText(QStringLiteral("还款银行卡"));
  cardCaption->setFont(fonts::system(15));
  auto* card = new Label(QRectF(95, 44, w - 160, 44), panel);
  card->setFont(fonts::system(15));
  card->setNumberOfLines(2);
  card->setMinimumFontSize(11);
  bankCardlabel = card;
  auto* change = new Button(QRectF(w - 60, 51, 45, 30), panel);
  change->setTitle(QStringLiteral("更换"));
  change->setTitleColor(rgb(51, 102, 204));
  change->setTitleFont(fonts::system(14));
  change->setOnTap([this](Button* b) { GH(b); });
  GHbtn = change;
  auto* hint = new Label(QRectF(15, 88, w - 30, 44), panel);
  hint->setText(QStringLiteral("还款成功后，账单将在稍后更新"));
  hint->setFont(fonts::system(12));
  hint->setTextColor(rgb(153, 153, 153));

  auto* sure =
      SubmitButton::make(QRectF(20, panel->frame().bottom() + 30, w - 40, 44), view(), QStringLiteral("确认还款"));
  sure->setOnTap([this](Button* b) { surebtn_(b); });
  surebtn = sure;

  // 2. The sheets: fee sheet added when opened, card sheet and trade-password
  // sheet below the screen.
  feeSheet = new FeeSheet(this, false);
  // The card sheet's last row opens the new-card form instead of choosing a card.
  cardSheet = new CardSheet(this, CardSheet::LastRow::PayWithOtherCard);
  cardSheet->onCard = [this](const JsonValue& c) { chooseCard(c); };
  cardSheet->onLastRow = [this] {
    auto* vc = new QZElsePayViewController;
    // The form gets the sheet's cards, so it can refuse a number already listed, and Zdic, for the
    // holder names.
    vc->bankArr = cardSheet->Farr;
    vc->dic = Zdic;
    // The block holds a QPointer, so a card confirmed after this screen is gone is dropped.
    QPointer<QZOnlinebackViewController> self = this;
    vc->returnTextBlock = [self](const JsonValue& c) {
      if (self) self->chooseNewCard(c);
    };
    if (auto* nav = navigationController()) nav->pushViewController(vc, true);
  };

  TradePasswordSheet::Policy p;
  p.fromWhere = QStringLiteral("1");
  p.successText = QStringLiteral("交易密码正确");
  p.sendDelayMs = 0;
  p.touchesWaitOverlay = false;
  p.slidesAway = true;
  p.closeClearsLayers = true;
  p.order.interfaceName = QStringLiteral("Repayment");
  // The password's MD5 is passed on to repaymentFields(), which adds it as buypassword.
  p.order.fill = [this](MyRequest* r, const QString& md5) { request_RepaymentOnline(r, md5); };
  // Only a payment order is opened: an unknown outcome goes again on the
  // panel's tap, without a look-up.
  p.answered = [this](const Envelope& env) { readPaymentOrder(env); };
  // makeThirdPay() pays with payNSstring, which readPaymentOrder() set from the order answer.
  p.succeeded = [this] { makeThirdPay(); };
  sheet = new TradePasswordSheet(this, p);  // 3. observes "name" itself

  // 4. The fee button for settlements only.
  dianBtn->setHidden(listType != 1 && listType != 2);
  // 5. The prepared repayment.
  into();
}

void QZOnlinebackViewController::viewWillDisappear(bool animated) {
  // The sheet is told before the base class handles the disappearance.
  if (sheet) sheet->hostWillDisappear();
  BaseViewController::viewWillDisappear(animated);
}

void QZOnlinebackViewController::into() {
  // Zdic is the copy every later step reads, and IntoDic is left as given. The labels are set only
  // when they exist.
  Zdic = IntoDic;
  const JsonValue& payOn = Zdic["pay_on"];
  // A missing pay_on counts as off: confirm then toasts pay_msg instead of opening the sheet.
  if (!payOn.isPresent() || !payOn.toBool()) {
    isNOKtong = true;
    messge1 = Zdic["pay_msg"].toText();
  }
  if (moneylabel && Zdic["amount"].isPresent()) moneylabel->setText(bills::kYuan + bills::moneyText(Zdic["amount"]));
  if (bankCardlabel)
    bankCardlabel->setText(QStringLiteral("%1(%2)").arg(Zdic["bank_name"].toText(), Zdic["card_no_4"].toText()));
  // The amount goes back as the server wrote it.
  amount1 = Zdic["amount"].isPresent() ? Zdic["amount"].lexical() : QString();
  // The prepared card's number goes to the sheet, which receives it as proposedCardNo.
  if (cardSheet) cardSheet->proposedCardNo = Zdic["card_no"].toText();
}

// ---------------------------------------------------------------- sheets

void QZOnlinebackViewController::GH(Button*) { cardSheet->load(); }

void QZOnlinebackViewController::xBtn(Button*) { cardSheet->slideDown(); }

void QZOnlinebackViewController::dian(Button*) { feeSheet->show(Zdic); }

void QZOnlinebackViewController::blcakBtn(Button*) { feeSheet->close(); }

void QZOnlinebackViewController::chooseCard(const JsonValue& c) {
  // isChange false makes repaymentFields() send this card as a listed one; listed cards carry
  // their number in card_no.
  isChange = false;
  bankInfoDic = c;
  card_no = c["card_no"].toText();
  cardSheet->hasChosen = true;
  cardSheet->chosenCardNo = card_no;
  if (bankCardlabel)
    bankCardlabel->setText(QStringLiteral("%1   尾号%2").arg(c["bank_name"].toText(), c["card_no_4"].toText()));
}

void QZOnlinebackViewController::chooseNewCard(const JsonValue& c) {
  isChange = true;
  if (bankCardlabel)
    bankCardlabel->setText(QStringLiteral("%1   尾号%2").arg(c["bank_name"].toText(), c["card_no_4"].toText()));
  bankInfoDic = c;
  // A new-card dictionary from QZElsePayViewController carries its number under bankcard, not
  // card_no.
  card_no = c["bankcard"].toText();
  cardSheet->hasChosen = true;
  cardSheet->chosenCardNo = card_no;
}

// ---------------------------------------------------------------- confirm

void QZOnlinebackViewController::surebtn_(Button*) {
  bgBtnPressed();
  // When panduan1() returns false, the network toast ends the action before the sheet opens.
  if (!panduan1()) {
    toast(QStringLiteral("请连接网络"));
    return;
  }
  // isNOKtong is set only by into(), when pay_on is missing or false.
  if (isNOKtong) {
    toast(messge1);
    return;
  }
  // Opening puts the sheet back on the screen after a failure took it off.
  if (sheet->passwordSetOrAsk()) sheet->openSliding();
}

QList<QPair<QString, JsonValue>> QZOnlinebackViewController::repaymentFields(const QString& passwordMd5) const {
  bills::CardPart part;
  // With no card chosen, bankInfoDic stays missing and only the prepared card's id goes into the
  // card part.
  if (!bankInfoDic.isMissing()) {
    part.choice = isChange ? bills::CardPart::Choice::NewCard : bills::CardPart::Choice::Listed;
    part.card = bankInfoDic;
    part.listedId = bills::sentText(bankInfoDic["id"]).toText();
  }
  part.proposedId = bills::sentText(Zdic["id"]).toText();
  bills::FieldList f = part.fields(Zdic);
  f.append({QStringLiteral("buypassword"), JsonValue::string(passwordMd5)});
  f.append({QStringLiteral("amount"), JsonValue::string(amount1)});
  // plan_ids is sent only when planId is set; repay_method is A1 for a full repayment and A0
  // otherwise.
  if (!planId.isEmpty()) f.append({QStringLiteral("plan_ids"), JsonValue::string(planId)});
  f.append({QStringLiteral("contract_id"), JsonValue::string(contract_id)});
  f.append(
      {QStringLiteral("repay_method"), JsonValue::string(isAllrepay ? QStringLiteral("A1") : QStringLiteral("A0"))});
  return f;
}

void QZOnlinebackViewController::request_RepaymentOnline(MyRequest* r, const QString& passwordMd5) {
  // The fields are posted in the order repaymentFields() lists them.
  for (const auto& [key, value] : repaymentFields(passwordMd5)) r->addPostValue_forKey(value, key);
}

void QZOnlinebackViewController::readPaymentOrder(const Envelope& env) {
  // A missing payObject leaves payNSstring null, which LLPayment reports with its own code.
  payNSstring = env.body["payObject"].isPresent() ? env.body["payObject"].toText() : QString();
  order_no = env.body["orderNo"].toText();
}

// ---------------------------------------------------------------- payment

void QZOnlinebackViewController::makeThirdPay() {
  // A new bridge is made for each payment, and the previous one is released with deleteLater().
  if (llpay) llpay->deleteLater();
  llpay = new LLPayment(this);
  QPointer<QZOnlinebackViewController> self = this;
  llpay->doPayment_resultBlock(this, payNSstring, [self](const QString& message, const QString& code) {
    if (self) self->paymentEnded(message, code);
  });
}

void QZOnlinebackViewController::paymentEnded(const QString& message, const QString& code) {
  // An empty code is replaced by kNoCode, so CallBack always carries a ret_code.
  ZFerror = code.isEmpty() ? kNoCode : code;
  // The report is sent before the outcome is judged, so every outcome reaches the server.
  request_CallBack();
  if (code == QLatin1String("0000")) {
    // The return belongs to the payment: it runs also when the customer has
    // left the screen meanwhile, and its notice makes the screen below reload.
    QPointer<QZOnlinebackViewController> self = this;
    // The list type is copied, so the notice can still be posted once the screen is gone.
    const int type = listType;
    Scheduler::instance().after(kReturnDelayMs, qApp, [self, type] {
      if (self)
        self->fanhui();
      else
        postReturnNotice(type);
    });
    return;
  }
  // A payment still processing is not a failed one, and what the bill shows
  // may change meanwhile.
  if (message == kProcessingMessage) {
    toast(message);
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kPaymentPendingNotification));
    return;
  }
  // Any other outcome, including a cancel, shows the same failure toast.
  toast(QStringLiteral("支付失败"));
}

void QZOnlinebackViewController::request_CallBack() {
  // The report belongs to the payment, not to the screen: it is not in the
  // screen's requests (which are cancelled when it goes away) and lives on
  // until its answer.
  auto* r = new MyRequest(MyRequest::interfaceUrl(QStringLiteral("CallBack")), qApp);
  r->setDidFinishSelector([](MyRequest* q) {
    // Only an answer that is not ok shows the server's message; an ok answer is silent.
    if (const auto env = Envelope::read(q); env && !env->ok()) showServerMessage(env->message);
    q->deleteLater();
  });
  r->setDidFailSelector([](MyRequest* q) { q->deleteLater(); });
  // ZFerror and order_no are read now, after paymentEnded() and readPaymentOrder() set them.
  r->addPostValue_forKey(ZFerror, QStringLiteral("ret_code"));
  r->addPostValue_forKey(order_no, QStringLiteral("order_no"));
  r->startAsynchronous();
}

void QZOnlinebackViewController::postReturnNotice(int listType) {
  // listType 1 posts the settlement notice; every other type posts the repayment notice.
  NotificationCenter::defaultCenter().post(listType == 1 ? QString::fromLatin1(kSettlementPaidNotification)
                                                         : QString::fromLatin1(kRepaymentPaidNotification));
}

void QZOnlinebackViewController::fanhui() {
  auto* nav = navigationController();
  const bool toList = listType == 1;
  // The notice is posted even when there is no navigation controller to pop.
  postReturnNotice(listType);
  if (!nav) return;
  if (toList)
    nav->popToFirstOfClass<QZNewMybillViewController>();
  else
    nav->popToFirstOfClass<QZBillXQViewController>();
}

void QZOnlinebackViewController::alertLeftBtnPressed() {
  // The base class handles the alert button first, then the sheet, which needs the same button.
  BaseViewController::alertLeftBtnPressed();
  if (sheet) sheet->alertLeftBtnPressed();
}

void QZOnlinebackViewController::alertRightBtnPressed() {
  BaseViewController::alertRightBtnPressed();
  if (sheet) sheet->alertRightBtnPressed();
}
