/*
 * Lets the customer book a store appointment for one product. The mode, fixed in viewDidLoad from
 * isPOS, isCAR and the selected tab, picks the title, prompt, introduction, business type and
 * order interface. Each appearance with a login reloads the area list from `BusinessArea`, and the
 * area and date pickers fill the two form rows. sureOrder checks the network, area, date and
 * password state, then shows a confirmation panel whose OK button opens the TradePasswordSheet.
 * The sheet fills the order through request_POSOrder, looks it up in `MeApply` through
 * request_MeApply and listsTheOrder, and on success calls succeeded.
 */
#include "loans/booking/QZZaqorderViewController.h"

#include <QDate>

#include "components/AreaPickerPanel.h"
#include "components/CancelButton.h"
#include "components/DatePickerPanel.h"
#include "components/FormRows.h"
#include "components/SubmitButton.h"
#include "components/TradePasswordSheet.h"
#include "core/GloablConfig.h"
#include "core/LoginGate.h"
#include "core/SSWaitView.h"
#include "loans/applications/ApplicationStatus.h"
#include "loans/applications/QZMyapplyViewController.h"
#include "loans/booking/PartnerStoreMap.h"
#include "platform/foundation/Scheduler.h"

using namespace lumo;

namespace {
constexpr double kMapHeight = 150;
constexpr double kRowHeight = 44;
}  // namespace

QZZaqorderViewController::QZZaqorderViewController(QObject* parent) : BaseViewController(parent) {}

// isPOS wins first, then tab index 1, then isCAR. For example, pos false, car true and index 1
// give EloanTab. A screen without a tab bar passes -1, which never matches 1.
QZZaqorderViewController::Mode QZZaqorderViewController::modeFor(bool pos, bool car, int selectedTabIndex) {
  if (pos) return Mode::EloanPushed;
  if (selectedTabIndex == 1) return Mode::EloanTab;
  if (car) return Mode::DrivingSchool;
  return Mode::CashLoan;
}

// Both e-loan modes share A001.
QString QZZaqorderViewController::buzTypeOf(Mode m) {
  switch (m) {
    case Mode::EloanPushed:
    case Mode::EloanTab: return QStringLiteral("A001");
    case Mode::DrivingSchool: return QStringLiteral("E001");
    case Mode::CashLoan: return QStringLiteral("B001");
  }
  // This is reached only by a Mode value outside the four cases.
  return QString();
}

QString QZZaqorderViewController::titleOf(Mode m) {
  switch (m) {
    case Mode::EloanPushed:
    case Mode::EloanTab: return QStringLiteral("Vurav预约");
    case Mode::DrivingSchool: return QStringLiteral("Zaq驾贷预约");
    case Mode::CashLoan: return QStringLiteral("Zaq金贷预约");
  }
  return QString();
}

QString QZZaqorderViewController::interfaceOf(Mode m) {
  // Only CashLoan uses ZaqChOrder; the other three modes use ZaqEOrder.
  return m == Mode::CashLoan ? QStringLiteral("ZaqChOrder") : QStringLiteral("ZaqEOrder");
}

// area() and dates() dereference the picker panels, which exist only after viewDidLoad has built
// them.
AreaPickerModel& QZZaqorderViewController::area() { return cityView->model; }
DatePickerModel& QZZaqorderViewController::dates() { return timeView->model; }

// ---------------------------------------------------------------- set-up

Label* QZZaqorderViewController::formRow(double y, const QString& caption, Button** button) {
  // The value label spans from 105 to w-35, leaving room for the arrow at w-28. The full-width
  // button, added after both labels, lies above them and takes the row's taps.
  const double w = screen::width();
  auto* row = new View(QRectF(0, y, w, kRowHeight), view());
  row->setBackgroundColor(Qt::white);
  formrows::caption(caption, 0, row, 90, kRowHeight);
  auto* value = new Label(QRectF(105, 0, w - 140, kRowHeight), row);
  value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  value->setFont(fonts::system(15));
  value->setTextColor(rgb(102, 102, 102));
  value->setText(QStringLiteral("请选择"));
  auto* arrow = new Label(QRectF(w - 28, 0, 16, kRowHeight), row);
  arrow->setText(QStringLiteral("›"));
  arrow->setFont(fonts::system(22));
  arrow->setTextColor(rgb(180, 180, 180));
  auto* b = new Button(QRectF(0, 0, w, kRowHeight), row);
  *button = b;
  auto* line = new View(QRectF(0, kRowHeight - 1, w, 1), row);
  line->setBackgroundColor(rgb(225, 225, 225));
  return value;
}

void QZZaqorderViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->setBackgroundColor(rgb(242, 242, 242));
  const double w = screen::width();

  // 1. Introduction, mode, bar, prompt.
  m_mode = modeFor(isPOS, isCAR, tabBarController() ? tabBarController()->selectedIndex() : -1);
  // Only EloanTab gets a bar without a back button; every other mode gets the back icon.
  if (m_mode == Mode::EloanTab)
    titilelabel(titleOf(m_mode));
  else
    titile_AndLeftbtnSelectimage_AndLeftbtnimage(titleOf(m_mode), QStringLiteral("Back---Icon"),
                                                 QStringLiteral("Back---Icon"));

  auto* map = new View(QRectF(0, 64, w, kMapHeight), view());
  map->setBackgroundColor(rgb(226, 232, 222));
  mapView = map;
  // 2. The partner-store map.
  storeMap = new PartnerStoreMap(this);
  // setUp needs the container already placed, since the map view takes its size.
  storeMap->setUp(mapView);

  auto* prompt = new Label(QRectF(15, 64 + kMapHeight + 6, w - 30, 36), view());
  prompt->setFont(fonts::system(13));
  prompt->setTextColor(rgb(120, 120, 120));
  prompt->setNumberOfLines(2);
  prompt->setWrapByCharacter(true);
  switch (m_mode) {
    case Mode::EloanPushed:
    case Mode::EloanTab:
      prompt->setText(QStringLiteral("请选择您想要预约办理Vurav的区域和日期"));
      m_introduction = QStringLiteral("您所预约的是Vurav——手机、家电、数码、摩托车在内的各类产品");
      break;
    case Mode::DrivingSchool:
      prompt->setText(QStringLiteral("请选择您想要预约办理Zaq驾贷的区域和日期"));
      m_introduction = QStringLiteral("您所预约的是Zaq驾贷——驾校分期");
      break;
    case Mode::CashLoan:
      prompt->setText(QStringLiteral("请选择您想要预约办理Zaq城贷的区域和日期"));
      m_introduction = QStringLiteral("您所预约的是Zaq金贷——现金分期");
      break;
  }
  label = prompt;

  // formTop is 64 + 150 + 48 = 262, the second row sits at 307 (44 high plus a 1-point gap), and
  // the confirm button at 262 + 88 + 24 = 374.
  const double formTop = 64 + kMapHeight + 48;
  Button* b = nullptr;
  citylabel = formRow(formTop, QStringLiteral("办理区域"), &b);
  cityButton = b;
  cityButton->setOnTap([this](Button*) { selectcity(); });
  timelabel = formRow(formTop + kRowHeight + 1, QStringLiteral("预约日期"), &b);
  timeButton = b;
  timeButton->setOnTap([this](Button*) { selectime(); });

  auto* sure =
      SubmitButton::make(QRectF(20, formTop + 2 * kRowHeight + 24, w - 40, 44), view(), QStringLiteral("确认预约"));
  sure->setOnTap([this](Button*) { sureOrder(); });
  sureButton = sure;

  // 3. The pickers; the date lists built for today.
  cityView = new AreaPickerPanel(view());
  cityView->onConfirm = [this] { citysure(); };
  cityView->onCancel = [this] { quxiao(); };
  timeView = new DatePickerPanel(view());
  timeView->onConfirm = [this] { timesure(); };
  timeView->onCancel = [this] { quxiao(); };
  timeView->buildForToday();

  // 4. The trade-password sheet, with this screen's order and success step.
  TradePasswordSheet::Policy p;
  p.fromWhere = QStringLiteral("0");
  p.successText = QStringLiteral("预约成功");
  p.sendDelayMs = 1000;
  p.order.interfaceName = interfaceOf(m_mode);
  // The sheet calls this with the order request and the password's MD5 and then sends it.
  p.order.fill = [this](MyRequest* r, const QString& md5) { request_POSOrder(r, md5); };
  p.order.lookUpInterface = QStringLiteral("MeApply");
  p.order.fillLookUp = [this](MyRequest* r) { request_MeApply(r); };
  // The sheet uses this to decide whether the looked-up application list already holds the order.
  p.order.listsTheOrder = [this](const Envelope& env) { return listsTheOrder(env); };
  p.succeeded = [this] { succeeded(); };
  sheet = new TradePasswordSheet(this, p);

  // 5. Nothing chosen yet. (6. "name" is observed by the sheet.)
  area().cityrow = area().districrow = -1;
  dates().clearChoice();
}

void QZZaqorderViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  // This runs before the login check, so pins are re-added even while logged out.
  storeMap->screenWillAppear();  // pins again; with a login, the location reminder
  if (!GloablConfig::shared()->isLogin) {
    // Without a login the area list is not requested; the next appearance after login loads it.
    login::showLoginEntry(0.3);
    return;
  }
  request_BusinessArea();
}

void QZZaqorderViewController::viewWillDisappear(bool animated) {
  // The sheet hears of the disappearance before the base class handles it.
  if (sheet) sheet->hostWillDisappear();
  BaseViewController::viewWillDisappear(animated);
}

// ---------------------------------------------------------------- area list

namespace {
// What the area row says while no area is chosen.
QString noArea() { return QStringLiteral("请选择"); }
}  // namespace

void QZZaqorderViewController::request_BusinessArea() {
  SSWaitView::addWaitViewTo(view());
  MyRequest* r = newRequest(QStringLiteral("BusinessArea"), &QZZaqorderViewController::request_BusinessArea_Completed,
                            &QZZaqorderViewController::request_BusinessArea_Error);
  r->addPostValue_forKey(buzType(), QStringLiteral("buz_type"));
  r->startAsynchronous();
}

void QZZaqorderViewController::request_BusinessArea_Completed(MyRequest* request) {
  const auto env = successfulAnswer(request);
  if (!env) return;
  // shown is read before the list is replaced. It is true only after a confirmed choice changed
  // the row from 请选择.
  const bool shown = citylabel && citylabel->text() != noArea();
  area().setAreas(env->body["items"]);
  // A shown area follows the new list; one it cannot hold is gone, and the
  // row says so again.
  if (shown) citylabel->setText(area().isChosen() ? area().chosenText() : noArea());
  // The panel reloads after the model has the new areas, so it never shows the old list.
  cityView->reload();
}

void QZZaqorderViewController::request_BusinessArea_Error(MyRequest*) {
  SSWaitView::removeWaitViewFrom(view());
  showRequestErrIn_retry(view(), [this] { request_BusinessArea(); });
}

// ---------------------------------------------------------------- pickers

void QZZaqorderViewController::selectcity() { cityView->open(); }

void QZZaqorderViewController::citysure() {
  // With no cities nothing was chosen; a city without districts is no area.
  if (!citylabel || area().rowCount(0) == 0) return;
  citylabel->setText(area().isChosen() ? area().chosenText() : noArea());
}

void QZZaqorderViewController::selectime() { timeView->open(); }

void QZZaqorderViewController::timesure() {
  if (timelabel) timelabel->setText(dates().chosenText());
}

// Both panels are closed, whichever of them was open.
void QZZaqorderViewController::quxiao() {
  timeView->close();
  cityView->close();
}

// ---------------------------------------------------------------- confirm

void QZZaqorderViewController::sureOrder() {
  // The checks run in order: network, area, date, then password. The first one that fails shows
  // its toast and stops.
  if (!panduan1()) {
    toast(QStringLiteral("请连接网络"));
    return;
  }
  if (!area().isChosen()) {
    toast(QStringLiteral("请选择办理区域"));
    return;
  }
  if (!dates().isChosen()) {
    toast(QStringLiteral("请选择预约日期"));
    return;
  }
  // When the sheet reports no password ready, no panel is shown.
  if (!sheet->passwordSetOrAsk()) return;

  // A panel from an earlier tap, hidden by cancel, is removed, so at most one exists.
  if (bottom) bottom->removeFromSuperview();
  const double vw = view()->width();
  const double vh = view()->height();
  // The dim view starts 64 above the view to cover the bar as well.
  auto* dim = new View(QRectF(0, -64, vw, vh + 64), view());
  dim->setBackgroundColor(rgb(0, 0, 0, 0.3));
  dim->setUserInteractionEnabled(true);
  dim->raise();
  dim->show();
  bottom = dim;
  // The panel's own coordinates start 64 points above the view.
  auto* box = new View(QRectF(15, (vh - 200) / 2 + 64, vw - 30, 200), dim);
  box->setBackgroundColor(Qt::white);
  box->setCornerRadius(10);
  const double bw = box->width();
  auto* intro = new Label(QRectF(10, 10, bw - 10, 60), box);
  intro->setNumberOfLines(0);
  intro->setWrapByCharacter(true);
  intro->setFont(fonts::system(14));
  intro->setText(m_introduction);
  introduceLabel = intro;
  auto* a = new Label(QRectF(10, 70, vw - 50, 30), box);
  a->setFont(fonts::system(14));
  a->setText(QStringLiteral("办理区域：%1-%2").arg(area().cityName(), area().districtName()));
  areaSummary = a;
  auto* t = new Label(QRectF(10, 100, vw - 50, 30), box);
  t->setFont(fonts::system(14));
  t->setText(QStringLiteral("办理时间：%1").arg(dates().chosenText()));
  timeSummary = t;
  // There are two buttons with 15-point margins and a 15-point gap, so 15+b+15+b+15 = bw. With bw
  // = 290 each button is 122.5 wide.
  const double bwidth = (bw - 45) / 2;
  auto* cancel = CancelButton::make(QRectF(15, 140, bwidth, 40), box);
  cancel->setOnTap([this](Button*) { cancelBtnHander(); });
  auto* ok = new Button(QRectF(bwidth + 30, 140, bwidth, 40), box);
  ok->setTitle(QStringLiteral("确定"));
  ok->setBackgroundColor(themeRed());
  ok->setTitleColor(Qt::white);
  ok->setOnTap([this](Button*) { promptBtnHandler(); });
}

void QZZaqorderViewController::cancelBtnHander() {
  if (bottom) bottom->hide();
}

void QZZaqorderViewController::promptBtnHandler() {
  if (bottom) bottom->hide();
  // The panel is hidden, not removed, before the sheet opens; sureOrder removes it on the next
  // tap.
  sheet->open();
}

// ---------------------------------------------------------------- order

void QZZaqorderViewController::request_POSOrder(MyRequest* r, const QString& passwordMd5) {
  // Only the cash loan sends an amount and a tenor.
  if (m_mode == Mode::CashLoan) {
    r->addPostValue_forKey(ZaqMoney, QStringLiteral("amount"));
    r->addPostValue_forKey(ZaqQi, QStringLiteral("tenor"));
  }
  r->addPostValue_forKey(buzType(), QStringLiteral("buz_type"));
  r->addPostValue_forKey(area().cityId(), QStringLiteral("city_code"));
  r->addPostValue_forKey(area().districtId(), QStringLiteral("area_code"));
  // The day and area sent are kept for listsTheOrder. The area is city and district joined with no
  // separator, unlike the dash in the summary.
  m_orderTime = dates().plainDateText();
  m_orderArea = area().cityName() + area().districtName();
  r->addPostValue_forKey(m_orderTime, QStringLiteral("order_time"));
  r->addPostValue_forKey(passwordMd5, QStringLiteral("buypassword"));
}

void QZZaqorderViewController::request_MeApply(MyRequest* r) {
  // No waiting overlay: the sheet's ring turns under the network-error panel.
  r->addPostValue_forKey(applications::filter(0).code, QStringLiteral("status"));  // all applications
  r->addPostValue_forKey(QStringLiteral("1"), QStringLiteral("page"));
}

namespace {
// A day written as year-month-day numbers, with or without leading zeros.
QDate dayOf(const QString& text) {
  // Exactly three hyphen-separated integer parts give a day. Any other shape, a part that is not
  // an integer (such as a day followed by a time), or numbers QDate rejects give an invalid date.
  const QStringList parts = text.trimmed().split(QLatin1Char('-'));
  if (parts.size() != 3) return QDate();
  bool y = false, m = false, d = false;
  const QDate day(parts[0].toInt(&y), parts[1].toInt(&m), parts[2].toInt(&d));
  return y && m && d ? day : QDate();
}
}  // namespace

bool QZZaqorderViewController::listsTheOrder(const Envelope& env) const {
  // The booking of this product, day and area; another one elsewhere is not this order's.
  const QDate ordered = dayOf(m_orderTime);
  // An unreadable stored day matches nothing.
  if (!ordered.isValid()) return false;
  // A match needs status A1, this screen's business type, the same day and the trimmed area name
  // equal to the stored city and district.
  for (const JsonValue& a : env.body["items"].elements())
    if (a["status"].toText() == QLatin1String("A1") && a["buz_type"].toText() == buzType() &&
        dayOf(a["order_time"].toText()) == ordered && a["area_name"].toText().trimmed() == m_orderArea)
      return true;
  return false;
}

void QZZaqorderViewController::succeeded() {
  // Without a navigation controller nothing is pushed.
  if (auto* nav = navigationController()) nav->pushViewController(new QZMyapplyViewController, true);
}

// The base class handles the alert first, then the sheet gets the same button.
void QZZaqorderViewController::alertLeftBtnPressed() {
  BaseViewController::alertLeftBtnPressed();
  if (sheet) sheet->alertLeftBtnPressed();
}

void QZZaqorderViewController::alertRightBtnPressed() {
  BaseViewController::alertRightBtnPressed();
  if (sheet) sheet->alertRightBtnPressed();
}
