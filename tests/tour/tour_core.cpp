// Tour scenes of the application core: guide pages, the tab bar, the web-page
// screen (also as its entries open it), the base screen's dialogs, the toasts
// and the empty-list panel.
#include "account/profile/QZMineViewController.h"
#include "core/HintView.h"
#include "core/NoneRecord.h"
#include "core/QZWebViewController.h"
#include "core/ScreenFactory.h"
#include "core/StaticResources.h"
#include "loans/home/QZHomepageViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/network/Reachability.h"
#include "platform/views/TableView.h"
#include "sandbox/SandboxCustomers.h"
#include "tests/tour/Tour.h"

using namespace lumo;

namespace {

// Three profiles for the guide, from the shortest screen to the widest.
const QStringList kGuideProfiles = {QStringLiteral("320x480@2"), QStringLiteral("320x568@2"),
                                    QStringLiteral("375x667@2")};

// A named screen pushed over a root, so it carries its back arrow.
BaseViewController* namedScreen(tour::Stage& st, const QString& title) {
  auto* nav = st.showInStack(new NamedScreen(QStringLiteral("Root"), QStringLiteral("首页")));
  auto* vc = new NamedScreen(QStringLiteral("Screen"), title);
  nav->pushViewController(vc, false);
  return vc;
}

// Each call shows a new stack rooted at 我的账户 with a fresh web screen whose inputs are set before
// the push, so they are in place when it appears.
QZWebViewController* webScreen(tour::Stage& st, const QZWebViewController::Inputs& inputs) {
  auto* nav = st.showInStack(new NamedScreen(QStringLiteral("Root"), QStringLiteral("我的账户")));
  auto* vc = new QZWebViewController;
  vc->setInputs(inputs);
  nav->pushViewController(vc, false);
  return vc;
}

// The first page, then the one at offset three screen widths, 960 points across on a 320-wide
// profile; scr may be null, and the scroll is then skipped.
const tour::Scene guide(QStringLiteral("GuidePages"), kGuideProfiles, [](tour::Stage& st) {
  st.launch();
  st.advance(600);
  st.shot(QStringLiteral("first"));
  if (ScrollView* s = st.delegate().scr) s->setContentOffset(QPointF(3 * screen::width(), 0));
  st.shot(QStringLiteral("last"));
});

const tour::Scene tabBar(QStringLiteral("TabBar"), {}, [](tour::Stage& st) {
  // Set before launch, so launch reads it.
  UserDefaults::standard().setBool("firstLaunch", true);
  st.launch();
  st.advance(600);
  TabBarController* tabs = st.delegate().tabbar;
  // Without a tab bar the scene ends with no shots.
  if (!tabs) return;
  const QStringList states = {QStringLiteral("home"), QStringLiteral("discover"), QStringLiteral("account")};
  // Taps items 0, 1 and 2 in order, letting each settle and run 600 ms before its shot, named from
  // states.
  for (int i = 0; i < states.size(); ++i) {
    tabs->tapItem(i);
    st.settle();
    st.advance(600);
    st.shot(states[i]);
  }
  // With a customer logged in, the account tab shows its own page.
  st.config().isLogin = true;
  // isLogin is set first, so when the delegate returns to the tab bar and item 2 is tapped, the
  // account tab is shown with the flag on.
  st.delegate().returnToTabBar();
  tabs->tapItem(2);
  st.settle();
  st.advance(600);
  st.shot(QStringLiteral("account-logged-in"));
});

const tour::Scene web(QStringLiteral("QZWebViewController"), {}, [](tour::Stage& st) {
  webScreen(st, {.taitle = "帮助中心", .Url = st.server().baseUrl() + "/pages/help.html"});
  st.shot(QStringLiteral("page"));

  // Status 0 is forced only for the "offline" page; status 2 is set again after its shot so the
  // later pages load.
  Reachability::forceStatus(0);
  webScreen(st, {.taitle = "活动", .Url = st.server().baseUrl() + "/pages/help.html"});
  st.shot(QStringLiteral("offline"));
  Reachability::forceStatus(2);

  // The StaticResource answer is held 3000 ms for one request, so 450 ms after opening the page is
  // still waiting.
  st.server().delayAnswer(QStringLiteral("StaticResource"), 3000, 1);
  webScreen(st, {.taitle = "还款说明", .UUrl = StaticResourceKey::RepaymentNotes});
  st.advance(450);  // background faded in, the picture part way round
  st.shot(QStringLiteral("waiting"));

  // One StaticResource request fails with result 1 and the message given; the shot waits for the
  // alert the screen raises.
  st.server().failWith(QStringLiteral("StaticResource"), 1, QStringLiteral("资源不存在"), 1);
  webScreen(st, {.taitle = "使用说明", .UUrl = StaticResourceKey::Instructions});
  st.waitUntil([&] { return st.topAlert() != nullptr; });
  st.shot(QStringLiteral("server-failure"));
});

// The page as a customer opens it: "使用说明" and a banner on the home page,
// "帮助中心" on my account.
const tour::Scene webEntries(QStringLiteral("QZWebViewController"),
                             {QStringLiteral("320x480@2"), QStringLiteral("375x667@2")}, [](tour::Stage& st) {
                               // shotPage waits until the top screen is a web screen with a loaded
                               // URL, shoots it, then pops to the root so the next entry starts
                               // from that tab's root.
                               st.loginAs(QString(sandbox::kZhangMobile));
                               st.delegate().inittabar();
                               st.advance(600);
                               TabBarController* tabs = st.delegate().tabbar;
                               auto stackOf = [tabs](int i) {
                                 return qobject_cast<NavigationController*>(tabs->viewControllers().value(i));
                               };
                               // If tab 0's root is not the home page the scene ends; the banners
                               // are awaited before any tap.
                               auto* home = dynamic_cast<QZHomepageViewController*>(stackOf(0)->rootViewController());
                               if (!home) return;
                               st.waitUntil([home] { return !home->bannerViews().isEmpty(); });
                               auto shotPage = [&](NavigationController* nav, const QString& state) {
                                 auto* web = dynamic_cast<QZWebViewController*>(nav->topViewController());
                                 // The null check keeps the condition from reading a top screen of
                                 // another type.
                                 st.waitUntil([web] { return web && !web->webView->loadedUrls().isEmpty(); });
                                 st.settle();
                                 st.advance(600);
                                 st.shot(state);
                                 nav->popToRootViewControllerAnimated(false);
                               };
                               home->btn4();
                               shotPage(stackOf(0), QStringLiteral("from-home-instructions"));
                               home->tapfree(200);
                               shotPage(stackOf(0), QStringLiteral("from-home-banner"));
                               tabs->tapItem(2);
                               auto* mine = dynamic_cast<QZMineViewController*>(stackOf(2)->rootViewController());
                               if (!mine) return;
                               // Lets the account page lay out before its table row is tapped.
                               st.settled(mine);
                               mine->tableView->tapRow({2, 0});
                               shotPage(stackOf(2), QStringLiteral("from-help-centre"));
                             });

// A question with left and right buttons, answered with its left button before the block dialog is
// opened with empty top and bottom blocks.
const tour::Scene dialogs(QStringLiteral("BaseViewController"), {}, [](tour::Stage& st) {
  auto* vc = namedScreen(st, QStringLiteral("安全设置"));
  vc->showAlertView_left_right(QStringLiteral("确定要退出当前账户吗？"), QStringLiteral("取消"),
                               QStringLiteral("确定"));
  st.shot(QStringLiteral("question-dialog"));
  vc->alertLeftBtnPressed();
  vc->leftNSthring_rightNSthring_title_View_topblock_bottomblock(QStringLiteral("立即设置"), QStringLiteral("暂不设置"),
                                                                 QStringLiteral("为了您的账户安全，请先设置交易密码"),
                                                                 vc->view(), {}, {});
  st.shot(QStringLiteral("block-dialog"));
});

// Two HintView toasts, with and without a picture, then the screen's own toast; 2000 ms pass
// between them.
const tour::Scene toasts(QStringLiteral("Toasts"), {}, [](tour::Stage& st) {
  auto* vc = namedScreen(st, QStringLiteral("个人资料"));
  HintView::show(QStringLiteral("保存成功"), QStringLiteral("pop_r01"));
  st.shot(QStringLiteral("picture"));
  st.advance(2000);
  HintView::show(QStringLiteral("已提交"));
  st.shot(QStringLiteral("plain"));
  st.advance(2000);
  vc->toast(QStringLiteral("请输入正确的手机号"));
  st.shot(QStringLiteral("text"));
});

// The panel fills vc's view below its top 64 points: on a view 568 high the rect is 0, 64, width,
// 504.
const tour::Scene noneRecord(QStringLiteral("NoneRecord"), {}, [](tour::Stage& st) {
  auto* vc = namedScreen(st, QStringLiteral("我的账单"));
  auto* panel = new NoneRecord;
  panel->image = QStringLiteral("xx_zwnr");
  panel->tishi = QStringLiteral("暂无还款账单");
  panel->initViewWith_tishi_With_With(panel->image, panel->tishi, vc->view(),
                                      QRectF(0, 64, screen::width(), vc->view()->height() - 64));
  st.shot(QStringLiteral("empty"));
});

}  // namespace
