// The withholding booking against the sandbox: both modes, the date picker,
// the dated and plain entry requests, the default-card notice and the booking.
#include <QDate>

#include "bills/cards/QZZjbankCardViewController.h"
#include "bills/repayment/QZRecordbankViewController.h"
#include "bills/repayment/RepaySheets.h"
#include "bills/statements/QZBillXQViewController.h"
#include "components/DatePickerPanel.h"
#include "components/TradePasswordSheet.h"
#include "core/QZWebViewController.h"
#include "core/SSWaitView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Scheduler.h"
#include "platform/network/HttpClient.h"
#include "platform/views/Screen.h"
#include "sandbox/SandboxCustomers.h"
#include "tests/bills/BillsTest.h"

using namespace lumo;

namespace {
const QString kC1 = QStringLiteral("2025030100123");
const QString kC3 = QStringLiteral("2024062000789");
}  // namespace

class WithholdingTest : public BillsTest {
 protected:
  // The bill details of C1, the settlement choice panel, "book a withholding".
  QZRecordbankViewController* openBooking(QZBillXQViewController** detailsOut = nullptr) {
    auto* details = new QZBillXQViewController;
    details->contract_id = kC1;
    details->dic = *JsonValue::parse(R"({"prepay_flag":1})");
    open(details, QStringLiteral("QZNewMybillViewController"));
    EXPECT_TRUE(waitForRequests("MePlanBillV1"));
    settle();
    tap(details->Tbtn);
    tap(details->sencondbtn);
    EXPECT_TRUE(waitForRequests("RepaymentInto"));
    settle();
    advance(400);
    if (detailsOut) *detailsOut = details;
    return dynamic_cast<QZRecordbankViewController*>(nav->topViewController());
  }
};

TEST_F(WithholdingTest, BookingWithAnotherDefaultCardFromTheBillDetails) {
  QZBillXQViewController* details = nullptr;
  auto* vc = openBooking(&details);
  ASSERT_TRUE(vc);
  EXPECT_EQ(vc->titleLabel->text(), "预约银行代扣");
  const QString proposedDate = vc->Zdic["repay_date"].toText();
  EXPECT_EQ(vc->datelabel->text(), proposedDate);
  EXPECT_EQ(vc->MRbank, vc->Zdic["card_no"].toText());
  EXPECT_TRUE(vc->dianBtn->isVisible());

  // Another card from the sheet: the notice names the contract and the card.
  server().answerJson("MeBankCardInfo",
                      R"({"result":0,"items":[{"id":"3003","bank_name":"中国建设银行","card_no":"6217000012345080138",
                          "card_no_4":"0138","card_default":"0","bank_code":"CCB"}]})");
  tap(vc->GHbtn);
  ASSERT_TRUE(waitForRequests("MeBankCardInfo"));
  settle();
  advance(300);
  EXPECT_EQ(cell(vc->cardSheet->tabelView, 1)->label(1000)->text(), "新增一张银行卡");
  EXPECT_EQ(vc->cardSheet->tabelView->rectForRow({0, 1}).height(), 44);
  vc->cardSheet->tabelView->tapRow({0, 0});
  advance(300);
  EXPECT_EQ(vc->bankkkid, "3003");
  EXPECT_EQ(vc->bankCardlabel->text(), "中国建设银行   尾号0138");

  // Closing the notice sends nothing; confirming it opens the sheet.
  tap(vc->surebtn);
  EXPECT_TRUE(vc->ChangeView->isVisible());
  EXPECT_EQ(vc->tishiLAbel->text(), "确认预约后，您合同编号HT20250301001的默认银行卡将变更为中国建设银行尾号0138");
  vc->guanbi();
  EXPECT_FALSE(vc->ChangeView->isVisible());
  EXPECT_FALSE(vc->sheet->isOpen());
  tap(vc->surebtn);
  vc->sureBianG();
  EXPECT_TRUE(vc->sheet->isOpen());

  int aaaaa = 0;
  QObject observer;
  NotificationCenter::defaultCenter().addObserver(&observer, "aaaaa", [&](const Notification&) { ++aaaaa; });
  const int loads = server().countFor("MePlanBillV1");
  keys(sandbox::kTradePassword);
  ASSERT_TRUE(waitForRequests("RepaymentOrder"));
  EXPECT_EQ(ownFieldNames(server().requestsFor("RepaymentOrder").last()),
            (QStringList{"bank_id", "card_method", "contract_id", "repay_date", "buypassword", "amount"}));
  EXPECT_EQ(lastField("RepaymentOrder", "bank_id"), "3003");
  EXPECT_EQ(lastField("RepaymentOrder", "card_method"), "CM1");
  EXPECT_EQ(lastField("RepaymentOrder", "repay_date"), proposedDate);
  ASSERT_TRUE(waitUntil([&] { return vc->sheet->tickLayer() != nullptr; }));
  EXPECT_EQ(vc->sheet->tishilabel->text(), "预约成功");
  advance(700);
  advance(400);
  ASSERT_TRUE(waitUntil([&] { return nav->topViewController() == details; }));
  EXPECT_EQ(aaaaa, 1);
  ASSERT_TRUE(waitForRequests("MePlanBillV1", loads + 1));
  // The bill now carries the booking.
  ASSERT_TRUE(waitUntil([&] { return details->bookedButton && details->bookedButton->isVisible(); }));
  EXPECT_EQ(details->datadic["book_date"].toText(), proposedDate);
  EXPECT_EQ(details->datadic["book_bank_name"].toText(), "中国建设银行");
  EXPECT_EQ(details->datadic["book_bank_card_4"].toText(), "0138");
  // The card booked on is the contract's default card now, and the booked
  // instalments are shown booked, without a check box.
  EXPECT_EQ(server().defaultCardOf(QString::number(sandbox::kZhangId), kC1), "3003");
  int booked = 0;
  for (int row = 0; row < int(details->dataArr.size()); ++row) {
    if (details->dataArr[row]["status"].toText() != "A1") continue;
    ++booked;
    TableViewCell* c = cell(details->tableView, row);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->label(1004)->text(), "预约代扣中");
    EXPECT_FALSE(c->button(1005) && c->button(1005)->isVisible()) << row;
  }
  EXPECT_EQ(booked, 4);
}

TEST_F(WithholdingTest, DatePickerSendsAPaddedDateAndAPlainRetryAfterATransportFailure) {
  auto* vc = openBooking();
  ASSERT_TRUE(vc);
  const JsonValue entry = vc->Zdic;
  const QString proposed = vc->mDate;
  const int thisYear = Scheduler::instance().currentDateTime().date().year();
  // Plain rows, today at each opening; February of next year clamps the 31st.
  vc->selectime();
  EXPECT_TRUE(vc->timeView->isOpen());
  EXPECT_EQ(vc->timeView->model.title(1, 0), "1");
  EXPECT_EQ(vc->timeView->model.yearArray.first(), QString::number(thisYear));
  vc->timeView->customerSettle(0, 1);
  vc->timeView->customerSettle(1, 1);
  vc->timeView->customerSettle(2, 30);
  tap(vc->timeView->sureButton);
  EXPECT_FALSE(vc->timeView->isOpen());
  const int next = thisYear + 1;
  const QString feb = QString("%1-02-%2").arg(next).arg(QDate::isLeapYear(next) ? 29 : 28);
  EXPECT_EQ(vc->datelabel->text(), feb);
  EXPECT_EQ(vc->mDate, feb);
  ASSERT_TRUE(waitForRequests("RepaymentInto", 2));
  auto dated = server().requestsFor("RepaymentInto").last();
  EXPECT_EQ(ownFieldNames(dated), (QStringList{"repay_date", "repay_method", "contract_id"}));
  EXPECT_EQ(dated.value("repay_date"), feb);
  settle();
  EXPECT_EQ(vc->Zdic["amount"].toText(), entry["amount"].toText());  // only the label follows

  // A single-digit month and day are padded.
  vc->selectime();
  vc->timeView->customerSettle(0, 0);
  vc->timeView->customerSettle(1, 2);
  vc->timeView->customerSettle(2, 4);
  server().dropConnection("RepaymentInto", 1);
  tap(vc->timeView->sureButton);
  EXPECT_EQ(vc->datelabel->text(), QString("%1-03-05").arg(thisYear));
  ASSERT_TRUE(waitForRequests("RepaymentInto", 3));
  ASSERT_TRUE(waitUntil([vc] { return vc->requestErrorView != nullptr; }));
  // The panel's retry is the plain request; its answer shows the entry again.
  tap(vc->requestErrorView);
  advance(100);
  ASSERT_TRUE(waitForRequests("RepaymentInto", 4));
  EXPECT_EQ(ownFieldNames(server().requestsFor("RepaymentInto").last()), (QStringList{"repay_method", "contract_id"}));
  ASSERT_TRUE(waitUntil([&] { return vc->datelabel->text() == vc->Zdic["repay_date"].toText(); }));
  EXPECT_EQ(vc->datelabel->text(), proposed);               // the server proposes its date again
  EXPECT_EQ(vc->mDate, QString("%1-03-05").arg(thisYear));  // stays
  EXPECT_FALSE(SSWaitView::findIn(vc->view()) && SSWaitView::findIn(vc->view())->isVisible());

  // The fee sheet's date line follows the last confirmed date.
  vc->dianBtn_();
  EXPECT_EQ(vc->feeSheet->dateLabel->text(), "*以上费用为截至" + vc->mDate + "的计算结果");
}

TEST_F(WithholdingTest, ViewModeShowsTheBookingAndSendsNothing) {
  auto* vc = new QZRecordbankViewController;
  vc->isAready = true;
  vc->mdic = *JsonValue::parse(
      R"({"book_date":"2025-07-10","book_amount":6123.45,"book_bank_name":"中国建设银行","book_bank_card_4":"0138"})");
  open(vc);
  settle();
  EXPECT_EQ(vc->datelabel->text(), "2025-07-10");
  EXPECT_EQ(vc->moneylabel->text(), "￥6123.45");
  EXPECT_EQ(vc->bankCardlabel->text(), "中国建设银行(0138)");
  for (QWidget* w : {static_cast<QWidget*>(vc->surebtn), static_cast<QWidget*>(vc->dianBtn),
                     static_cast<QWidget*>(vc->GHbtn), static_cast<QWidget*>(vc->imageView)})
    EXPECT_FALSE(w->isVisible());
  tap(vc->datebtn);
  EXPECT_FALSE(vc->timeView->isOpen());
  settle();
  EXPECT_EQ(server().countFor("RepaymentInto"), 0);
}

TEST_F(WithholdingTest, AddedCardIsBookedWithItsOwnFieldsAndAWrongPasswordAsks) {
  auto* vc = openBooking();
  ASSERT_TRUE(vc);
  vc->reture(*JsonValue::parse(R"({"id":"501","bank_id":"501","card_no":"6225880000000001","bank_name":"招商银行",
                                   "card_no_4":"0001","idcard":"6225880000000001","bankid":"CMB","Pname":"张伟"})"));
  EXPECT_EQ(vc->bankCardlabel->text(), "招商银行   尾号0001");
  tap(vc->surebtn);
  EXPECT_EQ(vc->tishiLAbel->text(), "确认预约后，您合同编号HT20250301001的默认银行卡将变更为招商银行尾号0001");
  vc->sureBianG();
  keys("000000");
  ASSERT_TRUE(waitForRequests("RepaymentOrder"));
  EXPECT_EQ(ownFieldNames(server().requestsFor("RepaymentOrder").last()),
            (QStringList{"card_no", "bank_code", "card_holder", "idcard_no", "mobile", "contract_id", "repay_date",
                         "buypassword", "amount"}));
  ASSERT_TRUE(waitUntil([&] { return findLabel(vc->myAlertView, "交易密码错误请重试"); }));
  EXPECT_FALSE(vc->sheet->isOpen());
}

TEST_F(WithholdingTest, TheDateRowHasItsArrowAndLongValuesShowWhole) {
  ASSERT_EQ(screen::width(), 320);
  auto* vc = new QZRecordbankViewController;
  vc->contract_id = kC1;
  vc->IntoDic = *JsonValue::parse(
      R"({"repay_date":"2025-07-10","amount":"1234567.89","sur_balance":"9876543.21","prepay_fee":"123456.78",)"
      R"("residue_fee":"1234567.89","overdue_amount":"7654321.09","bank_name":"中国邮政储蓄银行",)"
      R"("card_no_4":"1357","card_no":"6221880000001357"})");
  open(vc, QStringLiteral("QZBillXQViewController"));
  settle();
  ASSERT_TRUE(vc->imageView);
  EXPECT_FALSE(vc->imageView->image().isNull());
  EXPECT_TRUE(apart(vc->datelabel, vc->imageView));
  EXPECT_EQ(vc->moneylabel->text(), "￥1234567.89");
  for (Label* l : {vc->datelabel.data(), vc->moneylabel.data(), vc->bankCardlabel.data()}) EXPECT_TRUE(showsWhole(l));
  EXPECT_TRUE(apart(vc->moneylabel, vc->dianBtn));
  EXPECT_TRUE(apart(vc->bankCardlabel, vc->GHbtn));

  // The fee sheet with its dated line: all of it above the button.
  tap(vc->dianBtn);
  FeeSheet* fee = vc->feeSheet;
  ASSERT_TRUE(fee->isShown());
  const QList<Label*> lines = {fee->label1, fee->label2, fee->label3, fee->L4label, fee->label4, fee->dateLabel};
  for (int i = 0; i < lines.size(); ++i) {
    EXPECT_TRUE(showsWhole(lines[i]));
    if (i > 0) {
      EXPECT_TRUE(apart(lines[i - 1], lines[i]));
    }
  }
  Button* ok = findButton(fee->detailView, "我知道了");
  ASSERT_TRUE(ok);
  EXPECT_GE(windowFrame(ok).top(), windowFrame(fee->dateLabel).bottom());
}

// The booking's answer is held past the client's time-out while the server
// books it. The panel's tap first asks the contract's bill, which carries the
// booking; when that look-up is lost too, the order goes again and the
// refusal "already booked" says the first one went through. Either way the
// customer is told it is booked, and the bill details reload without the
// early settlement.
TEST_F(WithholdingTest, ALostBookingAnswerEndsBookedAndTheBillShowsIt) {
  struct Case {
    const char* name;
    bool lookUpLost;
    int orders;  // `RepaymentOrder` requests in all
  };
  for (const Case& c : {Case{"found by the look-up", false, 1}, Case{"refused as booked when sent again", true, 2}}) {
    SCOPED_TRACE(c.name);
    QZBillXQViewController* details = nullptr;
    auto* vc = openBooking(&details);
    ASSERT_TRUE(vc);
    int aaaaa = 0;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(&observer, "aaaaa", [&](const Notification&) { ++aaaaa; });
    tap(vc->surebtn);
    ASSERT_TRUE(vc->sheet->isOpen());
    FormRequest::setTimeoutScaleForTests(0.05);  // 10 s -> 500 ms
    server().delayAnswer("RepaymentOrder", 1500, 1);
    keys(sandbox::kTradePassword);
    ASSERT_TRUE(waitUntil([&] { return bool(vc->requestErrorView); }));
    FormRequest::setTimeoutScaleForTests(1.0);
    const int loads = server().countFor("MePlanBillV1");
    if (c.lookUpLost) server().dropConnection("MePlanBillV1", 1);
    tap(vc->requestErrorView);
    advance(100);
    ASSERT_TRUE(waitUntil([&] { return vc->sheet->tickLayer() != nullptr; }));
    EXPECT_EQ(vc->sheet->tishilabel->text(), "预约成功");
    EXPECT_FALSE(topAlert());
    EXPECT_EQ(server().countFor("MePlanBillV1"), loads + 1);
    EXPECT_EQ(server().countFor("RepaymentOrder"), c.orders);
    advance(700);
    ASSERT_TRUE(waitUntil([&] { return nav->topViewController() == details; }));
    EXPECT_EQ(aaaaa, 1);
    ASSERT_TRUE(waitForRequests("MePlanBillV1", loads + 2));
    ASSERT_TRUE(waitUntil([&] { return details->bookedButton && details->bookedButton->isVisible(); }));
    EXPECT_FALSE(details->Tbtn->isVisible());
    NotificationCenter::defaultCenter().removeObserver(&observer);
    FormRequest::setTimeoutScaleForTests(1.0);
    stop();
    ASSERT_TRUE(start());
    login();
  }
}

// The customer closes the sheet and goes back while the booking is on its way
// (its answer within the time-out): the screen goes, the booking does not.
// Its answer still posts "aaaaa", and the bill details show the booking.
TEST_F(WithholdingTest, ABookingOnItsWayOutlivesItsScreen) {
  QZBillXQViewController* details = nullptr;
  QPointer<QZRecordbankViewController> vc = openBooking(&details);
  ASSERT_TRUE(vc);
  int aaaaa = 0;
  QObject observer;
  NotificationCenter::defaultCenter().addObserver(&observer, "aaaaa", [&](const Notification&) { ++aaaaa; });
  tap(vc->surebtn);
  server().delayAnswer("RepaymentOrder", 600, 1);
  keys(sandbox::kTradePassword);
  ASSERT_TRUE(waitUntil([&] { return server().countFor("RepaymentOrder") == 1; }));
  tap(vc->sheet->closeButton);
  tap(vc->leftButton);
  advance(400);
  ASSERT_EQ(nav->topViewController(), details);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_FALSE(vc);  // the screen is gone before the answer
  const int loads = server().countFor("MePlanBillV1");
  ASSERT_TRUE(waitUntil([&] { return aaaaa == 1; }));
  ASSERT_TRUE(waitForRequests("MePlanBillV1", loads + 1));
  ASSERT_TRUE(waitUntil([&] { return details->bookedButton && details->bookedButton->isVisible(); }));
  EXPECT_FALSE(details->Tbtn->isVisible());
  EXPECT_EQ(server().countFor("RepaymentOrder"), 1);
  NotificationCenter::defaultCenter().removeObserver(&observer);
}

// The program and the sandbox share one today: the booking proposes the
// contract's next repayment day from it, and a day before it, chosen in the
// picker, is refused by the dated entry and by the booking, with the server's
// text, and nothing is booked.
TEST_F(WithholdingTest, TheProposedDayFollowsTodayAndADayBeforeTodayIsRefused) {
  const QDate today = Scheduler::instance().currentDateTime().date();
  ASSERT_EQ(server().today(), today);
  auto* vc = openBooking();
  ASSERT_TRUE(vc);
  EXPECT_EQ(today, QDate(2025, 5, 27));
  EXPECT_EQ(vc->datelabel->text(), "2025-06-15");  // C1's repayment day is the 15th
  EXPECT_EQ(vc->mDate, "2025-06-15");

  // Yesterday, in the picker that opens at today.
  vc->selectime();
  EXPECT_EQ(vc->timeView->model.yearArray.first(), "2025");
  vc->timeView->customerSettle(2, today.day() - 2);
  tap(vc->timeView->sureButton);
  EXPECT_EQ(vc->datelabel->text(), "2025-05-26");
  ASSERT_TRUE(waitForRequests("RepaymentInto", 2));
  EXPECT_EQ(server().requestsFor("RepaymentInto").last().value("repay_date"), "2025-05-26");
  ASSERT_TRUE(waitUntil([&] { return topAlert() != nullptr; }));
  EXPECT_EQ(topAlert()->title(), "提示");
  EXPECT_EQ(topAlert()->message(), "预约日期不能早于今天");
  topAlert()->clickButton(0);
  EXPECT_EQ(vc->datelabel->text(), "2025-05-26");  // stays, and would be sent

  // Booked all the same: the booking is refused with the same text.
  tap(vc->surebtn);
  ASSERT_TRUE(vc->sheet->isOpen());
  keys(sandbox::kTradePassword);
  ASSERT_TRUE(waitForRequests("RepaymentOrder"));
  EXPECT_EQ(lastField("RepaymentOrder", "repay_date"), "2025-05-26");
  ASSERT_TRUE(waitUntil([&] { return topAlert() != nullptr; }));
  EXPECT_EQ(topAlert()->message(), "预约日期不能早于今天");
  EXPECT_FALSE(vc->sheet->isOpen());
  topAlert()->clickButton(0);
  EXPECT_EQ(server().planStatus("P1003"), "A2");  // nothing booked
}
