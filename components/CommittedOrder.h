#pragma once
// An order that commits the customer's money or booking, sent from the
// trade-password sheet (a store booking, a withholding, an online
// repayment), and the one owner of its outcome. The sheet, the network-error
// panel and the ring are views of its state; every path that would act on
// the order (the panel's tap, a new password, the host leaving) asks it.
//
// States:
//   Idle       nothing is open
//   Sending    the order is on its way
//   Unknown    its answer was lost (a transport failure, a time-out) or could
//              not be read (not JSON: a gateway's HTML page, a cut or empty
//              body): the server may have recorded it
//   LookingUp  the look-up of an unknown outcome is on its way
//   Settled    its outcome is known (recorded, or refused); Idle again when
//              the sheet next opens
//
// Rules:
//   - commit() sends an order from Idle or Settled. From Unknown it first
//     resolves the unknown one: with a look-up, a recorded order is the
//     outcome and nothing new goes; otherwise (not listed, or the look-up
//     failed) the new order goes. While something is on its way it sends
//     nothing: one order per password.
//   - resolve() (the panel's tap) acts only in Unknown: the look-up, or the
//     same order again when there is no look-up.
//   - Only the order's own answer, its look-up's answer, or leave() (the
//     host left its navigation stack) ends Unknown; leave() keeps an order on
//     its way.
//   - A resent order refused with a refusal that says the first one was
//     recorded (refusalMeansRecorded) is recorded.
//   - The requests belong to this object, not to the host screen: the host
//     going out of view or away cancels nothing that was sent. detach() is
//     called when the host goes away: an order on its way is still answered,
//     and a recorded one runs recordedWithoutHost (also when the host went
//     before it ran its own step); then the object deletes itself.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "core/MyRequest.h"

class CommittedOrder : public QObject {
  Q_OBJECT
 public:
  enum class State { Idle, Sending, Unknown, LookingUp, Settled };

  struct Config {
    QString interfaceName;
    // Adds the order's fields (the password digest among them); may use the host.
    std::function<void(MyRequest*, const QString& passwordMd5)> fill;
    // Optional look-up of an unknown outcome: its interface and fields, and
    // whether its answer lists the last order as recorded; may use the host.
    QString lookUpInterface;
    std::function<void(MyRequest*)> fillLookUp;
    std::function<bool(const Envelope&)> listsTheOrder;
    // Optional, without the host: a refusal of a resent order that means the
    // first one was recorded.
    std::function<bool(const Envelope&)> refusalMeansRecorded;
    // Optional, without the host: what a recorded order still does once its
    // host is gone.
    std::function<void()> recordedWithoutHost;
  };
  // What the views are told.
  struct Listener {
    std::function<void()> onItsWay;                 // the order or its look-up went out
    std::function<void()> unknown;                  // lost or unreadable answer
    std::function<void(const Envelope&)> answered;  // a readable answer (success or refusal)
    std::function<void()> recorded;                 // the look-up (or a refusal) shows it recorded
  };

  explicit CommittedOrder(Config config, QObject* parent = nullptr);
  ~CommittedOrder() override;

  void setListener(Listener l) { m_listener = std::move(l); }

  State state() const { return m_state; }
  bool isOnItsWay() const { return m_state == State::Sending || m_state == State::LookingUp; }
  bool isUnknown() const { return m_state == State::Unknown; }

  void commit(const QString& passwordMd5);
  void resolve();
  void leave();
  // The sheet opened afresh: a settled outcome is behind it.
  void acknowledge();
  // The host ran its step for a recorded order.
  void stepDone() { m_stepOwed = false; }
  void detach();

 private:
  void send(const QString& passwordMd5);
  void lookUp();
  void orderAnswered(MyRequest* r);
  void orderLost();
  void lookUpAnswered(MyRequest* r);
  void recordedOutcome();
  void settle();
  MyRequest* request(const QString& interfaceName, std::function<void(MyRequest*)> done,
                     std::function<void(MyRequest*)> failed);
  void finishDetached();

  Config m_config;
  Listener m_listener;
  State m_state = State::Idle;
  QString m_sentMd5;      // of the order whose outcome is open
  QString m_nextMd5;      // a new password waiting for the unknown one to resolve
  bool m_resent = false;  // the order on its way went again after an unknown outcome
  bool m_stepOwed = false;
  bool m_detached = false;
  QPointer<MyRequest> m_request;
};
