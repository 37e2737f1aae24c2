/*
 * Builds the cash-loan page: a limit line, amount and tenor rows, payout and method rows, a hidden
 * trial area and a disabled next button. On appearing, a logged-out user is sent to the login
 * entry; otherwise the tenor list and the entry data are requested. The entry answer sets the
 * limit and the method. It then either enables next for online service, or compacts the layout and
 * enables next or shows the zero-limit dialog. Trial and next run the same checks before calling
 * the calculator or pushing the booking page with the amount and the tenor value.
 */
#include "loans/products/QZHcargoViewController.h"

#include "components/FormRows.h"
#include "components/SubmitButton.h"
#include "core/AppDelegate.h"
#include "core/GloablConfig.h"
#include "core/LoginGate.h"
#include "core/SSWaitView.h"
#include "loans/booking/QZZaqorderViewController.h"
#include "loans/products/AmountInput.h"
#include "loans/products/TenorPicker.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Scheduler.h"
#include "platform/foundation/Settings.h"
#include "platform/network/Reachability.h"
#include "platform/views/TextField.h"

using namespace lumo;

namespace {

// Places on the page (below the bar) as the page is designed; the compact
// layout moves some of them.
constexpr double kRow = 44;
// Full layout: payout at 128 (40 + 2 × 44), type 44 below, trial 44 below that, and the hint 23
// under the 66-high trial area.
constexpr double kTypeY = 172, kTrialY = 216, kHintY = 305, kNextY = 350;
// Compact places move type and trial up one row into the payout row's place, the hint up 52 and
// next up 50.
constexpr double kCompactTypeY = 128, kCompactTrialY = 172, kCompactHintY = 253, kCompactNextY = 300;
constexpr double kCompactRaise = 52;
// Next moves here once a trial result shows, whichever layout is in use.
constexpr double kTrialNextY = 335;

const char* const kZeroLimitMessage = "      您的Zaq金贷额度为零     办理Vurav赚取您的专属额度吧";

// Returns a row-high, grey, 15-point value label, right-aligned unless told otherwise.
Label* rowValue(double x, double y, double w, QWidget* parent,
                Qt::Alignment align = Qt::AlignRight | Qt::AlignVCenter) {
  auto* l = new Label(QRectF(x, y, w, kRow), parent);
  l->setFont(fonts::system(15));
  l->setTextColor(rgb(102, 102, 102));
  l->setAlignment(align);
  return l;
}

void hairline(double y, QWidget* parent) {
  // Draws a half-point line inset 15 from the left and reaching the parent's right edge.
  auto* v = new View(QRectF(15, y, parent->width() - 15, 0.5), parent);
  v->setBackgroundColor(rgb(221, 221, 221));
}

}  // namespace

QZHcargoViewController::QZHcargoViewController(QObject* parent) : TenorListScreen(QStringLiteral("B001"), parent) {}

// The status observer captures this, so it is removed before the page goes.
QZHcargoViewController::~QZHcargoViewController() { NotificationCenter::defaultCenter().removeObserver(this); }

void QZHcargoViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->setBackgroundColor(rgb(245, 245, 245));
  titile_AndLeftbtnSelectimage_AndLeftbtnimage(QStringLiteral("Zaq金贷"), QStringLiteral("Back---Icon"),
                                               QStringLiteral("Back---Icon"));
  const double w = screen::width();
  auto* page = new View(QRectF(0, 64, w, screen::height() - 64), view());

  // The limit line.
  Hview = new View(QRectF(0, 0, w, 40), page);
  Edlabel = new Label(QRectF(15, 10, w - 30, 20), Hview);
  Edlabel->setFont(fonts::system(15));
  Edlabel->setTextColor(themeRed());

  // Amount and tenor.
  mView = new View(QRectF(0, 40, w, 2 * kRow), page);
  mView->setBackgroundColor(Qt::white);
  formrows::caption(QStringLiteral("借款金额"), 0, mView, 80);
  // The field stops 85 points short of the edge, which leaves room for the trial button at w − 75.
  auto* amount = new TextField(QRectF(95, 0, w - 180, kRow), mView);
  amount->setPlaceholderText(QStringLiteral("请输入借款金额"));
  amount->setFontPoints(15);
  amount->setKeyboardType(TextField::Keyboard::Decimal);
  amount->setShouldChange(amountinput::filter(amount));
  moneytextFeild = amount;
  auto* trialButton = new Button(QRectF(w - 75, 7, 60, 30), mView);
  trialButton->setTitle(QStringLiteral("试算"));
  trialButton->setTitleColor(themeRed());
  trialButton->setTitleFont(fonts::system(14));
  trialButton->setBorder(themeRed(), 1);
  trialButton->setCornerRadius(4);
  trialButton->setOnTap([this](Button* b) { trial(b); });
  trialbtn = trialButton;
  hairline(kRow, mView);
  formrows::caption(QStringLiteral("借款期数"), kRow, mView, 80);
  qilabel = rowValue(95, kRow, w - 125, mView);
  qilabel->setText(QStringLiteral("请选择"));
  formrows::arrow(kRow, mView, 17);
  // Covers the tenor value and arrow, so a tap anywhere there opens the picker.
  auto* tenorButton = new Button(QRectF(95, kRow, w - 95, kRow), mView);
  tenorButton->setOnTap([this](Button* b) { clickfenqi(b); });

  // Where the money goes (online service only; the compact layout covers it).
  bankView = new View(QRectF(0, 128, w, kRow), page);
  bankView->setBackgroundColor(Qt::white);
  formrows::caption(QStringLiteral("收款方式"), 0, bankView, 80);
  rowValue(95, 0, w - 110, bankView)->setText(QStringLiteral("放款至您的银行卡"));

  typeView = new View(QRectF(0, kTypeY, w, kRow), page);
  typeView->setBackgroundColor(Qt::white);
  formrows::caption(QStringLiteral("办理方式"), 0, typeView, 80);
  methodLabel = rowValue(95, 0, w - 110, typeView);

  // The trial result.
  trialview = new View(QRectF(0, kTrialY, w, 66), page);
  trialview->setBackgroundColor(Qt::white);
  const QStringList captions = {QStringLiteral("首期还款(元)"), QStringLiteral("每期还款(元)"), QStringLiteral("期数")};
  for (int i = 0; i < 3; ++i) {
    auto* c = new Label(QRectF(15, i * 22, 120, 22), trialview);
    c->setText(captions[i]);
    c->setFont(fonts::system(13));
    c->setTextColor(rgb(102, 102, 102));
    auto* v = new Label(QRectF(135, i * 22, w - 150, 22), trialview);
    v->setFont(fonts::system(13));
    v->setTextColor(themeRed());
    v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    v->setText(QStringLiteral("0.00"));
    (i == 0 ? label1 : i == 1 ? label2 : label3) = v;
  }
  tishilabel = new Label(QRectF(15, kHintY, 150, 20), page);
  tishilabel->setText(QStringLiteral("试算结果仅供参考"));
  tishilabel->setFont(fonts::system(12));
  tishilabel->setTextColor(rgb(153, 153, 153));
  Bbtn = new Button(QRectF(w - 165, kHintY + 1, 18, 18), page);
  Bbtn->setImage(images::named(QStringLiteral("icon_check")), Button::Normal);
  Bbtn->setSelected(true);
  Jlabel = new Label(QRectF(w - 145, kHintY, 130, 20), page);
  Jlabel->setText(QStringLiteral("已阅读《借款协议》"));
  Jlabel->setFont(fonts::system(12));
  Jlabel->setTextColor(rgb(102, 102, 102));

  auto* go = SubmitButton::make(QRectF(30, kNextY, w - 60, 44), page, QStringLiteral("下一步"));
  go->setBackgroundImage(imageWithColor(rgb(204, 204, 204)), Button::Disabled);
  go->setOnTap([this](Button* b) { next(b); });
  nextbtn = go;

  // 2. The trial area waits for a trial.
  trialview->hide();
  Jlabel->hide();
  Bbtn->hide();
  tishilabel->hide();

  // 3. The limit known to the session.
  setLimitLine(Money::fromJson(GloablConfig::shared()->zaqch_limit).value_or(Money()));

  // 4.
  addBgBtnTo(Hview);
  addBgBtnTo(bankView);
  addBgBtnTo(mView);
  SelectQiView = new TenorPicker(view());
  // Qinumber follows the wheel as it settles; -1 means nothing has settled yet.
  SelectQiView->onSettle = [this](int row) { Qinumber = row; };
  SelectQiView->onConfirm = [this] { sure(); };
  SelectQiView->onCancel = [this] { quxiao(); };
  Qinumber = -1;
  // Only the entry-data answer enables next.
  nextbtn->setEnabled(false);

  // 5.
  NotificationCenter::defaultCenter().addObserver(this, QString::fromLatin1(kNetworkStatusNotification),
                                                  [this](const Notification& n) { test(n.userInfo); });
}

void QZHcargoViewController::setLimitLine(const Money& limit) {
  if (Edlabel) Edlabel->setText(QStringLiteral("您当前可用额度为￥") + limit.toString());
}

void QZHcargoViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  // A logged-out user gets no requests here, only the deferred login check.
  if (!GloablConfig::shared()->isLogin) {
    // Asked once the appearance has settled, so that the push that shows this
    // page has finished before the window's root changes.
    Scheduler::instance().after(0, this, [this] {
      // Both conditions are checked again because the page may have left or the login may have
      // finished by then.
      if (isOnDisplay() && !GloablConfig::shared()->isLogin) login::showLoginEntry(0.1);
    });
    return;
  }
  switch (Reachability::statusOfHost(Settings::instance().actionHost())) {
    case Reachability::ReachableViaWiFi:
    case Reachability::ReachableViaMobileData:
      request_TenorList();
      request_ZaqChInto();
      break;
    // Any other status falls to default and does nothing.
    case Reachability::NotReachable: toast(QStringLiteral("请链接网络")); break;
    default: break;
  }
}

void QZHcargoViewController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  // The amount, tenor and trial figures reset, so a returning user starts empty.
  if (moneytextFeild) moneytextFeild->setText(QString());
  if (qilabel) qilabel->setText(QStringLiteral("请选择"));
  Qinumber = -1;
  for (Label* l : {label1.data(), label2.data(), label3.data()})
    if (l) l->setText(QStringLiteral("0.00"));
  if (backview) backview->removeFromSuperview();
  backview = nullptr;
}

void QZHcargoViewController::test(const QVariantMap& userInfo) {
  // A "1" under key "1" is ignored; any other status reloads the tenors and the entry data.
  if (userInfo.value(QStringLiteral("1")).toString() == QLatin1String("1")) return;
  request_TenorList();
  request_ZaqChInto();
}

// ---------------------------------------------------------------- entry data

void QZHcargoViewController::request_ZaqChInto() {
  // Nothing is sent unless panduan1 passes.
  if (!panduan1()) return;
  SSWaitView::addWaitViewTo(view());
  auto* r = newRequest(QStringLiteral("ZaqChInto"), &QZHcargoViewController::request_ZaqChInto_Completed,
                       &QZHcargoViewController::request_ZaqChInto_Error);
  r->addPostValue_forKey(QStringLiteral("A002"), QStringLiteral("buz_type"));
  r->startAsynchronous();
}

void QZHcargoViewController::request_ZaqChInto_Completed(MyRequest* request) {
  auto env = successfulAnswer(request);
  if (!env) return;
  const JsonValue& body = env->body;
  // 1. The limit; a missing or null one counts as 0 and leaves the session as it was.
  Money limit;
  // With no limit in the body, the session keeps its value, while the line shows 0.
  if (body["zaqch_limit"].isPresent()) {
    limit = Money::fromJson(body["zaqch_limit"]).value_or(Money());
    GloablConfig::shared()->zaqch_limit = body["zaqch_limit"];
  }
  setLimitLine(limit);
  // 2. The way of serving.
  const QString method = body["do_method"].toText();
  if (methodLabel) {
    // Any other code leaves the method label unchanged.
    if (method == QLatin1String("A0"))
      methodLabel->setText(QStringLiteral("预约门店办理"));
    else if (method == QLatin1String("A1"))
      methodLabel->setText(QStringLiteral("在线办理"));
  }
  // 3. Online service.
  if (body["user_type"].toText() == QLatin1String("1001") && limit > Money() && body["zaqch_protocol"].toBool()) {
    if (nextbtn) nextbtn->setEnabled(true);
    return;
  }
  // 4. Otherwise the compact layout, then the next step or the zero-limit dialog.
  applyCompactLayout();
  // A limit that is neither positive nor zero leaves next disabled and shows no dialog.
  if (limit > Money()) {
    if (nextbtn) nextbtn->setEnabled(true);
  } else if (limit.isZero()) {
    leftNSthring_rightNSthring_title_View_topblock_bottomblock(
        QStringLiteral("走起~赚额度"), QStringLiteral("任性退出"), QString::fromUtf8(kZeroLimitMessage), view(),
        [this] {
          // The left action also switches to tab 1 before popping; the right one only pops.
          if (auto* tabs = tabBarController()) tabs->setSelectedIndex(1);
          if (auto* nav = navigationController()) nav->popToRootViewControllerAnimated(true);
        },
        [this] {
          if (auto* nav = navigationController()) nav->popToRootViewControllerAnimated(true);
        });
  }
}

void QZHcargoViewController::applyCompactLayout() {
  // Absolute places, so that a repeated answer leaves everything where it is.
  const double w = screen::width();
  auto moveTo = [](View* v, double y) {
    if (v) v->setFrame(QRectF(v->frame().x(), y, v->frame().width(), v->frame().height()));
  };
  moveTo(typeView, kCompactTypeY);
  moveTo(trialview, kCompactTrialY);
  // Ends at 254 (305 + 1 − 52), still one point below Jlabel.
  moveTo(Bbtn, kHintY + 1 - kCompactRaise);
  moveTo(Jlabel, kHintY - kCompactRaise);
  if (nextbtn) nextbtn->setFrame(QRectF(30, kCompactNextY, w - 60, 44));
  moveTo(tishilabel, kCompactHintY);
  // m_compact records that the layout has been compacted.
  m_compact = true;
}

void QZHcargoViewController::request_ZaqChInto_Error(MyRequest*) { SSWaitView::removeWaitViewFrom(view()); }

// ---------------------------------------------------------------- tenor picker

void QZHcargoViewController::clickfenqi(Button*) {
  bgBtnPressed();
  if (!SelectQiView) return;
  // The wheel opens at the current choice.
  SelectQiView->showChosen(chosenRow());
  SelectQiView->open();
}

void QZHcargoViewController::sure(Button*) {
  if (SelectQiView) SelectQiView->close();
  // The wheel confirmed where it opened chooses its first row, for the checks
  // and the trial as for the label.
  const int row = TenorPicker::confirmedRow(Qinumber, Qiarray.size());
  // A negative row, such as from an empty list, leaves the label and qiNnmber as they were.
  if (row < 0) return;
  Qinumber = row;
  const JsonValue& tenor = Qiarray[size_t(row)];
  if (qilabel) qilabel->setText(tenor["name"].toText());
  // qiNnmber keeps the tenor's value, and next passes it to the booking page.
  qiNnmber = tenor["value"].toText();
}

void QZHcargoViewController::quxiao(Button*) {
  if (SelectQiView) SelectQiView->close();
}

Money QZHcargoViewController::typedAmount() const {
  return amountinput::value(moneytextFeild ? moneytextFeild->text() : QString());
}

bool QZHcargoViewController::exceedsLimit() const {
  // The amount is compared with the session limit, which the entry answer keeps up to date.
  return typedAmount() > Money::fromJson(GloablConfig::shared()->zaqch_limit).value_or(Money());
}

// ---------------------------------------------------------------- trial

void QZHcargoViewController::trial(Button*) {
  bgBtnPressed();
  // Checks run in order: network, amount, limit, then tenor. The first failure toasts and stops.
  if (!panduan1()) return toast(QStringLiteral("请连接网络"));
  if (!moneytextFeild || moneytextFeild->text().isEmpty()) return toast(QStringLiteral("请输入金额"));
  if (exceedsLimit()) return toast(QStringLiteral("借款金额不能大于您的额度"));
  if (chosenRow() < 0) return toast(QStringLiteral("请选择期数"));
  request_TenorCalculator();
}

void QZHcargoViewController::request_TenorCalculator() {
  const int row = chosenRow();
  // The guard repeats trial's checks for any call that skips them.
  if (row < 0 || !moneytextFeild) return;
  SSWaitView::addWaitViewTo(view());
  auto* r = newRequest(QStringLiteral("ZaqchCalculator"), &QZHcargoViewController::request_TenorCalculator_Completed,
                       &QZHcargoViewController::request_TenorCalculator_Error);
  // The amount goes as the typed text, not as parsed money.
  r->addPostValue_forKey(moneytextFeild->text(), QStringLiteral("amount"));
  r->addPostValue_forKey(QStringLiteral("0"), QStringLiteral("first_amount"));
  // The tenor sent is the value of the chosen list row.
  r->addPostValue_forKey(Qiarray[size_t(row)]["value"], QStringLiteral("tenor"));
  r->startAsynchronous();
}

void QZHcargoViewController::request_TenorCalculator_Completed(MyRequest* request) {
  auto env = successfulAnswer(request);
  if (!env) return;
  const JsonValue& body = env->body;
  // A missing figure keeps its earlier text, while label3 is always set.
  if (label1 && body["first_pay"].isPresent())
    label1->setText(Money::fromJson(body["first_pay"]).value_or(Money()).toString());
  if (label2 && body["month_pay"].isPresent())
    label2->setText(Money::fromJson(body["month_pay"]).value_or(Money()).toString());
  if (label3) label3->setText(body["tenor"].toText());
  // In the full layout this moves next from 350 up to 335; in the compact one, from 300 down to
  // 335.
  if (nextbtn) nextbtn->setFrame(QRectF(30, kTrialNextY, screen::width() - 60, 44));
  for (View* v : {static_cast<View*>(trialview.data()), static_cast<View*>(Jlabel.data()),
                  static_cast<View*>(Bbtn.data()), static_cast<View*>(tishilabel.data())})
    if (v) v->show();
}

void QZHcargoViewController::request_TenorCalculator_Error(MyRequest*) { SSWaitView::removeWaitViewFrom(view()); }

// ---------------------------------------------------------------- next step

void QZHcargoViewController::next(Button*) {
  // Any status other than the three listed returns silently.
  switch (Reachability::statusOfHost(Settings::instance().actionHost())) {
    case Reachability::NotReachable: return toast(QStringLiteral("请连接网络"));
    case Reachability::ReachableViaWiFi:
    case Reachability::ReachableViaMobileData: break;
    default: return;
  }
  if (!moneytextFeild || moneytextFeild->text().isEmpty()) return toast(QStringLiteral("请输入借款金额"));
  if (exceedsLimit()) return toast(QStringLiteral("借款金额不能大于您的额度"));
  if (chosenRow() < 0) return toast(QStringLiteral("请选择期数"));
  auto* booking = new QZZaqorderViewController;
  // The booking page gets the typed text and the chosen tenor's value.
  booking->ZaqMoney = moneytextFeild->text();
  booking->ZaqQi = qiNnmber;
  booking->setHidesBottomBarWhenPushed(true);
  if (auto* nav = navigationController())
    nav->pushViewController(booking, true);
  else
    booking->deleteLater();
}
