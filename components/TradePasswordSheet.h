#pragma once
// The trade-password sheet: a dimmed full-screen overlay on which the customer
// types the six-character trade password before an operation that commits
// money is sent. Every screen that asks for the trade password uses this one
// component (the store booking, the online repayment, the withholding
// booking); what differs between them is the host's Policy.
//
// Usage, inside the host screen's viewDidLoad (after BaseViewController's):
//
// clang-format off
//   TradePasswordSheet::Policy p;
//   p.fromWhere = "0";          // "1" online repayment, "2" withholding
//   p.successText = "预约成功";  // "交易密码正确" online repayment
//   p.sendDelayMs = 1000;       // booking; 0 = send at once (repayment hosts)
//   p.order.interfaceName = "ZaqEOrder";
//   p.order.fill = [this](MyRequest* r, const QString& md5) { request_POSOrder(r, md5); };  // the fields
//   p.order.lookUpInterface = "MeApply";  // with fillLookUp and listsTheOrder, see CommittedOrder.h
//   p.succeeded = [this] { /* push my applications / start the payment kit / post "aaaaa" and pop */ };
//   sheet = new TradePasswordSheet(this, p);  // owned by the screen
//
// The sheet sends the order and reads its answers itself (CommittedOrder,
// which outlives the screen while its order is on its way). The host forwards:
//   - its question-dialog answers, after the base screen's:
//       void alertLeftBtnPressed() override {
//         BaseViewController::alertLeftBtnPressed();
//         sheet->alertLeftBtnPressed();
//       }
//       void alertRightBtnPressed() override {
//         BaseViewController::alertRightBtnPressed();
//         sheet->alertRightBtnPressed();
//       }
//   - its viewWillDisappear:   sheet->hostWillDisappear();
// and opens the sheet with sheet->open() (or openSliding() for the online
// repayment's own opening). A host's own question dialog sets sheet->biaozhi
// first (2 = "去设置" of the no-trade-password question: the sheet pushes the
// set screen with the policy's fromWhere).
// clang-format on
//
// States: closed (hidden), open (typing), checking (ring turning, keyboard
// away, for the booking an order pending for sendDelayMs) and success (circle
// and tick drawing, 0.7 s, then the host's step).
//
// Rules that hold for every host:
//   - the hidden field keeps the keyboard while it is open (and never once it
//     is closed, so that the next opening takes typing); it takes digits
//     only; a change is refused when its range starts at 6 or its result
//     would be longer than six characters; deleting always passes; dot n
//     shows while n characters are typed;
//   - at exactly six characters: the network test (toast "请连接网络", stays),
//     then the keyboard goes, "正在校验..." and the turning ring (key
//     "shapeRotateAnimation", 1 s per turn);
//   - the order is sent only with exactly six characters; a pending delayed
//     order is cancelled when the sheet closes, when a new one is scheduled and
//     when the host goes away or disappears;
//   - one order per opening: once sent, the entry takes no change until the
//     sheet opens again, and the order is not cancelled when the host goes
//     out of view (a tab switch, a pushed screen) or away: its answer is
//     applied as usual (see CommittedOrder.h);
//   - an order (or its look-up) on its way is answered before another can
//     go: opening the sheet meanwhile (the notification "name") shows it
//     checking, and the entry takes nothing; the ring turns only then;
//   - a fresh opening is empty, without a ring, "正在校验..." or a success
//     text (a refusal's message stays under the ring area), and gives the
//     field the keyboard;
//   - result 0 (or an order found recorded): the sheet shows, circle and tick
//     drawn by "strokeEnd" 0->1 in 0.5 s, the success text, 0.7 s later the
//     sheet closes and the host's step runs;
//   - result -25: the sheet closes, the server's message goes under the ring,
//     the question dialog "交易密码错误请重试" 重试 (reopens, empty, keyboard) /
//     忘记密码 (pushes QZRestpasswordViewController);
//   - other results: the sheet closes, the keyboard goes, the "提示" alert;
//   - an unknown outcome (a transport failure, or an answer that is not JSON):
//     the network-error panel over the screen, the sheet with its ring
//     beneath; the panel's tap resolves it (the look-up, else the same
//     password again), further taps while that is on its way send nothing.
//     Only the order's own answer or its look-up's removes the panel: one that
//     another request removes comes back. A new password first resolves it;
//   - while that panel shows, the host's bar lies above the sheet's dim, so
//     that back stays in reach; a host without a back of its own (the
//     booking as a tab's root) gets one, which takes the panel and the sheet
//     away (the outcome stays open until a new password resolves it). Once
//     the host leaves its stack, nothing is sent again;
//   - the notification "name" (trade password set or reset) reopens the sheet
//     empty on every live host (under the panel of an open outcome); a host
//     not on display gets no keyboard;
//   - a recorded outcome that arrives after the customer closed the sheet
//     shows it again with the tick; one that arrives after the host went
//     runs the order's recordedWithoutHost (the withholding's "aaaaa").
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include "components/CommittedOrder.h"
#include "platform/foundation/Scheduler.h"
#include "platform/views/Layer.h"

class BaseViewController;
class MyRequest;
namespace lumo {
class Button;
class ImageView;
class Label;
class TextField;
class View;
}  // namespace lumo

class TradePasswordSheet : public QObject {
  Q_OBJECT
 public:
  static constexpr int kLength = 6;
  static constexpr int kWrongPassword = -25;
  static constexpr qint64 kSuccessStepMs = 700;
  static constexpr qint64 kSlideMs = 250;
  static inline const QString kRotateKey = QStringLiteral("shapeRotateAnimation");
  static inline const QString kStrokeKey = QStringLiteral("strokeEnd");

  struct Policy {
    QString fromWhere = QStringLiteral("0");
    QString successText = QStringLiteral("预约成功");
    // > 0: loading schedules the order after this delay (the booking);
    // 0: the order goes at once, then loading (the repayment hosts).
    qint64 sendDelayMs = 1000;
    // The booking's completion and failure remove the waiting overlay.
    bool touchesWaitOverlay = true;
    // Online repayment: close and success slide the sheet below the screen.
    bool slidesAway = false;
    // Close removes the drawing (online repayment and withholding).
    bool closeClearsLayers = false;
    // The order and its look-up (the sheet fills in nothing of its own).
    CommittedOrder::Config order;
    // Optional: reads a successful answer before the success is shown.
    std::function<void(const Envelope&)> answered;
    std::function<void()> succeeded;
  };

  TradePasswordSheet(BaseViewController* host, Policy policy);
  ~TradePasswordSheet() override;

  // Views (children of the host's view; the sheet is hidden while closed).
  QPointer<lumo::View> tradepassView;
  QPointer<lumo::TextField> tradepassFeild;
  QPointer<lumo::ImageView> image1, image2, image3, image4, image5, image6;
  QPointer<lumo::LayerView> succeedView;
  QPointer<lumo::Label> tishilabel;
  QPointer<lumo::Button> closeButton, forgetButton, keyboardButton;
  // Which question dialog of the host is open: 1 wrong password, 2 no trade password.
  int biaozhi = 0;

  // Before opening: true only when the customer has a trade password (the
  // store's "buyable" is "1"). When it says "0" the host asks
  // "您还未设置过交易密码，请先设置" ("去设置" leads to the set screen); any
  // other value asks nothing.
  bool passwordSetOrAsk();
  // Opening: empty, on top over the whole screen at once, keyboard.
  void open();
  // The online repayment's own opening: slides up from below in 0.25 s.
  void openSliding();
  void repeat() { open(); }
  void aWindowBecameMain() { open(); }
  void goback();
  void forget();
  void textJP();
  void textfieldstuts();
  void loading();
  void creatsucceed();
  void succeedSEL();

  // From the host.
  void alertLeftBtnPressed();
  void alertRightBtnPressed();
  void hostWillDisappear();

  // State for the host and tests.
  bool isOpen() const;
  bool isChecking() const { return m_checking; }
  bool isOrderPending() const;
  // The order's outcome.
  const CommittedOrder* order() const { return m_order; }
  // The way back while a failed order's panel shows: the host's own back, or
  // the one the sheet adds to a host without one; null otherwise.
  lumo::Button* backButton() const;
  int shownDotCount() const;
  QString typedText() const;
  lumo::ShapeLayerPtr ringLayer() const { return m_ring; }
  lumo::ShapeLayerPtr circleLayer() const { return m_circle; }
  lumo::ShapeLayerPtr tickLayer() const { return m_tick; }
  const Policy& policy() const { return m_policy; }

  // The round dot drawn in each filled cell, here and on the set screen.
  static QPixmap dotPicture();

 private:
  void build();
  void place(bool sliding);
  void takeOff();
  void clearDrawing();
  void cancelOrder();
  void sendNow();
  void showChecking();
  // The order's outcome, as the order reports it.
  void orderOnItsWay();
  void orderUnknown();
  void orderAnswered(const Envelope& env);
  void orderRecorded();
  // The panel of an unknown outcome, with its tap; shown again when another
  // request's answer takes it away.
  void showPanel();
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The failed order's panel: the bar above it, a back where there is none.
  void showWayBack();
  void endFailedState();
  // The tab root's back: the panel and the sheet go, back to the form.
  void leaveFailedOrder();
  void showDots(int n);
  void textFieldDidChange();
  bool shouldChange(int start, int length, const QString& replacement) const;

  BaseViewController* m_host;
  Policy m_policy;
  QPointer<lumo::View> m_box;
  lumo::ShapeLayerPtr m_ring, m_circle, m_tick;
  lumo::Scheduler::TaskId m_delayed = 0;  // the booking's order, one second after the sixth character
  CommittedOrder* m_order = nullptr;
  bool m_checking = false;
  bool m_open = false;
  // The entry of this opening went out.
  bool m_entrySent = false;
  // The unknown outcome's panel is wanted on the screen.
  bool m_panelWanted = false;
  // The message of the last refusal, seen when the sheet opens again.
  QString m_refusal;
  // As a widget: its destroyed() comes while it is no longer a View.
  QPointer<QWidget> m_panel;
  QPointer<lumo::Button> m_back;
  // The bar lies above the failed order's panel and the sheet.
  bool m_wayBackShown = false;
};
