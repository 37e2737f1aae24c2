/*
 * Adds a contact phone. `viewDidLoad` builds a two-row form (number, code), an SMS code button
 * that reads the number field when tapped, and a submit button. `srueBtn` checks the fields before
 * `request_AddCustomerContact` posts the number and the code. A good answer pops this screen, and
 * a failed request only removes the wait view.
 */
#include "account/profile/QZPhonenumberViewController.h"

#include "components/FormRows.h"
#include "components/SmsCodeButton.h"
#include "components/SubmitButton.h"
#include "core/GloablConfig.h"
#include "core/SSWaitView.h"
#include "platform/views/TextField.h"

using namespace lumo;

namespace {
constexpr double kRow = formrows::kRowHeight;
}  // namespace

QZPhonenumberViewController::QZPhonenumberViewController(QObject* parent) : BaseViewController(parent) {}

void QZPhonenumberViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->setBackgroundColor(rgb(237, 236, 233));
  titile_AndLeftbtnSelectimage_AndLeftbtnimage(QStringLiteral("新增联系电话"), QStringLiteral("Back---Icon"),
                                               QStringLiteral("Back---Icon"));
  addBgBtnTo(view());
  const double w = screen::width();
  auto* form = formrows::box(64 + 10, 2, view());
  addBgBtnTo(form);
  formrows::caption(QStringLiteral("新号码"), 0, form, 70);
  nPfeild = formrows::field(QRectF(90, 0, w - 105, kRow), form, QStringLiteral("请输入新电话号码"));
  nPfeild->setKeyboardType(TextField::Keyboard::Phone);
  formrows::divider(kRow, form);
  formrows::caption(QStringLiteral("验证码"), kRow, form, 70);
  // The code field stops 106 short of the right edge, leaving room for the 96-wide SMS button
  // placed 8 from that edge.
  verityFeild = formrows::field(QRectF(90, kRow, w - 90 - 106, kRow), form, QStringLiteral("请输入验证码"));
  verityFeild->setKeyboardType(TextField::Keyboard::Number);

  SmsCodeButton::Config c;
  c.bstype = QStringLiteral("SMS_AMOBILE");
  // The number is read when the button is tapped, not when it is built, so the latest typed text
  // is used; a destroyed field gives an empty number, which gets `emptyNumberToast`.
  c.number = [this] { return nPfeild ? nPfeild->text() : QString(); };
  c.closeKeyboard = true;
  c.emptyNumberToast = QStringLiteral("请输入新电话号码");
  c.failureTitle = QStringLiteral("获取");
  c.colours = SmsCodeButton::Colours::GreyAndOrange;
  c.panelOnTransportFailure = false;
  sms = new SmsCodeButton(this, c, form, QRectF(w - 8 - 96, kRow + 7, 96, 30));
  verifyBtn = sms->button();

  // Placed 30 below the form box, so it follows the box's height from `formrows::box`.
  auto* sure = SubmitButton::make(QRectF(15, form->frame().bottom() + 30, w - 30, 44), view(), QStringLiteral("确定"));
  sure->setOnTap([this](Button* b) { srueBtn(b); });
  surebtn = sure;
}

void QZPhonenumberViewController::srueBtn(Button*) {
  bgBtnPressed();
  const QString number = nPfeild ? nPfeild->text() : QString();
  // Emptiness is checked before the number format, so a half-filled form always gets "填写完整信息",
  // never the format toast.
  if (number.isEmpty() || !verityFeild || verityFeild->text().isEmpty()) return toast(QStringLiteral("填写完整信息"));
  if (!GloablConfig::shared()->fitToMobileNumberWithString(number)) return toast(QStringLiteral("请输入正确的手机号"));
  request_AddCustomerContact();
}

void QZPhonenumberViewController::request_AddCustomerContact() {
  SSWaitView::addWaitViewTo(view());
  auto* r = newRequest(QStringLiteral("AddCustomerContact"),
                       &QZPhonenumberViewController::request_AddCustomerContact_Completed,
                       &QZPhonenumberViewController::request_AddCustomerContact_Error);
  // The fields are read again here rather than passed from `srueBtn`; the QPointer checks send
  // empty text if a field is gone.
  r->addPostValue_forKey(nPfeild ? nPfeild->text() : QString(), QStringLiteral("mobile"));
  r->addPostValue_forKey(verityFeild ? verityFeild->text() : QString(), QStringLiteral("randcode"));
  r->startAsynchronous();
}

void QZPhonenumberViewController::request_AddCustomerContact_Completed(MyRequest* request) {
  auto env = successfulAnswer(request);
  // A missing or unsuccessful answer stops here and the screen stays open; only a good one pops
  // back.
  if (!env) return;
  if (auto* nav = navigationController()) nav->popViewControllerAnimated(true);
}

void QZPhonenumberViewController::request_AddCustomerContact_Error(MyRequest*) {
  SSWaitView::removeWaitViewFrom(view());
}
