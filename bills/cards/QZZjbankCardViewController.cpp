/*
 * Drives the add-card form. It builds the shared card form, then a box with the mobile number and
 * SMS code, a confirm button and an SMS countdown button. On confirm, confirmRefusal() returns the
 * first failing check's text, which becomes a toast. When every check passes,
 * request_MeBankCardInfoAdd() posts the chosen bank, card number, mobile number, code and holder.
 * A success hands the answer to reBlock and pops to the booking screen (isYuyue), or else pops to
 * the bank-card list. On two pixel modes the view is moved up while the keyboard shows.
 */
#include "bills/cards/QZZjbankCardViewController.h"

#include <cmath>

#include "bills/cards/QZMybankcardViewController.h"
#include "bills/repayment/QZRecordbankViewController.h"
#include "components/FormRows.h"
#include "components/SmsCodeButton.h"
#include "core/SSWaitView.h"
#include "core/Validators.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/views/TextField.h"

using namespace lumo;

namespace {
constexpr double kRow = formrows::kRowHeight;
}

QZZjbankCardViewController::QZZjbankCardViewController(QObject* parent) : BankCardFormViewController(parent) {}

// Removes the keyboard observers added in viewDidLoad(), whose lambdas capture this.
QZZjbankCardViewController::~QZZjbankCardViewController() { NotificationCenter::defaultCenter().removeObserver(this); }

void QZZjbankCardViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // buildCardForm() must run first: the aliases below and the box's top, taken from twoView, come
  // from it.
  buildCardForm();
  const double w = screen::width();
  nameLabel = holderLabel;
  idCarLabel = idLabel;
  banCardF = cardField;

  // Mobile number and SMS code.
  thView = formrows::box(twoView->frame().bottom() + 10, 2, view());
  formrows::caption(QStringLiteral("手机号"), 0, thView);
  phoneF = formrows::field(QRectF(90, 0, w - 105, kRow), thView, QStringLiteral("银行预留手机号"));
  phoneF->setKeyboardType(TextField::Keyboard::Phone);
  formrows::divider(kRow, thView);
  formrows::caption(QStringLiteral("验证码"), kRow, thView);
  // The code field is 120 narrower than the phone field, which leaves room on its right for the
  // SMS button placed at w - 110.
  verifyF = formrows::field(QRectF(90, kRow, w - 210, kRow), thView, QStringLiteral("请输入验证码"));
  verifyF->setKeyboardType(TextField::Keyboard::Number);

  auto* sure = mainButton(thView->frame().bottom() + 30, QStringLiteral("确定"));
  sure->setOnTap([this](Button* b) { sureBtn(b); });
  sureButton = sure;

  // Each container gets the background button, so a tap on any part of the form reaches it.
  addBgBtnTo(view());
  addBgBtnTo(oneView);
  addBgBtnTo(twoView);
  addBgBtnTo(thView);

  // dic is read here, so the opener must set it before the view loads.
  nameLabel->setText(maskedHolder(dic["card_holder"].toText()));
  idCarLabel->setText(dic["idcard_no_mask"].toText());

  SmsCodeButton::Config c;
  c.bstype = QStringLiteral("SMS_BCARD");
  // The number is read from the field at tap time, not now; it is empty once the field is gone.
  c.number = [this] { return phoneF ? phoneF->text() : QString(); };
  c.closeKeyboard = true;
  c.emptyNumberToast = QStringLiteral("请输入银行预留手机号");
  c.failureTitle = QStringLiteral("获取");
  c.colours = SmsCodeButton::Colours::GreyAndOrange;
  c.panelOnTransportFailure = false;
  sms = new SmsCodeButton(this, c, thView, QRectF(w - 110, kRow + 6, 95, 32));
  verifyBtn = sms->button();
  // The tap is routed through verifyBtn_(), which forwards to the SmsCodeButton only while it
  // still exists.
  verifyBtn->setOnTap([this](Button* b) { verifyBtn_(b); });

  request_BankList();

  // The keyboard observers are added only on these two pixel modes; on every other screen the view
  // never moves.
  if (screen::isPixelMode(640, 960) || screen::isPixelMode(640, 1136)) {
    auto& nc = NotificationCenter::defaultCenter();
    nc.addObserver(this, QString::fromLatin1(kKeyboardWillShow), [this](const Notification& n) {
      keyboardWillShow(n.userInfo.value(QStringLiteral("height")).toDouble());
    });
    nc.addObserver(this, QString::fromLatin1(kKeyboardWillHide), [this](const Notification&) { keyboardWillHide(); });
  }
}

void QZZjbankCardViewController::keyboardWillShow(double keyboardHeight) {
  if (!thView) return;
  // Puts the box's top 132 above the keyboard's top. For example, a screen height of 568, a
  // keyboard of 216.4 (floored to 216) and a box top of 300 give 568 - 216 - 132 - 300 = -80, so
  // the view moves up 80.
  const double top = screen::height() - std::floor(keyboardHeight) - 132 - thView->frame().top();
  QRectF f = view()->frame();
  f.moveTop(top);
  view()->setFrame(f);
}

void QZZjbankCardViewController::keyboardWillHide() {
  QRectF f = view()->frame();
  // Moves the view back to its own origin, undoing any shift from keyboardWillShow().
  f.moveTop(0);
  view()->setFrame(f);
}

void QZZjbankCardViewController::verifyBtn_(Button*) {
  if (sms) sms->tapped();
}

QString QZZjbankCardViewController::confirmRefusal() const {
  const QString card = banCardF ? banCardF->text() : QString();
  const QString phone = phoneF ? phoneF->text() : QString();
  // Only the first failing check is reported: an empty card and an empty phone give the card's
  // toast.
  if (card.isEmpty()) return QStringLiteral("请输入银行卡号");
  if (phone.isEmpty()) return QStringLiteral("请输入银行预留手机号");
  if (!validators::fitToMobileNumberWithString(phone)) return QStringLiteral("请输入正确的手机号");
  if (!validators::fitToBankCard(card)) return QStringLiteral("请输入正确的银行卡号");
  // The listed-card comparison runs only after the Luhn check, so only a well-formed number is
  // compared.
  if (isListed(card)) return QStringLiteral("已经绑定过此卡");
  if (banknumber() == -1) return QStringLiteral("请选择开户行");
  // A missing code field counts as an empty code.
  if (!verifyF || verifyF->text().isEmpty()) return QStringLiteral("请输入验证码");
  return {};
}

void QZZjbankCardViewController::sureBtn(Button*) {
  const QString refusal = confirmRefusal();
  if (!refusal.isEmpty()) {
    toast(refusal);
    return;
  }
  request_MeBankCardInfoAdd();
}

void QZZjbankCardViewController::request_MeBankCardInfoAdd() {
  // The wait view is removed by the error handler below.
  SSWaitView::addWaitViewTo(view());
  auto* r =
      newRequest(QStringLiteral("MeBankCardInfoAdd"), &QZZjbankCardViewController::request_MeBankCardInfoAdd_Completed,
                 &QZZjbankCardViewController::request_MeBankCardInfoAdd_Error);
  // This runs only after confirmRefusal() found banknumber() other than -1.
  r->addPostValue_forKey(bankPicker->chosenBank()["id"], QStringLiteral("bank_code"));
  r->addPostValue_forKey(banCardF->text(), QStringLiteral("card_no"));
  r->addPostValue_forKey(phoneF->text(), QStringLiteral("mobile"));
  r->addPostValue_forKey(verifyF->text(), QStringLiteral("randcode"));
  r->addPostValue_forKey(dic["card_holder"], QStringLiteral("card_holder"));
  r->startAsynchronous();
}

void QZZjbankCardViewController::request_MeBankCardInfoAdd_Completed(MyRequest* request) {
  auto env = successfulAnswer(request, ErrorPanel::Keep);
  // A failed answer returns here, and the screen stays.
  if (!env) return;
  NavigationController* nav = navigationController();
  if (!nav) return;
  if (isYuyue) {
    // reBlock gets the answer before the pop, so the booking screen has the new card when it shows
    // again.
    if (reBlock) reBlock(env->body);
    nav->popToFirstOfClass<QZRecordbankViewController>();
  } else {
    nav->popToFirstOfClass<QZMybankcardViewController>();
  }
}

// A transport failure only removes the wait view; the form keeps what was typed.
void QZZjbankCardViewController::request_MeBankCardInfoAdd_Error(MyRequest*) { SSWaitView::removeWaitViewFrom(view()); }
