/*
 * Builds the registration form and carries it through to `Reg`. viewDidLoad lays out three row
 * boxes, the agreement tick box and the submit button inside one content view. makeField ties each
 * text field's delegate callbacks back to this controller, so the edit checks and the small-screen
 * shifts tell fields apart by pointer. btn checks the fields in order and calls request_Reg, which
 * posts form(). m_registration and m_unknownForm follow each send: a lost or unreadable reply
 * stores the posted form, and a later send of an identical form is a lookup whose "already
 * registered" refusal counts as success.
 */
#include "account/login/QZRegiserViewController.h"

#include "account/login/LoginPassword.h"
#include "components/FormRows.h"
#include "components/PasswordEye.h"
#include "components/SmsCodeButton.h"
#include "components/SubmitButton.h"
#include "core/GloablConfig.h"
#include "core/HintView.h"
#include "core/QZWebViewController.h"
#include "core/SSWaitView.h"
#include "core/StaticResources.h"
#include "platform/views/TextField.h"

using namespace lumo;

namespace {
constexpr double kRow = formrows::kRowHeight;
constexpr double kTop = 64;  // the content view's resting place, under the bar
constexpr int kCodeLength = 6;
// The fields start right of the captions, as in the other forms; the code
// button is narrow enough to leave the code field room for its whole hint.
constexpr double kFieldLeft = 90;
constexpr double kCodeButtonWidth = 90;

}  // namespace

QZRegiserViewController::QZRegiserViewController(QObject* parent) : BaseViewController(parent) {}

QColor QZRegiserViewController::submitGrey() { return rgb(190, 190, 190); }

// Reads the countdown from the SMS code button; once that object is destroyed the QPointer is null
// and kIdle is reported.
int QZRegiserViewController::timeremain() const { return sms ? sms->timeremain : SmsCodeButton::kIdle; }

// The lambdas capture the new field itself, so each handler receives it and compares it with the
// stored QPointers to know which field is asking.
TextField* QZRegiserViewController::makeField(const QRectF& frame, QWidget* parent, const QString& placeholder) {
  auto* f = formrows::field(frame, parent, placeholder);
  f->setShouldChange([this, f](int s, int l, const QString& r) {
    return textField_shouldChangeCharactersInRange_replacementString(f, s, l, r);
  });
  f->setShouldBeginEditing([this, f] { return textFieldShouldBeginEditing(f); });
  f->setOnEndEditing([this, f] { textFieldDidEndEditing(f); });
  return f;
}

void QZRegiserViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->setBackgroundColor(rgb(245, 245, 245));
  titile_AndLeftbtnSelectimage_AndLeftbtnimage(QStringLiteral("注册"), QStringLiteral("Back---Icon"),
                                               QStringLiteral("Back---Icon"));
  const double w = screen::width();
  addBgBtnTo(view());

  // Every part of the form lives in this view, so textFieldShouldBeginEditing can shift the whole
  // form by changing one frame; its top starts at kTop, where textFieldDidEndEditing puts it back.
  auto* content = new View(QRectF(0, kTop, w, screen::height() - kTop), view());
  addBgBtnTo(content);
  conView = content;
  navigationView->raise();  // the content moves up under the bar on small screens

  // Row 1: the number and the SMS code.
  row1 = formrows::box(10, 2, content);
  addBgBtnTo(row1);
  formrows::caption(QStringLiteral("手机号"), 0, row1);
  // The number is a label, not a field: it is read from phoneNum as the opener set it before the
  // view loaded, and form() sends phoneNum, not this label's text.
  auto* phone = new Label(QRectF(kFieldLeft, 0, w - kFieldLeft - 10, kRow), row1);
  phone->setFont(fonts::system(15));
  phone->setTextColor(rgb(102, 102, 102));
  phone->setText(phoneNum);
  phonelabel = phone;
  formrows::divider(kRow, row1);
  formrows::caption(QStringLiteral("验证码"), kRow, row1);
  // With a screen 375 wide the button starts at 375 − 8 − 90 = 277, leaving the code field 277 − 4
  // − 90 = 183 wide.
  const QRectF codeButton(w - 8 - kCodeButtonWidth, kRow + 7, kCodeButtonWidth, 30);
  yanFeild = makeField(QRectF(kFieldLeft, kRow, codeButton.left() - 4 - kFieldLeft, kRow), row1,
                       QStringLiteral("请输入短信验证码"));
  yanFeild->setKeyboardType(TextField::Keyboard::Number);

  SmsCodeButton::Config c;
  c.bstype = QStringLiteral("SMS_REG");
  // A lambda, so phoneNum is read when the button calls it rather than copied here.
  c.number = [this] { return phoneNum; };
  c.networkTest = true;
  c.runningFormat = QStringLiteral("%d 秒后重试");
  c.arrival = SmsCodeButton::Arrival::CountdownWithoutRequest;
  sms = new SmsCodeButton(this, c, row1, codeButton);
  verifyBtn = sms->button();

  // Row 2: name and identity number.
  row2 = formrows::box(108, 2, content);
  addBgBtnTo(row2);
  formrows::caption(QStringLiteral("真实姓名"), 0, row2);
  nameFeild = makeField(QRectF(kFieldLeft, 0, w - kFieldLeft - 10, kRow), row2, QStringLiteral("请输入您的真实姓名"));
  formrows::divider(kRow, row2);
  formrows::caption(QStringLiteral("身份证号"), kRow, row2);
  idcardFeild =
      makeField(QRectF(kFieldLeft, kRow, w - kFieldLeft - 10, kRow), row2, QStringLiteral("请输入您的身份证号码"));
  idcardFeild->setKeyboardType(TextField::Keyboard::Ascii);

  // Row 3: the login password with its show/hide button.
  row3 = formrows::box(206, 1, content);
  addBgBtnTo(row3);
  formrows::caption(QStringLiteral("登录密码"), 0, row3);
  // On a 375-wide screen the eye starts at 335 and the password field is 335 − 4 − 90 = 241 wide.
  const QRectF eye(w - 10 - 30, 7, 30, 30);
  passwordFeild = makeField(QRectF(kFieldLeft, 0, eye.left() - 4 - kFieldLeft, kRow), row3,
                            QStringLiteral("6-16位数字、字母或下划线"));
  passwordFeild->setKeyboardType(TextField::Keyboard::Ascii);
  auto* hid = PasswordEye::make(passwordFeild, eye, row3, 4);
  hid->setOnTap([this](Button*) { hidbtn(); });
  hidbtnButton = hid;

  // The agreement: tick box, text and link.
  auto* gou = new Button(QRectF(15, 264, 18, 18), content);
  gou->setBackgroundImage(images::named(QStringLiteral("bxfy_icon")), Button::Normal);
  gou->setBackgroundImage(images::named(QStringLiteral("bxfy_icon-pre")), Button::Selected);
  // The box starts ticked; from then on gouBtn keeps submit's enabled state and colour in step
  // with it.
  gou->setSelected(true);
  gou->setOnTap([this](Button*) { gouBtn(); });
  gouBtnButton = gou;
  auto* agree = new Label(QRectF(39, 259, 94, 28), content);
  agree->setFont(fonts::system(13));
  agree->setTextColor(rgb(102, 102, 102));
  agree->setText(QStringLiteral("我已阅读并同意"));
  auto* link = new Button(QRectF(133, 259, 90, 28), content);
  link->setTitle(QStringLiteral("《注册协议》"));
  link->setTitleColor(themeRed());
  link->setTitleFont(fonts::system(13));
  link->setContentAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  link->setOnTap([this](Button*) { zhucebtn(); });
  agreementLink = link;

  auto* submit = SubmitButton::make(QRectF(w / 2 - 131, 304, 262, 44), content, QStringLiteral("注册"));
  submit->setOnTap([this](Button*) { btn(); });
  btnButton = submit;
}

// Only two fields are limited: the password takes a replacement only if
// loginpassword::acceptsTyped accepts it, and the code field's edit goes through changeFitsLimit
// with kCodeLength; name and identity number take anything.
bool QZRegiserViewController::textField_shouldChangeCharactersInRange_replacementString(TextField* field, int start,
                                                                                        int length,
                                                                                        const QString& replacement) {
  if (field == passwordFeild) {
    return loginpassword::acceptsTyped(replacement);
  }
  if (field == yanFeild) {
    return TextField::changeFitsLimit(field->text(), start, length, replacement, kCodeLength);
  }
  return true;
}

bool QZRegiserViewController::textFieldShouldBeginEditing(TextField* field) {
  // Only on the screen size this isPixelMode check matches does the form shift: name and identity
  // number lift the content view to top 0, the password to −50, and the code field leaves it where
  // it is.
  if (conView && screen::isPixelMode(640, 960)) {
    QRectF f = conView->frame();
    if (field == nameFeild || field == idcardFeild) {
      f.moveTop(0);
      conView->setFrame(f);
    } else if (field == passwordFeild) {
      f.moveTop(-50);
      conView->setFrame(f);
    }
  }
  return true;
}

void QZRegiserViewController::textFieldDidEndEditing(TextField*) {
  if (!conView) return;
  QRectF f = conView->frame();
  f.moveTop(kTop);
  conView->setFrame(f);
}

void QZRegiserViewController::verifybtn() {
  if (sms) sms->tapped();
}

void QZRegiserViewController::request_VerifyQuery() {
  if (sms) sms->request_Verify();
}

void QZRegiserViewController::hidbtn() { toggleShownText(hidbtnButton, passwordFeild); }

// Both buttons must still exist, or not even the tick changes.
void QZRegiserViewController::gouBtn() {
  if (!gouBtnButton || !btnButton) return;
  const bool on = !gouBtnButton->isSelected();
  gouBtnButton->setSelected(on);
  btnButton->setEnabled(on);
  btnButton->setBackgroundColor(on ? rgb(208, 17, 38) : submitGrey());
}

void QZRegiserViewController::zhucebtn() {
  auto* nav = navigationController();
  if (!nav) return;
  auto* web = new QZWebViewController;
  web->taitle = QStringLiteral("注册协议");
  web->UUrl = QString::fromLatin1(StaticResourceKey::RegistrationAgreement);
  nav->pushViewController(web, true);
}

// Checks run in a fixed order and stop at the first failure with one toast: code present, name
// present, identity number accepted by either GloablConfig check, password present, password
// length. The number is not checked here.
void QZRegiserViewController::btn() {
  const QString code = yanFeild ? yanFeild->text() : QString();
  const QString name = nameFeild ? nameFeild->text() : QString();
  const QString idcard = idcardFeild ? idcardFeild->text() : QString();
  const QString password = passwordFeild ? passwordFeild->text() : QString();
  GloablConfig* config = GloablConfig::shared();
  if (code.isEmpty()) {
    toast(QStringLiteral("请输验证码"));
    return;
  }
  if (name.isEmpty()) {
    toast(QStringLiteral("姓名不能为空"));
    return;
  }
  if (!config->fitToChineseIDWith15String(idcard) && !config->fitToChineseIDWith18String(idcard)) {
    toast(QStringLiteral("请输入正确的身份证号码"));
    return;
  }
  if (password.isEmpty()) {
    toast(QStringLiteral("请输入密码"));
    return;
  }
  if (!loginpassword::hasValidLength(password)) {
    toast(QString::fromUtf8(loginpassword::kLengthMessage));
    return;
  }
  request_Reg();
}

namespace {

// The form a `Reg` request carried, in the order of form().
QStringList sentForm(const MyRequest* request) {
  // Reads back what the request actually posted, in form()'s key order, so the stored list
  // compares equal to a later form() when no field has changed since.
  const auto& sent = request->mydic();
  QStringList out;
  for (const char* key : {"mobile", "real_name", "password", "idcard_no", "randcode"})
    out << sent.value(QString::fromLatin1(key));
  return out;
}

}  // namespace

// The password goes as its MD5 digest, so m_unknownForm holds and compares digests, not the typed
// password; a field that is gone contributes an empty string.
QStringList QZRegiserViewController::form() const {
  return {phoneNum, nameFeild ? nameFeild->text() : QString(),
          GloablConfig::md5(passwordFeild ? passwordFeild->text() : QString()),
          idcardFeild ? idcardFeild->text() : QString(), yanFeild ? yanFeild->text() : QString()};
}

void QZRegiserViewController::request_Reg() {
  const QStringList sent = form();
  // Example: the reply to form A is lost, so m_unknownForm is A; the retry calls here, form() is A
  // again and the state becomes LookingUp. Had the customer edited any field, the lists differ and
  // this is a plain Sending.
  m_registration = !m_unknownForm.isEmpty() && sent == m_unknownForm ? Registration::LookingUp : Registration::Sending;
  SSWaitView::addWaitViewTo(view());
  auto* r = newRequest(QStringLiteral("Reg"), &QZRegiserViewController::request_Reg_Completed,
                       &QZRegiserViewController::request_Reg_Error);
  // Posted from the same list that chose the state above, so the comparison and the post cannot
  // disagree.
  r->addPostValue_forKey(sent.at(0), QStringLiteral("mobile"));
  r->addPostValue_forKey(sent.at(1), QStringLiteral("real_name"));
  r->addPostValue_forKey(sent.at(2), QStringLiteral("password"));
  r->addPostValue_forKey(sent.at(3), QStringLiteral("idcard_no"));
  r->addPostValue_forKey(sent.at(4), QStringLiteral("randcode"));
  r->startAsynchronous();
}

void QZRegiserViewController::request_Reg_Completed(MyRequest* request) {
  // Read before anything changes the state: only a reply to a LookingUp send may take the
  // registered refusal as success.
  const bool resent = m_registration == Registration::LookingUp;
  SSWaitView::removeWaitViewFrom(view());
  removeErrView(view());
  const auto env = Envelope::read(request);
  if (!env) {
    // Nothing more is shown; what it did is not known.
    m_registration = Registration::Unknown;
    // Taken from the request, not the fields, which may have changed since the form was sent.
    m_unknownForm = sentForm(request);
    return;
  }
  if (env->ok() || (resent && env->message.contains(QStringLiteral("已注册")))) {
    // The number registered by the form whose answer was lost: that one went through.
    registered();
    return;
  }
  // A refusal gives Answered only when no earlier answer is missing; otherwise the state stays
  // Unknown and m_unknownForm keeps that earlier form, so resending it can still settle it.
  m_registration = m_unknownForm.isEmpty() ? Registration::Answered : Registration::Unknown;
  showServerMessage(env->message);
}

void QZRegiserViewController::request_Reg_Error(MyRequest* request) {
  SSWaitView::removeWaitViewFrom(view());
  m_registration = Registration::Unknown;
  m_unknownForm = sentForm(request);
  // The retry rebuilds the form from the fields, so an unchanged form goes out as a LookingUp.
  showRequestErrIn_retry(view(), [this] { request_Reg(); });
}

// Both the direct success and a settled lookup end here; clearing m_unknownForm means a later send
// starts again from Sending.
void QZRegiserViewController::registered() {
  m_registration = Registration::Settled;
  m_unknownForm.clear();
  HintView::show(QStringLiteral("注册成功"), QStringLiteral("pop_r01"), {});
  if (auto* nav = navigationController()) nav->popViewControllerAnimated(true);
}
