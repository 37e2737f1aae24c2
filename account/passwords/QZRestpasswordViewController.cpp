/*
 * Builds a three-row trade-password reset form. It reads the config store's `username` as the
 * phone number, and offers an SMS code field with a "SMS_CZJYMM" code button and a digits-only
 * trade-password field with an eye. The confirm tap checks the network, a non-empty code and
 * exactly six password characters before sending `BuyPasswordReset`. Success shows a hint, posts
 * the same trade-password notification that the set screen posts, and pops one level. A failure
 * shows a retry panel that resends the request.
 */
#include "account/passwords/QZRestpasswordViewController.h"

#include "components/FormRows.h"
#include "components/PasswordEye.h"
#include "components/SmsCodeButton.h"
#include "components/SubmitButton.h"
#include "core/GloablConfig.h"
#include "core/HintView.h"
#include "core/Notifications.h"
#include "core/SSWaitView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/views/TextField.h"

using namespace lumo;

namespace {
constexpr double kRow = formrows::kRowHeight;
constexpr int kCodeLength = 6;

}  // namespace

QZRestpasswordViewController::QZRestpasswordViewController(QObject* parent) : BaseViewController(parent) {}

void QZRestpasswordViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->setBackgroundColor(rgb(245, 245, 245));
  titile_AndLeftbtnSelectimage_AndLeftbtnimage(QStringLiteral("重置交易密码"), QStringLiteral("Back---Icon"),
                                               QStringLiteral("Back---Icon"));
  addBgBtnTo(view());
  // The number must be read before the label below and the SMS button use it; the button's lambda
  // reads it again at tap time.
  phoneNumber = GloablConfig::shared()->getConfigDic().value(QStringLiteral("username")).toString();

  const double w = screen::width();
  auto* form = formrows::box(64 + 10, 3, view());
  addBgBtnTo(form);
  mview = form;

  formrows::caption(QStringLiteral("手机号"), 0, form, 70);
  auto* phone = new Label(QRectF(90, 0, w - 100, kRow), form);
  phone->setFont(fonts::system(15));
  phone->setTextColor(rgb(102, 102, 102));
  phone->setText(phoneNumber);
  phonelabel = phone;
  formrows::divider(kRow, form);

  formrows::caption(QStringLiteral("验证码"), kRow, form, 70);
  auto* code = formrows::field(QRectF(90, kRow, w - 90 - 106, kRow), form, QStringLiteral("请输入验证码"));
  code->setKeyboardType(TextField::Keyboard::Number);
  code->setShouldChange([this, code](int s, int l, const QString& r) {
    return textField_shouldChangeCharactersInRange_replacementString(code, s, l, r);
  });
  vifyField = code;

  SmsCodeButton::Config c;
  c.bstype = QStringLiteral("SMS_CZJYMM");
  c.number = [this] { return phoneNumber; };
  c.closeKeyboard = true;
  c.networkTest = true;
  // `%d` takes the remaining seconds of the code button's countdown.
  c.runningFormat = QStringLiteral("%d 秒后重试");
  sms = new SmsCodeButton(this, c, form, QRectF(w - 8 - 96, kRow + 7, 96, 30));
  verifyBtn = sms->button();
  formrows::divider(2 * kRow, form);

  formrows::caption(QStringLiteral("交易密码"), 2 * kRow, form, 70);
  auto* pw = formrows::field(QRectF(90, 2 * kRow, w - 90 - 44, kRow), form, QStringLiteral("请输入6位数字交易密码"));
  pw->setKeyboardType(TextField::Keyboard::Number);
  pw->setShouldChange([this, pw](int s, int l, const QString& r) {
    return textField_shouldChangeCharactersInRange_replacementString(pw, s, l, r);
  });
  passwordField = pw;

  // This eye is 30 points square at w - 40, 7 points into its row, smaller than the 34-point eyes
  // on the login-password screens.
  auto* hid = PasswordEye::make(passwordField, QRectF(w - 10 - 30, 2 * kRow + 7, 30, 30), form, 0);
  hid->setOnTap([this](Button*) { hidbtn(); });
  hidbtnButton = hid;

  auto* sure =
      SubmitButton::make(QRectF(w / 2 - 131, form->frame().bottom() + 30, 262, 44), view(), QStringLiteral("确定"));
  sure->setOnTap([this](Button*) { srue(); });
  sureButton = sure;
}

bool QZRestpasswordViewController::textField_shouldChangeCharactersInRange_replacementString(
    TextField* field, int start, int length, const QString& replacement) {
  // The new trade password takes digits only (it is a six-digit code); its
  // length is checked on submit.
  if (field == passwordField) return TextField::onlyDigits(replacement);
  // Fields other than the two inputs are accepted unchanged.
  if (field != vifyField) return true;
  // The code may be at most six characters long after the change.
  return TextField::changeFitsLimit(field->text(), start, length, replacement, kCodeLength);
}

void QZRestpasswordViewController::vity() {
  if (sms) sms->tapped();
}

void QZRestpasswordViewController::request_VerifyQuery() {
  if (sms) sms->request_Verify();
}

// The tap lambda drops its sender, so the stored eye button is passed instead.
void QZRestpasswordViewController::hidbtn() { toggleShownText(hidbtnButton, passwordField); }

void QZRestpasswordViewController::srue() {
  bgBtnPressed();
  if (!panduan1()) {
    toast(QStringLiteral("请连接网络"));
    return;
  }
  if (!vifyField || vifyField->text().isEmpty()) {
    toast(QStringLiteral("请输入验证码"));
    return;
  }
  // The length must be exactly six; "12345" is refused here, while digits-only was already
  // enforced while typing.
  if (!passwordField || passwordField->text().size() != 6) {
    toast(QStringLiteral("请输入6位数字交易密码"));
    return;
  }
  request_BuyPasswordReset();
}

void QZRestpasswordViewController::request_BuyPasswordReset() {
  SSWaitView::addWaitViewTo(view());
  auto* r =
      newRequest(QStringLiteral("BuyPasswordReset"), &QZRestpasswordViewController::request_BuyPasswordReset_Completed,
                 &QZRestpasswordViewController::request_BuyPasswordReset_Error);
  r->addPostValue_forKey(phoneNumber, QStringLiteral("mobile"));
  r->addPostValue_forKey(GloablConfig::md5(passwordField ? passwordField->text() : QString()),
                         QStringLiteral("newpassword"));
  // The code goes as typed, while the new trade password is sent MD5-hashed.
  r->addPostValue_forKey(vifyField ? vifyField->text() : QString(), QStringLiteral("randcode"));
  r->startAsynchronous();
}

void QZRestpasswordViewController::request_BuyPasswordReset_Completed(MyRequest* request) {
  auto env = successfulAnswer(request);
  if (!env) return;
  HintView::show(QStringLiteral("重置成功"), QStringLiteral("pop_r01"), {});
  // This is posted before the pop, under the same name the set screen uses, so openers listening
  // for a newly set password also react to a reset.
  NotificationCenter::defaultCenter().post(QString::fromLatin1(kTradePasswordSetNotification), this);
  if (auto* nav = navigationController()) nav->popViewControllerAnimated(true);
}

void QZRestpasswordViewController::request_BuyPasswordReset_Error(MyRequest*) {
  SSWaitView::removeWaitViewFrom(view());
  showRequestErrIn_retry(view(), [this] { request_BuyPasswordReset(); });
}
