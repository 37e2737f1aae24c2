/*
 * Books a bank withholding on a contract, so that the server debits the amount due from a chosen
 * card on a chosen day. viewDidLoad builds the date, amount and card rows, the confirm button, a
 * trade-password sheet that sends `RepaymentOrder`, a date picker, a fee sheet, a default-card
 * notice and a card sheet. In view mode (`isAready`) it only fills the rows from `mdic` and hides
 * every action. In booking mode, picking a date asks `RepaymentInto` again for the amount, and
 * picking a card records it in `bankInfoDic`, `card_no` and `bankkkid`. Confirming a card other
 * than `MRbank` shows the notice before the password sheet, whose success posts
 * kWithholdingBookedNotification and pops back to the bill details.
 */
#include "bills/repayment/QZRecordbankViewController.h"

#include "bills/BillsViews.h"
#include "bills/cards/QZZjbankCardViewController.h"
#include "bills/repayment/RepaySheets.h"
#include "bills/statements/QZBillXQViewController.h"
#include "components/CancelButton.h"
#include "components/DatePickerPanel.h"
#include "components/FormRows.h"
#include "components/SubmitButton.h"
#include "components/TradePasswordSheet.h"
#include "core/Notifications.h"
#include "core/QZWebViewController.h"
#include "core/SSWaitView.h"
#include "core/StaticResources.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/views/Screen.h"
#include "platform/views/View.h"

using namespace lumo;

QZRecordbankViewController::QZRecordbankViewController(QObject* parent) : BaseViewController(parent) {}

// Every notification observation registered for this screen is dropped when it is destroyed.
QZRecordbankViewController::~QZRecordbankViewController() { NotificationCenter::defaultCenter().removeObserver(this); }

void QZRecordbankViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // 1. Navigation bar.
  titile_AndLeftbtnSelectimage_AndLeftbtnimage(QStringLiteral("预约银行代扣"), QStringLiteral("Back---Icon"),
                                               QStringLiteral("Back---Icon"));
  addBgBtnTo(view());

  const double w = screen::width();
  // The panel starts at 74 (64 for the bar plus a 10 gap) and is 132 tall, which is three 44-point
  // rows.
  auto* panel = new View(QRectF(0, 64 + 10, w, 132), view());
  panel->setBackgroundColor(Qt::white);
  // Builds one 44-point row: a caption at x 15, a value label from x 95 that is w - 160 wide, and
  // a 45-wide action button at w - 60. The created views are stored in the caller's QPointer slots
  // so later steps can reach them.
  auto row = [&](double y, const QString& caption, QPointer<Label>& value, QPointer<Button>& action,
                 const QString& actionTitle) {
    auto* c = new Label(QRectF(15, y, 100, 44), panel);
    c->setText(caption);
    c->setFont(fonts::system(15));
    // The values take the room up to the buttons; a long one is set smaller
    // or on two lines, so an amount or a card's tail shows whole.
    auto* v = new Label(QRectF(95, y, w - 160, 44), panel);
    v->setFont(fonts::system(15));
    v->setNumberOfLines(2);
    v->setMinimumFontSize(11);
    value = v;
    auto* b = new Button(QRectF(w - 60, y + 7, 45, 30), panel);
    b->setTitle(actionTitle);
    b->setTitleColor(rgb(51, 102, 204));
    b->setTitleFont(fonts::system(14));
    action = b;
  };
  row(0, QStringLiteral("扣款日期"), datelabel, datebtn, QString());
  datebtn->setFrame(QRectF(0, 0, w, 44));  // the whole row opens the picker
  // The chevron marks the date row as tappable; view mode hides it.
  imageView = formrows::arrow(0, panel);
  row(44, QStringLiteral("扣款金额"), moneylabel, dianBtn, QStringLiteral("明细"));
  moneylabel->setTextColor(themeRed());
  row(88, QStringLiteral("扣款银行卡"), bankCardlabel, GHbtn, QStringLiteral("更换"));
  // The handlers are attached only after all three rows exist, because `row` fills `datebtn`,
  // `dianBtn` and `GHbtn`.
  datebtn->setOnTap([this](Button* b) { selectime(b); });
  dianBtn->setOnTap([this](Button* b) { dianBtn_(b); });
  GHbtn->setOnTap([this](Button* b) { GH(b); });

  // The button sits 30 below the panel's bottom: 74 + 132 + 30 = 236.
  auto* sure =
      SubmitButton::make(QRectF(20, panel->frame().bottom() + 30, w - 40, 44), view(), QStringLiteral("确认预约"));
  sure->setOnTap([this](Button* b) { surebtn_(b); });
  surebtn = sure;

  // 2. The trade-password sheet (observes "name" itself).
  TradePasswordSheet::Policy p;
  // This policy has the sheet send the order with no delay, leave the wait overlay alone and clear
  // its layers when it closes.
  p.fromWhere = QStringLiteral("2");
  p.successText = QStringLiteral("预约成功");
  p.sendDelayMs = 0;
  p.touchesWaitOverlay = false;
  p.closeClearsLayers = true;
  p.order.interfaceName = QStringLiteral("RepaymentOrder");
  // The sheet calls `fill` with the MD5 of the typed password; request_RepaymentOrder posts
  // `orderFields` in their order.
  p.order.fill = [this](MyRequest* r, const QString& md5) { request_RepaymentOrder(r, md5); };
  // An order whose answer was lost is looked up in the contract's bill, which
  // carries a booked withholding.
  p.order.lookUpInterface = QStringLiteral("MePlanBillV1");
  // The lookup sends only the contract id.
  p.order.fillLookUp = [this](MyRequest* r) { r->addPostValue_forKey(contract_id, QStringLiteral("contract_id")); };
  // The order counts as listed when the looked-up bill's status is "A1" (`isBooked`).
  p.order.listsTheOrder = [](const Envelope& env) { return isBooked(env); };
  // A refusal whose message says a booking already exists is treated as recorded.
  p.order.refusalMeansRecorded = [](const Envelope& env) { return isAlreadyBooked(env); };
  // The booking stands when the customer has left: the bill details reload.
  p.order.recordedWithoutHost = [] {
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kWithholdingBookedNotification));
  };
  // On success, `booked` posts the notice and pops to the bill details.
  p.succeeded = [this] { booked(); };
  sheet = new TradePasswordSheet(this, p);

  // 3. The mode.
  if (isAready) {
    // View mode: everything that could change or send is disabled or hidden, and the rows come
    // from `mdic`'s `book_*` fields, so nothing is requested.
    datebtn->setEnabled(false);
    imageView->hide();
    surebtn->hide();
    dianBtn->hide();
    GHbtn->hide();
    datelabel->setText(mdic["book_date"].toText());
    // Without `book_amount`, the amount label stays empty.
    if (mdic["book_amount"].isPresent()) moneylabel->setText(bills::kYuan + bills::moneyText(mdic["book_amount"]));
    bankCardlabel->setText(
        QStringLiteral("%1(%2)").arg(mdic["book_bank_name"].toText(), mdic["book_bank_card_4"].toText()));
  } else {
    // Booking mode copies `IntoDic` into `Zdic`, fills the rows and sets `MRbank` and `mDate`.
    // This happens before the card sheet below reads `MRbank`.
    into();
  }

  // 4. The date picker, nothing chosen.
  timeView = new DatePickerPanel(view(), DatePickerModel::Format::plain());
  timeView->onConfirm = [this] { timesure(); };
  timeView->onCancel = [this] { quxiao(); };
  // The picker is built for today, then its choice is cleared, so no date counts as picked and
  // `mDate` keeps the entry's date until the customer confirms one.
  timeView->buildForToday();
  timeView->model.clearChoice();

  // 6. The fee sheet, the default-card notice and the card sheet.
  feeSheet = new FeeSheet(this, true);
  // The fee sheet is built with its date line, which `dianBtn_` fills with `mDate`.
  const double h = screen::height();
  auto* notice = new View(QRectF(0, 0, w, h), view());
  notice->setBackgroundColor(rgb(0, 0, 0, 0.3));
  notice->setUserInteractionEnabled(true);
  // A 200-tall box is centred vertically; on a 667-point screen its top is at 233.5.
  auto* box = new View(QRectF(20, (h - 200) / 2, w - 40, 200), notice);
  box->setBackgroundColor(Qt::white);
  box->setCornerRadius(6);
  const double bw = w - 40;
  auto* text = new Label(QRectF(15, 15, bw - 30, 80), box);
  text->setFont(fonts::system(15));
  text->setNumberOfLines(0);
  text->setWrapByCharacter(true);
  tishiLAbel = text;
  auto* agreement = new Button(QRectF(15, 100, bw - 30, 30), box);
  agreement->setTitle(QStringLiteral("《变更协议》"));
  agreement->setTitleColor(rgb(51, 102, 204));
  agreement->setTitleFont(fonts::system(13));
  agreement->setOnTap([this](Button* b) { Bxieyi(b); });
  // The two buttons share bw - 45 (15 left, 15 between, 15 right); with w 375, bw is 335, each
  // button is 145 wide and the second one starts at x 160.
  const double bwidth = (bw - 45) / 2;
  auto* close = CancelButton::make(QRectF(15, 145, bwidth, 40), box);
  close->setOnTap([this](Button* b) { guanbi(b); });
  auto* ok = new Button(QRectF(bwidth + 30, 145, bwidth, 40), box);
  ok->setTitle(QStringLiteral("确认"));
  ok->setBackgroundColor(themeRed());
  ok->setTitleColor(Qt::white);
  ok->setOnTap([this](Button* b) { sureBianG(b); });
  // The notice stays hidden until `surebtn_` meets a chosen card whose number differs from
  // `MRbank`.
  notice->hide();
  ChangeView = notice;

  // Made after `into()`, so in booking mode `MRbank` already holds the entry's card number and the
  // tick falls on the proposed card.
  cardSheet = new CardSheet(this, CardSheet::LastRow::AddCard);
  cardSheet->proposedCardNo = MRbank;
  // A listed card: `isChange` false makes `orderFields` send it as Listed, using the card's `id`
  // as `bankkkid`. `hasChosen` moves the tick to this card.
  cardSheet->onCard = [this](const JsonValue& c) {
    isChange = false;
    bankInfoDic = c;
    bankkkid = c["id"].toText();
    card_no = c["card_no"].toText();
    cardSheet->hasChosen = true;
    cardSheet->chosenCardNo = card_no;
    bankCardlabel->setText(QStringLiteral("%1   尾号%2").arg(c["bank_name"].toText(), c["card_no_4"].toText()));
  };
  // The add-card row pushes the add-card screen with the cards already loaded (`Farr`) and the
  // entry (`Zdic`).
  cardSheet->onLastRow = [this] {
    auto* vc = new QZZjbankCardViewController;
    vc->bankArr = cardSheet->Farr;
    vc->isYuyue = true;
    vc->dic = Zdic;
    // The callback goes through a QPointer, so an answer that comes back after this screen is
    // destroyed is dropped.
    QPointer<QZRecordbankViewController> self = this;
    vc->reBlock = [self](const JsonValue& added) {
      if (self) self->reture(added);
    };
    if (auto* nav = navigationController()) nav->pushViewController(vc, true);
  };
}

void QZRecordbankViewController::viewWillDisappear(bool animated) {
  // The password sheet is told first, before the base class handles the disappearance.
  if (sheet) sheet->hostWillDisappear();
  BaseViewController::viewWillDisappear(animated);
}

// Fills the three rows from `Zdic`. With `keepDate` true, `MRbank` and `mDate` keep their first
// values, so the default-card check still compares against the card proposed at entry.
void QZRecordbankViewController::showEntry(bool keepDate) {
  datelabel->setText(Zdic["repay_date"].toText());
  if (Zdic["amount"].isPresent()) moneylabel->setText(bills::kYuan + bills::moneyText(Zdic["amount"]));
  bankCardlabel->setText(QStringLiteral("%1(%2)").arg(Zdic["bank_name"].toText(), Zdic["card_no_4"].toText()));
  // `amount1` keeps the amount as the server wrote it (lexical text) and is empty when absent; it
  // is the `amount` sent in the order.
  amount1 = Zdic["amount"].isPresent() ? Zdic["amount"].lexical() : QString();
  if (!keepDate) {
    MRbank = Zdic["card_no"].toText();
    mDate = Zdic["repay_date"].toText();
  }
}

void QZRecordbankViewController::into() {
  Zdic = IntoDic;
  showEntry(false);
}

// A card added on the add-card screen: `isChange` true makes `orderFields` send it as NewCard, and
// its `bank_id`, not `id`, becomes `bankkkid`.
void QZRecordbankViewController::reture(const JsonValue& added) {
  bankInfoDic = added;
  isChange = true;
  bankCardlabel->setText(QStringLiteral("%1   尾号%2").arg(added["bank_name"].toText(), added["card_no_4"].toText()));
  bankkkid = added["bank_id"].toText();
  card_no = added["card_no"].toText();
  cardSheet->hasChosen = true;
  cardSheet->chosenCardNo = card_no;
}

// ---------------------------------------------------------------- date

void QZRecordbankViewController::selectime(Button*) {
  // In view mode the picker never opens.
  if (isAready) return;
  timeView->open();
}

void QZRecordbankViewController::quxiao(Button*) { timeView->close(); }

void QZRecordbankViewController::timesure() {
  timeView->close();
  // `mDate` takes the picked date as padded text; the fee sheet's date line and the dated request
  // both follow it.
  mDate = timeView->model.paddedDateText();
  datelabel->setText(mDate);
  request_RepaymentInto1();
}

void QZRecordbankViewController::request_RepaymentInto1() {
  SSWaitView::addWaitViewTo(view());
  MyRequest* r =
      newRequest(QStringLiteral("RepaymentInto"), &QZRecordbankViewController::request_RepaymentInto1_Completed,
                 &QZRecordbankViewController::request_RepaymentInto1_Error);
  // The label was just set to `mDate`, so the request carries the picked date.
  r->addPostValue_forKey(datelabel->text(), QStringLiteral("repay_date"));
  r->addPostValue_forKey(QStringLiteral("A2"), QStringLiteral("repay_method"));
  r->addPostValue_forKey(contract_id, QStringLiteral("contract_id"));
  r->startAsynchronous();
}

void QZRecordbankViewController::request_RepaymentInto1_Completed(MyRequest* request) {
  // An empty result from `successfulAnswer` ends here and leaves the rows untouched.
  const auto env = successfulAnswer(request);
  if (!env) return;
  // Only the amount follows the chosen date.
  if (env->body["amount"].isPresent()) moneylabel->setText(bills::kYuan + bills::moneyText(env->body["amount"]));
}

void QZRecordbankViewController::request_RepaymentInto1_Error(MyRequest*) {
  SSWaitView::removeWaitViewFrom(view());
  // The retry sends the undated `RepaymentInto`, whose answer replaces `Zdic` whole but keeps
  // `MRbank` and `mDate`.
  showRequestErrIn_retry(view(), [this] { request_RepaymentInto(); });
}

void QZRecordbankViewController::request_RepaymentInto() {
  SSWaitView::addWaitViewTo(view());
  MyRequest* r =
      newRequest(QStringLiteral("RepaymentInto"), &QZRecordbankViewController::request_RepaymentInto_Completed,
                 &QZRecordbankViewController::request_RepaymentInto_Error);
  r->addPostValue_forKey(QStringLiteral("A2"), QStringLiteral("repay_method"));
  r->addPostValue_forKey(contract_id, QStringLiteral("contract_id"));
  r->startAsynchronous();
}

void QZRecordbankViewController::request_RepaymentInto_Completed(MyRequest* request) {
  const auto env = successfulAnswer(request);
  if (!env) return;
  // The whole entry is replaced, and `showEntry(true)` re-fills the rows from it.
  Zdic = env->body;
  showEntry(true);  // MRbank and mDate stay
}

void QZRecordbankViewController::request_RepaymentInto_Error(MyRequest*) {
  SSWaitView::removeWaitViewFrom(view());
  showRequestErrIn_retry(view(), [this] { request_RepaymentInto(); });
}

// ---------------------------------------------------------------- sheets

void QZRecordbankViewController::GH(Button*) { cardSheet->load(); }

// Only hides the card sheet; the current choice stays.
void QZRecordbankViewController::X(Button*) { cardSheet->slideDown(); }

// Before any date is picked, `mDate` is the entry's `repay_date`.
void QZRecordbankViewController::dianBtn_(Button*) { feeSheet->show(Zdic, mDate); }

void QZRecordbankViewController::blcakBtn(Button*) { feeSheet->close(); }

// ---------------------------------------------------------------- confirm

void QZRecordbankViewController::surebtn_(Button*) {
  bgBtnPressed();
  // The notice appears only when a card was chosen and its number differs from `MRbank`. Picking
  // the proposed card again, or picking none, goes straight to the password step.
  if (!bankInfoDic.isMissing() && card_no != MRbank) {
    tishiLAbel->setText(
        QStringLiteral("确认预约后，您合同编号%1的默认银行卡将变更为%2尾号%3")
            .arg(Zdic["contract_code"].toText(), bankInfoDic["bank_name"].toText(), bankInfoDic["card_no_4"].toText()));
    // The notice is stretched over the whole view and raised above the other layers before it
    // shows.
    ChangeView->setFrame(view()->rect());
    ChangeView->show();
    ChangeView->raise();
    return;
  }
  tradeStep();
}

void QZRecordbankViewController::tradeStep() {
  if (sheet->passwordSetOrAsk()) sheet->open();
}

void QZRecordbankViewController::guanbi(Button*) { ChangeView->hide(); }

// Accepting the notice leads to the same password step as an unchanged card.
void QZRecordbankViewController::sureBianG(Button*) {
  ChangeView->hide();
  tradeStep();
}

void QZRecordbankViewController::Bxieyi(Button*) {
  if (!navigationController()) return;
  auto* web = new QZWebViewController;
  web->taitle = QStringLiteral("变更协议");
  web->UUrl = QString::fromLatin1(StaticResourceKey::CardChangeAgreement);
  navigationController()->pushViewController(web, true);
}

// ---------------------------------------------------------------- booking

QList<QPair<QString, JsonValue>> QZRecordbankViewController::orderFields(const QString& passwordMd5) const {
  // `newCardMethod` false means an added card is sent without `card_method`. With no card chosen,
  // `choice` stays None, so the proposed `bank_id` is sent.
  bills::CardPart part;
  part.newCardMethod = false;
  if (!bankInfoDic.isMissing()) {
    part.choice = isChange ? bills::CardPart::Choice::NewCard : bills::CardPart::Choice::Listed;
    part.card = bankInfoDic;
    part.listedId = bankkkid;
  }
  // The proposed id goes through `sentText`, so a missing `bank_id` is sent as "".
  part.proposedId = bills::sentText(Zdic["bank_id"]).toText();
  bills::FieldList f = part.fields(Zdic);
  f.append({QStringLiteral("contract_id"), JsonValue::string(contract_id)});
  // `datelabel` is a QPointer and may be gone, in which case an empty date is sent.
  f.append({QStringLiteral("repay_date"), JsonValue::string(datelabel ? datelabel->text() : QString())});
  f.append({QStringLiteral("buypassword"), JsonValue::string(passwordMd5)});
  f.append({QStringLiteral("amount"), JsonValue::string(amount1)});
  // `plan_ids` is added only when the bill details gave a plan.
  if (!planId.isEmpty()) f.append({QStringLiteral("plan_ids"), JsonValue::string(planId)});
  return f;
}

void QZRecordbankViewController::request_RepaymentOrder(MyRequest* r, const QString& passwordMd5) {
  // Each key-value pair from `orderFields` is posted in list order.
  for (const auto& [key, value] : orderFields(passwordMd5)) r->addPostValue_forKey(value, key);
}

bool QZRecordbankViewController::isBooked(const Envelope& env) {
  // A missing `bill` or `status` yields text that is not "A1", so the bill counts as not booked.
  return env.body["bill"]["status"].toText() == QLatin1String("A1");
}

bool QZRecordbankViewController::isAlreadyBooked(const Envelope& env) {
  return env.message.contains(QStringLiteral("已预约银行代扣"));
}

void QZRecordbankViewController::booked() {
  NotificationCenter::defaultCenter().post(QString::fromLatin1(kWithholdingBookedNotification));
  // The notice is posted before the pop, so the bill details reload; the pop goes to the first
  // QZBillXQViewController in the stack.
  if (auto* nav = navigationController()) nav->popToFirstOfClass<QZBillXQViewController>();
}

void QZRecordbankViewController::alertLeftBtnPressed() {
  // Alert buttons reach the password sheet after the base class has handled them.
  BaseViewController::alertLeftBtnPressed();
  if (sheet) sheet->alertLeftBtnPressed();
}

// Same order as the left button: the base class first, then the sheet.
void QZRecordbankViewController::alertRightBtnPressed() {
  BaseViewController::alertRightBtnPressed();
  if (sheet) sheet->alertRightBtnPressed();
}
