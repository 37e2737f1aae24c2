/*
 * Lists the customer's contracts in repayment, one row per contract. viewDidLoad builds the "还款说明"
 * nav button, the count line and the table, subscribes to the settlement-paid notification and
 * sends the first `MeContractBillV1` request. Each good answer replaces `dataArr`, rewrites the
 * count and reloads the table, while `emptyPanel` is put up or taken down to match. A tap pushes
 * the bill details with that row and its `contract_id`. The notification and the error panel's
 * retry both call the same request again.
 */
#include "bills/statements/QZNewMybillViewController.h"

#include "bills/BillsViews.h"
#include "bills/statements/QZBillXQViewController.h"
#include "core/NoneRecord.h"
#include "core/Notifications.h"
#include "core/QZWebViewController.h"
#include "core/SSWaitView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/views/TableView.h"

using namespace lumo;

namespace {
const QString kCell = QStringLiteral("newBillCell");
// The table starts below it: 64 for the navigation bar plus 40 makes 104.
constexpr double kHeader = 40;  // the count line above the table
}  // namespace

QZNewMybillViewController::QZNewMybillViewController(QObject* parent) : BaseViewController(parent) {}

// The notification block captures `this`, so the observer must go before the object does.
QZNewMybillViewController::~QZNewMybillViewController() { NotificationCenter::defaultCenter().removeObserver(this); }

void QZNewMybillViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->setBackgroundColor(rgb(245, 245, 245));
  titile_AndLeftbtnSelectimage_AndLeftbtnimage(QStringLiteral("我的账单"), QStringLiteral("Back---Icon"),
                                               QStringLiteral("Back---Icon"));
  const double w = screen::width();
  // The button sits 10 points from the right edge: on a 375-wide screen it spans x 305 to 365.
  auto* explain = new Button(QRectF(w - 70, 25, 60, 34), navigationView);
  explain->setTitle(QStringLiteral("还款说明"));
  explain->setTitleColor(Qt::white);
  explain->setTitleFont(fonts::named(QStringLiteral("Arial"), 15));
  explain->setContentAlignment(Qt::AlignRight | Qt::AlignVCenter);
  explain->setBackgroundColor(Qt::transparent);
  explain->setOnTap([this](Button* b) { rightBtnPressed(b); });
  explainButton = explain;
  // Both members point at the same button.
  rightButton = explain;

  auto* count = new Label(QRectF(15, 64, w - 30, kHeader), view());
  count->setFont(fonts::system(14));
  count->setTextColor(rgb(102, 102, 102));
  numLabel = count;

  // The table fills the rest of the screen below the count line: on a screen 667 high that is 667
  // - 104 = 563.
  auto* table = new TableView(QRectF(0, 64 + kHeader, w, screen::height() - 64 - kHeader), view());
  table->setBackgroundColor(rgb(245, 245, 245));
  table->setRowHeight(100);
  table->setTableFooterView(new View);
  // The labels are built once per cell and found again by their tags 1000–1006 in cellForRow.
  table->registerCell(kCell, [w](TableViewCell* c) {
    c->setSelectionStyle(TableViewCell::SelectionStyle::None);
    auto label = [c](QRectF f, int tag, double pt, QColor colour, Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter) {
      return bills::taggedLabel(c, f, tag, pt, colour, a);
    };
    // The product name and the overdue line each take a line of their own
    // across the row: a long name and seven-digit figures show whole.
    label(QRectF(15, 4, w - 30, 22), 1000, 16, rgb(51, 51, 51))->setMinimumFontSize(12);
    label(QRectF(15, 26, w - 30, 16), 1001, 12, themeRed());
    label(QRectF(15, 43, 110, 18), 1002, 13, rgb(102, 102, 102));
    label(QRectF(w - 165, 43, 150, 18), 1003, 13, rgb(102, 102, 102), Qt::AlignRight | Qt::AlignVCenter);
    label(QRectF(15, 61, w - 140, 22), 1004, 16, themeRed())->setMinimumFontSize(11);
    label(QRectF(w - 115, 63, 100, 18), 1005, 12, rgb(153, 153, 153), Qt::AlignRight | Qt::AlignVCenter);
    label(QRectF(15, 83, w - 30, 14), 1006, 11, rgb(153, 153, 153));
    // A 2-point band in the background colour at the foot of the 100-point row parts one contract
    // from the next.
    auto* gap = new View(QRectF(0, 98, w, 2), c);
    gap->setBackgroundColor(rgb(245, 245, 245));
  });
  // The row count is read from `dataArr` on every reload, so it always matches the last good
  // answer.
  table->setNumberOfRows([this](int) { return int(dataArr.size()); });
  table->setCellForRow([this](TableView*, IndexPath ip) { return cellForRow(ip.row); });
  table->setOnDidSelect([this](IndexPath ip) {
    // A row outside `dataArr` opens nothing.
    if (ip.row < 0 || ip.row >= int(dataArr.size())) return;
    const JsonValue& row = dataArr.at(ip.row);
    auto* details = new QZBillXQViewController;
    details->dic = row;
    details->contract_id = row["contract_id"].toText();
    bills::pushScreen(navigationController(), details);
  });
  tableView = table;

  NotificationCenter::defaultCenter().addObserver(this, QString::fromLatin1(kSettlementPaidNotification),
                                                  [this](const Notification&) { makesucess(); });
  request_MeContractBillV1();
}

TableViewCell* QZNewMybillViewController::cellForRow(int row) {
  // Cells are reused, so every label is set on each call, blank ones included; otherwise an
  // earlier row's text would show.
  TableViewCell* c = tableView->dequeueReusableCell(kCell);
  const JsonValue& d = dataArr.at(row);
  c->label(1000)->setText(d["buz_name"].toText());
  Label* overdue = c->label(1001);
  const bool isOverdue = d["is_overdue"].toText() == QLatin1String("1");
  // An overdue contract without a fee gets no figures; a contract that is not overdue no line.
  const bool shown = isOverdue && d["overdue_fee"].isPresent();
  overdue->setText(
      shown
          ? QStringLiteral("逾期%1天，逾期金额%2元").arg(d["overdue_day"].toText(), bills::moneyText(d["overdue_fee"]))
          : QString());
  // The line is hidden as well as cleared, so a reused cell never keeps an earlier row's overdue
  // line.
  overdue->setHidden(!shown);
  c->label(1002)->setText(QStringLiteral("还款进度%1/%2").arg(d["current_tenor"].toText(), d["tenor"].toText()));
  c->label(1003)->setText(d["repay_date"].toText());
  // Without an amount the line stays empty rather than showing "待还" and the currency sign with no
  // figure.
  c->label(1004)->setText(
      d["amount"].isPresent() ? QStringLiteral("待还") + bills::kYuan + bills::moneyText(d["amount"]) : QString());
  c->label(1005)->setText(d["deal_time"].toText());
  c->label(1006)->setText(QStringLiteral("合同编号：%1").arg(d["contract_code"].toText()));
  return c;
}

void QZNewMybillViewController::rightBtnPressed(Button*) {
  auto* nav = navigationController();
  // Without a navigation controller there is nothing to push onto, so the tap does nothing.
  if (!nav) return;
  auto* web = new QZWebViewController;
  web->taitle = QStringLiteral("还款说明");
  // The page is named by this key, not by an address.
  web->UUrl = QStringLiteral("ZP_BILL_HTML_HKSM");
  nav->pushViewController(web, true);
}

void QZNewMybillViewController::makesucess() { request_MeContractBillV1(); }

void QZNewMybillViewController::request_MeContractBillV1() {
  // An earlier error panel is taken away before the new attempt, so a retry leaves no stale panel
  // behind.
  SSWaitView::addWaitViewTo(view());
  removeErrView(view());
  auto* r =
      newRequest(QStringLiteral("MeContractBillV1"), &QZNewMybillViewController::request_MeContractBillV1_Completed,
                 &QZNewMybillViewController::request_MeContractBillV1_Error);
  r->startAsynchronous();
}

void QZNewMybillViewController::request_MeContractBillV1_Completed(MyRequest* request) {
  SSWaitView::removeWaitViewFrom(view());
  auto env = Envelope::read(request);
  // An unreadable answer changes nothing: the rows, count and panels of the last answer stay.
  if (!env) return;
  if (!env->ok()) {
    // A refused answer shows the empty panel over the old rows, without clearing `dataArr`.
    showEmptyPanel();
    return;
  }
  dataArr = env->body["bills"].elements();
  // With no contracts this reads "您有0个还款中的合同", and the empty panel then covers it.
  numLabel->setText(QStringLiteral("您有%1个还款中的合同").arg(dataArr.size()));
  tableView->reloadData();
  if (dataArr.empty()) {
    showEmptyPanel();
  } else if (emptyPanel) {
    // The panel is removed once rows arrive; it is not just hidden.
    emptyPanel->removeFromSuperview();
    emptyPanel = nullptr;
  }
}

void QZNewMybillViewController::request_MeContractBillV1_Error(MyRequest*) {
  SSWaitView::removeWaitViewFrom(view());
  // On a transport failure the old rows stay, and the panel's retry sends the same request again.
  showRequestErrIn_retry(view(), [this] { request_MeContractBillV1(); });
}

void QZNewMybillViewController::showEmptyPanel() {
  // A panel from an earlier answer goes first, so repeated empty answers never stack panels.
  if (emptyPanel) emptyPanel->removeFromSuperview();
  auto* panel = new NoneRecord;
  panel->image = QStringLiteral("xx_zwnr");
  panel->tishi = QStringLiteral("暂无还款账单");
  panel->initViewWith_tishi_With_With(panel->image, panel->tishi, view(),
                                      QRectF(0, 64, screen::width(), screen::height() - 64));
  emptyPanel = panel;
}
