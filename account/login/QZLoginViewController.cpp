/*
 * Drives the password login for the number in phoneNum, which the opener sets before the view
 * loads. The submit button is enabled only while the field holds text, typing is filtered to the
 * allowed characters, and the length is checked on tap. The Login request sends the MD5 of the
 * password. The reply goes through login::storeLogin, which either leads to the device-check
 * screen or to login::completeLogin.
 */
#include "account/login/QZLoginViewController.h"

#include "account/login/LoginCompletion.h"
#include "account/login/LoginPassword.h"
#include "account/login/VeryfyViewController.h"
#include "account/passwords/QZRestLogpasswdViewController.h"
#include "components/FormRows.h"
#include "components/PasswordEye.h"
#include "components/SubmitButton.h"
#include "core/AppDelegate.h"
#include "core/GloablConfig.h"
#include "core/SSWaitView.h"
#include "platform/views/TextField.h"

using namespace lumo;

namespace {
constexpr double kRow = 50;
}  // namespace

QZLoginViewController::QZLoginViewController(QObject* parent) : BaseViewController(parent) {}

const QString& QZLoginViewController::passwordCharacters() { return loginpassword::characters(); }

QColor QZLoginViewController::disabledGrey() { return rgb(204, 204, 204); }

void QZLoginViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->setBackgroundColor(rgb(245, 245, 245));
  titile_AndLeftbtnSelectimage_AndLeftbtnimage(QStringLiteral("登录"), QStringLiteral("Back---Icon"),
                                               QStringLiteral("Back---Icon"));
  const double w = screen::width();
  auto* content = new View(QRectF(0, 64, w, screen::height() - 64), view());
  bigView = content;
  addBgBtnTo(content);

  // The number being logged in and the password, in one white box.
  auto* box = formrows::box(15, 2, content, kRow);
  LayoutSubviews(box);
  formrows::divider(kRow, box);

  formrows::caption(QStringLiteral("手机号"), 0, box, 60, kRow);
  auto* number = new Label(QRectF(80, 0, w - 95, kRow), box);
  // The number is read once at load, so phoneNum must be set before the view loads.
  number->setText(phoneNum);
  number->setFont(fonts::system(15));
  number->setTextColor(rgb(102, 102, 102));

  formrows::caption(QStringLiteral("密码"), kRow, box, 60, kRow);
  auto* field = formrows::field(QRectF(80, kRow, w - 130, kRow), box, QStringLiteral("请输入登录密码"));
  field->setKeyboardType(TextField::Keyboard::Ascii);
  field->setOnEditingChanged([this] { textFieldDidChange(); });
  // Every typed or pasted text is filtered; an empty replacement (deleting) is always let through.
  field->setShouldChange([this](int s, int l, const QString& r) {
    return textField_shouldChangeCharactersInRange_replacementString(s, l, r);
  });
  passwdField = field;

  auto* eye = PasswordEye::make(field, QRectF(w - 45, kRow + 8, 34, 34), box);
  eye->setOnTap([this](Button* b) { sbtn_(b); });
  sbtn = eye;

  // Grey and disabled until a password is typed.
  auto* go = SubmitButton::make(QRectF(15, box->frame().bottom() + 25, w - 30, 44), content, QStringLiteral("登录"));
  go->setBackgroundColor(disabledGrey());
  go->setEnabled(false);
  go->setOnTap([this](Button* b) { login(b); });
  loginbtn = go;

  auto* forgot = new Button(QRectF(w - 115, go->frame().bottom() + 10, 100, 30), content);
  forgot->setTitle(QStringLiteral("忘记密码？"));
  forgot->setTitleColor(rgb(102, 102, 102));
  forgot->setTitleFont(fonts::system(14));
  forgot->setContentAlignment(Qt::AlignRight | Qt::AlignVCenter);
  forgot->setOnTap([this](Button* b) { forget(b); });
}

void QZLoginViewController::textFieldDidChange() {
  if (!passwdField || !loginbtn) return;
  const bool any = !passwdField->text().isEmpty();
  loginbtn->setEnabled(any);
  // Text of any length enables the button; whether the length is valid is decided only in login.
  loginbtn->setBackgroundColor(any ? themeRed() : disabledGrey());
}

bool QZLoginViewController::textField_shouldChangeCharactersInRange_replacementString(int, int,
                                                                                      const QString& replacement) {
  return loginpassword::acceptsTyped(replacement);  // deleting (an empty replacement) is always accepted
}

void QZLoginViewController::login(Button*) {
  bgBtnPressed();
  // When panduan1 returns false, the network toast shows and nothing is sent.
  if (!panduan1()) {
    toast(QStringLiteral("请连接网络"));
    return;
  }
  if (loginpassword::hasValidLength(passwdField ? passwdField->text() : QString()))
    request_Login();
  else
    toast(QString::fromUtf8(loginpassword::kLengthMessage));
}

void QZLoginViewController::forget(Button*) {
  bgBtnPressed();
  if (!panduan1()) {
    toast(QStringLiteral("请连接网络"));
    return;
  }
  // The typed password is cleared before leaving for the reset screen.
  if (passwdField) passwdField->setText(QString());
  auto* reset = new QZRestLogpasswdViewController;
  reset->phoneNumber = phoneNum;
  if (auto* nav = navigationController())
    nav->pushViewController(reset, true);
  else
    reset->deleteLater();
}

void QZLoginViewController::sbtn_(Button* sender) { toggleShownText(sender ? sender : sbtn.data(), passwdField); }

void QZLoginViewController::leftBtnPressed(Button*) {
  // With isback the screen pops back; otherwise the tab bar is rebuilt.
  if (isback) {
    if (auto* nav = navigationController()) nav->popViewControllerAnimated(true);
    return;
  }
  if (AppDelegate* d = AppDelegate::shared()) d->inittabar();
}

void QZLoginViewController::request_Login() {
  SSWaitView::addWaitViewTo(view());
  auto* r = newRequest(QStringLiteral("Login"), &QZLoginViewController::request_Login_Completed,
                       &QZLoginViewController::request_Login_Error);
  r->addPostValue_forKey(phoneNum, QStringLiteral("username"));
  // Without a field, the MD5 of an empty text is sent.
  r->addPostValue_forKey(GloablConfig::md5(passwdField ? passwdField->text() : QString()), QStringLiteral("password"));
  r->startAsynchronous();
}

void QZLoginViewController::request_Login_Completed(MyRequest* request) {
  auto env = successfulAnswer(request);
  // An unsuccessful answer stops here with nothing stored or shown by this method.
  if (!env) return;
  const JsonValue& user = env->body["user"];
  if (login::storeLogin(user, phoneNum)) {
    // storeLogin has already written the stored isLogin "0"; this keeps the session logged out as
    // well until the check passes.
    GloablConfig::shared()->isLogin = false;
    auto* check = new VeryfyViewController;
    check->phone = phoneNum;
    check->isfromforget = isfromforget;
    if (auto* nav = navigationController())
      nav->pushViewController(check, true);
    else
      check->deleteLater();
    return;
  }
  // isfromforget stands in for fromGesture, and the store is not marked again because storeLogin
  // already wrote "1".
  login::completeLogin(phoneNum, isfromforget, navigationController(), false);
}

void QZLoginViewController::request_Login_Error(MyRequest*) {
  SSWaitView::removeWaitViewFrom(view());
  // The retry re-reads the field, so a password edited in the meantime is the one sent.
  showRequestErrIn_retry(view(), [this] { request_Login(); });
}
