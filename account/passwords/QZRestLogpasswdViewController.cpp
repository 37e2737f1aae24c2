/*
 * Builds a three-row login-password reset form. The rows hold the phone number given in
 * `phoneNumber`, a six-character SMS code field with its code button, and a new password field
 * with an eye. One filter serves both input fields and dispatches on which field is edited. The
 * confirm tap checks the code and the password length, then sends `PasswordReset` with the number,
 * the hashed password and the plain code. Success shows a hint and pops one level, and a failure
 * offers a retry.
 */
#include "account/passwords/QZRestLogpasswdViewController.h"

#include "account/login/LoginPassword.h"
#include "components/FormRows.h"
#include "components/PasswordEye.h"
#include "components/SmsCodeButton.h"
#include "components/SubmitButton.h"
#include "core/GloablConfig.h"
#include "core/HintView.h"
#include "core/SSWaitView.h"
#include "platform/views/TextField.h"

using namespace lumo;

namespace {
constexpr double kRow = formrows::kRowHeight;
// This is the upper bound on the SMS code field's length.
constexpr int kCodeLength = 6;
}  // namespace

QZRestLogpasswdViewController::QZRestLogpasswdViewController(QObject* parent) : BaseViewController(parent) {}

void QZRestLogpasswdViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->setBackgroundColor(rgb(245, 245, 245));
  titile_AndLeftbtnSelectimage_AndLeftbtnimage(QStringLiteral("重置登录密码"), QStringLiteral("Back---Icon"),
                                               QStringLiteral("Back---Icon"));
  addBgBtnTo(view());
  const double w = screen::width();
  // The three-row box has dividers at kRow and 2·kRow.
  auto* form = formrows::box(64 + 10, 3, view());
  addBgBtnTo(form);

  formrows::caption(QStringLiteral("手机号"), 0, form, 70);
  phonelabel = new Label(QRectF(90, 0, w - 100, kRow), form);
  phonelabel->setFont(fonts::system(15));
  phonelabel->setTextColor(rgb(102, 102, 102));
  // The label is filled once, so `phoneNumber` must be set before the view loads.
  phonelabel->setText(phoneNumber);
  formrows::divider(kRow, form);

  formrows::caption(QStringLiteral("验证码"), kRow, form, 70);
  verifyFeild = formrows::field(QRectF(90, kRow, w - 90 - 106, kRow), form, QStringLiteral("请输入验证码"));
  verifyFeild->setKeyboardType(TextField::Keyboard::Number);
  // The number is read through a lambda, so the SMS request uses `phoneNumber` as it is at tap
  // time. `bstype` selects the SMS kind, and `%d` in `runningFormat` takes the countdown seconds.
  SmsCodeButton::Config c;
  c.bstype = QStringLiteral("SMS_CZDLMM");
  c.number = [this] { return phoneNumber; };
  c.closeKeyboard = true;
  c.networkTest = true;
  c.runningFormat = QStringLiteral("%d 秒");
  // The code field ends at 90 + (w - 196) = w - 106, leaving 2 points before the 96-wide button at
  // w - 104.
  sms = new SmsCodeButton(this, c, form, QRectF(w - 8 - 96, kRow + 7, 96, 30));
  verifyBtn = sms->button();
  formrows::divider(2 * kRow, form);

  formrows::caption(QStringLiteral("新密码"), 2 * kRow, form, 70);
  passwdFeild =
      formrows::field(QRectF(90, 2 * kRow, w - 90 - 44, kRow), form, QStringLiteral("6-16位数字、字母或下划线"));
  passwdFeild->setKeyboardType(TextField::Keyboard::Ascii);
  // Both fields get the same filter; it tells them apart by pointer.
  for (TextField* f : {verifyFeild.data(), passwdFeild.data()})
    f->setShouldChange([this, f](int s, int l, const QString& r) {
      return textField_shouldChangeCharactersInRange_replacementString(f, s, l, r);
    });
  hidbtn = PasswordEye::make(passwdFeild, QRectF(w - 42, 2 * kRow + 5, 34, 34), form);
  hidbtn->setOnTap([this](Button* b) { hidbtn_(b); });

  auto* sure =
      SubmitButton::make(QRectF(w / 2 - 131, form->frame().bottom() + 30, 262, 44), view(), QStringLiteral("确定"));
  sure->setOnTap([this](Button* b) { this->sure(b); });
  surebtn = sure;
}

bool QZRestLogpasswdViewController::textField_shouldChangeCharactersInRange_replacementString(
    TextField* field, int start, int length, const QString& replacement) {
  // The code field is limited only by length, so a pasted non-digit passes. The password field
  // follows the login-password character rule, and any other field is accepted.
  if (field == verifyFeild) return TextField::changeFitsLimit(field->text(), start, length, replacement, kCodeLength);
  if (field == passwdFeild) return loginpassword::acceptsTyped(replacement);
  return true;
}

void QZRestLogpasswdViewController::verifyBtn_(Button*) {
  // This forwards to the SMS code button's own tap handling when that button still exists.
  if (sms) sms->tapped();
}

void QZRestLogpasswdViewController::hidbtn_(Button* sender) { toggleShownText(sender, passwdFeild); }

void QZRestLogpasswdViewController::sure(Button*) {
  // The background-tap handling runs first, before the checks.
  bgBtnPressed();
  // The code is only checked for being non-empty; its length limit comes from the filter.
  if (!verifyFeild || verifyFeild->text().isEmpty()) return toast(QStringLiteral("请输入验证码"));
  if (!loginpassword::hasValidLength(passwdFeild ? passwdFeild->text() : QString()))
    return toast(QString::fromUtf8(loginpassword::kLengthMessage));
  request_PasswordReset();
}

void QZRestLogpasswdViewController::request_PasswordReset() {
  SSWaitView::addWaitViewTo(view());
  auto* r = newRequest(QStringLiteral("PasswordReset"), &QZRestLogpasswdViewController::request_PasswordReset_Completed,
                       &QZRestLogpasswdViewController::request_PasswordReset_Error);
  // This sends the number the screen was given, not the config store's `username`.
  r->addPostValue_forKey(phoneNumber, QStringLiteral("mobile"));
  r->addPostValue_forKey(GloablConfig::md5(passwdFeild ? passwdFeild->text() : QString()),
                         QStringLiteral("newpassword"));
  // The code is sent as typed, while the new password goes MD5-hashed.
  r->addPostValue_forKey(verifyFeild ? verifyFeild->text() : QString(), QStringLiteral("randcode"));
  r->startAsynchronous();
}

void QZRestLogpasswdViewController::request_PasswordReset_Completed(MyRequest* request) {
  auto env = successfulAnswer(request);
  if (!env) return;
  HintView::show(QStringLiteral("登录密码重置成功"), QStringLiteral("pop_r01"), {});
  // Success pops one level, back to whatever pushed this screen.
  if (auto* nav = navigationController()) nav->popViewControllerAnimated(true);
}

void QZRestLogpasswdViewController::request_PasswordReset_Error(MyRequest*) {
  SSWaitView::removeWaitViewFrom(view());
  showRequestErrIn_retry(view(), [this] { request_PasswordReset(); });
}
