/*
 * Holds the behaviour that every screen shares: the red 64-point bar with its title and buttons,
 * the request list, two kinds of dialog, the network-error panel with its retry, keyboard
 * dismissal and a few drawing helpers. Requests made with makeRequest go into arrayRequest. They
 * are cancelled when the screen disappears, except those marked with keepThroughDisappearance, and
 * all of them are cancelled when it is destroyed. successfulAnswer is the common first step of a
 * completion: it removes the waiting overlay, optionally the error panel, and filters out
 * unreadable or refused answers.
 */
#include "core/BaseViewController.h"

#include <QPlainTextEdit>
#include <QTextEdit>

#include "core/GloablConfig.h"
#include "core/OutlinedButton.h"
#include "core/QuestionDialog.h"
#include "core/SSWaitView.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Scheduler.h"
#include "platform/foundation/Settings.h"
#include "platform/network/ImageLoader.h"
#include "platform/network/Reachability.h"
#include "platform/views/AlertView.h"
#include "platform/views/ScrollView.h"
#include "platform/views/TextField.h"

using namespace lumo;

BaseViewController::BaseViewController(QObject* parent) : ViewController(parent) {}

// Kept requests are cancelled here as well as the others.
BaseViewController::~BaseViewController() { cancelRequests(Kept::Cancel); }

void BaseViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  navigationView = new View(QRectF(0, 0, screen::width(), 64), view());
  navigationView->setBackgroundColor(themeRed());
  // The request list exists from construction: a request made before the view
  // loads stays in it and is cancelled with the others.
}

void BaseViewController::viewWillDisappear(bool animated) {
  ViewController::viewWillDisappear(animated);
  // Kept requests survive this cancel; the others lose their delegates and are cancelled.
  cancelRequests();
}

void BaseViewController::viewDidDisappear(bool animated) {
  ViewController::viewDidDisappear(animated);
  // Again, for a screen whose own viewWillDisappear does not come through here.
  cancelRequests();
}

void BaseViewController::cancelRequests(Kept kept) {
  // Empty entries are skipped, and Kept::Cancel cancels every request regardless of the kept list.
  for (const auto& r : arrayRequest)
    if (r && (kept == Kept::Cancel || !m_keptRequests.contains(r))) r->clearDelegatesAndCancel();
}

void BaseViewController::keepThroughDisappearance(MyRequest* request) {
  // Entries for requests already gone are pruned first, so the kept list does not grow with them;
  // a null request only prunes.
  m_keptRequests.removeAll(nullptr);
  if (request) m_keptRequests.append(request);
}

MyRequest* BaseViewController::makeRequest(const QUrl& url, std::function<void(MyRequest*)> completed,
                                           std::function<void(MyRequest*)> failed) {
  systemLog(url.toString());
  // Parented to the screen and listed at once, so cancelRequests reaches it whether or not the
  // view has loaded.
  auto* r = new MyRequest(url, this);
  arrayRequest.append(r);
  r->setDidFinishSelector(std::move(completed));
  r->setDidFailSelector(std::move(failed));
  return r;
}

std::optional<Envelope> BaseViewController::successfulAnswer(MyRequest* request, ErrorPanel panel) {
  // The waiting overlay goes with every answer, good or bad; the error panel goes only when the
  // caller asks.
  SSWaitView::removeWaitViewFrom(view());
  if (panel == ErrorPanel::Remove) removeErrView(view());
  auto env = Envelope::read(request);
  // An unreadable answer returns nothing without any alert, while a readable refusal shows the
  // server's message in the "提示" alert.
  if (!env) return std::nullopt;
  if (!env->ok()) {
    showServerMessage(env->message);
    return std::nullopt;
  }
  return env;
}

void BaseViewController::showServerMessage(const QString& message) {
  AlertView::show(QStringLiteral("提示"), message, {QStringLiteral("确定")});
}

void BaseViewController::toast(const QString& text) { GloablConfig::simpleAlert_withView(text, view()); }

// ---------------------------------------------------------------- bar

void BaseViewController::titilelabel(const QString& title) {
  if (!navigationView) return;
  // The title sits between x 40 and width−40, leaving room for the bar buttons at x 5 and
  // width−41.
  auto* l = new Label(QRectF(40, 20, screen::width() - 80, 44), navigationView);
  l->setText(title);
  l->setTextColor(Qt::white);
  l->setFont(fonts::system(20, true));
  l->setAlignment(Qt::AlignCenter);
  titleLabel = l;
}

void BaseViewController::titile_AndLeftbtnSelectimage_AndLeftbtnimage(const QString& title, const QString& selected,
                                                                      const QString& normal) {
  titilelabel(title);
  if (!navigationView) return;
  leftButton = addLeftBarButton(selected, normal, [this](Button* s) { leftBtnPressed(s); });
}

Button* BaseViewController::addLeftBarButton(const QString& selected, const QString& normal,
                                             std::function<void(Button*)> tapped) {
  if (!navigationView) return nullptr;
  auto* b = new Button(QRectF(5, 25, 34, 34), navigationView);
  b->setImageInsets(QMargins(5, 5, 5, 5));
  b->setImage(images::named(normal), Button::Normal);
  b->setImage(images::named(selected), Button::Highlighted);
  b->setOnTap(std::move(tapped));
  return b;
}

void BaseViewController::titile_AndRightbtnSelectimage_AndRightbtnimage(const QString& title, const QString& selected,
                                                                        const QString& normal) {
  titilelabel(title);
  if (!navigationView) return;
  auto* b = new Button(QRectF(screen::width() - 41, 25, 34, 34), navigationView);
  b->setImage(images::named(normal), Button::Normal);
  b->setImage(images::named(selected), Button::Highlighted);
  b->setOnTap([this](Button* s) { rightBtnPressed(s); });
  rightButton = b;
}

void BaseViewController::titile_AndLeftbtnSelectimage_AndRightBtnSelectimage_AndLeftImage_AndRightImage(
    const QString& title, const QString& leftSelected, const QString& rightSelected, const QString& leftNormal,
    const QString& rightNormal) {
  titile_AndLeftbtnSelectimage_AndLeftbtnimage(title, leftSelected, leftNormal);
  if (!navigationView) return;
  auto* b = new Button(QRectF(screen::width() - 41, 25, 34, 34), navigationView);
  b->setImage(images::named(rightNormal), Button::Normal);
  b->setImage(images::named(rightSelected), Button::Highlighted);
  b->setOnTap([this](Button* s) { rightBtnPressed(s); });
  rightButton = b;
}

void BaseViewController::leftBtnPressed(Button*) {
  if (auto* nav = navigationController()) nav->popViewControllerAnimated(true);
}

void BaseViewController::rightBtnPressed(Button*) {}

// ---------------------------------------------------------------- dialogs

void BaseViewController::leftNSthring_rightNSthring_title_View_topblock_bottomblock(
    const QString& first, const QString& second, const QString& message, QWidget* host, std::function<void()> top,
    std::function<void()> bottom) {
  if (!host) return;
  // The dim covers the whole host and takes touches, so nothing beneath it can be tapped until one
  // of the buttons removes it.
  auto* dim = new View(QRectF(0, 0, host->width(), host->height()), host);
  dim->setBackgroundColor(rgb(0, 0, 0, 0.3));
  dim->setUserInteractionEnabled(true);
  dim->raise();
  backview = dim;
  auto* panel = new View(dim);
  panel->setBackgroundColor(Qt::white);
  panel->setCornerRadius(5);
  // The message is measured at width 179, and the panel grows with it. For a message 18 high, the
  // first button sits at 57 and the second at 106, and the panel is 167 high (57 + 8 + 82 + 20);
  // it is 254 wide, centred horizontally at y 148.
  const double labelH = Label::heightForText(message, fonts::system(15), 179, 1000);
  auto* label = new Label(QRectF(37, 19, 179, labelH), panel);
  label->setText(message);
  label->setNumberOfLines(0);
  label->setAlignment(Qt::AlignCenter);
  label->setFont(fonts::named(QStringLiteral("Arial"), 15));
  const double firstTop = 19 + labelH + 20;
  auto* b1 = new Button(QRectF(23, firstTop, 208, 41), panel);
  b1->setBackgroundColor(themeRed());
  b1->setTitle(first);
  b1->setTitleColor(Qt::white);
  b1->setOnTap([this](Button*) { leftbtn(); });
  auto* b2 = OutlinedButton::make(QRectF(23, firstTop + 41 + 8, 208, 41), panel, second);
  b2->setBackgroundColor(Qt::white);
  b2->setOnTap([this](Button*) { rightbtn(); });
  panel->setFrame(QRectF(screen::width() / 2 - 127, 148, 254, firstTop + 8 + 2 * 41 + 20));
  topblock = std::move(top);
  bottomblock = std::move(bottom);
}

// The action is copied before it runs: it may show another block dialog,
// which replaces the stored actions while this one is still running.
void BaseViewController::leftbtn() {
  if (backview) backview->removeFromSuperview();
  backview = nullptr;
  if (auto action = topblock) action();
}

void BaseViewController::rightbtn() {
  if (backview) backview->removeFromSuperview();
  backview = nullptr;
  if (auto action = bottomblock) action();
}

void BaseViewController::showAlertView_left_right(const QString& message, const QString& left, const QString& right) {
  // A new question replaces any open one, so myAlertView only ever holds one.
  if (myAlertView) myAlertView->removeFromSuperview();
  myAlertView = nullptr;
  myAlertView = new QuestionDialog(view(), message,
                                   {{left, QuestionDialog::Outlined, [this] { alertLeftBtnPressed(); }},
                                    {right, QuestionDialog::Filled, [this] { alertRightBtnPressed(); }}});
}

// Both buttons just remove the dialog here; hosts override them and call this first before acting
// on the answer.
void BaseViewController::alertLeftBtnPressed() {
  if (myAlertView) myAlertView->removeFromSuperview();
  myAlertView = nullptr;
}

void BaseViewController::alertRightBtnPressed() {
  if (myAlertView) myAlertView->removeFromSuperview();
  myAlertView = nullptr;
}

// ---------------------------------------------------------------- network-error panel

void BaseViewController::showRequestErrIn_retry(QWidget* host, std::function<void()> retry) {
  if (!host) return;
  if (requestErrorView) requestErrorView->removeFromSuperview();
  requestErrorView = nullptr;
  // The panel covers the screen below the 64-point bar, so the bar's buttons stay usable.
  auto* panel = new View(QRectF(0, 64, screen::width(), screen::height() - 64), host);
  panel->setBackgroundColor(rgb(245, 245, 245));
  // The icon's position comes from the panel's centre in the host's coordinates. With a screen 667
  // high that centre is at y 365.5, which puts the icon's top at 115.5 inside the panel.
  const QPointF centre = panel->frame().center();  // in the parent's coordinates
  auto* iv = new ImageView(QRectF(centre.x() - 75, centre.y() - 250, 150, 150), panel);
  iv->setImageNamed(QStringLiteral("wwl"));
  auto* label = new Label(QRectF(screen::width() / 2 - 100, iv->frame().bottom() + 20, 200, 40), panel);
  label->setFont(fonts::system(14));
  label->setNumberOfLines(2);
  label->setAlignment(Qt::AlignCenter);
  label->setTextColor(rgb(170, 170, 170));
  label->setText(QStringLiteral("网络出问题了，请您查看网络设置,点击屏幕，重新加载"));
  // Added last, the transparent button lies over the icon and text and takes any tap on the panel.
  auto* tap = new Button(QRectF(0, 0, panel->width(), panel->height()), panel);
  tap->setTitle(QString());
  tap->setOnTap([this](Button*) { requestRetry(); });
  // Only the latest retry is kept; showing the panel again replaces both the panel and the retry.
  retryRequest = std::move(retry);
  panel->raise();
  requestErrorView = panel;
}

void BaseViewController::requestRetry() {
  if (!retryRequest) return;
  // Copied before it is scheduled, so a retry that shows the panel again and replaces retryRequest
  // does not touch the call already queued. The retry runs 100 ms after the tap.
  auto op = retryRequest;
  Scheduler::instance().after(100, this, [op] { op(); });
}

void BaseViewController::removeErrView(QWidget* v) {
  // Only a panel whose parent is v is removed; a panel in another view stays.
  if (!requestErrorView || !v || requestErrorView->parentWidget() != v) return;
  requestErrorView->removeFromSuperview();
  requestErrorView = nullptr;
}

bool BaseViewController::panduan1() const {
  // Only a definite NotReachable counts as offline; any other status of the action host passes the
  // test.
  return Reachability::statusOfHost(Settings::instance().actionHost()) != Reachability::NotReachable;
}

// ---------------------------------------------------------------- keyboard, pictures

void BaseViewController::toggleShownText(Button* toggle, TextField* field) {
  bgBtnPressed();
  if (!toggle) return;
  // Selected means the text is shown, so the field's secure entry is the opposite of the new
  // selection.
  toggle->setSelected(!toggle->isSelected());
  if (field) field->setSecureTextEntry(!toggle->isSelected());
}

void BaseViewController::addBgBtnTo(QWidget* v) {
  if (!v) return;
  // Sized to v when it is added and lowered beneath the siblings, so only taps that reach the
  // background drop the keyboard.
  auto* b = new Button(QRectF(0, 0, v->width(), v->height()), v);
  b->setTitle(QString());
  b->lower();
  b->setOnTap([this](Button*) { bgBtnPressed(); });
}

void BaseViewController::bgBtnPressed() {
  if (!isViewLoaded()) return;
  // Text inputs down to the third level below the root view give up the
  // keyboard. Levels are those of the screen's view tree: a scroll view's
  // subviews live in its content view, which is no level of its own.
  std::function<void(QWidget*, int)> walk = [&](QWidget* parent, int level) {
    // The root view's children are level 1, so inputs nested up to three levels below it lose
    // focus and deeper ones keep it. With root → scroll view → content view → field, the field
    // counts as level 2.
    if (level > 3) return;
    QObjectList children = parent->children();
    if (auto* scroll = qobject_cast<ScrollView*>(parent)) {
      children.removeAll(scroll->contentView());
      // A scroll view's content children take the content view's place, at the scroll view's child
      // level, and are visited first.
      children = scroll->contentView()->children() + children;
    }
    for (QObject* o : children) {
      auto* w = qobject_cast<QWidget*>(o);
      if (!w) continue;
      if (auto* tf = qobject_cast<TextField*>(w))
        tf->resignFirstResponder();
      else if (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w))
        w->clearFocus();
      walk(w, level + 1);
    }
  };
  walk(view(), 1);
}

void BaseViewController::downloadImg_toImgView(const QString& address, ImageView* imageView) {
  if (address.isEmpty() || !imageView) return;
  // The guarded pointer lets a picture that arrives after the image view was destroyed be dropped.
  QPointer<ImageView> target(imageView);
  ImageLoader::instance().load(imageView, address, [target](const QPixmap& pm) {
    if (target) target->setImage(pm);
  });
}

QPixmap BaseViewController::imageWithColor(const QColor& color) { return images::filled(color); }

void BaseViewController::LayoutSubviews(QWidget* v) {
  if (!v) return;
  // One-point grey lines along the top and bottom edges, placed inside v's size at the time of the
  // call.
  auto* top = new View(QRectF(0, 0, v->width(), 1), v);
  top->setBackgroundColor(rgb(215, 215, 215));
  auto* bottom = new View(QRectF(0, v->height() - 1, v->width(), 1), v);
  bottom->setBackgroundColor(rgb(215, 215, 215));
}
