/*
 * Shows the user's bills in two tabs: this month's instalments, which can be ticked and totalled,
 * and every contract still owed. viewDidLoad builds the bar, the tabs, two stacked views over one
 * area, and the month view's bottom bar, then starts both requests and subscribes to the two
 * notifications. MeMonthBill fills Qzdic, dataArr, overdueArr and isPandun and clears the ticks,
 * while MeContractBill fills allretureArr. Ticked rows are kept in recordArr as indexes into
 * dataArr, and showTotals writes their sum into totolabel. plank reads totolabel back to check
 * that something is chosen before it collects plan ids and opens the online repayment.
 */
#include "bills/statements/QZMybillViewController.h"

#include "bills/BillsViews.h"
#include "bills/repayment/QZOnlinebackViewController.h"
#include "bills/statements/BillPieces.h"
#include "bills/statements/QZAllretrundetailsViewController.h"
#include "bills/statements/QZOverfuseViewController.h"
#include "core/NoneRecord.h"
#include "core/Notifications.h"
#include "core/QZWebViewController.h"
#include "core/SSWaitView.h"
#include "platform/foundation/Money.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/views/FrameAnimation.h"
#include "platform/views/TableView.h"

using namespace lumo;

namespace {
// Reuse identifiers: each must match between registerCell and dequeueReusableCell, or a cell built
// for one layout is handed out for the other.
const QString kOverdueCell = QStringLiteral("overdue");
const QString kMonthCell = QStringLiteral("MytradeCell");
const QString kContractCell = QStringLiteral("alltradeCell");
constexpr double kTabs = 40;
// Height of the month view's bottom bar, taken off the month table's height so the last rows are
// not hidden under the bar.
constexpr double kBottom = 50;
constexpr int kStripMs = 200;  // the red strip's slide under the chosen tab

// Section headers scroll away with the rows: the top inset follows the offset up to 30.
void followHeaders(TableView* t) {
  // Pulling down (negative offset) leaves the inset alone, while scrolling up moves the top inset
  // with the offset, capped at 30. For example, an offset of 12 gives an inset of -12, and an
  // offset of 50 gives -30.
  t->setOnDidScroll([t] {
    const double y = t->contentOffset().y();
    if (y < 0) return;
    QMarginsF inset = t->contentInset();
    inset.setTop(-qMin(y, 30.0));
    t->setContentInset(inset);
  });
}

// The header view has no parent; the table takes the returned widget for the section.
View* plainHeader(double height, const QColor& colour) {
  auto* v = new View(QRectF(0, 0, 0, height), nullptr);
  v->setBackgroundColor(colour);
  return v;
}
}  // namespace

QZMybillViewController::QZMybillViewController(QObject* parent) : BaseViewController(parent) {}

QZMybillViewController::~QZMybillViewController() { NotificationCenter::defaultCenter().removeObserver(this); }

// Rows with status A1, A3 or A4 count as closed: their tick is hidden and disabled, their status
// text is grey, and isall skips them.
bool QZMybillViewController::isClosed(const QString& s) {
  return s == QLatin1String("A1") || s == QLatin1String("A3") || s == QLatin1String("A4");
}

void QZMybillViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->setBackgroundColor(rgb(237, 236, 233));
  const double w = screen::width(), h = screen::height();
  // 1. The bar, built here.
  titilelabel(QStringLiteral("我的账单"));
  auto* back = new Button(QRectF(5, 25, 34, 34), navigationView);
  back->setImageInsets(QMargins(5, 5, 5, 5));
  back->setImage(images::named(QStringLiteral("Back---Icon")), Button::Normal);
  back->setOnTap([this](Button* b) { leftBtnPressed(b); });
  leftButton = back;
  auto* notes = new Button(QRectF(w - 70, 25, 60, 34), navigationView);
  notes->setTitle(QStringLiteral("还款说明"));
  notes->setTitleColor(Qt::white);
  notes->setTitleFont(fonts::named(QStringLiteral("Arial"), 15));
  notes->setContentAlignment(Qt::AlignRight | Qt::AlignVCenter);
  notes->setBackgroundColor(Qt::transparent);
  notes->setOnTap([this](Button* b) { rightBtnPressed(b); });
  rightButton = notes;

  // The tabs.
  auto* tabs = new View(QRectF(0, 64, w, kTabs), view());
  tabs->setBackgroundColor(Qt::white);
  // Each tab takes half the width and is 2 points shorter than the strip, which leaves room for
  // the red strip drawn at kTabs - 2. The action is captured by value because the lambda outlives
  // this call.
  auto tab = [&](const QString& title, double x, std::function<void()> action) {
    auto* b = new Button(QRectF(x, 0, w / 2, kTabs - 2), tabs);
    b->setTitle(title);
    b->setTitleFont(fonts::system(15));
    b->setOnTap([action](Button*) { action(); });
    return b;
  };
  waitbtn = tab(QStringLiteral("本月待还"), 0, [this] { waitreturn(); });
  allretrenBtn = tab(QStringLiteral("全部待还"), w / 2, [this] { allreturn(); });
  waitbtn->setTitleColor(themeRed());
  allretrenBtn->setTitleColor(Qt::black);
  // The strip starts under the left tab because the month tab is the one shown first.
  redstrip = new View(QRectF(0, kTabs - 2, w / 2, 2), tabs);
  redstrip->setBackgroundColor(themeRed());

  // The contracts view lies under the month view.
  const QRectF area(0, 64 + kTabs, w, h - 64 - kTabs);
  // The contracts view is added before the month view, so the month view covers it; allreturn only
  // has to hide the month view to reveal the contracts.
  allretureView = new View(area, view());
  auto* all = new TableView(QRectF(0, 0, w, area.height()), allretureView);
  all->setBackgroundColor(rgb(237, 236, 233));
  all->setTableFooterView(new View);
  all->setRowHeight(84);
  all->setSectionHeaderHeight(20);
  all->setViewForHeader([](int) { return plainHeader(20, rgb(237, 236, 233)); });
  all->registerCell(kContractCell, [w](TableViewCell* c) {
    bills::taggedLabel(c, QRectF(15, 8, w - 130, 22), 1000, 16, rgb(51, 51, 51));
    bills::taggedLabel(c, QRectF(15, 32, w - 130, 20), 1001, 12, rgb(136, 136, 136));
    bills::taggedLabel(c, QRectF(w - 115, 8, 100, 22), 1002, 13, rgb(102, 102, 102), Qt::AlignRight | Qt::AlignVCenter);
    bills::taggedLabel(c, QRectF(w - 165, 32, 150, 22), 1003, 16, themeRed(), Qt::AlignRight | Qt::AlignVCenter);
    bills::taggedLabel(c, QRectF(15, 56, w - 30, 20), 1004, 12, rgb(136, 136, 136));
  });
  all->setNumberOfRows([this](int) { return int(allretureArr.size()); });
  all->setCellForRow([this](TableView*, IndexPath ip) { return contractCell(ip.row); });
  // The row is bounds-checked because the list can be replaced by a reload while the table still
  // shows old rows. Status A0 is what marks the contract as repaying on the details screen.
  all->setOnDidSelect([this](IndexPath ip) {
    if (ip.row < 0 || size_t(ip.row) >= allretureArr.size()) return;
    const JsonValue& c = allretureArr[size_t(ip.row)];
    auto* details = new QZAllretrundetailsViewController;
    details->dic = c;
    details->contract_id = c["contract_id"].toText();
    details->isrepaying = c["status"].toText() == QLatin1String("A0");
    bills::pushScreen(navigationController(), details);
  });
  followHeaders(all);
  AlltableView = all;

  monthreturnView = new View(area, view());
  monthreturnView->setBackgroundColor(rgb(237, 236, 233));
  auto* month = new TableView(QRectF(0, 0, w, area.height() - kBottom), monthreturnView);
  month->setBackgroundColor(rgb(237, 236, 233));
  month->setTableFooterView(new View);
  month->registerCell(kOverdueCell, [w](TableViewCell* c) {
    c->setAccessory(TableViewCell::Accessory::DisclosureIndicator);
    bills::taggedLabel(c, QRectF(15, 0, 100, 44), 1001, 15, themeRed());
    bills::taggedLabel(c, QRectF(w - 215, 0, 180, 44), 1000, 15, rgb(51, 51, 51), Qt::AlignRight | Qt::AlignVCenter);
  });
  month->registerCell(kMonthCell, [w](TableViewCell* c) {
    c->setSelectionStyle(TableViewCell::SelectionStyle::None);
    auto* tick = new Button(QRectF(5, 23, 30, 30), c);
    tick->setTag(3000);
    tick->setImage(images::named(QStringLiteral("zd_qx-")), Button::Normal);
    tick->setImage(images::named(QStringLiteral("zd_qx-pre")), Button::Selected);
    bills::taggedLabel(c, QRectF(40, 8, w - 150, 22), 1000, 15, rgb(51, 51, 51));
    bills::taggedLabel(c, QRectF(40, 30, w - 150, 18), 1001, 12, themeRed());
    bills::taggedLabel(c, QRectF(w - 95, 8, 80, 22), 1002, 13, rgb(102, 102, 102), Qt::AlignRight | Qt::AlignVCenter);
    bills::taggedLabel(c, QRectF(40, 48, w - 150, 22), 1003, 14, rgb(51, 51, 51));
    bills::taggedLabel(c, QRectF(w - 115, 48, 100, 22), 1004, 13, rgb(51, 51, 51), Qt::AlignRight | Qt::AlignVCenter);
  });
  // While there are overdue instalments, section 0 is one summary row and section 1 holds dataArr;
  // otherwise dataArr is section 0.
  month->setNumberOfSections([this] { return isOverdue ? 2 : 1; });
  month->setNumberOfRows([this](int s) { return isOverdue && s == 0 ? 1 : int(dataArr.size()); });
  month->setHeightForRow([this](IndexPath ip) { return isOverdue && ip.section == 0 ? 44.0 : 76.0; });
  month->setHeightForHeader([](int) { return 30.0; });
  // Only the instalment section gets a caption, and it shows the first instalment's payment_date;
  // the overdue section's header stays blank.
  month->setViewForHeader([this](int s) -> QWidget* {
    View* v = plainHeader(30, rgb(237, 236, 233));
    if (!(isOverdue && s == 0) && !dataArr.empty()) {
      auto* l = new Label(QRectF(10, 0, 200, 20), v);
      l->setFont(fonts::named(QStringLiteral("Arial"), 12));
      l->setText(dataArr.front()["payment_date"].toText());
    }
    return v;
  });
  month->setCellForRow([this](TableView*, IndexPath ip) { return monthCell(ip.section, ip.row); });
  // Only the overdue summary row opens a screen; instalment rows react through their tick button
  // instead.
  month->setOnDidSelect([this](IndexPath ip) {
    if (!(isOverdue && ip.section == 0)) return;
    auto* overdue = new QZOverfuseViewController;
    overdue->dataArr = overdueArr;
    bills::pushScreen(navigationController(), overdue);
  });
  followHeaders(month);
  tableView = month;

  // The bottom bar: select-all, count, total, repay.
  auto* bar = new View(QRectF(0, area.height() - kBottom, w, kBottom), monthreturnView);
  bar->setBackgroundColor(Qt::white);
  allbtn = new Button(QRectF(5, 10, 30, 30), bar);
  allbtn->setImage(images::named(QStringLiteral("zd_qx-")), Button::Normal);
  allbtn->setImage(images::named(QStringLiteral("zd_qx-pre")), Button::Selected);
  allbtn->setOnTap([this](Button* b) { isall(b); });
  selectlabel = bills::taggedLabel(bar, QRectF(38, 5, 90, 20), 0, 12, rgb(102, 102, 102));
  totolabel = bills::taggedLabel(bar, QRectF(38, 25, 120, 20), 0, 15, themeRed());
  // plank drops the first character of this text before parsing the amount, so the text must keep
  // the kYuan prefix.
  totolabel->setText(bills::kYuan + QStringLiteral("0.00"));
  repayButton = new Button(QRectF(w - 110, 0, 110, kBottom), bar);
  repayButton->setBackgroundColor(themeRed());
  repayButton->setTitle(QStringLiteral("立即还款"));
  repayButton->setTitleColor(Qt::white);
  repayButton->setOnTap([this](Button* b) { plank(b); });

  // 3.
  request_MeMonthBill();
  request_MeContractBill();
  auto& nc = NotificationCenter::defaultCenter();
  nc.addObserver(this, QString::fromLatin1(kRepaymentPaidNotification), [this](const Notification&) { makesucess(); });
  nc.addObserver(this, QString::fromLatin1(kWithholdingBookedNotification),
                 [this](const Notification&) { makesucess1(); });
}

TableViewCell* QZMybillViewController::monthCell(int section, int row) {
  if (isOverdue && section == 0) {
    TableViewCell* c = tableView->dequeueReusableCell(kOverdueCell);
    // The summary row shows the overdue tenor count and the bill's total_fee, or leaves the amount
    // blank when total_fee is absent.
    c->label(1001)->setText(QStringLiteral("共%1笔").arg(Qzdic["overdue_tenors"].toText()));
    const JsonValue& fee = Qzdic["total_fee"];
    c->label(1000)->setText(fee.isPresent() ? QStringLiteral("应还金额") + bills::kYuan + bills::moneyText(fee)
                                            : QString());
    return c;
  }
  TableViewCell* c = tableView->dequeueReusableCell(kMonthCell);
  // In the instalment section the row indexes dataArr directly, whichever section number it has.
  const JsonValue& d = dataArr[size_t(row)];
  const QString status = d["status"].toText();
  c->label(1000)->setText(
      QStringLiteral("%1-第%2期(共%3期)").arg(d["buz_name"].toText(), d["plan_tenor"].toText(), d["tenor"].toText()));
  c->label(1001)->hide();
  c->label(1002)->setText(d["repay_day"].toText() + QStringLiteral("日"));
  c->label(1003)->setText(d["current_payment"].isPresent()
                              ? QStringLiteral("应还金额") + bills::kYuan + bills::moneyText(d["current_payment"])
                              : QString());
  Label* st = c->label(1004);
  st->setText(bills::statusText(status));
  st->setTextColor(isClosed(status) ? rgb(187, 187, 187) : rgb(51, 51, 51));
  Button* tick = c->button(3000);
  tick->setHidden(isClosed(status));
  tick->setEnabled(!isClosed(status));
  // A tick shows as selected either because select-all is on and the status is not A1 or A3, or
  // because the row is in recordArr.
  tick->setSelected((isAll && status != QLatin1String("A1") && status != QLatin1String("A3")) ||
                    recordArr.contains(row));
  // The tap handler is set again on every call because cells are reused between rows.
  tick->setOnTap([this](Button* b) { btnclic(b); });
  return c;
}

TableViewCell* QZMybillViewController::contractCell(int row) {
  TableViewCell* c = AlltableView->dequeueReusableCell(kContractCell);
  const JsonValue& d = allretureArr[size_t(row)];
  c->label(1000)->setText(d["buz_name"].toText());
  c->label(1001)->setText(QStringLiteral("办理日期：") + d["deal_time"].toText());
  c->label(1002)->setText(d["repay_day"].toText() + QStringLiteral("日"));
  c->label(1003)->setText(d["month_pay"].isPresent() ? bills::kYuan + bills::moneyText(d["month_pay"]) : QString());
  // Progress shows only when both numbers are there; for example, current_tenor 3 and tenor 12
  // gives "还款进度：3/12".
  const bool progress = !d["current_tenor"].isNull() && !d["tenor"].isNull();
  c->label(1004)->setText(
      progress ? QStringLiteral("还款进度：%1/%2").arg(d["current_tenor"].toInteger()).arg(d["tenor"].toInteger())
               : QString());
  return c;
}

// Any panel already in the slot is removed first, so repeated empty answers do not pile panels on
// the host. The slot then points at the new one.
void QZMybillViewController::showEmpty(QPointer<NoneRecord>& slot, QWidget* host, const QString& caption) {
  if (slot) slot->removeFromSuperview();
  auto* panel = new NoneRecord;
  panel->image = QStringLiteral("xx_zwnr");
  panel->tishi = caption;
  panel->initViewWith_tishi_With_With(QStringLiteral("xx_zwnr"), caption, host,
                                      QRectF(0, 0, host->width(), host->height()));
  slot = panel;
}

// With no navigation controller the page is never shown, so it is deleted instead.
void QZMybillViewController::rightBtnPressed(Button*) {
  auto* page = new QZWebViewController;
  page->taitle = QStringLiteral("还款说明");
  page->UUrl = QStringLiteral("ZP_BILL_HTML_HKSM");
  if (auto* nav = navigationController())
    nav->pushViewController(page, true);
  else
    page->deleteLater();
}

// ---------------------------------------------------------------- month

void QZMybillViewController::request_MeMonthBill() {
  SSWaitView::addWaitViewTo(view());
  auto* r = newRequest(QStringLiteral("MeMonthBill"), &QZMybillViewController::request_MeMonthBill_Completed,
                       &QZMybillViewController::request_MeMonthBill_Error);
  r->startAsynchronous();
}

// The wait view and any error view are removed before the answer is read. On a failed answer the
// empty panel covers the old rows, but dataArr and Qzdic keep their previous contents.
void QZMybillViewController::request_MeMonthBill_Completed(MyRequest* request) {
  SSWaitView::removeWaitViewFrom(view());
  removeErrView(view());
  auto env = Envelope::read(request);
  if (!env) return;
  if (!env->ok()) return showEmpty(monthEmpty, monthreturnView, QStringLiteral("暂无本月账单"));
  if (monthEmpty) monthEmpty->removeFromSuperview();
  const JsonValue& bill = env->body["bill"];
  Qzdic = bill;
  // The ticks belonged to the list being replaced.
  recordArr.clear();
  isAll = false;
  if (allbtn) {
    allbtn->setSelected(false);
    allbtn->setUserInteractionEnabled(true);
  }
  if (bill["total_fee"].isPresent()) totolabel->setText(bills::kYuan + bills::moneyText(bill["total_fee"]));
  // overdue_tenors_repay is added to the "已选" count in showTotals along with the ticked rows.
  overdueCount = bill["overdue_tenors_repay"].isPresent() ? bill["overdue_tenors_repay"].toInteger() : 0;
  dataArr = bill["bills"].elements();
  // isOverdue comes from overdue_tenors while overdueArr comes from overdue_bills, so the summary
  // section depends only on the count.
  isOverdue = bill["overdue_tenors"].toInteger() != 0;
  overdueArr = bill["overdue_bills"].elements();
  if (!overdueArr.empty()) selectlabel->setText(QStringLiteral("(已选%1笔)").arg(overdueCount));
  // When only overdue instalments are due, select-all is shown ticked and locked.
  if (overdueCount != 0 && dataArr.empty()) {
    allbtn->setUserInteractionEnabled(false);
    allbtn->setSelected(true);
  }
  // isPandun holds the indexes of rows with status A0 or A2. plank refuses to pay when it is empty
  // and overdueCount is zero, and select-all is locked when rows exist but none of them qualify.
  isPandun.clear();
  for (size_t i = 0; i < dataArr.size(); ++i) {
    const QString s = dataArr[i]["status"].toText();
    if (s == QLatin1String("A0") || s == QLatin1String("A2")) isPandun << int(i);
  }
  if (!dataArr.empty() && isPandun.isEmpty()) allbtn->setUserInteractionEnabled(false);
  if (overdueArr.empty() && dataArr.empty())
    showEmpty(monthEmpty, monthreturnView, QStringLiteral("暂无本月账单"));
  else
    tableView->reloadData();
  // One banner, there only while the month is paid off: a later month with
  // instalments due must not sit under an old one.
  const bool paidOff = bill["is_payoff"].toText() == QLatin1String("1");
  // The banner is created once and then only shown or hidden. raise puts it back above the table
  // and bar, which sit under it in the same view.
  if (paidOff && !paidLabel) {
    auto* paid = new Label(QRectF(0, monthreturnView->height() - 55, screen::width(), 55), monthreturnView);
    paid->setText(QStringLiteral("本月账单已还清"));
    paid->setBackgroundColor(rgb(204, 204, 204));
    paid->setTextColor(Qt::white);
    paid->setAlignment(Qt::AlignCenter);
    paidLabel = paid;
  }
  if (paidLabel) {
    paidLabel->setHidden(!paidOff);
    if (paidOff) paidLabel->raise();
  }
}

void QZMybillViewController::request_MeMonthBill_Error(MyRequest*) {
  SSWaitView::removeWaitViewFrom(view());
  // The retry reloads both lists through shuaxin, even though only the month request failed.
  showRequestErrIn_retry(view(), [this] { shuaxin(); });
}

void QZMybillViewController::shuaxin() {
  request_MeContractBill();
  request_MeMonthBill();
}

// ---------------------------------------------------------------- contracts

void QZMybillViewController::request_MeContractBill() {
  SSWaitView::addWaitViewTo(view());
  auto* r = newRequest(QStringLiteral("MeContractBill"), &QZMybillViewController::request_MeContractBill_Completed,
                       &QZMybillViewController::request_MeContractBill_Error);
  r->startAsynchronous();
}

void QZMybillViewController::request_MeContractBill_Completed(MyRequest* request) {
  SSWaitView::removeWaitViewFrom(view());
  auto env = Envelope::read(request);
  if (!env) return;
  // A failed or empty contracts answer shows the panel and keeps the old allretureArr under it.
  if (!env->ok() || env->body["bills"].size() == 0)
    return showEmpty(contractsEmpty, allretureView, QStringLiteral("暂无待还账单"));
  if (contractsEmpty) contractsEmpty->removeFromSuperview();
  allretureArr = env->body["bills"].elements();
  AlltableView->reloadData();
}

// Unlike the month request, a contracts failure only clears the wait view and offers no retry.
void QZMybillViewController::request_MeContractBill_Error(MyRequest*) { SSWaitView::removeWaitViewFrom(view()); }

// ---------------------------------------------------------------- ticks and totals

void QZMybillViewController::showTotals(const QList<int>& rows) {
  // The count is the ticked rows plus overdueCount. The sum is the current_payment of the given
  // rows plus the bill's total_fee, with missing or unreadable amounts counted as zero; for
  // example, rows of 100.00 and 50.50 with a total_fee of 20.00 give 170.50. Without a bill, only
  // the count changes.
  selectlabel->setText(QStringLiteral("(已选%1笔)").arg(qint64(recordArr.size()) + overdueCount));
  if (!Qzdic.isPresent()) return;
  Money sum;
  for (int r : rows) sum += Money::fromJson(dataArr[size_t(r)]["current_payment"]).value_or(Money());
  sum += Money::fromJson(Qzdic["total_fee"]).value_or(Money());
  totolabel->setText(bills::kYuan + sum.toString());
}

void QZMybillViewController::btnclic(Button* sender) {
  // The row comes from the cell that owns the button; taps from outside a cell, or for rows beyond
  // the current list, are ignored.
  auto* cell = sender ? qobject_cast<TableViewCell*>(sender->parentWidget()) : nullptr;
  if (!cell) return;
  const int row = cell->indexPath().row;
  if (row < 0 || size_t(row) >= dataArr.size()) return;
  sender->setSelected(!sender->isSelected());
  if (sender->isSelected()) {
    // The contains check keeps each row in recordArr only once.
    if (!recordArr.contains(row)) recordArr << row;
  } else {
    recordArr.removeAll(row);
  }
  // Select-all lights up only when every row of dataArr is ticked, so with a closed row in the
  // list a tick never lights it.
  allbtn->setSelected(recordArr.size() == qsizetype(dataArr.size()));
  showTotals(recordArr);
}

void QZMybillViewController::isall(Button*) {
  // Turning select-all on adds every open row that is not already ticked; turning it off clears
  // all ticks and the shown total, which then holds total_fee alone. The reload redraws every
  // tick.
  allbtn->setSelected(!allbtn->isSelected());
  if (allbtn->isSelected()) {
    isAll = true;
    for (size_t i = 0; i < dataArr.size(); ++i)
      if (!isClosed(dataArr[i]["status"].toText()) && !recordArr.contains(int(i))) recordArr << int(i);
    showTotals(recordArr);
  } else {
    isAll = false;
    recordArr.clear();
    showTotals({});
  }
  tableView->reloadData();
}

void QZMybillViewController::plank(Button*) {
  // The first check stops a repayment when nothing is payable; the second stops it when the shown
  // total parses to zero.
  if (isPandun.isEmpty() && overdueCount == 0) return toast(QStringLiteral("您暂无待还账单"));
  if (Money::parseOrZero(totolabel->text().mid(1)).isZero()) return toast(QStringLiteral("请选择还款期数"));
  QStringList ids;
  // The plan ids are the overdue bills whose checked flag is true, then each ticked row in tick
  // order, joined with commas, e.g. "11,12".
  for (const JsonValue& o : overdueArr)
    if (o["checked"].toBool()) ids << o["plan_id"].toText();
  for (int r : recordArr) ids << dataArr[size_t(r)]["plan_id"].toText();
  auto* pay = new QZOnlinebackViewController;
  pay->listType = 0;
  pay->planId = ids.join(QLatin1Char(','));
  bills::pushScreen(navigationController(), pay);
}

// ---------------------------------------------------------------- tabs and notifications

void QZMybillViewController::waitreturn(Button*) {
  // Shows the month view and slides the strip back under the left tab over kStripMs milliseconds.
  monthreturnView->show();
  animation::animateFrame(redstrip, QRectF(0, redstrip->frame().y(), redstrip->width(), redstrip->height()), kStripMs);
  waitbtn->setTitleColor(themeRed());
  allretrenBtn->setTitleColor(Qt::black);
}

void QZMybillViewController::allreturn(Button*) {
  // Hides the month view to uncover the contracts view, and slides the strip one tab width to the
  // right.
  monthreturnView->hide();
  animation::animateFrame(
      redstrip, QRectF(redstrip->width(), redstrip->frame().y(), redstrip->width(), redstrip->height()), kStripMs);
  allretrenBtn->setTitleColor(themeRed());
  waitbtn->setTitleColor(Qt::black);
}

void QZMybillViewController::makesucess() {
  // Both lists reload at once, and pressing the notice's button reloads them a second time through
  // alertLeftBtnPressed.
  allbtn->setSelected(false);
  request_MeMonthBill();
  request_MeContractBill();
  bills::showOneButtonNotice(this, QStringLiteral("还款操作成功，等待入账\n预计今晚到账"),
                             [this] { alertLeftBtnPressed(); });
}

void QZMybillViewController::alertLeftBtnPressed() {
  // The alert reference is cleared because the notice has been dismissed.
  myAlertView = nullptr;
  request_MeMonthBill();
  request_MeContractBill();
}

void QZMybillViewController::makesucess1() {
  // A booked withholding only needs both lists reloaded, with no dialog.
  request_MeMonthBill();
  request_MeContractBill();
}
