/*
 * Implements the SMS code button's state machine. A tap passes the configured pre-checks and calls
 * request_Verify(), which disables the button and sends one `Verify` request through the owner.
 * The completion handlers then either start the one-second countdown on the scheduler or re-enable
 * the button. timeTicks() counts timeremain down in the caption and restores the idle title when
 * it runs out. Callbacks capture a QPointer to the component, so an answer arriving after it is
 * destroyed does nothing.
 */
#include "components/SmsCodeButton.h"

#include <QEvent>

#include "components/SubmitButton.h"
#include "core/BaseViewController.h"
#include "core/MyRequest.h"
#include "platform/views/View.h"

using namespace lumo;

QColor SmsCodeButton::grey() { return rgb(164, 164, 164); }
QColor SmsCodeButton::orange() { return rgb(243, 169, 81); }

SmsCodeButton::SmsCodeButton(BaseViewController* owner, Config config, QWidget* parent, const QRectF& frame)
    : QObject(owner), m_owner(owner), m_config(std::move(config)) {
  auto* b = SubmitButton::make(frame, parent, QString::fromUtf8(kIdleTitle), 14);
  // Only GreyAndOrange replaces SubmitButton's red with orange at creation; the other variants
  // keep the factory's colour.
  if (m_config.colours == Colours::GreyAndOrange) b->setBackgroundColor(orange());
  b->setTitleColor(rgb(255, 255, 255, 0.85), Button::Disabled);
  b->setOnTap([this](Button*) { tapped(); });
  verifyBtn = b;
  // A request cancelled because the screen went away is noticed when its view hides.
  if (owner && owner->isViewLoaded()) owner->view()->installEventFilter(this);

  switch (m_config.arrival) {
    case Arrival::Idle: break;
    case Arrival::CountdownWithoutRequest:
      // timeremain is already kIdle here, so the first tick shows 89, just as after a successful
      // answer.
      timeremain = kIdle;
      verifyBtn->setEnabled(false);
      verifyBtn->setTitle(QStringLiteral("%1 秒").arg(kIdle));
      startCountdown();
      break;
    case Arrival::RequestAtOnce: request_Verify(); break;
  }
}

SmsCodeButton::~SmsCodeButton() { stopCountdown(); }

// The request counts as under way only while it exists and is neither cancelled nor finished; a
// QPointer to a deleted request reads as null.
bool SmsCodeButton::isRequesting() const { return m_request && !m_request->isCancelled() && !m_request->isFinished(); }

void SmsCodeButton::tapped() {
  if (!m_owner) return;
  if (m_config.closeKeyboard) m_owner->bgBtnPressed();
  if (!m_config.emptyNumberToast.isEmpty()) {
    const QString number = m_config.number ? m_config.number() : QString();
    if (number.isEmpty()) {
      m_owner->toast(m_config.emptyNumberToast);
      return;
    }
  }
  if (m_config.networkTest && !m_owner->panduan1()) {
    m_owner->toast(QStringLiteral("请连接网络"));
    return;
  }
  request_Verify();
}

void SmsCodeButton::request_Verify() {
  checkCancelled();
  // Checking for an owner-cancelled request first lets a send go out even when no Hide or Show
  // event reached the filter since the cancellation.
  if (!m_owner || timeremain != kIdle || isCounting() || isRequesting()) return;
  if (verifyBtn) verifyBtn->setEnabled(false);
  if (m_config.colours != Colours::Unchanged) setColour(grey());
  auto* r = m_owner->makeRequest(
      MyRequest::interfaceUrl(QStringLiteral("Verify")),
      [self = QPointer<SmsCodeButton>(this)](MyRequest* req) {
        if (self) self->request_Verify_Completed(req);
      },
      [self = QPointer<SmsCodeButton>(this)](MyRequest* req) {
        if (self) self->request_Verify_Error(req);
      });
  m_request = r;
  // The number is read again at send time, so a retry from the error panel uses whatever the
  // getter returns then.
  r->addPostValue_forKey(m_config.number ? m_config.number() : QString(), QStringLiteral("mobile"));
  r->addPostValue_forKey(m_config.bstype, QStringLiteral("bstype"));
  r->startAsynchronous();
}

void SmsCodeButton::request_Verify_Completed(MyRequest* request) {
  // m_request is cleared only when this answer belongs to the tracked request.
  if (request == m_request) m_request = nullptr;
  if (!m_owner) return;
  if (m_config.panelOnTransportFailure) m_owner->removeErrView(m_owner->view());
  auto env = Envelope::read(request);
  if (!env) {
    // Nothing to show; the button is offered again rather than left disabled.
    backToIdle();
    return;
  }
  // A server refusal keeps timeremain at kIdle and starts no timer, so the button can be tapped
  // again at once.
  if (!env->ok()) {
    if (verifyBtn) verifyBtn->setEnabled(true);
    if (m_config.colours == Colours::GreyAndOrange) setColour(orange());
    BaseViewController::showServerMessage(env->message);
    return;
  }
  startCountdown();
  if (verifyBtn) {
    verifyBtn->setEnabled(false);
    verifyBtn->setTitle(QStringLiteral("%1 秒").arg(kIdle));
  }
  if (m_config.colours == Colours::GreyAndOrange) setColour(grey());
}

void SmsCodeButton::request_Verify_Error(MyRequest* request) {
  if (request == m_request) m_request = nullptr;
  stopCountdown();
  timeremain = kIdle;
  if (verifyBtn) {
    verifyBtn->setTitle(m_config.failureTitle);
    verifyBtn->setEnabled(true);
  }
  if (m_config.colours == Colours::GreyAndOrange) setColour(orange());
  if (m_config.panelOnTransportFailure && m_owner)
    m_owner->showRequestErrIn_retry(m_owner->view(), [self = QPointer<SmsCodeButton>(this)] {
      if (self) self->request_Verify();
    });
}

void SmsCodeButton::timeTicks() {
  // timeremain reaches 0 on the 90th tick; this branch runs on the 91st, which restores the idle
  // title and kIdle.
  if (timeremain < 1) {
    stopCountdown();
    if (verifyBtn) verifyBtn->setEnabled(true);
    timeremain = kIdle;
    if (verifyBtn) verifyBtn->setTitle(QString::fromUtf8(kIdleTitle));
    return;
  }
  --timeremain;
  if (verifyBtn) {
    // Replaces every "%d" in runningFormat; with the default format and timeremain 42, the caption
    // reads "42 秒后重试".
    verifyBtn->setTitle(QString(m_config.runningFormat).replace(QStringLiteral("%d"), QString::number(timeremain)));
    verifyBtn->setEnabled(false);
  }
}

void SmsCodeButton::startCountdown() {
  stopCountdown();  // never two countdowns at once
  timerbinding = Scheduler::instance().every(1000, this, [this] { timeTicks(); });
}

void SmsCodeButton::stopCountdown() {
  if (timerbinding) Scheduler::instance().cancel(timerbinding);
  timerbinding = 0;
}

void SmsCodeButton::backToIdle() {
  stopCountdown();
  m_request = nullptr;
  timeremain = kIdle;
  if (verifyBtn) verifyBtn->setEnabled(true);
  if (m_config.colours == Colours::GreyAndOrange) setColour(orange());
}

void SmsCodeButton::setColour(const QColor& c) {
  if (verifyBtn) verifyBtn->setBackgroundColor(c);
}

void SmsCodeButton::checkCancelled() {
  if (m_request && m_request->isCancelled()) backToIdle();
}

bool SmsCodeButton::eventFilter(QObject* watched, QEvent* event) {
  // Either visibility change of the owner's view triggers the check, and the event is never
  // consumed.
  if (event->type() == QEvent::Hide || event->type() == QEvent::Show) checkCancelled();
  return QObject::eventFilter(watched, event);
}
