// The cash-loan page, the e-loan page and the instalment calculator against
// the sandbox.
#include "core/GloablConfig.h"
#include "core/NoNetworkStrip.h"
#include "core/Notifications.h"
#include "core/ScreenFactory.h"
#include "loans/booking/QZZaqorderViewController.h"
#include "loans/products/QZDiscoveryViewController.h"
#include "loans/products/QZHcargoViewController.h"
#include "loans/products/QZPosfenqiViewController.h"
#include "loans/products/TenorPicker.h"
#include "platform/foundation/DiskCache.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/network/Reachability.h"
#include "platform/views/PickerView.h"
#include "platform/views/ScrollView.h"
#include "platform/views/TextField.h"
#include "sandbox/SandboxCustomers.h"
#include "tests/common/ScreenTest.h"

using namespace lumo;

namespace {
// Each of the three sandbox customers is held as a QString so that the case tables below can
// compare it and print it in SCOPED_TRACE. The notes after each one give the limit and the serving
// method that the tests expect the sandbox to return for that customer.
const QString kZhang = QString(sandbox::kZhangMobile);  // student, limit 20000.00: served at a store
const QString kLi = QString(sandbox::kLiMobile);        // worker, limit 8000.00, agreement signed: online
const QString kWang = QString(sandbox::kWangMobile);    // worker without a limit
}  // namespace

// Each helper drives the app the way the home page or a customer would. It uses ScreenTest's
// sandbox server(), its clock (advance) and its tap helpers, so a test only has to state what it
// checks.
class ProductsTest : public ScreenTest {
 protected:
  // Call this before a page is pushed. The login flag and user id are read from the shared config,
  // and without them the cash-loan page shows the phone entry instead.
  void logIn(const QString& mobile) {
    GloablConfig::shared()->isLogin = true;
    // The user id is looked up from the sandbox server, so the page's requests resolve to that
    // customer's sandbox data.
    GloablConfig::shared()->userId = server().userIdOf(mobile);
  }
  // The tab bar with the page pushed on the home tab, as the home page does.
  template <typename T>
  T* pushFromHome() {
    // The tab bar is built first and the clock is moved 600 ms, so the work it schedules has run
    // before a page is pushed onto the selected tab's navigation controller.
    delegate().inittabar();
    advance(600);
    auto* vc = new T;
    vc->setHidesBottomBarWhenPushed(true);
    auto* nav = qobject_cast<NavigationController*>(delegate().tabbar->selectedViewController());
    nav->pushViewController(vc, false);
    // Runs the tasks the scheduler has due, so that work queued by the push has happened before
    // the caller inspects the page.
    Scheduler::instance().runDue();
    return vc;
  }
  // Logs in, pushes the cash-loan page, then waits twice: first for the entry request ZaqChInto,
  // then until every request in the page's arrayRequest has settled. Tests therefore read the page
  // only after every answer has been handled.
  QZHcargoViewController* openCashLoan(const QString& mobile) {
    logIn(mobile);
    auto* vc = pushFromHome<QZHcargoViewController>();
    EXPECT_TRUE(waitForRequests("ZaqChInto"));
    // Every request of the page has been answered and handled.
    EXPECT_TRUE(waitUntil([vc] {
      // A request settles when it is null, not yet started, finished or cancelled. Only a request
      // that has started and is neither finished nor cancelled keeps the wait going.
      for (const auto& r : vc->arrayRequest)
        if (r && r->isStarted() && !r->isFinished() && !r->isCancelled()) return false;
      return true;
    }));
    return vc;
  }
  // The customer moves the wheel to a row (and leaves the picker open).
  static void moveTenor(TenorPicker* picker, int row) { picker->myPickerview->customerSettle(row, 0); }
  // This is a confirmed choice: the row is moved and then the picker's sure button is tapped.
  // moveTenor alone leaves the wheel moved but unconfirmed, and several tests rely on that
  // difference.
  void chooseTenor(BaseViewController* vc, TenorPicker* picker, int row) {
    Q_UNUSED(vc);
    moveTenor(picker, row);
    tap(picker->sureButton);
  }
  // Posts the network-status notification with the status under the key "1". Going by the tests
  // below, "2" makes the cash-loan page ask for its entry data again, and "1" asks for nothing.
  void postNetwork(const char* status) {
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kNetworkStatusNotification), nullptr,
                                             {{QStringLiteral("1"), QString::fromLatin1(status)}});
  }
};

// ---------------------------------------------------------------- cash loan

TEST_F(ProductsTest, CashLoanWithoutLoginShowsThePhoneEntry) {
  // The page is pushed without logIn, so it leads to the login screen and sends no entry request.
  pushFromHome<QZHcargoViewController>();
  EXPECT_TRUE(screens::isOfClass(visibleScreen(), QStringLiteral("QZRegisterAndloginViewController")));
  EXPECT_EQ(server().countFor("ZaqChInto"), 0);
}

// One row per customer. Each row checks the request business types, the limit line, the
// serving-method label, compact layout, whether the next button is enabled, and whether the
// zero-limit dialog is shown.
TEST_F(ProductsTest, CashLoanEntryDataDecideTheLayout) {
  struct Case {
    QString mobile;
    QString limitLine;
    QString method;
    bool compact;
    bool nextEnabled;
    bool zeroDialog;
  } cases[] = {
      {kLi, "您当前可用额度为￥8000.00", "在线办理", false, true, false},
      {kZhang, "您当前可用额度为￥20000.00", "预约门店办理", true, true, false},
      {kWang, "您当前可用额度为￥0.00", "在线办理", true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mobile.toStdString());
    auto* vc = openCashLoan(c.mobile);
    // The entry request and the tenor list each send their own buz_type. These are compared as
    // given.
    EXPECT_EQ(lastField("ZaqChInto", "buz_type"), "A002");
    EXPECT_EQ(lastField("TenorList", "buz_type"), "B001");
    EXPECT_EQ(vc->Edlabel->text(), c.limitLine);
    EXPECT_EQ(vc->methodLabel->text(), c.method);
    EXPECT_EQ(vc->isCompact(), c.compact);
    EXPECT_EQ(vc->nextbtn->isEnabled(), c.nextEnabled);
    // backview exists only while the zero-limit dialog is up. Of the three customers, only kWang
    // (limit 0.00) gets it.
    EXPECT_EQ(vc->backview != nullptr, c.zeroDialog);
    // The compact frames are fixed points on the 320-wide screen. For example, the next button is
    // 30 + 260 + 30 = 320 wide including its margins, so it is centred.
    if (c.compact) {
      EXPECT_EQ(vc->typeView->frame().y(), 128);
      EXPECT_EQ(vc->trialview->frame().y(), 172);
      EXPECT_EQ(vc->tishilabel->frame().y(), 253);
      EXPECT_EQ(vc->nextbtn->frame(), QRectF(30, 300, 260, 44));
    }
    // The session is restarted so that the next customer starts with a new tab bar, config and
    // page.
    stop();
    ASSERT_TRUE(start());
  }
}

// The session already holds a limit of 3000. An answer with a null limit must show 0.00 on the
// page and leave the session value at 3000. The answer's do_method "X9" matches no serving method.
TEST_F(ProductsTest, CashLoanLimitGoesToTheSessionOnlyWhenPresent) {
  GloablConfig::shared()->zaqch_limit = JsonValue::number(QStringLiteral("3000"));
  server().answerJson("ZaqChInto", R"({"result":0,"zaqch_limit":null,"user_type":"1001","do_method":"X9"})");
  auto* vc = openCashLoan(kLi);
  EXPECT_EQ(vc->Edlabel->text(), "您当前可用额度为￥0.00");
  EXPECT_EQ(GloablConfig::shared()->zaqch_limit.lexical(), "3000");
  EXPECT_EQ(vc->methodLabel->text(), "");  // an unknown way of serving leaves the label
  EXPECT_NE(vc->backview, nullptr);        // a missing limit counts as zero
}

// The compact frames are taken after the first answer. Each network-back notification brings one
// more ZaqChInto (2, then 3), and the frames must stay where they were rather than shift again on
// each answer.
TEST_F(ProductsTest, CompactLayoutStaysPutOnRepeatedAnswers) {
  auto* vc = openCashLoan(kZhang);
  const QRectF type = vc->typeView->frame(), trial = vc->trialview->frame(), j = vc->Jlabel->frame(),
               b = vc->Bbtn->frame(), next = vc->nextbtn->frame();
  for (int i = 2; i <= 3; ++i) {
    postNetwork("2");
    ASSERT_TRUE(waitForRequests("ZaqChInto", i));
    EXPECT_EQ(vc->typeView->frame(), type);
    EXPECT_EQ(vc->trialview->frame(), trial);
    EXPECT_EQ(vc->Jlabel->frame(), j);
    EXPECT_EQ(vc->Bbtn->frame(), b);
    EXPECT_EQ(vc->nextbtn->frame(), next);
  }
  // "No network" asks for nothing.
  postNetwork("1");
  // The count stays at 3 (one on opening plus two on network back), because status "1" sends no
  // new request.
  settle();
  EXPECT_EQ(server().countFor("ZaqChInto"), 3);
}

// Two fresh sessions, one for each dialog button. The first button switches to tab 1 and leaves no
// cash-loan page under the home tab. The second stays on tab 0 with the page popped off.
TEST_F(ProductsTest, ZeroLimitDialogAnswers) {
  {
    auto* vc = openCashLoan(kWang);
    ASSERT_TRUE(waitUntil([&] { return findButton(vc->view(), "走起~赚额度") != nullptr; }));
    tap(findButton(vc->view(), "走起~赚额度"));
    advance(600);
    EXPECT_EQ(delegate().tabbar->selectedIndex(), 1);
    // Counts the cash-loan pages still held under the home tab's controller. Zero means the page
    // was removed, not just hidden.
    EXPECT_EQ(delegate().tabbar->viewControllers().at(0)->findChildren<QZHcargoViewController*>().size(), 0);
  }
  // Restarts the session so the second dialog is checked on a fresh tab bar.
  stop();
  ASSERT_TRUE(start());
  {
    auto* vc = openCashLoan(kWang);
    auto* nav = vc->navigationController();
    ASSERT_TRUE(waitUntil([&] { return findButton(vc->view(), "任性退出") != nullptr; }));
    tap(findButton(vc->view(), "任性退出"));
    advance(600);
    EXPECT_EQ(delegate().tabbar->selectedIndex(), 0);
    // Only the home tab's root controller remains, so the cash-loan page was popped.
    EXPECT_EQ(nav->viewControllers().size(), 1);
  }
}

// Each case meets every check before the one it targets, so exactly the next check fires. The
// order is: network, an empty amount, an amount above the 8000.00 limit, then a missing tenor.
TEST_F(ProductsTest, CashLoanTrialChecksInOrder) {
  auto* vc = openCashLoan(kLi);  // limit 8000.00
  struct Case {
    int network;
    const char* amount;
    int tenorRow;  // -1: none moved
    const char* toast;
  } cases[] = {
      {0, "", -1, "请连接网络"},
      {2, "", -1, "请输入金额"},
      {2, "8000.01", -1, "借款金额不能大于您的额度"},
      {2, "8000", -1, "请选择期数"},
  };
  for (const auto& c : cases) {
    // 0 forces the offline status for the first case, and 2 restores the network for the rest.
    Reachability::forceStatus(c.network);
    vc->moneytextFeild->setText(QString::fromLatin1(c.amount));
    tap(vc->trialbtn);
    EXPECT_TRUE(toasts().contains(QString::fromUtf8(c.toast))) << c.toast;
    // Lets each toast run out before the next tap.
    advance(2100);
  }
  // No trial request is sent while any of the checks fails.
  EXPECT_EQ(server().countFor("ZaqchCalculator"), 0);
  // An amount equal to the limit passes; the scrolled row counts although the
  // picker was cancelled.
  vc->clickfenqi();
  // Row 1 is scrolled to and the picker is cancelled, but the trial below still sends that row's
  // tenor.
  moveTenor(vc->SelectQiView.data(), 1);
  tap(vc->SelectQiView->cancelButton);
  EXPECT_FALSE(vc->SelectQiView->isOpen());
  vc->moneytextFeild->setText("8000");
  tap(vc->trialbtn);
  ASSERT_TRUE(waitForRequests("ZaqchCalculator"));
  EXPECT_EQ(lastField("ZaqchCalculator", "amount"), "8000");
  EXPECT_EQ(lastField("ZaqchCalculator", "first_amount"), "0");
  // Row 1 of the cash-loan tenor wheel is 6. Row 0 is 3 and row 3 is 12, as the tests below show.
  EXPECT_EQ(lastField("ZaqchCalculator", "tenor"), "6");
  // 6 months of 8000.00 at 0.99% a month: 1333.34 + 79.20; the first adds 1% service.
  EXPECT_EQ(vc->label2->text(), "1412.54");
  // The first payment adds the 1% service fee on 8000, which is 80.00: 1412.54 + 80.00 = 1492.54.
  EXPECT_EQ(vc->label1->text(), "1492.54");
  EXPECT_EQ(vc->label3->text(), "6");
  EXPECT_TRUE(vc->trialview->isVisible());
  // Once the trial view is shown, the next button sits below it at y 335.
  EXPECT_EQ(vc->nextbtn->frame().y(), 335);
}

// Next checks the amount first, then the tenor. After the wheel is moved and then cancelled, next
// stops asking for a tenor but hands the booking an empty ZaqQi. The trial reads the scrolled row,
// while the booking reads only a confirmed value.
TEST_F(ProductsTest, NextStepHandsTheConfirmedTenorToTheBooking) {
  auto* vc = openCashLoan(kLi);
  auto* nav = vc->navigationController();
  tap(vc->nextbtn);
  EXPECT_TRUE(toasts().contains("请输入借款金额"));
  advance(2100);
  type(vc->moneytextFeild, "5000.5");
  tap(vc->nextbtn);
  EXPECT_TRUE(toasts().contains("请选择期数"));
  advance(2100);
  // Moved but never confirmed: the booking gets no tenor.
  vc->clickfenqi();
  moveTenor(vc->SelectQiView.data(), 2);
  tap(vc->SelectQiView->cancelButton);
  tap(vc->nextbtn);
  auto* booking = nav->topViewController();
  ASSERT_TRUE(screens::isOfClass(booking, QStringLiteral("QZZaqorderViewController")));
  EXPECT_EQ(qobject_cast<QZZaqorderViewController*>(booking)->ZaqMoney, "5000.5");
  EXPECT_EQ(qobject_cast<QZZaqorderViewController*>(booking)->ZaqQi, "");
  EXPECT_TRUE(booking->hidesBottomBarWhenPushed());
  // Back on the page: the amount and the tenor are cleared, "next" stays on.
  nav->popViewControllerAnimated(false);
  // Popping back to the page sends a second entry request. After it, the amount, the tenor label
  // and Qinumber (-1) are reset.
  ASSERT_TRUE(waitForRequests("ZaqChInto", 2));
  EXPECT_EQ(vc->moneytextFeild->text(), "");
  EXPECT_EQ(vc->qilabel->text(), "请选择");
  EXPECT_EQ(vc->Qinumber, -1);
  EXPECT_TRUE(vc->nextbtn->isEnabled());
  // Confirmed with the picker's button: the value goes.
  vc->clickfenqi();
  moveTenor(vc->SelectQiView.data(), 3);
  tap(vc->SelectQiView->sureButton);
  // Confirming row 3 sets both the label and qiNnmber, and qiNnmber is what reaches the booking as
  // ZaqQi.
  EXPECT_EQ(vc->qilabel->text(), "12期");
  EXPECT_EQ(vc->qiNnmber, "12");
  type(vc->moneytextFeild, "100");
  tap(vc->nextbtn);
  ASSERT_TRUE(qobject_cast<QZZaqorderViewController*>(nav->topViewController()));
  EXPECT_EQ(qobject_cast<QZZaqorderViewController*>(nav->topViewController())->ZaqQi, "12");
}

// An unmoved wheel stands on its first row: confirming it chooses that tenor
// for the label, the trial and the booking alike. Back on the page after
// leaving it, the wheel shows the first row again, and that is the row chosen.
TEST_F(ProductsTest, CashLoanUnmovedTenorWheelChoosesItsFirstRow) {
  // Shows that the wheel always reopens on row 0 after a round trip through the booking, even when
  // row 3 ("12期") was confirmed before leaving.
  auto* vc = openCashLoan(kLi);
  auto* nav = vc->navigationController();
  type(vc->moneytextFeild, "3000");
  vc->clickfenqi();
  tap(vc->SelectQiView->sureButton);
  EXPECT_EQ(vc->qilabel->text(), "3期");
  EXPECT_EQ(vc->qiNnmber, "3");
  tap(vc->trialbtn);
  ASSERT_TRUE(waitForRequests("ZaqchCalculator"));
  EXPECT_EQ(lastField("ZaqchCalculator", "tenor"), "3");
  EXPECT_EQ(vc->label3->text(), "3");
  // The last row, into the booking and back.
  vc->clickfenqi();
  chooseTenor(vc, vc->SelectQiView.data(), 3);
  tap(vc->nextbtn);
  ASSERT_TRUE(screens::isOfClass(nav->topViewController(), QStringLiteral("QZZaqorderViewController")));
  EXPECT_EQ(qobject_cast<QZZaqorderViewController*>(nav->topViewController())->ZaqQi, "12");
  nav->popViewControllerAnimated(false);
  ASSERT_TRUE(waitForRequests("ZaqChInto", 2));
  vc->clickfenqi();
  // When the wheel reopens after the pop, it stands on row 0, not the 12-month row confirmed
  // earlier.
  EXPECT_EQ(vc->SelectQiView->myPickerview->selectedRow(0), 0);
  tap(vc->SelectQiView->sureButton);
  EXPECT_EQ(vc->qilabel->text(), "3期");
  type(vc->moneytextFeild, "100");
  tap(vc->nextbtn);
  ASSERT_TRUE(screens::isOfClass(nav->topViewController(), QStringLiteral("QZZaqorderViewController")));
  EXPECT_EQ(qobject_cast<QZZaqorderViewController*>(nav->topViewController())->ZaqQi, "3");
}

// A tenor row past a shorter, reloaded list is no tenor: the wheel opens on
// the first row, and confirming it chooses that row.
TEST_F(ProductsTest, CashLoanTenorPastAShorterListCountsAsNone) {
  // The tenor list shrinks from at least four rows to two. The confirmed row 3 then lies past the
  // end, so the trial asks for a tenor, and the wheel reopens on row 0.
  auto* vc = openCashLoan(kLi);
  vc->clickfenqi();
  chooseTenor(vc, vc->SelectQiView.data(), 3);
  ASSERT_EQ(vc->qilabel->text(), "12期");
  // The next TenorList request is answered with a two-row list. The trailing 1 is the same count
  // argument used for the other one-off answers in these tests.
  server().answerJson(
      "TenorList", R"({"result":0,"message":"","tenors":[{"name":"3期","value":"3"},{"name":"6期","value":"6"}]})", 1);
  postNetwork("2");
  ASSERT_TRUE(waitForRequests("TenorList", 2));
  type(vc->moneytextFeild, "3000");
  tap(vc->trialbtn);
  EXPECT_TRUE(toasts().contains("请选择期数"));
  vc->clickfenqi();
  EXPECT_EQ(vc->SelectQiView->myPickerview->selectedRow(0), 0);
  tap(vc->SelectQiView->sureButton);
  EXPECT_EQ(vc->qilabel->text(), "3期");
  tap(vc->trialbtn);
  ASSERT_TRUE(waitForRequests("ZaqchCalculator"));
  EXPECT_EQ(lastField("ZaqchCalculator", "tenor"), "3");
}

// Typing is filtered one character at a time. For "12a.3.45": "1" and "2" are kept, "a" is
// dropped, "." gives "12.", "3" gives "12.3", the second "." is dropped, "4" gives "12.34", and
// "5" would be a third decimal, so it is dropped. A paste of a non-digit leaves the text as it
// was.
TEST_F(ProductsTest, AmountFieldTakesOnlyAnAmount) {
  auto* vc = openCashLoan(kLi);
  type(vc->moneytextFeild, "12a.3.45");
  EXPECT_EQ(vc->moneytextFeild->text(), "12.34");
  vc->moneytextFeild->customerPaste("x");
  EXPECT_EQ(vc->moneytextFeild->text(), "12.34");
}

// ---------------------------------------------------------------- e-loan page

TEST_F(ProductsTest, ELoanPictureIsSizedFromItsPixelsAndCached) {
  // The picture request carries pi=1 and the resource type. The picture is scaled to the screen
  // width: 640 × 1600 pixels at 320 points wide gives a height of 1600 × 320 / 640 = 800.
  auto* vc = pushFromHome<QZDiscoveryViewController>();
  ASSERT_TRUE(waitForRequests("StaticResource"));
  EXPECT_EQ(server().requestsFor("StaticResource").last().value("pi"), "1");
  EXPECT_EQ(lastField("StaticResource", "resource_type"), "ZP_POS_IMAGE_INDEX");
  ASSERT_TRUE(waitUntil([&] { return !vc->imageView->image().isNull(); }));
  // 640 x 1600 pixels on a 320-point screen.
  EXPECT_EQ(vc->imageView->frame(), QRectF(0, 0, 320, 800));
  EXPECT_EQ(vc->scrollview->contentSize(), QSizeF(320, 800));
  // The scroll view starts below the 64-point bar and runs to the bottom of the 568-point screen.
  EXPECT_EQ(vc->scrollview->frame(), QRectF(0, 64, 320, 568 - 64));
  EXPECT_TRUE(DiskCache::instance().has("image"));
  EXPECT_FALSE(NoNetworkStrip::shownIn(vc->view()));
}

// The first session fills the cache. Its bytes are copied, the session is restarted, and the copy
// is put back into the new session's cache. The page is then opened offline with the picture
// request dropped.
TEST_F(ProductsTest, ELoanOfflineFallsBackToTheCachedPicture) {
  {
    auto* vc = pushFromHome<QZDiscoveryViewController>();
    ASSERT_TRUE(waitUntil([&] { return DiskCache::instance().has("image"); }));
    Q_UNUSED(vc);
  }
  const QByteArray cached = DiskCache::instance().data("image");
  stop();
  ASSERT_TRUE(start());
  DiskCache::instance().setData("image", cached);
  Reachability::forceStatus(0);
  server().dropConnection("StaticResource");
  auto* vc = pushFromHome<QZDiscoveryViewController>();
  ASSERT_TRUE(waitUntil([&] { return !vc->imageView->image().isNull(); }));
  EXPECT_EQ(vc->scrollview->frame(), QRectF(0, 64, 320, 568 - 64));  // under the bar, as a fresh picture
  EXPECT_EQ(vc->imageView->frame(), QRectF(0, 0, 320, 800));
  EXPECT_TRUE(NoNetworkStrip::shownIn(vc->view()));
  postNetwork("2");
  // Network back hides the strip and keeps the cached picture. The request count stays at the
  // single dropped request, so no new picture request is sent.
  EXPECT_FALSE(NoNetworkStrip::shownIn(vc->view()));
  EXPECT_FALSE(vc->imageView->image().isNull());
  EXPECT_EQ(server().countFor("StaticResource"), 1);
}

// The cached picture is checked on two screen sizes. Each time it must not cover the navigation
// view, and both bar buttons must still work: right opens the booking and left opens the home
// page.
TEST_F(ProductsTest, ELoanCachedPictureLeavesTheBarInReach) {
  logIn(kZhang);
  pushFromHome<QZDiscoveryViewController>();
  ASSERT_TRUE(waitUntil([&] { return DiskCache::instance().has("image"); }));
  server().dropConnection("StaticResource");
  for (const char* profile : {"320x480@2", "375x667@2"}) {
    SCOPED_TRACE(profile);
    useScreen(profile);
    auto* vc = pushFromHome<QZDiscoveryViewController>();
    ASSERT_TRUE(waitUntil([&] { return !vc->imageView->image().isNull(); }));
    EXPECT_FALSE(vc->scrollview->geometry().intersects(vc->navigationView->geometry()));
    EXPECT_TRUE(vc->titleLabel->isVisible());
    EXPECT_TRUE(reachable(vc->leftButton));
    EXPECT_TRUE(reachable(vc->rightButton));
    auto* nav = vc->navigationController();
    tap(vc->rightButton);
    EXPECT_TRUE(screens::isOfClass(nav->topViewController(), QStringLiteral("QZZaqorderViewController")));
    nav->popViewControllerAnimated(false);
    tap(vc->leftButton);
    EXPECT_TRUE(screens::isOfClass(nav->topViewController(), QStringLiteral("QZHomepageViewController")));
  }
}

// Three answers that carry no usable picture URL: an empty list, a file URL and a null URL. For
// each one the image stays empty and nothing is cached. A fresh session separates the cases.
TEST_F(ProductsTest, ELoanAnswerWithoutAPictureChangesNothing) {
  const char* answers[] = {R"({"result":0,"resources":[]})",
                           R"({"result":0,"resources":[{"resource_url":"file:///etc/passwd"}]})",
                           R"({"result":0,"resources":[{"resource_url":null}]})"};
  for (const char* a : answers) {
    server().answerJson("StaticResource", a);
    auto* vc = pushFromHome<QZDiscoveryViewController>();
    ASSERT_TRUE(waitForRequests("StaticResource"));
    settle();
    EXPECT_TRUE(vc->imageView->image().isNull()) << a;
    EXPECT_FALSE(DiskCache::instance().has("image"));
    stop();
    ASSERT_TRUE(start());
  }
}

// The e-loan page's right button opens the booking with isPOS set and hides the bottom bar.
TEST_F(ProductsTest, ELoanBookingButtonOpensTheELoanBooking) {
  auto* vc = pushFromHome<QZDiscoveryViewController>();
  tap(vc->rightButton);
  auto* booking = vc->navigationController()->topViewController();
  ASSERT_TRUE(screens::isOfClass(booking, QStringLiteral("QZZaqorderViewController")));
  EXPECT_TRUE(qobject_cast<QZZaqorderViewController*>(booking)->isPOS);
  EXPECT_TRUE(booking->hidesBottomBarWhenPushed());
}

// ---------------------------------------------------------------- calculator

TEST_F(ProductsTest, CalculatorChecksInOrder) {
  auto* vc = pushFromHome<QZPosfenqiViewController>();
  ASSERT_TRUE(waitForRequests("TenorList"));
  // The calculator's tenor list is requested with its own buz_type, compared as given.
  EXPECT_EQ(lastField("TenorList", "buz_type"), "A001");
  struct Case {
    int network;
    const char* price;
    const char* down;
    const char* toast;
  } cases[] = {
      {0, "1000", "200", "请连接网络"},
      {2, "1000", "2000", "首付金额不能大于商品金额"},
      {2, "", "100", "首付金额不能大于商品金额"},  // an empty price reads 0
      {2, "1000", "", "请输入完整金额"},
      {2, "1000", "1000", "请选择期数"},  // equal amounts pass the first check
  };
  for (const auto& c : cases) {
    Reachability::forceStatus(c.network);
    vc->commfeild->setText(QString::fromLatin1(c.price));
    vc->paymentfeild->setText(QString::fromLatin1(c.down));
    tap(vc->shisuanButton);
    EXPECT_TRUE(toasts().contains(QString::fromUtf8(c.toast))) << c.price << "/" << c.down;
    advance(2100);
  }
  EXPECT_EQ(server().countFor("TenorCalculator"), 0);
  // Confirming without moving chooses row 0 ("6期"). The wheel is then moved to row 2 without
  // confirming, and the trial still sends 12, so here too the scrolled row counts.
  vc->selectfenqi();
  tap(vc->SelectQiView->sureButton);  // nothing moved: the first row
  EXPECT_EQ(vc->fenqilabel->text(), "6期");
  moveTenor(vc->SelectQiView.data(), 2);
  vc->commfeild->setText("6000");
  vc->paymentfeild->setText("1200");
  tap(vc->shisuanButton);
  ASSERT_TRUE(waitForRequests("TenorCalculator"));
  EXPECT_EQ(lastField("TenorCalculator", "amount"), "6000");
  EXPECT_EQ(lastField("TenorCalculator", "first_amount"), "1200");
  EXPECT_EQ(lastField("TenorCalculator", "tenor"), "12");
  // 4800.00 over 12 months: 400.00 plus 0.79% or 1.29% a month.
  EXPECT_EQ(vc->label1->text(), "1200.00 - 1661.92");
  EXPECT_EQ(vc->label3->text(), "437.92 - 461.92");
}

// With the wheel never moved, confirming chooses row 0, so the trial sends tenor 6.
TEST_F(ProductsTest, CalculatorUnmovedTenorWheelChoosesItsFirstRow) {
  auto* vc = pushFromHome<QZPosfenqiViewController>();
  ASSERT_TRUE(waitForRequests("TenorList"));
  vc->selectfenqi();
  tap(vc->SelectQiView->sureButton);
  EXPECT_EQ(vc->fenqilabel->text(), "6期");
  vc->commfeild->setText("6000");
  vc->paymentfeild->setText("1200");
  tap(vc->shisuanButton);
  ASSERT_TRUE(waitForRequests("TenorCalculator"));
  EXPECT_EQ(lastField("TenorCalculator", "tenor"), "6");
}

// The first-payment ends are a number (300) and a string ("450.5"), and both are shown with two
// decimals. Because month_pay1 is null, the monthly label stays empty instead of showing half a
// range.
TEST_F(ProductsTest, CalculatorShowsARangeOnlyWithBothEnds) {
  auto* vc = pushFromHome<QZPosfenqiViewController>();
  ASSERT_TRUE(waitForRequests("TenorList"));
  vc->selectfenqi();
  moveTenor(vc->SelectQiView.data(), 0);
  tap(vc->SelectQiView->sureButton);
  vc->commfeild->setText("1000");
  vc->paymentfeild->setText("100");
  server().answerJson("TenorCalculator",
                      R"({"result":0,"first_pay1":300,"first_pay2":"450.5","month_pay1":null,"month_pay2":99})");
  tap(vc->shisuanButton);
  ASSERT_TRUE(waitForRequests("TenorCalculator"));
  EXPECT_EQ(vc->label1->text(), "300.00 - 450.50");
  EXPECT_EQ(vc->label3->text(), "");
}

// The page is opened offline, so isNet is set. A later network-back notification does not make the
// picker openable: selectfenqi still toasts and leaves it closed.
TEST_F(ProductsTest, CalculatorOpenedOfflineKeepsItsPickerClosed) {
  Reachability::forceStatus(0);
  auto* vc = pushFromHome<QZPosfenqiViewController>();
  EXPECT_TRUE(vc->isNet);
  Reachability::forceStatus(2);
  postNetwork("2");
  vc->selectfenqi();
  EXPECT_TRUE(toasts().contains("请连接网络"));
  EXPECT_FALSE(vc->SelectQiView->isOpen());
}

// Worked example for the first row: 999999999.99 / 6 = 166666666.67. Adding 0.79% (7900000.00)
// gives 174566666.67, and adding 1.29% (12900000.00) gives 179566666.67. For the third row,
// 999999998 / 24 = 41666666.583 is shown as 41666666.59, which gives 49566666.57 and 54566666.56;
// the upper first figure is 1.00 + 54566666.56.
TEST_F(ProductsTest, CalculatorShowsTheLargestRangesWholeAtEveryWidth) {
  // The fields take nine digits and two decimals; the widest ranges come from
  // the largest price with no down payment, or a down payment of the whole price.
  struct Case {
    const char* price;
    const char* down;
    int tenor;  // row of the wheel: 0 is 6期, 4 is 24期
    const char* first;
    const char* month;
  } cases[] = {
      {"999999999.99", "0", 0, "0.00 - 179566666.67", "174566666.67 - 179566666.67"},
      {"999999999.99", "999999999.99", 4, "999999999.99 - 999999999.99", "0.00 - 0.00"},
      {"999999999", "1", 4, "1.00 - 54566667.56", "49566666.57 - 54566666.56"},
  };
  for (const char* profile : {"320x480@2", "375x667@2"}) {
    SCOPED_TRACE(profile);
    useScreen(profile);
    auto* vc = pushFromHome<QZPosfenqiViewController>();
    // Waits for the tenor list, so that the wheel rows chosen below exist.
    ASSERT_TRUE(waitUntil([&] { return !vc->Qiarray.empty(); }));
    Label* firstCaption = findLabel(vc->view2, "首付金额(元)");
    Label* monthCaption = findLabel(vc->view2, "月供金额(元)");
    for (const auto& c : cases) {
      SCOPED_TRACE(c.price + std::string("/") + c.down);
      // The fields are cleared and then typed into, so each case's input goes through the field
      // filters from empty.
      vc->commfeild->clear();
      vc->paymentfeild->clear();
      type(vc->commfeild, QString::fromLatin1(c.price));
      type(vc->paymentfeild, QString::fromLatin1(c.down));
      vc->selectfenqi();
      chooseTenor(vc, vc->SelectQiView.data(), c.tenor);
      // The request count is taken before the tap, so each case waits for its own trial answer and
      // not an earlier one.
      const int trials = server().countFor("TenorCalculator");
      tap(vc->shisuanButton);
      ASSERT_TRUE(waitForRequests("TenorCalculator", trials + 1));
      EXPECT_EQ(vc->label1->text().toStdString(), c.first);
      EXPECT_EQ(vc->label3->text().toStdString(), c.month);
      // Every value and caption must be fully shown, and no two of them may overlap, at either
      // screen width.
      for (Label* l : {vc->label1.data(), vc->label3.data(), firstCaption, monthCaption}) EXPECT_TRUE(showsWhole(l));
      EXPECT_TRUE(apart(firstCaption, vc->label1));
      EXPECT_TRUE(apart(monthCaption, vc->label3));
      EXPECT_TRUE(apart(vc->label1, vc->label3));
    }
  }
}
