/*
 * Drives one money order through its states: commit() sends it, or first resolves an unknown
 * earlier outcome, and each answer arrives at orderAnswered, lookUpAnswered or orderLost. Those
 * set the state and tell the listener, or end a detached object. request() keeps at most one open
 * request, its own child, cancelling any earlier one. The host's callbacks live in `m_config` and
 * the views' in `m_listener`; detach() clears both. An order still on its way is then reparented
 * to the application, answered, and deleted.
 */
#include "components/CommittedOrder.h"

#include <QCoreApplication>

CommittedOrder::CommittedOrder(Config config, QObject* parent) : QObject(parent), m_config(std::move(config)) {}

CommittedOrder::~CommittedOrder() {
  // Cancelling keeps a late answer from calling back into a destroyed object.
  if (m_request) m_request->clearDelegatesAndCancel();
}

MyRequest* CommittedOrder::request(const QString& interfaceName, std::function<void(MyRequest*)> done,
                                   std::function<void(MyRequest*)> failed) {
  // Only one request is open at a time; a new one cancels the old one's callbacks.
  if (m_request) m_request->clearDelegatesAndCancel();
  // Its own request, not the screen's: the screen's disappearance cancels it not.
  auto* r = new MyRequest(MyRequest::interfaceUrl(interfaceName), this);
  r->setDidFinishSelector([done = std::move(done)](MyRequest* q) {
    // The request is still in use while the callback runs, so it is deleted later, not at once.
    q->deleteLater();
    done(q);
  });
  r->setDidFailSelector([failed = std::move(failed)](MyRequest* q) {
    q->deleteLater();
    failed(q);
  });
  m_request = r;
  return r;
}

void CommittedOrder::commit(const QString& passwordMd5) {
  switch (m_state) {
    case State::Sending:
    // While an order or its look-up is out, a second password sends nothing.
    case State::LookingUp: return;
    case State::Unknown:
      // The unknown one first: the new password waits for its outcome.
      m_nextMd5 = passwordMd5;
      resolve();
      return;
    case State::Idle:
    // A fresh order is not a resend, so a refusal of it is taken at its word.
    case State::Settled: m_resent = false; send(passwordMd5);
  }
}

void CommittedOrder::resolve() {
  if (m_state != State::Unknown) return;
  if (m_config.fillLookUp && !m_detached) {
    lookUp();
    return;
  }
  // A waiting new password goes; otherwise the same digest goes again as a resend. For example,
  // "a" lost and then commit("b") with no look-up sends "b" with `m_resent` false.
  const QString md5 = m_nextMd5.isEmpty() ? m_sentMd5 : m_nextMd5;
  m_resent = m_nextMd5.isEmpty();
  m_nextMd5.clear();
  send(md5);
}

void CommittedOrder::send(const QString& passwordMd5) {
  // After detach there is no fill, so nothing new is sent.
  if (m_detached || !m_config.fill) return;
  m_sentMd5 = passwordMd5;
  MyRequest* r = request(
      m_config.interfaceName, [this](MyRequest* q) { orderAnswered(q); }, [this](MyRequest*) { orderLost(); });
  m_config.fill(r, passwordMd5);
  m_state = State::Sending;
  r->startAsynchronous();
  if (m_listener.onItsWay) m_listener.onItsWay();
}

void CommittedOrder::lookUp() {
  MyRequest* r = request(
      m_config.lookUpInterface, [this](MyRequest* q) { lookUpAnswered(q); },
      [this](MyRequest*) {
        // No answer: the order goes again, as if not listed.
        m_request = nullptr;
        m_state = State::Unknown;
        const QString md5 = m_nextMd5.isEmpty() ? m_sentMd5 : m_nextMd5;
        m_resent = m_nextMd5.isEmpty();
        m_nextMd5.clear();
        send(md5);
      });
  m_config.fillLookUp(r);
  m_state = State::LookingUp;
  r->startAsynchronous();
  if (m_listener.onItsWay) m_listener.onItsWay();
}

void CommittedOrder::lookUpAnswered(MyRequest* r) {
  m_request = nullptr;
  // Silent whatever the answer: one that says nothing sends the order again.
  const auto env = Envelope::read(r);
  // A listed order is the outcome, and any waiting new password is dropped without being sent.
  if (env && env->ok() && m_config.listsTheOrder && m_config.listsTheOrder(*env)) {
    m_nextMd5.clear();
    recordedOutcome();
    return;
  }
  const QString md5 = m_nextMd5.isEmpty() ? m_sentMd5 : m_nextMd5;
  m_resent = m_nextMd5.isEmpty();
  m_nextMd5.clear();
  send(md5);
}

void CommittedOrder::orderAnswered(MyRequest* r) {
  m_request = nullptr;
  const auto env = Envelope::read(r);
  // An answer that cannot be read says nothing of the order.
  if (!env) {
    // An unreadable answer may still hide a recorded order, so it ends in Unknown like a lost one.
    orderLost();
    return;
  }
  const bool resent = m_resent;
  m_resent = false;
  // Only a resent order's refusal can mean "already recorded"; a first refusal is passed on as a
  // refusal.
  if (!env->ok() && resent && m_config.refusalMeansRecorded && m_config.refusalMeansRecorded(*env)) {
    recordedOutcome();
    return;
  }
  m_state = State::Settled;
  // Only a successful answer leaves the host a step to run.
  if (env->ok()) m_stepOwed = true;
  if (m_detached) {
    finishDetached();
    return;
  }
  if (m_listener.answered) m_listener.answered(*env);
}

void CommittedOrder::orderLost() {
  m_request = nullptr;
  m_state = State::Unknown;
  if (m_detached) {
    finishDetached();
    return;
  }
  if (m_listener.unknown) m_listener.unknown();
}

void CommittedOrder::recordedOutcome() {
  m_state = State::Settled;
  m_stepOwed = true;
  if (m_detached) {
    finishDetached();
    return;
  }
  if (m_listener.recorded) m_listener.recorded();
}

void CommittedOrder::leave() {
  if (m_state == State::LookingUp) {
    if (m_request) m_request->clearDelegatesAndCancel();
    m_request = nullptr;
  }
  // Sending is left alone, so an order on its way is still answered; the other open states go back
  // to Idle.
  if (m_state == State::Unknown || m_state == State::LookingUp || m_state == State::Settled) m_state = State::Idle;
  m_nextMd5.clear();
}

void CommittedOrder::acknowledge() {
  if (m_state == State::Settled) m_state = State::Idle;
}

void CommittedOrder::detach() {
  m_detached = true;
  m_listener = {};
  // Nothing of the host is reached any more.
  m_config.fill = nullptr;
  m_config.fillLookUp = nullptr;
  m_config.listsTheOrder = nullptr;
  if (m_state == State::Sending) {
    // The order outlives its host: answered, then gone.
    setParent(QCoreApplication::instance());
    return;
  }
  finishDetached();
}

void CommittedOrder::finishDetached() {
  // A recorded outcome whose step the host never ran is finished here, without the host.
  if (m_stepOwed && m_config.recordedWithoutHost) m_config.recordedWithoutHost();
  m_stepOwed = false;
  if (m_request) m_request->clearDelegatesAndCancel();
  m_request = nullptr;
  m_state = State::Idle;
  // It deletes itself only when detach moved it to the application; otherwise its parent still
  // owns it.
  if (parent() == QCoreApplication::instance()) deleteLater();
}
