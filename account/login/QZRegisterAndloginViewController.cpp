/*
 * Takes a mobile number and asks the server, through `AccessIn`, which screen comes next.
 * viewDidLoad builds the one-row box and a next button that starts grey and disabled; each edit
 * enables it once the text has at least kPhoneLength characters, and the change check holds typing
 * to that limit. next checks the number's format before sending; the reply's action pushes
 * registration (0) or the password login (1) with the typed number. The back button goes to the
 * tab bar rather than popping.
 */
#include "account/login/QZRegisterAndloginViewController.h"

#include "account/login/QZLoginViewController.h"
#include "account/login/QZRegiserViewController.h"
#include "components/FormRows.h"
#include "components/SubmitButton.h"
#include "core/AppDelegate.h"
#include "core/GloablConfig.h"
#include "core/SSWaitView.h"
#include "platform/views/TextField.h"
#include "platform/views/Window.h"

using namespace lumo;

namespace {
constexpr double kBoxTop = 64 + 15;
constexpr double kBoxHeight = 50;
}  // namespace

QZRegisterAndloginViewController::QZRegisterAndloginViewController(QObject* parent) : BaseViewController(parent) {}

QColor QZRegisterAndloginViewController::disabledGrey() { return rgb(204, 204, 204); }

void QZRegisterAndloginViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->setBackgroundColor(rgb(245, 245, 245));
  titile_AndLeftbtnSelectimage_AndLeftbtnimage(QStringLiteral("登录/注册"), QStringLiteral("Back---Icon"),
                                               QStringLiteral("Back---Icon"));
  addBgBtnTo(view());
  const double w = screen::width();

  auto* box = new View(QRectF(0, kBoxTop, w, kBoxHeight), view());
  box->setBackgroundColor(Qt::white);
  backview = box;
  formrows::caption(QStringLiteral("手机号"), 0, box, 60, kBoxHeight);

  auto* field = formrows::field(QRectF(80, 0, w - 95, kBoxHeight), box, QStringLiteral("请输入手机号码"));
  field->setKeyboardType(TextField::Keyboard::Phone);
  field->setOnEditingChanged([this] { textFieldDidChange(); });
  field->setShouldChange([this](int s, int l, const QString& r) {
    return textField_shouldChangeCharactersInRange_replacementString(s, l, r);
  });
  phoneFeild = field;

  // Grey and disabled until the number is complete.
  auto* next = SubmitButton::make(QRectF(15, kBoxTop + kBoxHeight + 25, w - 30, 44), view(), QStringLiteral("下一步"));
  next->setBackgroundColor(disabledGrey());
  next->setEnabled(false);
  next->setOnTap([this](Button* b) { this->next(b); });
  nextbtn = next;

  // Called directly so the box gets its hairlines as soon as it exists; the m_hairlines guard
  // keeps any later call from laying them out again.
  viewWillLayoutSubviews();
}

void QZRegisterAndloginViewController::viewWillLayoutSubviews() {
  // The number's box carries the two hairlines (laid out once, it never moves).
  if (m_hairlines || !backview) return;
  LayoutSubviews(backview);
  m_hairlines = true;
}

void QZRegisterAndloginViewController::textFieldDidChange() {
  if (!phoneFeild || !nextbtn) return;
  // Only the length decides here; whether the characters form a mobile number is checked in next.
  const bool complete = phoneFeild->text().size() >= kPhoneLength;
  nextbtn->setEnabled(complete);
  nextbtn->setBackgroundColor(complete ? themeRed() : disabledGrey());
}

bool QZRegisterAndloginViewController::textField_shouldChangeCharactersInRange_replacementString(
    int start, int length, const QString& replacement) {
  return TextField::changeFitsLimit(phoneFeild ? phoneFeild->text() : QString(), start, length, replacement,
                                    kPhoneLength);
}

void QZRegisterAndloginViewController::next(Button*) {
  const QString number = phoneFeild ? phoneFeild->text() : QString();
  if (!GloablConfig::shared()->fitToMobileNumberWithString(number)) {
    toast(QStringLiteral("请输入正确的手机号"));
    return;
  }
  bgBtnPressed();
  request_AccessIn();
}

void QZRegisterAndloginViewController::request_AccessIn() {
  SSWaitView::addWaitViewTo(view());
  auto* r = newRequest(QStringLiteral("AccessIn"), &QZRegisterAndloginViewController::request_AccessIn_Completed,
                       &QZRegisterAndloginViewController::request_AccessIn_Error);
  // The field is read again at send time, so a retry from the error panel sends whatever it holds
  // then.
  r->addPostValue_forKey(phoneFeild ? phoneFeild->text() : QString(), QStringLiteral("mobile"));
  r->startAsynchronous();
}

void QZRegisterAndloginViewController::request_AccessIn_Completed(MyRequest* request) {
  auto env = successfulAnswer(request);
  if (!env) return;
  const JsonValue& action = env->body["action"];
  // A missing action reads 0; null, and what is no number (an object, an
  // array), does nothing.
  const std::optional<qint64> read = action.isNull() ? std::nullopt : action.readableInteger();
  if (!read) return;
  const qint64 kind = *read;
  const QString number = phoneFeild ? phoneFeild->text() : QString();
  auto* nav = navigationController();
  // Any other integer pushes nothing and leaves the customer on this screen.
  if (kind == 0) {
    auto* reg = new QZRegiserViewController;
    reg->phoneNum = number;
    // With no navigation controller the new screen is never shown and is handed to deleteLater
    // instead of being left unowned.
    if (nav)
      nav->pushViewController(reg, true);
    else
      reg->deleteLater();
  } else if (kind == 1) {
    auto* login = new QZLoginViewController;
    login->phoneNum = number;
    login->isback = true;
    login->isfromforget = isGuesture;
    if (nav)
      nav->pushViewController(login, true);
    else
      login->deleteLater();
  }
}

// The retry reruns request_AccessIn, which reads the field again.
void QZRegisterAndloginViewController::request_AccessIn_Error(MyRequest*) {
  SSWaitView::removeWaitViewFrom(view());
  showRequestErrIn_retry(view(), [this] { request_AccessIn(); });
}

void QZRegisterAndloginViewController::leftBtnPressed(Button*) {
  AppDelegate* d = AppDelegate::shared();
  if (!d) return;
  TabBarController* kept = d->tabbar;
  // Only tabs 1 and 2 reuse the existing bar; with no bar or another tab selected, inittabar runs
  // and the first tab is selected on whatever bar it leaves in d->tabbar.
  if (kept && (kept->selectedIndex() == 1 || kept->selectedIndex() == 2)) {
    // The first tab is selected before the bar shows again, so that the tab
    // that asked for the login does not appear (and ask again) on the way.
    kept->setSelectedIndex(0);
    lumo::Window::instance().setRootViewController(kept);
    return;
  }
  d->inittabar();
  if (d->tabbar) d->tabbar->setSelectedIndex(0);
}
