/*
 * Shows one contract's plan: a header filled from the MePlanBill answer, one row per instalment
 * with its status, and a main button. On a repaying contract the button either opens online
 * settlement directly or shows the settlement choice panel, depending on the answer's direct_to.
 * On any other contract it opens the booked withholding's details. The choice panel is made once
 * in viewDidLoad, kept parentless while hidden and reparented into the view to show; the
 * destructor deletes it only when it has no parent.
 */
#include "bills/statements/QZAllretrundetailsViewController.h"

#include "bills/BillsViews.h"
#include "bills/repayment/QZOnlinebackViewController.h"
#include "bills/repayment/QZRecordbankViewController.h"
#include "bills/statements/BillPieces.h"
#include "core/SSWaitView.h"
#include "platform/views/AlertView.h"
#include "platform/views/TableView.h"

using namespace lumo;

namespace {
const QString kCell = QStringLiteral("detailsCell");
}  // namespace

QZAllretrundetailsViewController::QZAllretrundetailsViewController(QObject* parent) : BaseViewController(parent) {}

// While tishiView has a parent widget, that parent destroys it, so only the parentless case is
// deleted here.
QZAllretrundetailsViewController::~QZAllretrundetailsViewController() {
  // The choice panel is kept while off the screen.
  if (tishiView && !tishiView->parentWidget()) delete tishiView;
}

void QZAllretrundetailsViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->setBackgroundColor(rgb(245, 245, 245));
  titile_AndLeftbtnSelectimage_AndLeftbtnimage(QStringLiteral("详情"), QStringLiteral("Back---Icon"),
                                               QStringLiteral("Back---Icon"));
  const double w = screen::width(), h = screen::height();
  auto* head = new View(QRectF(0, 64, w, 90), view());
  head->setBackgroundColor(Qt::white);
  imageView = new ImageView(QRectF(15, 15, 60, 60), head);
  label1 = bills::taggedLabel(head, QRectF(90, 12, w - 105, 24), 0, 17, themeRed());
  label2 = bills::taggedLabel(head, QRectF(90, 38, w - 105, 20), 0, 13, rgb(102, 102, 102));
  datelabel = bills::taggedLabel(head, QRectF(90, 60, w - 105, 20), 0, 13, rgb(102, 102, 102));

  // The table starts at 164 (the 90-point header at y 64 plus a 10-point gap) and leaves 64 points
  // at the bottom; on a 667-point screen it is 667 - 164 - 64 = 439 tall.
  auto* table = new TableView(QRectF(0, 164, w, h - 164 - 64), view());
  table->setBackgroundColor(rgb(245, 245, 245));
  table->setTableFooterView(new View);
  table->setRowHeight(50);
  // Tags 1000 to 1003 mark the tenor, amount, due date and status labels that the cell callback
  // fills.
  table->registerCell(kCell, [w](TableViewCell* c) {
    c->setSelectionStyle(TableViewCell::SelectionStyle::None);
    bills::taggedLabel(c, QRectF(15, 5, 80, 20), 1000, 14, rgb(51, 51, 51));
    bills::taggedLabel(c, QRectF(95, 5, w - 200, 20), 1001, 14, rgb(51, 51, 51));
    bills::taggedLabel(c, QRectF(15, 26, w - 130, 18), 1002, 12, rgb(136, 136, 136));
    bills::taggedLabel(c, QRectF(w - 115, 0, 100, 50), 1003, 13, rgb(51, 51, 51), Qt::AlignRight | Qt::AlignVCenter);
  });
  table->setNumberOfRows([this](int) { return int(dataArr.size()); });
  table->setCellForRow([this](TableView* t, IndexPath ip) {
    TableViewCell* c = t->dequeueReusableCell(kCell);
    // dataArr is empty until an answer arrives, so no row is asked for before then.
    const JsonValue& d = dataArr[size_t(ip.row)];
    c->label(1000)->setText(QStringLiteral("第%1期").arg(d["plan_tenor"].toText()));
    c->label(1001)->setText(d["current_payment"].isPresent() ? bills::kYuan + bills::moneyText(d["current_payment"])
                                                             : QString());
    c->label(1002)->setText(QStringLiteral("还款日") + d["payment_date"].toText());
    const QString s = d["status"].toText();
    const bool overdue = d["is_overdue"].toText() == QLatin1String("1");
    // An instalment still to be repaid reads "逾期" once overdue.
    const bool toRepay = s == QLatin1String("A0") || s == QLatin1String("A2");
    // Worked case: status A2 with is_overdue "1" reads as overdue in theme red; A0 that is not
    // overdue shows its status text in the default grey.
    const QString text = toRepay && overdue ? QStringLiteral("逾期") : bills::statusText(s);
    QColor colour = rgb(51, 51, 51);
    if (s == QLatin1String("A0")) {
      if (overdue) colour = themeRed();
    } else if (s == QLatin1String("A1")) {
      colour = rgb(52, 168, 83);
    } else if (s == QLatin1String("A2")) {
      colour = overdue ? themeRed() : rgb(61, 125, 230);
    } else if (s == QLatin1String("A4")) {
      colour = rgb(187, 187, 187);
    }
    c->label(1003)->setText(text);
    c->label(1003)->setTextColor(colour);
    return c;
  });
  tableView = table;

  auto* main = new Button(QRectF(0, h - 54, w, 54), view());
  main->setBackgroundColor(themeRed());
  main->setBackgroundImage(imageWithColor(rgb(204, 204, 204)), Button::Disabled);
  // isrepaying is read only here for the title, so the caller sets it before the view loads; btn
  // reads it again on every tap.
  main->setTitle(isrepaying ? QStringLiteral("提前还款") : QStringLiteral("查看预约详情"));
  main->setTitleColor(Qt::white);
  main->setTitleFont(fonts::system(17));
  main->setOnTap([this](Button* b) { btn(b); });
  rebackbtn = main;

  // The settlement choice panel, added when asked for.
  const SettlementChoicePanel choice = SettlementChoicePanel::make(SettlementChoicePanel::Look::PlanDetail);
  choice.close->setOnTap([this](Button* b) { xbtn(b); });
  choice.online->setOnTap([this](Button* b) { firstbtn(b); });
  choice.withholding->setOnTap([this](Button* b) { sencondbtn_(b); });
  sencondbtn = choice.withholding;
  tishiView = choice.panel;

  // This dimmed cover and its confirm button are made hidden, and noSrue removes the cover from
  // the view.
  auto* no = new View(QRectF(0, 0, w, h), view());
  no->setBackgroundColor(rgb(0, 0, 0, 0.3));
  auto* ok = new Button(QRectF(w / 2 - 100, h / 2 - 20, 200, 40), no);
  ok->setBackgroundColor(themeRed());
  ok->setTitle(QStringLiteral("确定"));
  ok->setTitleColor(Qt::white);
  ok->setOnTap([this](Button* b) { noSrue(b); });
  no->hide();  // nothing shows it
  NOview = no;

  // prepay_flag is compared as text: only an exact "0" disables the button and shows prepay_desc;
  // a missing or null flag leaves the button enabled.
  if (dic["prepay_flag"].toText() == QLatin1String("0")) {
    main->setEnabled(false);
    AlertView::show(QStringLiteral("提示"), dic["prepay_desc"].toText(), {QStringLiteral("确定")});
  }
  request_MePlanBill();
}

void QZAllretrundetailsViewController::request_MePlanBill() {
  SSWaitView::addWaitViewTo(view());
  auto* r = newRequest(QStringLiteral("MePlanBill"), &QZAllretrundetailsViewController::request_MePlanBill_Completed,
                       &QZAllretrundetailsViewController::request_MePlanBill_Error);
  r->addPostValue_forKey(contract_id, QStringLiteral("contract_id"));
  r->startAsynchronous();
}

void QZAllretrundetailsViewController::request_MePlanBill_Completed(MyRequest* request) {
  auto env = successfulAnswer(request);
  // A failed answer leaves the previous header and rows as they are.
  if (!env) return;
  const JsonValue& bill = env->body["bill"];
  // Kept as a raw value so btn can tell a missing direct_to, which it treats as 0, from a set one.
  direct_to = bill["direct_to"];
  dataDict = bill;
  const QString type = bill["buz_type"].toText();
  if (type == QLatin1String("A001"))
    imageView->setImageNamed(QStringLiteral("xq_pum"));
  else if (type == QLatin1String("A002"))
    imageView->setImageNamed(QStringLiteral("xq_tiv"));
  // The amount line is written only when both amount and tenor are present; otherwise label1 keeps
  // its previous text.
  if (bill["amount"].isPresent() && bill["tenor"].isPresent())
    label1->setText(bills::kYuan + bills::moneyText(bill["amount"]) +
                    QStringLiteral("     分%1期").arg(bill["tenor"].toInteger()));
  label2->setText(QStringLiteral("月还款日：%1日").arg(bill["repay_day"].toText()));
  datelabel->setText(QStringLiteral("办理日期：") + bill["deal_time"].toText());
  // Without bills, dataArr keeps its previous rows and the reload shows those.
  if (bill["bills"].isPresent()) dataArr = bill["bills"].elements();
  tableView->reloadData();
}

void QZAllretrundetailsViewController::request_MePlanBill_Error(MyRequest*) {
  SSWaitView::removeWaitViewFrom(view());
  showRequestErrIn_retry(view(), [this] { request_MePlanBill(); });
}

// Every loaded instalment is included, in list order, whatever its status; plan ids 11 and 12 give
// "11,12".
QString QZAllretrundetailsViewController::planIds() const {
  QStringList ids;
  for (const JsonValue& p : dataArr) ids << p["plan_id"].toText();
  return ids.join(QLatin1Char(','));
}

void QZAllretrundetailsViewController::btn(Button*) {
  if (!isrepaying) {
    auto* booking = new QZRecordbankViewController;
    booking->isAready = true;
    booking->mdic = dataDict;
    bills::pushScreen(navigationController(), booking);
    return;
  }
  // A missing direct_to counts as 0 and shows the panel, 1 opens settlement at once, and any other
  // value does nothing.
  const qint64 to = direct_to.isPresent() ? direct_to.toInteger() : 0;
  if (to == 0 && tishiView) {
    // Reparenting puts the panel into the view; it is then sized to the screen and raised above
    // the table and the main button.
    tishiView->setParent(view());
    tishiView->setFrame(QRectF(0, 0, screen::width(), screen::height()));
    tishiView->show();
    tishiView->raise();
  } else if (to == 1) {
    openSettlement();
  }
}

void QZAllretrundetailsViewController::openSettlement() {
  auto* pay = new QZOnlinebackViewController;
  pay->contract_id = dataDict["contract_id"].toText();
  pay->dic = dataDict;
  pay->planId = planIds();
  pay->isAllrepay = true;
  // 2 is the same listType QZBillXQViewController passes when direct_to is 1.
  pay->listType = 2;
  bills::pushScreen(navigationController(), pay);
}

void QZAllretrundetailsViewController::openWithholding() {
  auto* booking = new QZRecordbankViewController;
  booking->contract_id = dataDict["contract_id"].toText();
  booking->dic = dataDict;
  booking->planId = planIds();
  bills::pushScreen(navigationController(), booking);
}

// Hiding and unparenting return the panel to the parentless state that the next show and the
// destructor expect.
void QZAllretrundetailsViewController::xbtn(Button*) {
  if (tishiView) {
    tishiView->hide();
    tishiView->setParent(nullptr);
  }
}

void QZAllretrundetailsViewController::firstbtn(Button*) {
  // The panel is closed before the push so it is not left over the view on return.
  xbtn();
  openSettlement();
}

void QZAllretrundetailsViewController::sencondbtn_(Button*) {
  xbtn();
  openWithholding();
}

void QZAllretrundetailsViewController::noSrue(Button*) {
  if (NOview) NOview->removeFromSuperview();
}
