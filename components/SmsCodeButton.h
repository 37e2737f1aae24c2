#pragma once
// The SMS code button: asks the server (`Verify`) to send a code to a mobile
// number and then counts 90 seconds down during which no new code can be asked
// for. Every screen that asks for an SMS code uses this one component; what
// differs between the screens is configuration (SmsCodeButton::Config).
//
// Usage, inside the owning screen's viewDidLoad (after BaseViewController's):
//
//   SmsCodeButton::Config c;
//   c.bstype = QStringLiteral("SMS_REG");
//   c.number = [this] { return phoneNum; };
//   c.networkTest = true;
//   c.arrival = SmsCodeButton::Arrival::CountdownWithoutRequest;
//   sms = new SmsCodeButton(this, c, view(), QRectF(...));   // owned by the screen
//   verifyBtn = sms->button();                                // style or move it freely
//
// The button's tap runs the pre-checks and then request_Verify(). The request
// goes into the owning screen's request list, so it is cancelled when the
// screen disappears; the button then goes back to idle.
//
// States: idle (timeremain 90, no timer, button enabled), requesting
// (timeremain 90, button disabled, one `Verify` under way) and counting
// (timeremain 90 down to 0, the one-second timer `timerbinding` running on
// the scheduler, button disabled).
//
// Rules that hold for every variant:
//   - request_Verify() sends nothing while a countdown runs (timeremain != 90)
//     or while a code request is already under way;
//   - a countdown that is still running is stopped before another starts;
//   - an answer that is not JSON, or a request cancelled by the screen's
//     disappearance, puts the button back to idle (enabled, timeremain 90);
//   - a successful answer shows "90 秒" and starts the timer; each tick shows
//     the running format with 89 ... 0; the tick after 0 (91 s after the
//     answer) stops the timer, enables the button and shows "获取验证码";
//   - a failure `result` enables the button and shows the "提示" alert with
//     the server's message (timeremain stays 90);
//   - a transport failure stops the countdown, sets timeremain 90, shows the
//     failure title and enables the button (and the network-error panel with
//     request_Verify as its retry, when the variant has one).
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <functional>

#include "core/MyRequest.h"
#include "platform/foundation/Scheduler.h"
#include "platform/views/View.h"

class BaseViewController;

class SmsCodeButton : public QObject {
  Q_OBJECT
 public:
  // How the button is coloured (its background).
  enum class Colours {
    Unchanged,      // the layout's colour is never touched
    GreyOnSend,     // grey 164/164/164 when the request is sent, never changed back
    GreyAndOrange,  // grey when sent and when the countdown starts; orange 243/169/81
                    // when a failure `result` or a transport failure enables it
  };
  // What happens when the component is created (the screen's arrival).
  enum class Arrival {
    Idle,                     // nothing
    CountdownWithoutRequest,  // the countdown starts at once, no `Verify` is sent
    RequestAtOnce,            // a `Verify` request is sent at once
  };

  struct Config {
    QString bstype;                   // the SMS purpose code, e.g. "SMS_REG"
    std::function<QString()> number;  // the number to send, read at each send
    // Pre-checks of the button's tap, in this order:
    bool closeKeyboard = false;  // the owner's background-button action
    QString emptyNumberToast;    // non-empty: an empty number gives this toast, nothing is sent
    bool networkTest = false;    // the owner's network test, else the toast "请连接网络"
    // Captions.
    QString runningFormat = QStringLiteral("%d 秒后重试");  // or "%d 秒"
    QString failureTitle = QStringLiteral("获取验证码");    // after a transport failure, or "获取"
    Colours colours = Colours::Unchanged;
    // The network-error panel on a transport failure (retry: request_Verify);
    // with a panel, an answer also removes a panel that is shown.
    bool panelOnTransportFailure = true;
    Arrival arrival = Arrival::Idle;
  };

  static constexpr int kIdle = 90;
  static constexpr const char* kIdleTitle = "获取验证码";

  // Makes the button inside `parent` at `frame` (default look: white 14-point
  // title on theme red, or on orange for GreyAndOrange; corner radius 4) and
  // performs the arrival behaviour. The component is a child of the owner.
  SmsCodeButton(BaseViewController* owner, Config config, QWidget* parent, const QRectF& frame);
  ~SmsCodeButton() override;

  lumo::Button* button() const { return verifyBtn; }
  const Config& config() const { return m_config; }

  // The button's action: pre-checks, then request_Verify().
  void tapped();
  // The send operation (also the retry of the network-error panel).
  void request_Verify();
  void request_Verify_Completed(MyRequest* request);
  void request_Verify_Error(MyRequest* request);
  // The timer's handler, once a second.
  void timeTicks();

  // State, for screens and tests.
  int timeremain = kIdle;
  bool isCounting() const { return timerbinding != 0; }
  bool isRequesting() const;
  bool isIdle() const { return !isCounting() && !isRequesting(); }

  static QColor grey();
  static QColor orange();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void startCountdown();
  void stopCountdown();
  void backToIdle();
  void setColour(const QColor& c);
  void checkCancelled();

  QPointer<BaseViewController> m_owner;
  Config m_config;
  QPointer<lumo::Button> verifyBtn;
  lumo::Scheduler::TaskId timerbinding = 0;
  QPointer<MyRequest> m_request;
};
