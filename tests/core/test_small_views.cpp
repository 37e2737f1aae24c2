// The waiting overlay, the toast, the empty-list panel and the picker sheet.
#include "components/PickerSheet.h"
#include "core/HintView.h"
#include "core/NoneRecord.h"
#include "core/QZWebViewController.h"
#include "core/SSWaitView.h"
#include "core/ScreenFactory.h"
#include "core/StaticResources.h"
#include "platform/views/FirstFrame.h"
#include "platform/views/PickerView.h"
#include "tests/common/EventWait.h"
#include "tests/common/ScreenTest.h"

using namespace lumo;

class SmallViewsTest : public ScreenTest {
 protected:
  // A screen on display as the window's root.
  BaseViewController* showScreen() {
    auto* vc = new NamedScreen(QStringLiteral("Host"), QStringLiteral("宿主"));
    showInStack(vc);
    return vc;
  }
  static QList<SSWaitView*> overlaysOn(QWidget* v) {
    return v->findChildren<SSWaitView*>(QString(), Qt::FindDirectChildrenOnly);
  }
};

// ---------------------------------------------------------------- waiting overlay

TEST_F(SmallViewsTest, TwoRequestsInARowShowOneOverlayAndTheFirstAnswerRemovesIt) {
  // The notice screen starts its page request and then its notice report.
  server().delayAnswer("StaticResource", 1500);
  auto* vc = new QZWebViewController;
  vc->taitle = "详情";
  vc->UUrl = StaticResourceKey::HelpCentre;
  vc->msgId = "77";
  showInStack(vc);
  ASSERT_EQ(overlaysOn(vc->view()).size(), 1);
  SSWaitView* overlay = overlaysOn(vc->view()).first();
  EXPECT_EQ(overlay->frame(), QRectF(0, 0, screen::width(), vc->view()->height()));

  // The report answers first: the overlay goes while the page request still runs.
  ASSERT_TRUE(waitUntil([&] { return overlaysOn(vc->view()).isEmpty(); }));
  EXPECT_EQ(server().countFor("ActivityNoticeDetail"), 1);
  EXPECT_TRUE(vc->webView->loadedUrls().isEmpty());
  ASSERT_TRUE(waitUntil([&] { return !vc->webView->loadedUrls().isEmpty(); }));
  EXPECT_TRUE(overlaysOn(vc->view()).isEmpty());
}

TEST_F(SmallViewsTest, OverlayIsReusedAndKeepsOneSpin) {
  auto* vc = showScreen();
  SSWaitView* first = SSWaitView::addWaitViewTo(vc->view());
  advance(100);
  SSWaitView* second = SSWaitView::addWaitViewTo_WithFrame(vc->view(), QRectF(0, 64, 100, 100));
  EXPECT_EQ(first, second);
  EXPECT_EQ(overlaysOn(vc->view()).size(), 1);
  EXPECT_EQ(first->spinSteps(), 1);  // the running spin goes on, no second one
  // Its parts: the background (1001) and the centred 40x40 container (1002) with the picture.
  auto* bg = qobject_cast<ImageView*>(View::viewWithTag(first, 1001));
  auto* box = View::viewWithTag(first, 1002);
  ASSERT_TRUE(bg && box);
  EXPECT_EQ(bg->imageName(), "wait_view_bg_full");
  EXPECT_EQ(bg->frame(), QRectF(QPointF(0, 0), first->frame().size()));
  EXPECT_EQ(box->frame(), QRectF(first->width() / 2.0 - 20, first->height() / 2.0 - 20, 40, 40));
  EXPECT_EQ(first->viewRotation()->imageName(), "loading");
  EXPECT_EQ(first->viewRotation()->frame(), QRectF(0, 0, 40, 40));
  advance(150);
  EXPECT_LT(bg->alpha(), 1.0);
  advance(200);
  EXPECT_DOUBLE_EQ(bg->alpha(), 1.0);  // faded in
}

TEST_F(SmallViewsTest, OverlayDrawsItsDimmingPictureOnlyOnceTheFirstFrameIsShownOrItsFadeEnds) {
  // The window's own first paint is over before anyone waits for the first frame.
  settle();
  forgetFirstFrameForTests();
  afterFirstFrame([] {});
  ASSERT_TRUE(firstFramePending());
  auto background = [](SSWaitView* w) { return qobject_cast<ImageView*>(View::viewWithTag(w, 1001)); };
  // Overlays on views off the window: nothing of theirs paints the window.
  View a, b;
  a.setFrame(QRectF(0, 0, 320, 568));
  b.setFrame(QRectF(0, 0, 320, 568));
  SSWaitView* first = SSWaitView::addWaitViewTo(&a);
  advance(100);
  EXPECT_GT(background(first)->alpha(), 0.0);
  EXPECT_TRUE(background(first)->imageName().isEmpty());
  advance(250);  // the fade is over: the picture is there, frame or not
  EXPECT_TRUE(firstFramePending());
  EXPECT_EQ(background(first)->imageName(), "wait_view_bg_full");

  SSWaitView* second = SSWaitView::addWaitViewTo(&b);
  advance(50);
  EXPECT_TRUE(background(second)->imageName().isEmpty());
  window().repaint();
  ASSERT_TRUE(testwait::until([] { return !firstFramePending(); }, 5000));
  advance(20);
  EXPECT_LT(background(second)->alpha(), 1.0);
  EXPECT_EQ(background(second)->imageName(), "wait_view_bg_full");
}

TEST_F(SmallViewsTest, RemovingWhereThereIsNoOverlayDoesNothing) {
  auto* vc = showScreen();
  const int before = vc->view()->children().size();
  SSWaitView::removeWaitViewFrom(vc->view());
  SSWaitView::removeWaitViewImmediatelyFrom(vc->view());
  SSWaitView::removeWaitViewFrom(nullptr);
  EXPECT_EQ(vc->view()->children().size(), before);
  // An overlay deeper down is not the view's own: it stays.
  auto* inner = new View(QRectF(0, 64, 100, 100), vc->view());
  SSWaitView::addWaitViewTo(inner);
  SSWaitView::removeWaitViewFrom(vc->view());
  EXPECT_EQ(overlaysOn(inner).size(), 1);
}

TEST_F(SmallViewsTest, SpinStepsFollowTheClockAndStopAfterRemoval) {
  auto* vc = showScreen();
  const int idle = Scheduler::instance().pendingCount();
  QPointer<SSWaitView> w = SSWaitView::addWaitViewTo(vc->view());
  EXPECT_EQ(w->spinSteps(), 1);
  EXPECT_EQ(w->spinAnimationKey(), "animationRoute");
  advance(SSWaitView::kSpinStepMs / 2);
  EXPECT_NEAR(w->angle(), 60, 6);  // constant speed
  advance(SSWaitView::kSpinStepMs - SSWaitView::kSpinStepMs / 2);
  EXPECT_EQ(w->spinSteps(), 2);
  EXPECT_DOUBLE_EQ(w->angle(), 120);
  advance(2 * SSWaitView::kSpinStepMs);  // a whole turn in about a second
  EXPECT_EQ(w->spinSteps(), 4);
  EXPECT_DOUBLE_EQ(w->angle(), 0);
  advance(10000);
  EXPECT_EQ(w->spinSteps(), 4 + 10000 / SSWaitView::kSpinStepMs);

  SSWaitView::removeWaitViewFrom(vc->view());
  EXPECT_TRUE(overlaysOn(vc->view()).isEmpty());
  advance(2000);
  EXPECT_TRUE(w.isNull());
  EXPECT_EQ(Scheduler::instance().pendingCount(), idle);  // nothing of it is left on the clock
}

// ---------------------------------------------------------------- toast

TEST_F(SmallViewsTest, ToastLayoutWithAndWithoutPicture) {
  struct Case {
    QString image;
    double labelTop;
  } cases[] = {{"pop_r01", 37}, {QString(), 20}};
  for (const auto& c : cases) {
    HintView* h = HintView::show("保存成功", c.image);
    View* box = h->blackView();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->parentWidget(), &window());
    EXPECT_EQ(box->frame(), QRectF((window().width() - 140) / 2.0, 140, 140, 60));
    EXPECT_EQ(box->backgroundColor(), rgb(0, 0, 0, 0.5));
    EXPECT_DOUBLE_EQ(box->cornerRadius(), 6);
    auto images = box->findChildren<ImageView*>();
    ASSERT_EQ(images.size(), c.image.isEmpty() ? 0 : 1);
    if (!images.isEmpty()) {
      EXPECT_EQ(images.first()->frame(), QRectF(55, 5, 30, 30));
    }
    auto* label = box->findChild<Label*>();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->frame(), QRectF(0, c.labelTop, 140, 20));
    EXPECT_EQ(label->textColor(), QColor(Qt::white));
    EXPECT_TRUE(label->font().bold());
    EXPECT_EQ(label->numberOfLines(), 1);
    advance(2000);
  }
  // A long text keeps to one line.
  HintView* h = HintView::show("这是一条很长很长很长很长很长很长的提示文字");
  EXPECT_EQ(h->blackView()->findChild<Label*>()->shownLineCount(), 1);
}

TEST_F(SmallViewsTest, ToastFollowUpRunsTwoSecondsLaterAlsoWhenItsScreenHasGone) {
  QPointer<BaseViewController> vc = showScreen();
  int ran = 0;
  auto* h = new HintView;
  h->showMessage_AndImage_toView_AndBlock("设置成功", "pop_r01", vc->view(), [&ran] { ++ran; });
  EXPECT_EQ(toasts(), QStringList{"设置成功"});
  // The screen goes away; the toast and its follow-up stay.
  showScreen();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(vc.isNull());
  EXPECT_EQ(toasts(), QStringList{"设置成功"});
  advance(1999);
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(toasts(), QStringList{"设置成功"});
  advance(1);
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(toasts().isEmpty());
  advance(5000);
  EXPECT_EQ(ran, 1);
}

TEST_F(SmallViewsTest, ToastWithoutFollowUpJustGoes) {
  auto* vc = showScreen();
  QPointer<HintView> h = new HintView;
  h->showMessage_toView_AndBlock("已复制", vc->view(), {});
  QPointer<View> box = h->blackView();
  EXPECT_EQ(toasts(), QStringList{"已复制"});
  advance(2000);
  EXPECT_TRUE(toasts().isEmpty());
  EXPECT_TRUE(h.isNull());
  EXPECT_TRUE(box.isNull());
}

// ---------------------------------------------------------------- empty-list panel

TEST_F(SmallViewsTest, EmptyListPanelGeometryAndTexts) {
  auto* vc = showScreen();
  struct Case {
    QRectF frame;
  } cases[] = {{QRectF(0, 64, screen::width(), 400)}, {QRectF(0, 0, screen::width(), 300)}};
  for (const auto& c : cases) {
    auto* panel = new NoneRecord;
    panel->image = "xx_zwnr";
    panel->tishi = "暂无还款账单";
    // The panel shows its properties whatever the two arguments say.
    panel->initViewWith_tishi_With_With("other", "其他", vc->view(), c.frame);
    EXPECT_EQ(panel->parentWidget(), vc->view());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->frame(), c.frame);
    EXPECT_EQ(panel->backgroundColor(), rgb(245, 245, 245));
    auto* iv = panel->findChild<ImageView*>();
    ASSERT_TRUE(iv);
    EXPECT_EQ(iv->imageName(), "xx_zwnr");
    // Placed from the panel's centre in the host's coordinates.
    const QPointF centre = c.frame.center();
    EXPECT_EQ(iv->frame(), QRectF(centre.x() - 75, centre.y() - 150, 150, 150));
    Label* caption = panel->captionLabel();
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->text(), "暂无还款账单");
    EXPECT_EQ(caption->frame(), QRectF(screen::width() / 2 - 100, iv->frame().top() + 170, 200, 40));
    EXPECT_EQ(caption->numberOfLines(), 2);
    EXPECT_EQ(caption->textColor(), rgb(170, 170, 170));  // light grey
    EXPECT_EQ(caption->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    delete panel;
  }
}

// Objects that would outlive their use: a toast whose window goes before its
// hide runs, and a session object replaced by another.
TEST_F(SmallViewsTest, PickerSheetSitsAtTheBottomOfItsHost) {
  // A host that ends above a tab bar keeps the whole sheet in view, in every
  // configuration: the bar's buttons where the use puts them, its title.
  struct Case {
    const char* name;
    PickerSheet::Config config;
    double buttonX;
    bool titled;
  } cases[] = {
      {"tenors, regions, area, date", {.columns = 1}, 5, false},
      {"banks", {.columns = 1, .title = "选择开户行", .buttonInset = 0}, 0, true},
  };
  BaseViewController* vc = showScreen();
  auto* host = new View(QRectF(0, 0, screen::width(), screen::height() - 49), vc->view());
  host->show();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* sheet = new PickerSheet(host, c.config);
    EXPECT_FALSE(sheet->isOpen());
    sheet->open();
    EXPECT_TRUE(sheet->isOpen());
    EXPECT_EQ(sheet->frame(), QRectF(host->rect()));
    EXPECT_TRUE(reachable(sheet->cancelButton));
    EXPECT_TRUE(reachable(sheet->sureButton));
    EXPECT_TRUE(reachable(sheet->picker));
    EXPECT_EQ(sheet->cancelButton->frame().x(), c.buttonX);
    EXPECT_EQ(sheet->sureButton->frame().right(), screen::width() - c.buttonX);
    EXPECT_EQ(bool(findLabel(sheet, "选择开户行")), c.titled);
    sheet->close();
    EXPECT_FALSE(sheet->isOpen());
    delete sheet;
  }
}

TEST_F(SmallViewsTest, ReplacedOrAbandonedObjectsGoWithTheirOwners) {
  QPointer<HintView> h = HintView::show("保存成功");
  ASSERT_TRUE(h);
  Window::reset();  // the hide never runs
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(h.isNull());
  window().makeKeyAndVisible();

  QPointer<GloablConfig> old = GloablConfig::shared();
  GloablConfig::setShared(new GloablConfig);
  EXPECT_TRUE(old.isNull());
  GloablConfig::setShared(GloablConfig::shared());  // the same one stays
  EXPECT_TRUE(GloablConfig::shared());
}
