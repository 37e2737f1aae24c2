/*
 * Lets the customer cancel a booking by choosing one of five reasons (the first is preselected)
 * and adding an optional free text, all sent with MeApplyCancel for the order in dic. The
 * Cancellation state blocks double sends and handles a lost answer: if one send's answer is lost
 * or unreadable and a later send is refused, MeApplyDetail fetches the status, and A2 counts as
 * cancelled. Keyboard notifications grow and scroll the scroll view, and any touch on the screen
 * closes the keyboard. On success the stack goes back to the first QZMyapplyViewController.
 */
#include "loans/applications/QZCancelreasonViewController.h"

#include "components/SubmitButton.h"
#include "core/SSWaitView.h"
#include "loans/applications/ApplicationDetailRows.h"
#include "loans/applications/QZMyapplyViewController.h"
#include "platform/foundation/Scheduler.h"
#include "platform/views/TextField.h"

using namespace lumo;

QZCancelreasonViewController::QZCancelreasonViewController() {}

// The observers added in viewDidLoad capture this pointer in their lambdas, so they are removed
// here before the object goes away.
QZCancelreasonViewController::~QZCancelreasonViewController() {
  NotificationCenter::defaultCenter().removeObserver(this);
}

// Entries can be null once a button is destroyed; callers check each one.
QList<Button*> QZCancelreasonViewController::reasonButtons() const { return {btn1, btn2, btn3, btn4, btn5}; }

void QZCancelreasonViewController::viewDidLoad() {
  ApplicationDetail::viewDidLoad();
  buildBar(QStringLiteral("取消原因"));
  const double W = screen::width(), H = view()->height();
  view()->setBackgroundColor(rgb(240, 239, 237));
  auto* scroll = new ScrollView(QRectF(0, 64, W, H - 64), view());
  // 500 points of content hold the 440-point white view placed at y 10.
  scroll->setContentSize(QSizeF(W, 500));
  scrollView = scroll;
  auto* white = new View(QRectF(0, 10, W, 440), scroll->contentView());
  white->setBackgroundColor(Qt::white);
  whiteView = white;
  // The background button lies under the content of the white view.
  addBgBtnTo(white);
  auto* caption = new Label(QRectF(15, 5, W - 30, 34), white);
  caption->setFont(fonts::system(15, true));
  caption->setText(QStringLiteral("请选择取消预约的原因"));
  // Keys are the button tags as text, so the button with tag i+1 reads reason key i+1.
  reasons = {{QStringLiteral("1"), QStringLiteral("没什么原因，就是不想买了")},
             {QStringLiteral("2"), QStringLiteral("费率有点高，还款可能困难")},
             {QStringLiteral("3"), QStringLiteral("不是本人申请的")},
             {QStringLiteral("4"), QStringLiteral("服务不好，等时间太久")},
             {QStringLiteral("5"), QStringLiteral("其他")}};
  QPointer<Button>* targets[5] = {&btn1, &btn2, &btn3, &btn4, &btn5};
  // Rows sit at y 40, 80, … 200 inside the white view and end at 240, above the text view at 250.
  for (int i = 0; i < 5; ++i) {
    auto* b = new Button(QRectF(15, 40 + 40 * i, W - 30, 40), white);
    b->setTag(i + 1);
    b->setImage(images::named(QStringLiteral("dxk")), Button::Normal);
    b->setImage(images::named(QStringLiteral("dxk_pre")), Button::Selected);
    b->setTitle(reasons.value(QString::number(i + 1)));
    b->setTitleColor(rgb(51, 51, 51));
    b->setTitleFont(fonts::system(14));
    b->setContentAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    b->setOnTap([this](Button* s) { btn(s); });
    *targets[i] = b;
  }
  // Every edit passes through the placeholder rule before it is applied.
  auto* tv = new TextView(QRectF(15, 250, W - 30, 100), white);
  tv->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid rgb(204,204,204); }"));
  tv->setFontPoints(14);
  tv->setShouldChange([this](int start, int length, const QString& replacement) {
    return textView_shouldChangeTextInRange_replacementText(start, length, replacement);
  });
  textView = tv;
  // The placeholder overlays the top-left of the text view. It takes no touches, so taps reach the
  // text view.
  auto* placeholder = new Label(QRectF(22, 256, W - 44, 20), white);
  placeholder->setFont(fonts::system(14));
  placeholder->setTextColor(rgb(187, 187, 187));
  placeholder->setText(QStringLiteral("请输入其他原因（选填）"));
  placeholder->setUserInteractionEnabled(false);
  label = placeholder;
  surebtn = SubmitButton::make(QRectF(15, 370, W - 30, 44), white, QStringLiteral("确认取消"), 15);
  surebtn->setOnTap([this](Button*) { sure(); });

  // Preselecting keeps chosenReason non-empty even if the customer taps no reason.
  btn1->setSelected(true);
  chosenReason = reasons.value(QStringLiteral("1"));
  auto& nc = NotificationCenter::defaultCenter();
  nc.addObserver(this, QString::fromLatin1(kKeyboardWillShow), [this](const Notification& n) { keyboardWillShow(n); });
  nc.addObserver(this, QString::fromLatin1(kKeyboardWillHide), [this](const Notification& n) { keyboardWillHide(n); });
  // Touches on the screen outside the controls close the keyboard.
  view()->setTouchHandler([this](TouchPhase phase, QPointF) {
    if (phase == TouchPhase::Began) bgBtnPressed();
  });
}

void QZCancelreasonViewController::viewDidAppear(bool animated) {
  ApplicationDetail::viewDidAppear(animated);
  // On a screen 480 points tall, the content size is set back to 500 after 200 ms. The call is
  // bound to this object.
  if (screen::height() == 480) Scheduler::instance().after(200, this, [this] { timeover(); });
}

void QZCancelreasonViewController::timeover() {
  if (scrollView) scrollView->setContentSize(QSizeF(scrollView->width(), 500));
}

void QZCancelreasonViewController::bgBtnPressed() {
  if (textView) textView->resignFirstResponder();
}

bool QZCancelreasonViewController::textView_shouldChangeTextInRange_replacementText(int start, int length,
                                                                                    const QString& replacement) {
  // Traced: typing "a" into an empty view is (0, 0, "a") and hides the placeholder. Backspace in
  // an empty view is (0, 0, "") and shows it. Deleting the only character is (0, 1, "") and leaves
  // it hidden.
  if (label) label->setHidden(!(start == 0 && length == 0 && replacement.isEmpty()));
  return true;
}

void QZCancelreasonViewController::btn(Button* sender) {
  // Offline taps change neither the selection nor chosenReason.
  if (!panduan1()) {
    toast(QStringLiteral("请连接网络"));
    return;
  }
  const QList<Button*> all = reasonButtons();
  // A null sender, or one that is not among the five buttons, changes nothing.
  if (!sender || !all.contains(sender)) return;
  for (Button* b : all)
    if (b) b->setSelected(b == sender);
  chosenReason = reasons.value(QString::number(sender->tag()));
}

void QZCancelreasonViewController::keyboardWillShow(const Notification&) {
  if (!scrollView) return;
  // The content grows from 500 to 680 and scrolls down 230. The text view sits at 260 in the
  // content (250 + 10), so it ends up 30 points below the scroll view's top.
  scrollView->setContentSize(QSizeF(scrollView->width(), 680));
  scrollView->setContentOffset(QPointF(0, 230));
}

void QZCancelreasonViewController::keyboardWillHide(const Notification&) {
  // Only the size goes back to 500; the offset set on show is not reset here.
  if (scrollView) scrollView->setContentSize(QSizeF(scrollView->width(), 500));
}

void QZCancelreasonViewController::sure() {
  // The keyboard closes first, even when the tap then stops for no network.
  bgBtnPressed();
  if (!panduan1()) {
    toast(QStringLiteral("请连接网络"));
    return;
  }
  request_MeApplyCancel();
}

void QZCancelreasonViewController::request_MeApplyCancel() {
  // While a send or a look-up is in flight, further taps do nothing. Idle, Answered, Unknown and
  // Settled all allow a new send.
  if (m_cancellation == Cancellation::Sending || m_cancellation == Cancellation::LookingUp) return;
  // A new send after an unknown outcome is flagged, so a refusal of this send leads to the status
  // look-up instead of the message.
  if (m_cancellation == Cancellation::Unknown) m_earlierUnknown = true;
  m_cancellation = Cancellation::Sending;
  SSWaitView::addWaitViewTo(view());
  MyRequest* r =
      newRequest(QStringLiteral("MeApplyCancel"), &QZCancelreasonViewController::request_MeApplyCancel_Completed,
                 &QZCancelreasonViewController::request_MeApplyCancel_Error);
  // The fixed A1 and the order id from dic go with the chosen reason.
  r->addPostValue_forKey(QStringLiteral("A1"), QStringLiteral("status"));
  r->addPostValue_forKey(dic["order_id"], QStringLiteral("order_id"));
  r->addPostValue_forKey(chosenReason, QStringLiteral("cancel_reason"));
  // The free text as typed, an empty text included.
  const QString extra = textView ? textView->text() : QString();
  // A null text is posted as an empty string, so extra_reason is always present.
  r->addPostValue_forKey(extra.isNull() ? QStringLiteral("") : extra, QStringLiteral("extra_reason"));
  // What it did is told to this screen even when it is out of view meanwhile.
  keepThroughDisappearance(r);
  r->startAsynchronous();
}

void QZCancelreasonViewController::request_MeApplyCancel_Completed(MyRequest* request) {
  SSWaitView::removeWaitViewFrom(view());
  auto env = Envelope::read(request);
  // The wait view is already gone. Unknown means the next send is flagged as following an unknown
  // outcome.
  if (!env) {
    // Nothing more is shown; what it did is not known.
    m_cancellation = Cancellation::Unknown;
    return;
  }
  // Success settles the cancellation and goes back to the list.
  if (env->ok()) {
    cancelled();
    return;
  }
  if (m_earlierUnknown) {
    // Refused, perhaps because the earlier one went through: ask.
    m_refusal = env->message;
    request_MeApplyDetail();
    return;
  }
  // A plain refusal with no earlier unknown send is shown at once.
  m_cancellation = Cancellation::Answered;
  showServerMessage(env->message);
}

// Only the waiting overlay goes; the screen stays for another try.
void QZCancelreasonViewController::request_MeApplyCancel_Error(MyRequest*) {
  SSWaitView::removeWaitViewFrom(view());
  // The state becomes Unknown rather than Idle, because the request may still have reached the
  // server.
  m_cancellation = Cancellation::Unknown;
}

void QZCancelreasonViewController::request_MeApplyDetail() {
  // This state makes request_MeApplyCancel ignore taps until the look-up ends.
  m_cancellation = Cancellation::LookingUp;
  SSWaitView::addWaitViewTo(view());
  MyRequest* r =
      newRequest(QStringLiteral("MeApplyDetail"), &QZCancelreasonViewController::request_MeApplyDetail_Completed,
                 &QZCancelreasonViewController::request_MeApplyDetail_Error);
  r->addPostValue_forKey(dic["order_id"], QStringLiteral("order_id"));
  keepThroughDisappearance(r);
  r->startAsynchronous();
}

void QZCancelreasonViewController::request_MeApplyDetail_Completed(MyRequest* request) {
  SSWaitView::removeWaitViewFrom(view());
  const auto env = Envelope::read(request);
  // A status is read only from a successful answer. Any failure gives an empty JsonValue, which is
  // not a string.
  const JsonValue status = env && env->ok() ? env->body["apply"]["status"] : JsonValue();
  if (status.isString() && status.toText() == QLatin1String("A2")) {
    cancelled();
    return;
  }
  // A status the server gives tells that the earlier one did not cancel;
  // anything else leaves it unknown, for the next try to ask again.
  if (status.isString()) m_earlierUnknown = false;
  // The stored refusal from the cancel answer is shown, not anything from the look-up.
  refused(m_refusal);
}

void QZCancelreasonViewController::request_MeApplyDetail_Error(MyRequest*) {
  SSWaitView::removeWaitViewFrom(view());
  // A failed look-up leaves m_earlierUnknown set, so refused sets Unknown and the next refusal
  // asks again.
  refused(m_refusal);
}

void QZCancelreasonViewController::refused(const QString& message) {
  // For example, if the look-up answered A1, the flag was cleared and this becomes Answered. If it
  // gave no status, the state is Unknown.
  m_cancellation = m_earlierUnknown ? Cancellation::Unknown : Cancellation::Answered;
  showServerMessage(message);
}

void QZCancelreasonViewController::cancelled() {
  m_cancellation = Cancellation::Settled;
  m_earlierUnknown = false;
  // Without a navigation controller, the state is still Settled but the screen stays where it is.
  if (auto* nav = navigationController()) nav->popToFirstOfClass<QZMyapplyViewController>(true);
}
