// Rows of the repayment, withholding and bank card screens.
#include "bills/cards/QZMybankcardViewController.h"
#include "bills/cards/QZZjbankCardViewController.h"
#include "bills/repayment/QZElsePayViewController.h"
#include "bills/repayment/QZOnlinebackViewController.h"
#include "bills/repayment/QZRecordbankViewController.h"
#include "bills/repayment/RepaySheets.h"
#include "components/DatePickerPanel.h"
#include "components/SmsCodeButton.h"
#include "components/TradePasswordSheet.h"
#include "platform/kits/PaymentKit.h"
#include "platform/network/HttpClient.h"
#include "platform/views/PickerView.h"
#include "platform/views/TableView.h"
#include "sandbox/SandboxCustomers.h"
#include "tests/sweep/Sweep.h"

namespace lumo::sweep {
namespace {

const QString kContract = QStringLiteral("2025030100123");  // 张伟's overdue contract in the bills
const QString kTrade = QString(sandbox::kTradePassword);    // his trade password

JsonValue json(const char* text) { return *JsonValue::parse(QByteArray(text)); }

// The way to the action is not what is swept: its own requests keep the
// normal time-out while the answer to sweep is a time-out.
struct NormalTimeout {
  double scale = FormRequest::timeoutScale();
  NormalTimeout() { FormRequest::setTimeoutScaleForTests(1.0); }
  ~NormalTimeout() { FormRequest::setTimeoutScaleForTests(scale); }
};

// What the bill details hand on from `RepaymentInto`: instalment P1004 of the
// contract, on the proposed card 301.
const char* const kEntry =
    R"({"pay_on":true,"amount":"1052.35","bank_name":"中国工商银行","card_no_4":"5674","card_no":"6222020200112345674",
        "id":"301","bank_id":"301","idcard_no":"110101199001011234","mobile":"13800138000","card_holder":"张伟",
        "card_holder_mask":"*伟","idcard_no_mask":"110101********1234","contract_code":"HT20250301001",
        "repay_date":"2025-07-15","sur_balance":"3156.04","prepay_fee":"0.00","residue_fee":"0.00"})";

// The logged-in customer with a trade password, as the bills screens see him.
void customer(AppEnvironment& env) {
  env.setStore(
      {{"isLogin", "1"}, {"username", kRegistered}, {"userId", env.server().userIdOf(kRegistered)}, {"buyable", "1"}});
  env.config().isLogin = true;
  env.config().userId = env.server().userIdOf(kRegistered);
}

QZOnlinebackViewController* online(AppEnvironment& env) {
  NormalTimeout normal;
  customer(env);
  auto* vc = new QZOnlinebackViewController;
  vc->listType = 0;
  vc->planId = QStringLiteral("P1004");
  vc->contract_id = kContract;
  vc->IntoDic = json(kEntry);
  pushed(env, vc, "QZMineViewController");
  env.advance(400);
  return vc;
}

QZRecordbankViewController* booking(AppEnvironment& env) {
  NormalTimeout normal;
  customer(env);
  auto* vc = new QZRecordbankViewController;
  vc->contract_id = kContract;
  vc->IntoDic = json(kEntry);
  pushed(env, vc, "QZMineViewController");
  env.advance(400);
  return vc;
}

// The card sheet comes down (the customer closes it) before "更换" is tapped again.
void changeCard(AppEnvironment& env, CardSheet* sheet, Button* change) {
  if (sheet->isUp()) {
    env.tap(sheet->closeButton);
    env.advance(300);
  }
  env.tap(change);
}

// Confirm, then the six characters on the trade-password sheet; a sheet left
// open (its ring turning after an answer that is no answer) is closed first.
void confirmWithPassword(AppEnvironment& env, TradePasswordSheet* sheet, Button* confirm) {
  if (sheet->isOpen()) {
    env.tap(sheet->closeButton);
    env.advance(300);
  }
  env.tap(confirm);
  env.advance(300);
  env.keys(kTrade);
}

// The withholding's answer lost (its connection closed before it reached the
// server): the network-error panel over the sheet, whose tap looks the
// booking up in the contract's bill before it books again.
QZRecordbankViewController* lostBooking(AppEnvironment& env) {
  auto* vc = booking(env);
  NormalTimeout normal;
  env.server().dropConnection(QStringLiteral("RepaymentOrder"), 1);
  confirmWithPassword(env, vc->sheet, vc->surebtn);
  env.waitUntil([vc] { return bool(vc->requestErrorView); });
  return vc;
}
// The panel's tap; once the booking went through, a new booking whose
// answer is lost again.
void lookUpBooking(AppEnvironment& env, BaseViewController* vc) {
  auto* book = as<QZRecordbankViewController>(vc);
  if (!book->requestErrorView) {
    NormalTimeout normal;
    env.server().dropConnection(QStringLiteral("RepaymentOrder"), 1);
    confirmWithPassword(env, book->sheet, book->surebtn);
    env.waitUntil([book] { return bool(book->requestErrorView); });
  }
  env.tap(book->requestErrorView);
  env.advance(100);
}

// A card form over my bank cards' opener, for the holder in `dic`.
template <typename T>
T* cardForm(AppEnvironment& env) {
  customer(env);
  auto* vc = new T;
  vc->dic = json(R"({"card_holder":"张伟","card_holder_mask":"*伟","idcard_no_mask":"110105********4219"})");
  vc->bankArr = json(R"([{"card_no":"6222020200112345674"}])");
  return pushed(env, vc, "QZMineViewController");
}

// The bank, the card number and the bank's mobile number typed on an add-card
// screen that is on top.
QZZjbankCardViewController* fillAddCard(AppEnvironment& env) {
  auto* vc = qobject_cast<QZZjbankCardViewController*>(navOf(env)->topViewController());
  if (!vc) return nullptr;
  env.waitForRequests(QStringLiteral("BankList"));
  env.waitForAnswers();
  env.tap(vc->selectButton);
  env.tap(vc->bankPicker->confirmButton());
  env.type(vc->banCardF, QStringLiteral("6228480012345678903"));
  env.type(vc->phoneF, kRegistered);
  return vc;
}

QZMybankcardViewController* myCards(AppEnvironment& env) {
  NormalTimeout normal;
  customer(env);
  auto* vc = new QZMybankcardViewController;
  pushed(env, vc, "QZMineViewController");
  env.waitForRequests(QStringLiteral("MeBankCardInfo"));
  env.waitForAnswers();
  return vc;
}

// My bank cards, the bar's add button: the add-card screen filled in.
QZZjbankCardViewController* addCardFromMyCards(AppEnvironment& env) {
  NormalTimeout normal;
  auto* cards = myCards(env);
  env.tap(cards->rightButton);
  env.advance(400);
  return fillAddCard(env);
}

// The booking's card sheet, its last row "新增一张银行卡": the add-card screen filled in.
QZZjbankCardViewController* addCardFromBooking(AppEnvironment& env) {
  NormalTimeout normal;
  auto* book = booking(env);
  env.tap(book->GHbtn);
  env.waitForRequests(QStringLiteral("MeBankCardInfo"));
  env.waitForAnswers();
  env.advance(300);
  book->cardSheet->tabelView->tapRow({0, book->cardSheet->cardCount()});
  env.advance(400);
  return fillAddCard(env);
}

// "更换" on the first contract of my bank cards (the choice panel, if open, cancelled first).
void changeDefault(AppEnvironment& env, QZMybankcardViewController* cards) {
  if (cards->isPanelOpen()) {
    env.tap(cards->quxiaoButton);
    env.advance(300);
  }
  env.tap(cards->tableView->cellForRow({0, 0})->button(1006));
}

const char* const kCardAdded =
    R"({"result":0,"message":"绑卡成功","id":"501","bank_id":"501","card_no":"6228480012345678903",
        "bank_name":"中国工商银行","card_no_4":"8903","idcard":"6228480012345678903","bankid":"ICBC","Pname":"张伟"})";

// The add-card screen, reached one way or the other, with the SMS code typed:
// "确定" binds the card.
Row addCardRow(QZZjbankCardViewController* (*reach)(AppEnvironment&), const char* via = nullptr) {
  return {"QZZjbankCardViewController",
          "MeBankCardInfoAdd",
          [reach](AppEnvironment& env) -> BaseViewController* {
            auto* vc = reach(env);
            if (vc) env.type(vc->verifyF, QString(sandbox::kSmsCode));
            return vc;
          },
          [](AppEnvironment& env, BaseViewController* vc) { env.tap(as<QZZjbankCardViewController>(vc)->sureButton); },
          kCardAdded,
          nullptr,
          via};
}

const char* const kBanks =
    R"({"result":0,"message":"成功","banklist":[{"id":"ICBC","name":"中国工商银行"},{"id":"CCB","name":"中国建设银行"}]})";

// `MeBankCardInfo` with `repeat` "N", as the card sheets read it.
const char* const kSheetCards =
    R"({"result":0,"message":"成功","items":[{"id":"301","bank_name":"中国工商银行","card_no":"6222020200112345674",
        "card_no_4":"5674","card_default":"1","bank_code":"ICBC"}]})";

// The two hosts of the card sheet and the trade-password sheet (the online
// repayment, the withholding booking) share a row for each sheet.
template <typename T>
Row cardSheetRow(const char* screen, T* (*open)(AppEnvironment&)) {
  return {screen,
          "MeBankCardInfo",
          [open](AppEnvironment& env) -> BaseViewController* { return open(env); },
          [](AppEnvironment& env, BaseViewController* vc) {
            auto* host = as<T>(vc);
            changeCard(env, host->cardSheet, host->GHbtn);
          },
          kSheetCards,
          [](BaseViewController* vc) { return as<T>(vc)->cardSheet->isUp(); }};
}

template <typename T>
Row passwordRow(const char* screen, const char* iface, T* (*open)(AppEnvironment&), const char* body) {
  return {screen,
          iface,
          [open](AppEnvironment& env) -> BaseViewController* { return open(env); },
          [](AppEnvironment& env, BaseViewController* vc) {
            auto* host = as<T>(vc);
            confirmWithPassword(env, host->sheet, host->surebtn);
          },
          body,
          [](BaseViewController* vc) { return as<T>(vc)->sheet->tickLayer() != nullptr; }};
}

}  // namespace

std::vector<Row> cardRows() {
  return {
      // ---- online repayment
      cardSheetRow("QZOnlinebackViewController", &online),
      passwordRow("QZOnlinebackViewController", "Repayment", &online,
                  R"({"result":0,"message":"成功","orderNo":"R000001",
                      "payObject":"{\"payObject\":{\"order_no\":\"R000001\",\"amount\":\"1052.35\",\"card_tail\":\"5674\"}}"})"),

      {"QZOnlinebackViewController", "CallBack", [](AppEnvironment& env) -> BaseViewController* { return online(env); },
       [](AppEnvironment& env, BaseViewController* vc) {
         // The customer pays in the kit, which reports the payment done.
         auto* pay = as<QZOnlinebackViewController>(vc);
         NormalTimeout normal;  // the kit's own notice
         pay->payNSstring =
             env.server().openPaymentOrder(env.server().userIdOf(kRegistered), kContract, {QStringLiteral("P1004")},
                                           false, QStringLiteral("5674"), &pay->order_no);
         paymentkit::clearOutcomes();
         paymentkit::queueOutcome(paymentkit::Outcome::paid());
         pay->makeThirdPay();
         env.advance(1);
       },
       R"({"result":0,"message":"成功"})"},

      // ---- paying with a new card
      {"QZElsePayViewController", "BankList",
       [](AppEnvironment& env) -> BaseViewController* { return cardForm<QZElsePayViewController>(env); }, nullptr,
       kBanks},

      // ---- withholding booking
      {"QZRecordbankViewController", "RepaymentInto",
       [](AppEnvironment& env) -> BaseViewController* { return booking(env); },
       [](AppEnvironment& env, BaseViewController* vc) {
         auto* book = as<QZRecordbankViewController>(vc);
         env.tap(book->datebtn);
         book->timeView->customerSettle(0, 1);
         book->timeView->customerSettle(2, 9);
         env.tap(book->timeView->sureButton);
       },
       R"({"result":0,"message":"成功","amount":"6123.45","repay_date":"2026-02-10","bank_name":"中国工商银行",
           "card_no_4":"5674","card_no":"6222020200112345674"})"},

      cardSheetRow("QZRecordbankViewController", &booking),
      passwordRow("QZRecordbankViewController", "RepaymentOrder", &booking, R"({"result":0,"message":"预约成功"})"),
      // The look-up of a booking whose answer was lost; whatever it answers,
      // the contract is booked once (found, or sent again).
      {"QZRecordbankViewController", "MePlanBillV1",
       [](AppEnvironment& env) -> BaseViewController* { return lostBooking(env); }, lookUpBooking,
       R"({"result":0,"message":"成功","bill":{"status":"A1","contract_code":"HT20250301001","bills":[]}})", nullptr,
       "lost"},

      // ---- adding a card
      {"QZZjbankCardViewController", "BankList",
       [](AppEnvironment& env) -> BaseViewController* { return cardForm<QZZjbankCardViewController>(env); }, nullptr,
       kBanks},

      {"QZZjbankCardViewController", "Verify",
       [](AppEnvironment& env) -> BaseViewController* { return addCardFromMyCards(env); },
       [](AppEnvironment& env, BaseViewController* vc) {
         auto* add = as<QZZjbankCardViewController>(vc);
         endCountdown(add->sms);
         env.tap(add->verifyBtn);
       },
       R"({"result":0,"message":"验证码已发送"})"},

      addCardRow(&addCardFromMyCards),
      addCardRow(&addCardFromBooking, "booking"),

      // ---- my bank cards
      {"QZMybankcardViewController", "MeBankCardInfo",
       [](AppEnvironment& env) -> BaseViewController* {
         customer(env);
         return pushed(env, new QZMybankcardViewController, "QZMineViewController");
       },
       nullptr,
       R"({"result":0,"message":"成功","card_holder":"张伟","idcard_no_mask":"110105********4219",
           "items":[{"bank_name":"中国工商银行","card_no_4":"6789","card_icon":"http://127.0.0.1:9/pages/bank_ICBC.png",
                     "card_default":"0","buz_name":"Vurav分期","contract_code":"ZAQ2026030001","deal_time":"2026-03-01"},
                    {"bank_name":"中国建设银行","card_no_4":"1357","card_icon":"http://127.0.0.1:9/pages/bank_CCB.png",
                     "card_default":"1"}]})"},

      {"QZMybankcardViewController", "MeBankCardInfo",
       [](AppEnvironment& env) -> BaseViewController* { return myCards(env); },
       [](AppEnvironment& env, BaseViewController* vc) { changeDefault(env, as<QZMybankcardViewController>(vc)); },
       kSheetCards, [](BaseViewController* vc) { return as<QZMybankcardViewController>(vc)->isPanelOpen(); }, "panel",
       /*resent=*/true},

      {"QZMybankcardViewController", "MeBankCardDefaultSet",
       [](AppEnvironment& env) -> BaseViewController* { return myCards(env); },
       [](AppEnvironment& env, BaseViewController* vc) {
         // "更换" on the first contract, another card, "确定".
         auto* cards = as<QZMybankcardViewController>(vc);
         {
           NormalTimeout normal;  // the choice list
           const int lists = env.server().countFor(QStringLiteral("MeBankCardInfo"));
           changeDefault(env, cards);
           env.waitForRequests(QStringLiteral("MeBankCardInfo"), lists + 1);
           env.waitForAnswers();
         }
         env.advance(300);
         cards->XtableView->tapRow({0, 2});
         env.tap(cards->quedingButton);
       },
       R"({"result":0,"message":"默认银行卡更换成功"})"},
  };
}

}  // namespace lumo::sweep
