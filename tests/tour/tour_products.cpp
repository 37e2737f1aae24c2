// Tour scenes: the cash-loan page, the e-loan page and the instalment calculator.
#include "core/GloablConfig.h"
#include "loans/products/QZDiscoveryViewController.h"
#include "loans/products/QZHcargoViewController.h"
#include "loans/products/QZPosfenqiViewController.h"
#include "loans/products/TenorPicker.h"
#include "platform/foundation/DiskCache.h"
#include "platform/network/Reachability.h"
#include "platform/views/PickerView.h"
#include "platform/views/TextField.h"
#include "sandbox/SandboxCustomers.h"
#include "tests/tour/Tour.h"

using namespace lumo;

namespace {

// Marks the shared config as logged in for the given customer. No store is written, and the eLoan
// scenes skip this call entirely.
void logIn(tour::Stage& st, const QString& mobile) {
  GloablConfig::shared()->isLogin = true;
  GloablConfig::shared()->userId = st.server().userIdOf(mobile);
}

// The page pushed on the home tab of a fresh tab bar.
template <typename T>
T* pushFromHome(tour::Stage& st) {
  // inittabar builds a new tab bar and the 600 advance lets it come up. The new page is then
  // pushed onto whichever tab is selected, which is home right after the build.
  st.delegate().inittabar();
  st.advance(600);
  auto* vc = new T;
  // The bottom bar is hidden for the pushed page, as on a normal push.
  vc->setHidesBottomBarWhenPushed(true);
  qobject_cast<NavigationController*>(st.delegate().tabbar->selectedViewController())->pushViewController(vc, false);
  // Runs what is already due, so the page's first work has started before the caller waits on its
  // requests.
  Scheduler::instance().runDue();
  return vc;
}

// Customer Li. The tenor wheel is settled with (1, 0) before the picker shot and confirmed. Then
// 5000 is typed and a trial is requested.
const tour::Scene cashLoan(QStringLiteral("QZHcargoViewController"), {QStringLiteral("320x568@2")},
                           [](tour::Stage& st) {
                             logIn(st, QString(sandbox::kLiMobile));
                             auto* vc = pushFromHome<QZHcargoViewController>(st);
                             st.waitForRequests(QStringLiteral("ZaqChInto"));
                             st.shot(QStringLiteral("online"));
                             // clickfenqi opens SelectQiView. The sure button is what confirms the
                             // wheel.
                             vc->clickfenqi();
                             vc->SelectQiView->myPickerview->customerSettle(1, 0);
                             st.shot(QStringLiteral("tenor-picker"));
                             st.tap(vc->SelectQiView->sureButton);
                             st.type(vc->moneytextFeild, QStringLiteral("5000"));
                             st.tap(vc->trialbtn);
                             // The trial shot is taken only once the ZaqchCalculator request has
                             // been seen.
                             st.waitForRequests(QStringLiteral("ZaqchCalculator"));
                             st.shot(QStringLiteral("trial"));
                           });

// Customer Zhang on the same page. The wheel is confirmed where it opened, and 12000 is tried.
const tour::Scene cashLoanCompact(QStringLiteral("QZHcargoViewController"), {QStringLiteral("320x568@2")},
                                  [](tour::Stage& st) {
                                    logIn(st, QString(sandbox::kZhangMobile));
                                    auto* vc = pushFromHome<QZHcargoViewController>(st);
                                    st.waitForRequests(QStringLiteral("ZaqChInto"));
                                    st.shot(QStringLiteral("compact"));
                                    vc->clickfenqi();
                                    st.tap(vc->SelectQiView->sureButton);
                                    st.type(vc->moneytextFeild, QStringLiteral("12000"));
                                    st.tap(vc->trialbtn);
                                    st.waitForRequests(QStringLiteral("ZaqchCalculator"));
                                    st.shot(QStringLiteral("compact-trial"));
                                  });

// Customer Wang on the narrow 320x480 screen. Only the entry request is awaited, and the page
// pointer is not kept.
const tour::Scene cashLoanZero(QStringLiteral("QZHcargoViewController"), {QStringLiteral("320x480@2")},
                               [](tour::Stage& st) {
                                 logIn(st, QString(sandbox::kWangMobile));
                                 pushFromHome<QZHcargoViewController>(st);
                                 st.waitForRequests(QStringLiteral("ZaqChInto"));
                                 st.shot(QStringLiteral("zero-limit"));
                               });

// No login here. The wait is for a non-null image in imageView, not for a named request.
const tour::Scene eLoan(QStringLiteral("QZDiscoveryViewController"), {QStringLiteral("320x568@2")},
                        [](tour::Stage& st) {
                          auto* vc = pushFromHome<QZDiscoveryViewController>(st);
                          st.waitUntil([&] { return !vc->imageView->image().isNull(); });
                          st.shot(QStringLiteral("live"));
                        });

// Two visits. The first fills the disk cache while online, and the second runs offline and must
// show the image from that cache.
const tour::Scene eLoanOffline(QStringLiteral("QZDiscoveryViewController"), {QStringLiteral("320x568@2")},
                               [](tour::Stage& st) {
                                 {
                                   // The inner block keeps this first page pointer apart from the
                                   // second visit's vc.
                                   auto* vc = pushFromHome<QZDiscoveryViewController>(st);
                                   // The cache must hold the image before the network goes, or the
                                   // offline visit would have nothing to show.
                                   st.waitUntil([&] { return DiskCache::instance().has(QStringLiteral("image")); });
                                   vc->navigationController()->popViewControllerAnimated(false);
                                 }
                                 // Reachability is forced to 0 and the StaticResource connection
                                 // is dropped only after the first page is popped.
                                 Reachability::forceStatus(0);
                                 st.server().dropConnection(QStringLiteral("StaticResource"));
                                 // pushFromHome builds a new tab bar again, so this is a new page
                                 // that loads from the offline state.
                                 auto* vc = pushFromHome<QZDiscoveryViewController>(st);
                                 st.waitUntil([&] { return !vc->imageView->image().isNull(); });
                                 st.shot(QStringLiteral("offline"));
                               });

// A trial of the amounts on the tenor confirmed in the wheel (unmoved: its
// first row), the keyboard closed for the picture.
void trial(tour::Stage& st, QZPosfenqiViewController* vc, const QString& price, const QString& down) {
  // The sure button comes first, so the tenor in effect is whatever the wheel shows at that
  // moment. The two amounts are typed before the trial button is tapped.
  st.tap(vc->SelectQiView->sureButton);
  st.type(vc->commfeild, price);
  st.type(vc->paymentfeild, down);
  st.tap(vc->shisuanButton);
  // bgBtnPressed runs only after the TenorCalculator request, so the result is on screen when the
  // keyboard closes.
  st.waitForRequests(QStringLiteral("TenorCalculator"));
  vc->bgBtnPressed();
}

// The empty shot is taken after TenorList and before any choice. The wheel is then settled with
// (2, 0) and 6000 with 1200 down is tried.
const tour::Scene calculator(QStringLiteral("QZPosfenqiViewController"), {QStringLiteral("320x568@2")},
                             [](tour::Stage& st) {
                               auto* vc = pushFromHome<QZPosfenqiViewController>(st);
                               st.waitForRequests(QStringLiteral("TenorList"));
                               st.shot(QStringLiteral("empty"));
                               vc->selectfenqi();
                               vc->SelectQiView->myPickerview->customerSettle(2, 0);
                               trial(st, vc, QStringLiteral("6000"), QStringLiteral("1200"));
                               st.shot(QStringLiteral("result"));
                             });

// The wheel confirmed where it opened: its first row is the tenor tried.
const tour::Scene calculatorFirstRow(QStringLiteral("QZPosfenqiViewController"), {QStringLiteral("320x480@2")},
                                     [](tour::Stage& st) {
                                       // No customerSettle call before trial, so the wheel's
                                       // starting row is the tenor confirmed. The amounts are 3000
                                       // with 600 down.
                                       auto* vc = pushFromHome<QZPosfenqiViewController>(st);
                                       st.waitForRequests(QStringLiteral("TenorList"));
                                       vc->selectfenqi();
                                       trial(st, vc, QStringLiteral("3000"), QStringLiteral("600"));
                                       st.shot(QStringLiteral("first-row-result"));
                                     });

// The widest ranges the fields can bring: the largest price without a down
// payment, shown whole on a narrow and a common screen.
const tour::Scene calculatorLargest(QStringLiteral("QZPosfenqiViewController"),
                                    {QStringLiteral("320x480@2"), QStringLiteral("375x667@2")}, [](tour::Stage& st) {
                                      // Same flow on two screen sizes, to see the longest amounts
                                      // laid out.
                                      auto* vc = pushFromHome<QZPosfenqiViewController>(st);
                                      st.waitForRequests(QStringLiteral("TenorList"));
                                      vc->selectfenqi();
                                      // Nine digits before the point and two after, with a down
                                      // payment of 0, so the whole price is financed.
                                      trial(st, vc, QStringLiteral("999999999.99"), QStringLiteral("0"));
                                      st.shot(QStringLiteral("largest-range"));
                                    });

}  // namespace
