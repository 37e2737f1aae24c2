// Tour scenes: the my-account page.
#include "account/profile/QZMineViewController.h"
#include "platform/network/Reachability.h"
#include "platform/views/ActionSheet.h"
#include "sandbox/SandboxCustomers.h"
#include "tests/tour/Tour.h"

using namespace lumo;

namespace {

// The page as the third tab of the tab bar, for a logged-in customer.
QZMineViewController* mineTab(tour::Stage& st, const QString& mobile) {
  // Logs in first, then rebuilds the tab bar with inittabar, so the tab bar the page sits in
  // belongs to the logged-in session.
  st.loginAs(mobile);
  st.delegate().inittabar();
  st.advance(600);
  TabBarController* tabs = st.delegate().tabbar;
  // Index 2 is the third item. This matches the tab named in the comment above.
  tabs->tapItem(2);
  auto* nav = qobject_cast<NavigationController*>(tabs->selectedViewController());
  // Yields null if the selected tab is not a navigation controller or its root is not this page.
  // Callers either return early or ignore the result.
  auto* mine = nav ? dynamic_cast<QZMineViewController*>(nav->rootViewController()) : nullptr;
  if (mine) st.settled(mine);
  // The extra settle and the 600 advance give the avatar picture time to arrive before the first
  // shot.
  st.settle();  // the avatar picture
  st.advance(600);
  return mine;
}

// One scene for two screen sizes. It walks the avatar sheet, the identity check with and without
// the keyboard, and the end of the menu.
const tour::Scene mine(QStringLiteral("QZMineViewController"),
                       {QStringLiteral("320x480@2"), QStringLiteral("375x667@2")}, [](tour::Stage& st) {
                         QZMineViewController* vc = mineTab(st, QString(sandbox::kZhangMobile));
                         if (!vc) return;
                         st.shot(QStringLiteral("avatar"));
                         vc->clickImageView();
                         st.advance(600);
                         st.shot(QStringLiteral("avatar-sheet"));
                         // Button index 1 is clicked only if a sheet is on top, so the scene goes
                         // on even when none opened.
                         if (auto* sheet = ActionSheet::topSheet()) sheet->clickButton(1);
                         st.advance(600);
                         vc->tableView->tapRow({0, 0});
                         st.shot(QStringLiteral("identity-check"));
                         vc->cardIdtextField->becomeFirstResponder();
                         st.shot(QStringLiteral("identity-check-keyboard"));
                         // The identity-check view is closed with its button titled 取消 before the
                         // table is scrolled.
                         st.tap(findButton(vc->Mverityview, QStringLiteral("取消")));
                         // Row {2, 0} is brought to the bottom edge so the shot shows the end of
                         // the menu.
                         vc->tableView->scrollToRow({2, 0}, TableView::ScrollPosition::Bottom);
                         st.advance(300);
                         st.shot(QStringLiteral("menu-end"));
                       });

// A different sandbox customer, with no size list. The page pointer is discarded, so the shot is
// taken even if the page was not found.
const tour::Scene mineWithout(QStringLiteral("QZMineViewController"), {}, [](tour::Stage& st) {
  mineTab(st, QString(sandbox::kWangMobile));
  st.shot(QStringLiteral("no-avatar-unconfirmed"));
});

const tour::Scene mineOffline(QStringLiteral("QZMineViewController"), {}, [](tour::Stage& st) {
  // A cached answer from an earlier visit, then the network goes.
  QZMineViewController* vc = mineTab(st, QString(sandbox::kLiMobile));
  if (!vc) return;
  // The first mineTab call is what leaves the earlier answer. The connection is dropped and
  // reachability forced to 0 only after it.
  st.server().dropConnection(QStringLiteral("Me"));
  Reachability::forceStatus(0);
  st.delegate().inittabar();
  st.advance(600);
  // The pointer is taken again because inittabar built a new tab bar. The earlier page is no
  // longer the one on screen.
  vc = mineTab(st, QString(sandbox::kLiMobile));
  st.shot(QStringLiteral("offline-from-cache"));
});

}  // namespace
