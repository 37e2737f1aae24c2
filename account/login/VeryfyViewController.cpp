/*
 * Confirms a login from an unfamiliar device with an SMS code sent to the stored number.
 * viewDidLoad lays out the explanation, the code field and the confirm button, then makes an
 * SmsCodeButton set to request at once; its button's tap is set to verftyBTn, which goes through
 * request_Verify back to that same SmsCodeButton. Confirm posts `DeviceVerify` with the stored
 * number and the typed code, and a successful answer hands over to login::completeLogin.
 */
#include "account/login/VeryfyViewController.h"

#include "account/login/LoginCompletion.h"
#include "components/SmsCodeButton.h"
#include "components/SubmitButton.h"
#include "core/GloablConfig.h"
#include "core/SSWaitView.h"
#include "platform/views/TextField.h"

using namespace lumo;

namespace {
constexpr double kRow = 50;
}  // namespace

VeryfyViewController::VeryfyViewController(QObject* parent) : BaseViewController(parent) {}

// Read from the config store's "username" entry on every call, so the text, the code request and
// DeviceVerify all use the value as it stands; with no entry it is an empty string.
QString VeryfyViewController::storedNumber() {
  return GloablConfig::shared()->getConfigDic().value(QStringLiteral("username")).toString();
}

void VeryfyViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->setBackgroundColor(rgb(245, 245, 245));
  titile_AndLeftbtnSelectimage_AndLeftbtnimage(QStringLiteral("身份验证"), QStringLiteral("Back---Icon"),
                                               QStringLiteral("Back---Icon"));
  addBgBtnTo(view());
  const double w = screen::width();

  auto* explanation = new Label(QRectF(15, 64 + 10, w - 30, 50), view());
  explanation->setNumberOfLines(0);
  explanation->setWrapByCharacter(true);
  explanation->setFont(fonts::system(13));
  explanation->setTextColor(rgb(102, 102, 102));
  explanation->setText(
      QStringLiteral("由于您在非常用设备上登录，需要验证手机号，验证码将发送至您的手机%1").arg(storedNumber()));
  Ylabel = explanation;

  auto* box = new View(QRectF(0, 64 + 70, w, kRow), view());
  box->setBackgroundColor(Qt::white);
  LayoutSubviews(box);
  auto* field = new TextField(QRectF(15, 0, w - 140, kRow), box);
  field->setPlaceholderText(QStringLiteral("请输入验证码"));
  field->setKeyboardType(TextField::Keyboard::Number);
  field->setTextColor(rgb(51, 51, 51));
  phonetextFeild = field;

  auto* go = SubmitButton::make(QRectF(15, box->frame().bottom() + 25, w - 30, 44), view(), QStringLiteral("确定"));
  go->setOnTap([this](Button* b) { verifyBtn_(b); });
  Verify = go;

  // The code goes to the stored number at once; no checks before sending.
  SmsCodeButton::Config c;
  c.bstype = QStringLiteral("SMS_DLSBJY");
  c.number = [] { return storedNumber(); };
  c.colours = SmsCodeButton::Colours::GreyOnSend;
  c.failureTitle = QStringLiteral("获取");
  c.panelOnTransportFailure = false;
  c.arrival = SmsCodeButton::Arrival::RequestAtOnce;
  sms = new SmsCodeButton(this, c, box, QRectF(w - 115, 8, 100, 34));
  verifyBtn = sms->button();
  verifyBtn->setOnTap([this](Button* b) { verftyBTn(b); });
}

void VeryfyViewController::verftyBTn(Button*) { request_Verify(); }

void VeryfyViewController::request_Verify() {
  if (sms) sms->request_Verify();
}

void VeryfyViewController::verifyBtn_(Button*) {
  bgBtnPressed();
  request_DeviceVerify();
}

void VeryfyViewController::request_DeviceVerify() {
  SSWaitView::addWaitViewTo(view());
  auto* r = newRequest(QStringLiteral("DeviceVerify"), &VeryfyViewController::request_DeviceVerify_Completed,
                       &VeryfyViewController::request_DeviceVerify_Error);
  r->addPostValue_forKey(storedNumber(), QStringLiteral("mobile"));
  // Sent as typed, also when empty: the server judges it.
  QString code = phonetextFeild ? phonetextFeild->text() : QString();
  // A null string (no field) becomes an empty one, so randcode is always posted as a string value.
  if (code.isNull()) code = QLatin1String("");
  r->addPostValue_forKey(code, QStringLiteral("randcode"));
  r->startAsynchronous();
}

void VeryfyViewController::request_DeviceVerify_Completed(MyRequest* request) {
  auto env = successfulAnswer(request, ErrorPanel::Keep);
  if (!env) return;
  // completeLogin gets phone, the number set by the opener, whereas both requests here use
  // storedNumber.
  login::completeLogin(phone, isfromforget, navigationController(), true);
}

// Unlike the other requests on these screens, a failure shows no retry panel; the customer taps
// confirm again.
void VeryfyViewController::request_DeviceVerify_Error(MyRequest*) { SSWaitView::removeWaitViewFrom(view()); }
