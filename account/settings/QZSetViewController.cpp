/*
 * Shows the settings of a logged-in customer. `viewDidLoad` builds a three-row information box, a
 * two-row menu and the logout button, then asks `About` to fill the labels, with a retry on
 * failure. The hotline row dials the label's text. The logout asks for confirmation first, and the
 * dialog's right button forgets the customer and returns to the tab bar.
 */
#include "account/settings/QZSetViewController.h"

#include <QRegularExpression>

#include "account/settings/AboutAnswer.h"
#include "account/settings/Logout.h"
#include "account/settings/QZAboutViewController.h"
#include "account/settings/QZSafesetViewController.h"
#include "components/FormRows.h"
#include "components/SubmitButton.h"
#include "core/SSWaitView.h"
#include "platform/kits/Dialer.h"

using namespace lumo;

namespace {
constexpr double kRow = formrows::kRowHeight;
}  // namespace

QZSetViewController::QZSetViewController(QObject* parent) : BaseViewController(parent) {}

void QZSetViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->setBackgroundColor(rgb(245, 245, 245));
  titile_AndLeftbtnSelectimage_AndLeftbtnimage(QStringLiteral("设置"), QStringLiteral("Back---Icon"),
                                               QStringLiteral("Back---Icon"));
  const double w = screen::width();

  auto* info = formrows::box(64 + 10, 3, view());
  formrows::caption(QStringLiteral("当前版本"), 0, info);
  banbenlabel = formrows::value(0, info);
  formrows::divider(kRow, info);
  formrows::caption(QStringLiteral("客服热线"), kRow, info);
  phonelabel = formrows::value(kRow, info);
  phonelabel->setTextColor(themeRed());
  // A full-width tap area over the hotline row, so a tap anywhere on it places the call.
  auto* call = new Button(QRectF(0, kRow, w, kRow), info);
  call->setOnTap([this](Button* b) { phoneBtnHandler(b); });
  formrows::divider(2 * kRow, info);
  formrows::caption(QStringLiteral("官方网站"), 2 * kRow, info);
  corvelweblabel = formrows::value(2 * kRow, info);

  auto* menu = formrows::box(info->frame().bottom() + 10, 2, view());
  formrows::actionRow(QStringLiteral("安全设置"), 0, menu, [this] { setbtn(); });
  formrows::divider(kRow, menu);
  formrows::actionRow(QStringLiteral("关于我们"), kRow, menu, [this] { aboutbtn(); });

  auto* quit =
      SubmitButton::make(QRectF(15, menu->frame().bottom() + 30, w - 30, 44), view(), QStringLiteral("退出登录"));
  quit->setOnTap([this](Button* b) { quitbtn(b); });
  quitButton = quit;

  request_About();
}

void QZSetViewController::request_About() {
  SSWaitView::addWaitViewTo(view());
  auto* r = newRequest(QStringLiteral("About"), &QZSetViewController::request_About_Completed,
                       &QZSetViewController::request_About_Error);
  r->startAsynchronous();
}

void QZSetViewController::request_About_Completed(MyRequest* request) {
  auto env = successfulAnswer(request);
  if (!env) return;
  about::fill(env->body, banbenlabel, phonelabel, corvelweblabel);
}

void QZSetViewController::request_About_Error(MyRequest*) {
  SSWaitView::removeWaitViewFrom(view());
  showRequestErrIn_retry(view(), [this] { request_About(); });
}

void QZSetViewController::setbtn(Button*) {
  if (auto* nav = navigationController()) nav->pushViewController(new QZSafesetViewController, true);
}

void QZSetViewController::aboutbtn(Button*) {
  if (auto* nav = navigationController()) nav->pushViewController(new QZAboutViewController, true);
}

void QZSetViewController::phoneBtnHandler(Button*) {
  // Static so the pattern is compiled once; it drops ASCII letters, dots and hyphens, so
  // "400-123.4567" becomes "4001234567".
  static const QRegularExpression kDropped(QStringLiteral("[a-zA-Z.-]"));
  const QString text = phonelabel ? phonelabel->text() : QString();
  // Text shorter than three characters, including an empty label before `About` answers, places no
  // call.
  if (text.size() < 3) return;
  // The phone service dials the digits only, and asks the customer first.
  Dialer::instance().call(QStringLiteral("tel:") + QString(text).remove(kDropped));
}

void QZSetViewController::quitbtn(Button*) {
  showAlertView_left_right(QStringLiteral("确定要退出登录吗?"), QStringLiteral("取消"), QStringLiteral("确定"));
}

void QZSetViewController::alertRightBtnPressed() {
  BaseViewController::alertRightBtnPressed();  // closes the dialog
  // The customer is forgotten before any screen changes, and `navigationController()` is read
  // while this screen is still on its stack.
  logout::forgetCustomer();
  logout::returnToTabBar(navigationController());
}
