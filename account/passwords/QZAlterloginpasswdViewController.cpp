/*
 * Builds the change-login-password form of two rows, for the old and the new password, each with a
 * show/hide eye. On the confirm tap it checks the entries and sends a `PasswordChange` request
 * carrying the stored username as `mobile` and both passwords MD5-hashed. Typing in both fields
 * passes through one filter, the shared login-password character rule. On success it clears the
 * login flag, forgets the customer, returns to the tab bar and schedules the login entry; on error
 * it only removes the wait view.
 */
#include "account/passwords/QZAlterloginpasswdViewController.h"

#include "account/login/LoginPassword.h"
#include "account/settings/Logout.h"
#include "components/FormRows.h"
#include "components/PasswordEye.h"
#include "components/SubmitButton.h"
#include "core/GloablConfig.h"
#include "core/HintView.h"
#include "core/LoginGate.h"
#include "core/SSWaitView.h"
#include "platform/views/TextField.h"

using namespace lumo;

namespace {
// Both rows share this height, so the second row's field, caption and eye all sit at y = kRow.
constexpr double kRow = formrows::kRowHeight;
}  // namespace

QZAlterloginpasswdViewController::QZAlterloginpasswdViewController(QObject* parent) : BaseViewController(parent) {}

void QZAlterloginpasswdViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->setBackgroundColor(rgb(245, 245, 245));
  titile_AndLeftbtnSelectimage_AndLeftbtnimage(QStringLiteral("修改登录密码"), QStringLiteral("Back---Icon"),
                                               QStringLiteral("Back---Icon"));
  addBgBtnTo(view());
  const double w = screen::width();
  // The two-row box starts 10 points below the 64-point navigation bar, at y = 74, with one
  // divider between its rows.
  auto* form = formrows::box(64 + 10, 2, view());
  addBgBtnTo(form);
  formrows::divider(kRow, form);

  // Gives a field the ASCII keyboard and routes each proposed edit to the member filter; the field
  // is captured so the filter receives it, though the filter ignores it.
  auto filter = [this](TextField* f) {
    f->setKeyboardType(TextField::Keyboard::Ascii);
    f->setShouldChange([this, f](int s, int l, const QString& r) {
      return textField_shouldChangeCharactersInRange_replacementString(f, s, l, r);
    });
  };
  formrows::caption(QStringLiteral("原密码"), 0, form, 70);
  oldpassword = formrows::field(QRectF(90, 0, w - 90 - 44, kRow), form, QStringLiteral("请输入原登录密码"));
  filter(oldpassword);
  // The field ends at w - 44, so the 34-point eye fits at w - 42. For example, with w = 375 the
  // field spans 90 to 331 and the eye spans 333 to 367.
  oldbtn = PasswordEye::make(oldpassword, QRectF(w - 42, 5, 34, 34), form);
  oldbtn->setOnTap([this](Button* b) { oldbtn_(b); });

  formrows::caption(QStringLiteral("新密码"), kRow, form, 70);
  newpassword = formrows::field(QRectF(90, kRow, w - 90 - 44, kRow), form, QStringLiteral("6-16位数字、字母或下划线"));
  filter(newpassword);
  newbtn = PasswordEye::make(newpassword, QRectF(w - 42, kRow + 5, 34, 34), form);
  newbtn->setOnTap([this](Button* b) { newbtn_(b); });

  // The button is centred: 262 wide at w/2 - 131, and 30 points below the form's bottom edge.
  auto* sure =
      SubmitButton::make(QRectF(w / 2 - 131, form->frame().bottom() + 30, 262, 44), view(), QStringLiteral("确定"));
  sure->setOnTap([this](Button* b) { this->sure(b); });
  surebtn = sure;
}

bool QZAlterloginpasswdViewController::textField_shouldChangeCharactersInRange_replacementString(
    TextField*, int, int, const QString& replacement) {
  // Only the replacement text is judged, not where it lands, so a paste is accepted or refused as
  // a whole.
  return loginpassword::acceptsTyped(replacement);
}

void QZAlterloginpasswdViewController::oldbtn_(Button* sender) { toggleShownText(sender, oldpassword); }

void QZAlterloginpasswdViewController::newbtn_(Button* sender) { toggleShownText(sender, newpassword); }

// The checks run in order: network, then both fields non-empty, then the new password's length.
// Each failure shows a toast and returns before any request; the old password's length is not
// checked.
void QZAlterloginpasswdViewController::sure(Button*) {
  if (!panduan1()) return toast(QStringLiteral("请连接网络"));
  // A field that is already gone reads as empty and so stops at the empty check.
  const QString oldText = oldpassword ? oldpassword->text() : QString();
  const QString newText = newpassword ? newpassword->text() : QString();
  if (newText.isEmpty() || oldText.isEmpty()) return toast(QStringLiteral("请输入密码"));
  if (!loginpassword::hasValidLength(newText)) return toast(QString::fromUtf8(loginpassword::kLengthMessage));
  request_PasswordChange();
}

void QZAlterloginpasswdViewController::request_PasswordChange() {
  SSWaitView::addWaitViewTo(view());
  auto* r =
      newRequest(QStringLiteral("PasswordChange"), &QZAlterloginpasswdViewController::request_PasswordChange_Completed,
                 &QZAlterloginpasswdViewController::request_PasswordChange_Error);
  // `mobile` is the config store's `username`.
  r->addPostValue_forKey(GloablConfig::shared()->getConfigDic().value(QStringLiteral("username")).toString(),
                         QStringLiteral("mobile"));
  // Both passwords are read from the fields again at send time and hashed; they are not the values
  // checked in sure.
  r->addPostValue_forKey(GloablConfig::md5(oldpassword ? oldpassword->text() : QString()),
                         QStringLiteral("oldpassword"));
  r->addPostValue_forKey(GloablConfig::md5(newpassword ? newpassword->text() : QString()),
                         QStringLiteral("newpassword"));
  r->startAsynchronous();
}

void QZAlterloginpasswdViewController::request_PasswordChange_Completed(MyRequest* request) {
  auto env = successfulAnswer(request);
  if (!env) return;
  // The login flag is cleared first, then the customer is forgotten and the tab bar restored, and
  // the login entry comes 0.1 s later.
  GloablConfig::shared()->isLogin = false;
  HintView::show(QStringLiteral("重置密码成功"), QStringLiteral("pop_r01"), {});
  logout::forgetCustomer();
  logout::returnToTabBar(navigationController());
  login::showLoginEntry(0.1);
}

// On failure it only removes the wait view; no retry panel is shown.
void QZAlterloginpasswdViewController::request_PasswordChange_Error(MyRequest*) {
  SSWaitView::removeWaitViewFrom(view());
}
