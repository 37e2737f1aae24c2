/*
 * Shows one contract's bill details: a header with product, amount, date and contract code, a
 * table of instalments whose check boxes follow BillSelection, and a bottom bar with the selected
 * total and the repay button. Each path sets listType (0 for the selected instalments, 1 or 2 for
 * online settlement, 3 for a withholding booking) before calling RepaymentInto; on success the
 * matching screen is pushed. The choice panel is built once and reparented in and out of the view.
 * Notifications of a payment, a booking or a pending payment reload MePlanBillV1; a pending
 * payment waits for viewWillAppear when the screen is off display.
 */
#include "bills/statements/QZBillXQViewController.h"

#include "bills/BillsViews.h"
#include "bills/repayment/QZOnlinebackViewController.h"
#include "bills/repayment/QZRecordbankViewController.h"
#include "bills/statements/BillPieces.h"
#include "core/GloablConfig.h"
#include "core/Notifications.h"
#include "core/SSWaitView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/views/TableView.h"

using namespace lumo;

namespace {
const QString kCell = QStringLiteral("billdetailCell");
// The table fills the space between the 96-point header band (the 86-point header view plus a
// 10-point gap) and the 52-point bottom bar.
constexpr double kHeaderTop = 64, kHeaderHeight = 96, kBottom = 52, kRow = 64;

// Present, not null and of integer value `value`.
bool isInt(const JsonValue& v, qint64 value) { return v.isPresent() && v.toInteger() == value; }
}  // namespace

QZBillXQViewController::QZBillXQViewController(QObject* parent) : BaseViewController(parent) {}

QZBillXQViewController::~QZBillXQViewController() {
  // The observers were added with this screen as owner in viewDidLoad; removing them here stops
  // callbacks into a destroyed screen.
  NotificationCenter::defaultCenter().removeObserver(this);
  // Deleted only when parentless; while in the view, its parent destroys it.
  if (tishiView && !tishiView->parentWidget()) delete tishiView;
}

void QZBillXQViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->setBackgroundColor(rgb(245, 245, 245));
  titile_AndLeftbtnSelectimage_AndLeftbtnimage(QStringLiteral("账单详情"), QStringLiteral("Back---Icon"),
                                               QStringLiteral("Back---Icon"));
  const double w = screen::width(), h = screen::height();

  // Header: product and amount, contract date and number, early settlement.
  auto* header = new View(QRectF(0, kHeaderTop, w, kHeaderHeight - 10), view());
  header->setBackgroundColor(Qt::white);
  auto headerLabel = [&](QRectF frame, double pt, QColor colour) {
    auto* l = new Label(frame, header);
    l->setFont(fonts::system(pt));
    l->setTextColor(colour);
    return l;
  };
  // The product and its amount take the width of the screen and two lines: a
  // long name wraps before the amount, which always shows whole.
  label1 = headerLabel(QRectF(15, 4, w - 30, 40), 16, rgb(51, 51, 51));
  label1->setNumberOfLines(2);
  label1->setMinimumFontSize(12);
  // The date and contract lines stop 125 points short of the right edge, which leaves room for the
  // 80-point settle button at w - 95.
  datelabel = headerLabel(QRectF(15, 48, w - 125, 16), 12, rgb(153, 153, 153));
  htlabel = headerLabel(QRectF(15, 66, w - 125, 16), 12, rgb(153, 153, 153));
  auto* t = new Button(QRectF(w - 95, 50, 80, 30), header);
  t->setTitle(QStringLiteral("提前结清"));
  t->setTitleColor(themeRed());
  t->setTitleFont(fonts::system(14));
  t->setBorder(themeRed(), 1);
  t->setCornerRadius(4);
  t->setOnTap([this](Button* b) { tiqian(b); });
  Tbtn = t;

  auto* table =
      new TableView(QRectF(0, kHeaderTop + kHeaderHeight, w, h - kHeaderTop - kHeaderHeight - kBottom), view());
  table->setBackgroundColor(rgb(245, 245, 245));
  table->setRowHeight(kRow);
  table->setTableFooterView(new View);
  table->registerCell(kCell, [w](TableViewCell* c) {
    c->setSelectionStyle(TableViewCell::SelectionStyle::None);
    auto label = [c](QRectF f, int tag, double pt, QColor colour, Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter) {
      return bills::taggedLabel(c, f, tag, pt, colour, a);
    };
    label(QRectF(w - 165, 36, 150, 20), 1000, 12, themeRed(), Qt::AlignRight | Qt::AlignVCenter);
    label(QRectF(48, 10, 30, 22), 1001, 15, rgb(51, 51, 51));
    label(QRectF(80, 10, w - 200, 22), 1002, 16, rgb(51, 51, 51))->setMinimumFontSize(12);
    label(QRectF(48, 36, 95, 20), 1003, 12, rgb(153, 153, 153));
    label(QRectF(w - 115, 10, 100, 22), 1004, 14, rgb(102, 102, 102), Qt::AlignRight | Qt::AlignVCenter);
    // (kRow - 30) / 2 = 17 centres the 30-point box in the 64-point row.
    auto* box = new Button(QRectF(10, (kRow - 30) / 2, 30, 30), c);
    box->setTag(1005);
    box->setImageInsets(QMargins(4, 4, 4, 4));
    box->setImage(images::named(QStringLiteral("zd_qx-")), Button::Normal);
    box->setImage(images::named(QStringLiteral("zd_qx-pre")), Button::Selected);
  });
  table->setNumberOfRows([this](int) { return int(dataArr.size()); });
  table->setCellForRow([this](TableView*, IndexPath ip) { return cellForRow(ip.row); });
  tableView = table;

  // Bottom bar: the select-all indicator, the selected total and the repay button.
  auto* bar = new View(QRectF(0, h - kBottom, w, kBottom), view());
  bar->setBackgroundColor(Qt::white);
  bar->setBorder(rgb(215, 215, 215), 0.5);
  auto* all = new Button(QRectF(10, 11, 30, 30), bar);
  all->setImageInsets(QMargins(4, 4, 4, 4));
  all->setImage(images::named(QStringLiteral("zd_qx-")), Button::Normal);
  all->setImage(images::named(QStringLiteral("zd_qx-pre")), Button::Selected);
  selectBtn = all;  // displays the state only: no action
  auto* allCaption = new Label(QRectF(42, 11, 34, 30), bar);
  allCaption->setText(QStringLiteral("全选"));
  allCaption->setFont(fonts::system(14));
  allCaption->setTextColor(rgb(102, 102, 102));
  // The selected total takes the room up to the repay button and shrinks to
  // fit an eight-digit sum rather than cut it.
  auto* total = new Label(QRectF(80, 11, w - 110 - 8 - 80, 30), bar);
  total->setFont(fonts::system(15));
  total->setMinimumFontSize(10);
  total->setTextColor(themeRed());
  alreadyLabel = total;
  auto* repay = new Button(QRectF(w - 110, 0, 110, kBottom), bar);
  repay->setBackgroundColor(themeRed());
  repay->setTitle(QStringLiteral("立即还款"));
  repay->setTitleColor(Qt::white);
  repay->setTitleFont(fonts::system(16));
  repay->setOnTap([this](Button* b) { sureBack(b); });
  repayBtn = repay;

  // The panel exists before any answer arrives, so tiqian can show it at once.
  buildChoicePanel();
  // Shows the empty selection's total until the first answer replaces it.
  alreadyLabel->setText(QStringLiteral("已选") + bills::kYuan + selection.total().toString());

  request_MePlanBillV1();
  // The settle button stays only when the screen was opened with a present, non-zero prepay_flag;
  // later answers can hide it but never show it again.
  if (!(dic["prepay_flag"].isPresent() && dic["prepay_flag"].toInteger() != 0)) Tbtn->hide();
  auto& nc = NotificationCenter::defaultCenter();
  nc.addObserver(this, QString::fromLatin1(kRepaymentPaidNotification), [this](const Notification&) { makesucess(); });
  nc.addObserver(this, QString::fromLatin1(kWithholdingBookedNotification),
                 [this](const Notification&) { makesucess1(); });
  nc.addObserver(this, QString::fromLatin1(kPaymentPendingNotification),
                 [this](const Notification&) { reloadWhenShown(); });
}

void QZBillXQViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  // Set by reloadWhenShown while off display; the flag is cleared before the request, so each
  // appearance reloads at most once.
  if (!m_reloadOnAppear) return;
  m_reloadOnAppear = false;
  request_MePlanBillV1();
}

void QZBillXQViewController::buildChoicePanel() {
  const SettlementChoicePanel choice = SettlementChoicePanel::make(SettlementChoicePanel::Look::BillDetails);
  choice.online->setOnTap([this](Button* b) { firstbtn(b); });
  firstbtnButton = choice.online;
  choice.withholding->setOnTap([this](Button* b) { sencondbtn_(b); });
  sencondbtn = choice.withholding;
  choice.close->setOnTap([this](Button* b) { x(b); });
  xButton = choice.close;
  tishiView = choice.panel;
}

// ---------------------------------------------------------------- loading

void QZBillXQViewController::request_MePlanBillV1() {
  SSWaitView::addWaitViewTo(view());
  removeErrView(view());
  auto* r = newRequest(QStringLiteral("MePlanBillV1"), &QZBillXQViewController::request_MePlanBillV1_Completed,
                       &QZBillXQViewController::request_MePlanBillV1_Error);
  r->addPostValue_forKey(contract_id, QStringLiteral("contract_id"));
  r->startAsynchronous();
}

void QZBillXQViewController::request_MePlanBillV1_Completed(MyRequest* request) {
  auto env = successfulAnswer(request);
  if (!env) return;
  datadic = env->body["bill"];
  // The select-all indicator is cleared before the new selection is built, then set when a
  // required row exists.
  selectBtn->setSelected(false);

  const JsonValue& able = datadic["repay_able"];
  // Hides the settle button when repay_able is 0, or when it is present and non-zero while
  // repay_flag is 0; a missing repay_able keeps the button.
  if (isInt(able, 0) || (able.isPresent() && able.toInteger() != 0 && isInt(datadic["repay_flag"], 0))) Tbtn->hide();

  if (datadic["amount"].isPresent())
    label1->setText(QStringLiteral("%1    %2%3")
                        .arg(datadic["buz_name"].toText(), bills::kYuan, bills::moneyText(datadic["amount"])));
  datelabel->setText(datadic["deal_time"].toText());
  htlabel->setText(QStringLiteral("合同编号：%1").arg(datadic["contract_code"].toText()));

  // dataArr feeds the table and selection keeps its own copy of the rows; both come from the same
  // bills value, so their row indices agree.
  dataArr = datadic["bills"].elements();
  selection.reset(datadic["bills"]);
  // Here only a required row sets the indicator; taps later set it from allSelected.
  if (selection.isYuqi) selectBtn->setSelected(true);
  updateSelectedTotal();
  tableView->reloadData();

  const QString status = datadic["status"].toText();
  const double w = screen::width(), h = screen::height();
  if (status == QLatin1String("A1")) {
    Tbtn->hide();
    // The booked-details button is made on the first A1 answer and reused by later ones; raise
    // keeps it above the bottom bar.
    if (!bookedButton) {
      auto* b = new Button(QRectF(0, h - kBottom, w, kBottom), view());
      b->setBackgroundColor(themeRed());
      b->setTitle(QStringLiteral("查看预约详情"));
      b->setTitleColor(Qt::white);
      b->setTitleFont(fonts::system(16));
      b->setOnTap([this](Button* s) { btn(s); });
      b->show();
      bookedButton = b;
    }
    bookedButton->raise();
  } else if (status == QLatin1String("A4")) {
    Tbtn->hide();
    // The processing label is likewise made once, on the first A4 answer, and raised on each later
    // one.
    if (!processingLabel) {
      auto* l = new Label(QRectF(0, h - kBottom, w, kBottom), view());
      l->setBackgroundColor(rgb(199, 198, 203));
      l->setTextColor(Qt::white);
      l->setAlignment(Qt::AlignCenter);
      l->setFont(fonts::system(16));
      l->setText(QStringLiteral("提前结清处理中"));
      l->setUserInteractionEnabled(true);  // covers the bar beneath
      l->show();
      processingLabel = l;
    }
    processingLabel->raise();
  }
  if (myAlertView) myAlertView->raise();  // the submitted dialog stays over the reloaded bill
}

void QZBillXQViewController::request_MePlanBillV1_Error(MyRequest*) {
  SSWaitView::removeWaitViewFrom(view());
  showRequestErrIn_retry(view(), [this] { request_MePlanBillV1(); });
}

TableViewCell* QZBillXQViewController::cellForRow(int row) {
  TableViewCell* c = tableView->dequeueReusableCell(kCell);
  const JsonValue& d = dataArr.at(row);
  Label* overdue = c->label(1000);
  // The overdue label shows only when is_overdue is "1" and overdue_fee is present; the day count
  // comes from overdue.
  const bool shown = d["is_overdue"].toText() == QLatin1String("1") && d["overdue_fee"].isPresent();
  overdue->setText(shown ? QStringLiteral("逾期%1天").arg(d["overdue"].toText()) : QString());
  overdue->setHidden(!shown);
  // Rows are numbered from 1 by position in the list, not by plan_tenor.
  c->label(1001)->setText(QString::number(row + 1));
  c->label(1002)->setText(d["current_payment"].isPresent() ? bills::kNarrowYuan + bills::moneyText(d["current_payment"])
                                                           : QString());
  c->label(1003)->setText(d["payment_date"].toText());
  const QString code = d["status"].toText();
  Label* status = c->label(1004);
  // A status that is not a string, such as a number or null, shows no text; A3 is drawn lighter
  // than the rest.
  status->setText(d["status"].isString() ? bills::statusText(code) : QString());
  status->setTextColor(code == QLatin1String("A3") ? rgb(170, 170, 170) : rgb(102, 102, 102));
  Button* box = c->button(1005);
  // The handler is set again on every reuse; btnclic finds the row from the cell, not from
  // anything captured here.
  box->setOnTap([this](Button* b) { btnclic(b); });
  switch (selection.kind(row)) {
    case BillSelection::Kind::NoBox: box->hide(); break;
    case BillSelection::Kind::Optional:
      box->show();
      box->setEnabled(true);
      box->setUserInteractionEnabled(true);
      box->setSelected(selection.moneyArr.contains(row));
      break;
    case BillSelection::Kind::Required:
      box->show();
      box->setSelected(true);
      // Required boxes show ticked and ignore taps, so the customer can never clear them.
      box->setUserInteractionEnabled(false);
      break;
  }
  return c;
}

// ---------------------------------------------------------------- selection

void QZBillXQViewController::btnclic(Button* sender) {
  if (!sender) return;
  TableViewCell* cell = nullptr;
  // Walks up the parents to the nearest TableViewCell, so the row comes from the cell's current
  // index path and not from when the cell was filled.
  for (QWidget* p = sender->parentWidget(); p && !cell; p = p->parentWidget()) cell = qobject_cast<TableViewCell*>(p);
  if (!cell || !cell->indexPath().isValid()) return;
  const int row = cell->indexPath().row;
  // The button flips first, and the selection toggles only when the two disagree, so they end in
  // the same state.
  sender->setSelected(!sender->isSelected());
  if (sender->isSelected() != selection.moneyArr.contains(row)) selection.toggle(row);
  selectBtn->setSelected(selection.allSelected());
  updateSelectedTotal();
}

void QZBillXQViewController::updateSelectedTotal() {
  // total() is the required sum plus each ticked payment; 100.00 required with 50.50 ticked shows
  // 150.50.
  alreadyLabel->setText(QStringLiteral("已选") + bills::kYuan + selection.total().toString());
}

// ---------------------------------------------------------------- actions

void QZBillXQViewController::sureBack(Button*) {
  const JsonValue& able = datadic["repay_able"];
  // A missing repay_able does nothing; any value other than 1 shows repay_desc, unless it is
  // empty.
  if (!able.isPresent()) return;
  if (able.toInteger() != 1) {
    const QString desc = datadic["repay_desc"].toText();
    if (!desc.isEmpty()) showServerMessage(desc);
    return;
  }
  // With neither a required nor a ticked row there are no plan ids to send, so a toast is shown
  // instead of a request.
  if (selection.isEmptyChoice()) {
    toast(QStringLiteral("无待还选项"));
    return;
  }
  // listType chooses both the request fields and the screen opened on success, so it is set before
  // request_RepaymentInto.
  listType = 0;
  PPlanId = selection.planIds();
  request_RepaymentInto();
}

void QZBillXQViewController::tiqian(Button*) {
  const JsonValue& direct = datadic["direct_to"];
  if (!direct.isPresent()) return;
  // direct_to 0 shows the choice panel, 1 goes straight to online settlement as listType 2, and a
  // missing or other value does nothing.
  switch (direct.toInteger()) {
    case 0:
      tishiView->setParent(view());
      tishiView->setFrame(QRectF(0, 0, view()->width(), view()->height()));
      tishiView->show();
      tishiView->raise();
      break;
    case 1:
      listType = 2;
      request_RepaymentInto();
      break;
    default: break;
  }
}

void QZBillXQViewController::firstbtn(Button*) {
  // The panel is closed before the request so it is not left over the view when the next screen is
  // pushed.
  x();
  listType = 1;
  request_RepaymentInto();
}

void QZBillXQViewController::sencondbtn_(Button*) {
  x();
  // listType 3 asks with repay_method A2 and opens the withholding booking on success.
  listType = 3;
  request_RepaymentInto();
}

void QZBillXQViewController::x(Button*) {
  if (!tishiView) return;
  tishiView->hide();
  tishiView->setParent(nullptr);
}

void QZBillXQViewController::btn(Button*) {
  auto* booking = new QZRecordbankViewController;
  booking->isAready = true;
  booking->mdic = datadic;
  bills::pushScreen(navigationController(), booking);
}

void QZBillXQViewController::request_RepaymentInto() {
  SSWaitView::addWaitViewTo(view());
  auto* r = newRequest(QStringLiteral("RepaymentInto"), &QZBillXQViewController::request_RepaymentInto_Completed,
                       &QZBillXQViewController::request_RepaymentInto_Error);
  // 0 sends the selected plan_ids with repay_method A0; 1 and 2 send repay_day with A1; any other
  // value sends A2. contract_id is sent in every case.
  switch (listType) {
    case 0:
      r->addPostValue_forKey(QStringLiteral("A0"), QStringLiteral("repay_method"));
      r->addPostValue_forKey(PPlanId, QStringLiteral("plan_ids"));
      break;
    case 1:
    case 2:
      r->addPostValue_forKey(datadic["repay_day"], QStringLiteral("repay_day"));
      r->addPostValue_forKey(QStringLiteral("A1"), QStringLiteral("repay_method"));
      break;
    default: r->addPostValue_forKey(QStringLiteral("A2"), QStringLiteral("repay_method")); break;
  }
  r->addPostValue_forKey(contract_id, QStringLiteral("contract_id"));
  r->startAsynchronous();
}

void QZBillXQViewController::request_RepaymentInto_Completed(MyRequest* request) {
  auto env = successfulAnswer(request, ErrorPanel::Keep);
  if (!env) return;
  const JsonValue& into = env->body;
  // Each case passes the RepaymentInto answer on as IntoDic; case 0 also passes the plan ids it
  // sent.
  switch (listType) {
    case 0: {
      auto* pay = new QZOnlinebackViewController;
      pay->listType = 0;
      pay->planId = PPlanId;
      pay->contract_id = contract_id;
      pay->IntoDic = into;
      bills::pushScreen(navigationController(), pay);
      break;
    }
    case 1:
    case 2: {
      auto* pay = new QZOnlinebackViewController;
      pay->contract_id = contract_id;
      pay->dic = datadic;
      pay->isAllrepay = true;
      pay->IntoDic = into;
      // 1 or 2 is passed on unchanged; it is the only difference between the panel's online path
      // and the direct one.
      pay->listType = listType;
      bills::pushScreen(navigationController(), pay);
      break;
    }
    case 3: {
      auto* booking = new QZRecordbankViewController;
      booking->IntoDic = into;
      booking->contract_id = contract_id;
      booking->dic = datadic;
      bills::pushScreen(navigationController(), booking);
      break;
    }
    default: break;
  }
}

// Only the wait view is removed; no retry panel is shown, so the customer taps the button again to
// retry.
void QZBillXQViewController::request_RepaymentInto_Error(MyRequest*) { SSWaitView::removeWaitViewFrom(view()); }

// ---------------------------------------------------------------- notifications

void QZBillXQViewController::makesucess() {
  // Reloads at once, and the dialog's button reloads once more and clears select-all.
  request_MePlanBillV1();
  showSubmittedDialog();
}

// A booked withholding reloads without a dialog.
void QZBillXQViewController::makesucess1() { request_MePlanBillV1(); }

void QZBillXQViewController::reloadWhenShown() {
  // Off display, the reload is left to the next viewWillAppear.
  if (isOnDisplay())
    request_MePlanBillV1();
  else
    m_reloadOnAppear = true;
}

void QZBillXQViewController::showSubmittedDialog() {
  // A QPointer is captured so that a tap after the screen is gone does nothing.
  bills::showOneButtonNotice(this, QStringLiteral("还款申请提交成功，正在为您处理"), [self = QPointer(this)] {
    if (!self) return;
    self->selectBtn->setSelected(false);
    self->request_MePlanBillV1();
  });
}
