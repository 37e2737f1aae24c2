/*
 * Runs the trade password sheet. It is a dimmed full-screen view on the host's view, with a white
 * box holding kLength digit cells fed by an invisible numeric TextField, a close button, a
 * forgotten-password link and a stroked drawing area. A full entry leads, at once or after the
 * policy's delay, to sendNow(), which commits GloablConfig::md5 of the entry to a CommittedOrder.
 * That order's four listener callbacks drive the spinner ring, the tick animation, the refusal
 * alerts and the network-error panel. An unknown outcome keeps that panel and a back button up
 * until it is resolved, answered or left.
 */
#include "components/TradePasswordSheet.h"

#include <QEvent>
#include <QPainter>
#include <QtMath>

#include "core/BaseViewController.h"
#include "core/GloablConfig.h"
#include "core/Notifications.h"
#include "core/SSWaitView.h"
#include "core/ScreenRoutes.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/views/Animation.h"
#include "platform/views/Screen.h"
#include "platform/views/TextField.h"

using namespace lumo;

namespace {
constexpr double kCell = 40;
constexpr double kDot = 12;  // the dot's diameter
constexpr double kBoxHeight = 250;
const QColor kGreen = rgb(46, 170, 76);

// The drawing area is 50 x 50 points; the view around it is 4 points larger on
// each side so that the 4-point stroke on its edge is not cut off.
constexpr double kStrokeMargin = 4;

// Applies the shared green 4-point stroke to a layer placed in the 50x50 area, inset by the
// margin. strokeEnd 0.8 leaves a gap in the spinner ring, and 1 draws the whole path.
ShapeLayerPtr styled(ShapeLayerPtr l, double strokeEnd) {
  l->frame = QRectF(kStrokeMargin, kStrokeMargin, 50, 50);
  l->strokeColor = kGreen;
  l->fillColor = Qt::transparent;
  l->lineCap = Qt::SquareCap;
  l->lineWidth = 4;
  l->strokeStart = 0;
  l->strokeEnd = strokeEnd;
  return l;
}
}  // namespace

// Draws the filled dot at the screen scale and tags the pixmap with that device pixel ratio, so at
// scale 3 a 36x36 pixmap shows as 12 points.
QPixmap TradePasswordSheet::dotPicture() {
  const int scale = Settings::instance().screen().scale;
  QPixmap pm(QSize(int(kDot * scale), int(kDot * scale)));
  pm.fill(Qt::transparent);
  {
    // The painter lives in its own scope so it finishes painting before the pixel ratio is set and
    // the pixmap is returned.
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(rgb(51, 51, 51));
    p.drawEllipse(QRectF(0, 0, kDot * scale, kDot * scale));
  }
  pm.setDevicePixelRatio(scale);
  return pm;
}

TradePasswordSheet::TradePasswordSheet(BaseViewController* host, Policy policy)
    : QObject(host), m_host(host), m_policy(std::move(policy)) {
  // The order is a child of the sheet; the listener routes its four outcomes to the order*
  // handlers below.
  m_order = new CommittedOrder(m_policy.order, this);
  m_order->setListener({.onItsWay = [this] { orderOnItsWay(); },
                        .unknown = [this] { orderUnknown(); },
                        .answered = [this](const Envelope& env) { orderAnswered(env); },
                        .recorded = [this] { orderRecorded(); }});
  build();
  NotificationCenter::defaultCenter().addObserver(this, QString::fromLatin1(kTradePasswordSetNotification),
                                                  [this](const Notification&) { aWindowBecameMain(); });
}

TradePasswordSheet::~TradePasswordSheet() {
  // A delayed send still waiting is dropped before the order is detached.
  cancelOrder();
  if (m_panel) m_panel->removeEventFilter(this);
  // An order on its way outlives the screen; nothing of the sheet is reached.
  m_order->detach();
  NotificationCenter::defaultCenter().removeObserver(this);
}

void TradePasswordSheet::build() {
  const double w = screen::width();
  const double h = screen::height();
  // At set-up the sheet waits just below the screen.
  auto* sheet = new View(QRectF(0, h, w, h), m_host->view());
  sheet->setBackgroundColor(rgb(0, 0, 0, 0.3));
  sheet->setUserInteractionEnabled(true);
  sheet->hide();
  tradepassView = sheet;

  auto* box = new View(QRectF(15, 100, w - 30, kBoxHeight), sheet);
  box->setBackgroundColor(Qt::white);
  box->setCornerRadius(5);
  m_box = box;
  const double bw = box->width();

  auto* title = new Label(QRectF(0, 10, bw, 30), box);
  title->setText(QStringLiteral("请输入交易密码"));
  title->setAlignment(Qt::AlignCenter);
  title->setFont(fonts::system(16, true));
  title->setTextColor(rgb(51, 51, 51));

  auto* close = new Button(QRectF(bw - 40, 8, 34, 34), box);
  close->setTitle(QStringLiteral("×"));
  close->setTitleFont(fonts::system(24));
  close->setTitleColor(rgb(153, 153, 153));
  close->setOnTap([this](Button*) { goback(); });
  closeButton = close;

  auto* field = new TextField(sheet);
  field->setInvisibleInput(true);
  field->setKeyboardType(TextField::Keyboard::Number);
  field->setShouldChange([this](int s, int l, const QString& r) { return shouldChange(s, l, r); });
  field->setOnEditingChanged([this] { textFieldDidChange(); });
  tradepassFeild = field;

  // The cell row is kLength cells of 40 points each, centred horizontally in the box at y 55.
  auto* entry = new View(QRectF((bw - kLength * kCell) / 2, 55, kLength * kCell, kCell), box);
  entry->setBackgroundColor(Qt::white);
  entry->setBorder(rgb(200, 200, 200), 1);
  // Separators sit at each inner cell boundary, so there are kLength - 1 lines.
  for (int i = 1; i < kLength; ++i) {
    auto* line = new View(QRectF(i * kCell, 0, 1, kCell), entry);
    line->setBackgroundColor(rgb(220, 220, 220));
  }
  const QPixmap dot = dotPicture();
  QPointer<ImageView>* cells[] = {&image1, &image2, &image3, &image4, &image5, &image6};
  for (int i = 0; i < kLength; ++i) {
    // Each dot is centred in its cell: for cell i, x = i * 40 + 14 and y = 14 for the 12-point
    // dot.
    auto* iv = new ImageView(QRectF(i * kCell + (kCell - kDot) / 2, (kCell - kDot) / 2, kDot, kDot), entry);
    iv->setImage(dot);
    iv->hide();
    *cells[i] = iv;
  }
  // A button with the entry's frame lies over it in the box and brings the keyboard back on a tap,
  // since the field itself is invisible.
  auto* jp = new Button(entry->frame(), box);
  jp->setOnTap([this](Button*) { textJP(); });
  keyboardButton = jp;

  auto* forgot = new Button(QRectF(bw - 110, 100, 95, 24), box);
  forgot->setTitle(QStringLiteral("忘记密码？"));
  forgot->setTitleFont(fonts::system(13));
  forgot->setTitleColor(themeRed());
  forgot->setContentAlignment(Qt::AlignRight | Qt::AlignVCenter);
  forgot->setOnTap([this](Button*) { forget(); });
  forgetButton = forgot;

  // The drawing view grows by the stroke margin on each side, so its 50-point area is centred in
  // the box with its top at y 135.
  succeedView = new LayerView(
      QRectF((bw - 50) / 2 - kStrokeMargin, 135 - kStrokeMargin, 50 + 2 * kStrokeMargin, 50 + 2 * kStrokeMargin), box);
  auto* tip = new Label(QRectF(0, 195, bw, 24), box);
  tip->setAlignment(Qt::AlignCenter);
  tip->setFont(fonts::system(14));
  tip->setTextColor(rgb(102, 102, 102));
  tishilabel = tip;
}

// ---------------------------------------------------------------- opening and closing

void TradePasswordSheet::place(bool sliding) {
  if (!tradepassView) return;
  m_open = true;
  // While an order is on its way the earlier state is kept, so the spinner can be shown again
  // below.
  const bool onItsWay = m_order->isOnItsWay();
  if (!onItsWay) {
    // A fresh opening: nothing of an earlier order shows, but a refusal's message.
    m_entrySent = false;
    m_order->acknowledge();
    clearDrawing();
    m_circle.reset();
    m_tick.reset();
    m_checking = false;
    if (tishilabel) tishilabel->setText(m_refusal);
  }
  const QRectF full(0, 0, screen::width(), screen::height());
  tradepassView->setBackgroundColor(rgb(0, 0, 0, 0.3));
  tradepassView->show();
  tradepassView->raise();
  // Sliding starts the view one screen height below and animates it up. Otherwise any running
  // frame animation is stopped so it cannot move the view after it is placed.
  if (sliding) {
    tradepassView->setFrame(QRectF(0, full.height(), full.width(), full.height()));
    animation::frame(tradepassView, full, kSlideMs, animation::Curve::EaseOut);
  } else {
    animation::stop(tradepassView, "frame");
    tradepassView->setFrame(full);
  }
  if (onItsWay) {
    showChecking();
  }
  // An unknown outcome shows its panel again and leaves the keyboard down, as does an order on its
  // way.
  if (m_order->isUnknown() && m_panelWanted) {
    // The open outcome's panel stays on top; its tap resolves it.
    showPanel();
    return;
  }
  if (onItsWay) return;
  if (tradepassFeild) tradepassFeild->becomeFirstResponder();
}

bool TradePasswordSheet::passwordSetOrAsk() {
  // Only "1" counts as set. "0" also raises the alert with biaozhi 2, so alertRightBtnPressed
  // pushes the setting screen; any other value returns false without an alert.
  const QString buyable = GloablConfig::shared()->getConfigDic().value(QStringLiteral("buyable")).toString();
  if (buyable == QLatin1String("0")) {
    biaozhi = 2;
    m_host->showAlertView_left_right(QStringLiteral("您还未设置过交易密码，请先设置"), QStringLiteral("取消"),
                                     QStringLiteral("去设置"));
  }
  return buyable == QLatin1String("1");
}

void TradePasswordSheet::open() {
  // Clearing the field and dots is skipped while an order is on its way, because the sent entry
  // stays as it was.
  if (!m_order->isOnItsWay()) textfieldstuts();
  place(false);
}

void TradePasswordSheet::openSliding() {
  if (!m_order->isOnItsWay()) textfieldstuts();
  place(true);
}

void TradePasswordSheet::takeOff() {
  // Cancelling a delayed send first means closing the sheet never lets that send go out.
  cancelOrder();
  m_open = false;
  m_checking = false;
  // A hidden field never holds the keyboard.
  if (tradepassFeild) tradepassFeild->resignFirstResponder();
  if (!tradepassView) return;
  if (m_policy.slidesAway) {
    const QRectF below(0, screen::height(), screen::width(), screen::height());
    QPointer<View> v = tradepassView;
    // The view is hidden only when the slide finishes; an interrupted slide leaves it shown, and
    // the QPointer covers a view deleted meanwhile.
    animation::frame(tradepassView, below, kSlideMs, animation::Curve::EaseOut, [v](bool finished) {
      if (finished && v) v->hide();
    });
    return;
  }
  animation::stop(tradepassView, "frame");
  tradepassView->hide();
}

void TradePasswordSheet::goback() {
  if (m_policy.closeClearsLayers) clearDrawing();
  textfieldstuts();
  takeOff();
}

void TradePasswordSheet::forget() {
  if (auto* nav = m_host->navigationController())
    nav->pushViewController(routes::make(routes::TradePasswordReset{}), true);
}

void TradePasswordSheet::textJP() {
  if (tradepassFeild) tradepassFeild->becomeFirstResponder();
}

void TradePasswordSheet::textfieldstuts() {
  if (tradepassFeild) tradepassFeild->setText(QString());
  showDots(0);
}

bool TradePasswordSheet::isOpen() const { return m_open && tradepassView && !tradepassView->isHidden(); }

void TradePasswordSheet::hostWillDisappear() {
  // Taken off its stack (back, or any pop): the open outcome is left, and
  // nothing of it is sent again (an order on its way is still answered).
  auto* nav = m_host->navigationController();
  // A host that has no navigation controller, or is no longer in its stack, counts as left.
  if (!nav || !nav->viewControllers().contains(m_host)) {
    m_order->leave();
    m_panelWanted = false;
  }
  // Only a send still waiting on its delay is undone here; an order already committed is not
  // touched.
  if (!isOrderPending()) return;
  // Nothing is sent for a screen the customer has left.
  clearDrawing();
  if (tishilabel) tishilabel->setText(QString());
  goback();
}

// ---------------------------------------------------------------- typing

bool TradePasswordSheet::shouldChange(int start, int length, const QString& replacement) const {
  // The entry of an order that went out stays as it was sent.
  if (m_entrySent || m_order->isOnItsWay()) return false;
  const QString current = tradepassFeild ? tradepassFeild->text() : QString();
  // Only digit replacements pass, and only when TextField::changeFitsLimit accepts the resulting
  // length against kLength.
  return TextField::onlyDigits(replacement) && TextField::changeFitsLimit(current, start, length, replacement, kLength);
}

void TradePasswordSheet::showDots(int n) {
  // A count above kLength shows no dots at all rather than all of them.
  if (n > kLength) n = 0;
  ImageView* list[] = {image1, image2, image3, image4, image5, image6};
  for (int i = 0; i < kLength; ++i)
    if (list[i]) list[i]->setHidden(i >= n);
}

int TradePasswordSheet::shownDotCount() const {
  int n = 0;
  for (const ImageView* d : {image1.data(), image2.data(), image3.data(), image4.data(), image5.data(), image6.data()})
    if (d && !d->isHidden()) ++n;
  return n;
}

QString TradePasswordSheet::typedText() const { return tradepassFeild ? tradepassFeild->text() : QString(); }

void TradePasswordSheet::textFieldDidChange() {
  const int n = int(typedText().size());
  showDots(n);
  if (n != kLength) return;
  // When panduan1() is false, only the toast shows; the full entry stays and nothing is sent.
  if (!m_host->panduan1()) {
    m_host->toast(QStringLiteral("请连接网络"));
    return;
  }
  tradepassFeild->resignFirstResponder();
  // With no delay the order goes out before loading() shows the spinner; with a delay, loading()
  // schedules the send instead.
  if (m_policy.sendDelayMs <= 0) sendNow();
  loading();
}

void TradePasswordSheet::showChecking() {
  if (tishilabel) tishilabel->setText(QStringLiteral("正在校验..."));
  // The ring is rebuilt only when no rotation runs, so repeated calls while checking leave the
  // spinning ring as it is.
  if (succeedView && !succeedView->hasAnimation(kRotateKey)) {
    succeedView->removeAllAnimations();
    succeedView->removeAllSublayers();
    // A full circle of radius 25 drawn to strokeEnd 0.8, spun once a second without end.
    m_ring = styled(ShapeLayer::arc(QPointF(25, 25), 25, 0, 2 * M_PI, true), 0.8);
    succeedView->addSublayer(m_ring);
    succeedView->addAnimation(kRotateKey, LayerAnimation::rotation(0, 2 * M_PI, 1000, LayerAnimation::kForever));
  }
  m_checking = true;
}

void TradePasswordSheet::loading() {
  // Removing the rotation first makes showChecking() rebuild and restart the ring.
  if (succeedView) succeedView->removeAnimation(kRotateKey);  // the ring starts again
  showChecking();
  if (m_policy.sendDelayMs > 0) {
    // A send already waiting is cancelled, so only the latest full entry is scheduled.
    cancelOrder();
    m_delayed = Scheduler::instance().after(m_policy.sendDelayMs, this, [this] {
      // Cleared before sending, so isOrderPending() is false while sendNow() runs.
      m_delayed = 0;
      sendNow();
    });
  }
}

bool TradePasswordSheet::isOrderPending() const { return m_delayed && Scheduler::instance().isScheduled(m_delayed); }

void TradePasswordSheet::cancelOrder() {
  if (m_delayed) Scheduler::instance().cancel(m_delayed);
  m_delayed = 0;
}

void TradePasswordSheet::sendNow() {
  // One at a time: what is on its way is answered first.
  if (m_order->isOnItsWay()) return;
  const QString text = typedText();
  if (text.size() != kLength) {
    // The customer changed the entry while it waited: nothing goes out.
    clearDrawing();
    if (tishilabel) tishilabel->setText(QString());
    m_checking = false;
    return;
  }
  // m_entrySent freezes the field through shouldChange until the next fresh opening in place().
  m_entrySent = true;
  m_refusal.clear();
  // An open outcome is resolved first (CommittedOrder).
  m_order->commit(GloablConfig::md5(text));
}

// ---------------------------------------------------------------- the order's outcome

void TradePasswordSheet::orderOnItsWay() {
  // A closed sheet shows no spinner now; place() shows it on the next opening.
  if (isOpen()) showChecking();
}

void TradePasswordSheet::orderUnknown() {
  if (m_policy.touchesWaitOverlay) SSWaitView::removeWaitViewFrom(m_host->view());
  m_panelWanted = true;
  showPanel();
}

void TradePasswordSheet::showPanel() {
  if (!m_order->isUnknown() || !m_panelWanted) return;
  // A new panel is requested when none is tracked or the host's current error view is a different
  // one; its retry resolves the order.
  if (!m_panel || m_host->requestErrorView != m_panel) {
    if (m_panel) m_panel->removeEventFilter(this);
    QPointer<TradePasswordSheet> self = this;
    m_host->showRequestErrIn_retry(m_host->view(), [self] {
      // A tap on a panel the customer has since left does nothing.
      if (self && self->m_panelWanted) self->m_order->resolve();
    });
    m_panel = m_host->requestErrorView;
    // Another request's answer may take it away: it comes back while the outcome is open.
    if (m_panel) m_panel->installEventFilter(this);
  }
  if (m_panel) m_panel->raise();
  showWayBack();
}

bool TradePasswordSheet::eventFilter(QObject* watched, QEvent* event) {
  // The panel losing its parent is taken as its removal by someone else.
  if (watched == m_panel && event->type() == QEvent::ParentChange && !m_panel->parentWidget()) {
    m_panel->removeEventFilter(this);
    m_panel = nullptr;
    if (m_order->isUnknown() && m_panelWanted) {
      // After the remover is done with it.
      Scheduler::instance().after(0, this, [this] {
        if (!m_panel || !m_panel->parentWidget()) showPanel();
      });
    }
  }
  return QObject::eventFilter(watched, event);
}

void TradePasswordSheet::orderAnswered(const Envelope& env) {
  if (m_policy.touchesWaitOverlay) SSWaitView::removeWaitViewFrom(m_host->view());
  // Any answer ends the failed state, taking down the panel and the back button.
  endFailedState();
  if (env.ok()) {
    if (m_policy.answered) m_policy.answered(env);
    creatsucceed();
    return;
  }
  m_checking = false;
  // Closing leaves the drawing as it is; it goes right after.
  m_open = false;
  if (tradepassFeild) tradepassFeild->resignFirstResponder();
  // The sheet is hidden directly, without the slide, before the refusal is shown.
  if (tradepassView) {
    animation::stop(tradepassView, "frame");
    tradepassView->hide();
  }
  cancelOrder();
  clearDrawing();
  textfieldstuts();
  // The message is kept so that the next fresh opening in place() shows it in the tip label.
  m_refusal = env.message;
  if (tishilabel) tishilabel->setText(env.message);
  // A wrong-password result sets biaozhi 1, so the alert's left button retries and its right one
  // pushes the reset screen. Any other refusal shows the server's message.
  if (env.result == kWrongPassword) {
    biaozhi = 1;
    m_host->showAlertView_left_right(QStringLiteral("交易密码错误请重试"), QStringLiteral("重试"),
                                     QStringLiteral("忘记密码"));
    if (succeedView) succeedView->removeAllAnimations();
    return;
  }
  BaseViewController::showServerMessage(env.message);
}

void TradePasswordSheet::orderRecorded() {
  if (m_policy.touchesWaitOverlay) SSWaitView::removeWaitViewFrom(m_host->view());
  endFailedState();
  creatsucceed();
}

// ---------------------------------------------------------------- drawing

void TradePasswordSheet::clearDrawing() {
  if (!succeedView) return;
  succeedView->removeAllAnimations();
  succeedView->removeAllSublayers();
  m_ring.reset();
}

void TradePasswordSheet::creatsucceed() {
  m_checking = false;
  m_refusal.clear();
  if (!succeedView) return;
  // The outcome shows, also on a sheet the customer had closed.
  if (!isOpen() && tradepassView) {
    m_open = true;
    animation::stop(tradepassView, "frame");
    tradepassView->setFrame(QRectF(0, 0, screen::width(), screen::height()));
    tradepassView->show();
    tradepassView->raise();
  }
  succeedView->removeAnimation(kRotateKey);
  succeedView->removeAllSublayers();
  if (tishilabel) tishilabel->setText(QString());
  m_ring.reset();
  // Circle and tick are both full paths whose strokeEnd is animated from 0 to 1 over 500 ms, under
  // two separate keys.
  m_circle = styled(ShapeLayer::arc(QPointF(25, 25), 25, 0, 2 * M_PI, true), 1);
  m_tick = styled(ShapeLayer::polyline({QPointF(10, 25), QPointF(20, 35), QPointF(38, 17)}), 1);
  succeedView->addSublayer(m_circle);
  succeedView->addSublayer(m_tick);
  succeedView->addAnimation(kStrokeKey, LayerAnimation::strokeEnd(0, 1, 500), m_circle);
  succeedView->addAnimation(kStrokeKey + QStringLiteral(".tick"), LayerAnimation::strokeEnd(0, 1, 500), m_tick);
  if (tishilabel) tishilabel->setText(m_policy.successText);
  // After kSuccessStepMs, succeedSEL() clears the drawing and closes the sheet. It then reports
  // the step done to the order and calls the policy's succeeded callback.
  Scheduler::instance().after(kSuccessStepMs, this, [this] { succeedSEL(); });
}

void TradePasswordSheet::succeedSEL() {
  clearDrawing();
  m_circle.reset();
  m_tick.reset();
  if (tishilabel) tishilabel->setText(QString());
  textfieldstuts();
  takeOff();
  m_order->stepDone();
  if (m_policy.succeeded) m_policy.succeeded();
}

// ---------------------------------------------------------------- the way back from an open outcome

void TradePasswordSheet::showWayBack() {
  if (!m_panel) return;
  // The panel covers the form below the bar and the sheet's dim the bar
  // itself: the bar comes above both.
  if (m_host->navigationView) m_host->navigationView->raise();
  // A back button is added only when the host has none of its own and none was added before; later
  // calls just show it again.
  if (!m_host->leftButton && !m_back)
    m_back = m_host->addLeftBarButton(QStringLiteral("Back---Icon"), QStringLiteral("Back---Icon"),
                                      [this](Button*) { leaveFailedOrder(); });
  if (m_back) m_back->show();
  m_wayBackShown = true;
}

void TradePasswordSheet::endFailedState() {
  m_panelWanted = false;
  if (m_panel) {
    m_panel->removeEventFilter(this);
    m_host->removeErrView(m_host->view());
  }
  m_panel = nullptr;
  if (!m_wayBackShown) return;
  m_wayBackShown = false;
  if (m_back) m_back->hide();
  // An open sheet dims the bar again.
  if (isOpen()) tradepassView->raise();
}

Button* TradePasswordSheet::backButton() const {
  if (!m_wayBackShown) return nullptr;
  // The host's own left button takes precedence over the one the sheet added.
  return m_host->leftButton ? m_host->leftButton.data() : m_back.data();
}

void TradePasswordSheet::leaveFailedOrder() {
  // The panel and the sheet go; the outcome stays open until a new password
  // resolves it (or an answer comes).
  endFailedState();
  goback();
}

void TradePasswordSheet::alertLeftBtnPressed() {
  // The left button means retry only for the wrong-password alert; after the set-password alert it
  // does nothing.
  if (biaozhi != 1) return;
  repeat();
  textfieldstuts();
  textJP();
}

void TradePasswordSheet::alertRightBtnPressed() {
  auto* nav = m_host->navigationController();
  if (!nav) return;
  // biaozhi picks the target: 1 pushes the reset screen and 2 the setting screen with the policy's
  // fromWhere. Any other value pushes nothing.
  if (biaozhi == 1) {
    nav->pushViewController(routes::make(routes::TradePasswordReset{}), true);
  } else if (biaozhi == 2) {
    nav->pushViewController(routes::make(routes::TradePasswordSetting{m_policy.fromWhere}), true);
  }
}
