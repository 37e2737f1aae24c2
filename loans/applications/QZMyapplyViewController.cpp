/*
 * Lists the customer's applications page by page, with a filter panel that slides down, and opens
 * the detail screen chosen by each row's status. viewDidLoad builds the filter header, the table
 * with two application layouts and a closing "no more" row, the Pager for pull-to-refresh and
 * paging, and the hidden filter panel. Every appearance and every filter choice resets to page 1
 * and calls request_MeApply, which posts the filter code and the page. Its completion merges the
 * items into fakeData without repeating an order_id, and shows an empty-state panel when there are
 * none. Rows keep the raw JSON records, which a tap passes to the detail screen as dic.
 */
#include "loans/applications/QZMyapplyViewController.h"

#include <QFontMetricsF>
#include <QSet>
#include <cmath>

#include "core/NoneRecord.h"
#include "core/SSWaitView.h"
#include "loans/applications/ApplicationStatus.h"
#include "loans/applications/QZAlreadyRecordViewController.h"
#include "loans/applications/QZAuditingViewController.h"
#include "loans/applications/QZRepayingViewController.h"
#include "platform/foundation/Money.h"
#include "platform/foundation/Scheduler.h"

using namespace lumo;
using applications::Detail;

namespace {
// The table starts under the 64-point bar plus the 51-point filter header (50, plus its 1-point
// line).
constexpr double kListTop = 115;
// The designed status colour. cellForRow restores it whenever a status gives no colour.
const QColor kStatusDesigned = rgb(255, 140, 0);
const QColor kPanelGrey = rgb(245, 245, 245);

// Labels are tagged so cellForRow can find them by tag. Vertical centring is always added to the
// given alignment.
void addTaggedLabel(QWidget* cell, int tag, const QRectF& r, double size, const QColor& color, Qt::Alignment a) {
  auto* l = new Label(r, cell);
  l->setTag(tag);
  l->setFont(fonts::system(size));
  l->setTextColor(color);
  l->setAlignment(a | Qt::AlignVCenter);
}

// The width of the largest amount a row shows, in the system font of a size.
double largestMoneyWidth(double points) {
  // Rounded up so the widest amount fits without being cut.
  return std::ceil(QFontMetricsF(fonts::system(points)).horizontalAdvance(QStringLiteral("￥999999999.99")));
}

QString money(const JsonValue& v) {
  const auto m = Money::fromJson(v);
  // An amount that does not parse shows as empty, not as ￥0.
  return m ? QStringLiteral("￥") + m->toString() : QString();
}
}  // namespace

QZMyapplyViewController::QZMyapplyViewController() {}

void QZMyapplyViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  titile_AndLeftbtnSelectimage_AndLeftbtnimage(QStringLiteral("我的申请"), QStringLiteral("Back---Icon"),
                                               QStringLiteral("Back---Icon"));
  const double W = screen::width(), H = view()->height();
  view()->setBackgroundColor(kPanelGrey);
  buildFilterHeader();

  auto* t = new TableView(QRectF(0, kListTop, W, H - kListTop), view());
  tableView = t;
  t->setBackgroundColor(Qt::white);
  t->setTableFooterView(new View(QRectF(0, 0, W, 0), nullptr));
  // Tags 1000-1003: name, area, booking time and status.
  t->registerCell(QStringLiteral("applyCell"), [W](TableViewCell* c) {
    addTaggedLabel(c, 1000, QRectF(15, 10, W - 120, 22), 16, Qt::black, Qt::AlignLeft);
    addTaggedLabel(c, 1001, QRectF(15, 38, W / 2 - 15, 20), 13, rgb(120, 120, 120), Qt::AlignLeft);
    addTaggedLabel(c, 1002, QRectF(W / 2, 38, W / 2 - 15, 20), 13, rgb(120, 120, 120), Qt::AlignRight);
    addTaggedLabel(c, 1003, QRectF(W - 105, 10, 90, 22), 14, kStatusDesigned, Qt::AlignRight);
  });
  t->registerCell(QStringLiteral("applybystages"), [W](TableViewCell* c) {
    addTaggedLabel(c, 2000, QRectF(15, 10, W - 120, 22), 16, Qt::black, Qt::AlignLeft);
    addTaggedLabel(c, 2001, QRectF(15, 36, W - 30, 18), 12, rgb(120, 120, 120), Qt::AlignLeft);
    // The bottom line: the amount from the left, the repayment day ending
    // 40 points right of the middle, the monthly instalment ending at the
    // right. Each amount's label is as wide as the largest amount, so that
    // no amount is cut; the day takes the room between them.
    const double money = largestMoneyWidth(14);
    const double payLeft = W - 15 - money;
    // For example, with W 320 and a money width of 100: payLeft is 205 and dayRight is min(200,
    // 205) = 200, so the day label spans 115-200.
    const double dayRight = qMin(W / 2 + 40, payLeft);
    addTaggedLabel(c, 2002, QRectF(15, 60, money, 20), 14, Qt::black, Qt::AlignLeft);
    addTaggedLabel(c, 2003, QRectF(15 + money, 60, dayRight - 15 - money, 20), 12, rgb(120, 120, 120), Qt::AlignRight);
    addTaggedLabel(c, 2004, QRectF(payLeft, 60, money, 20), 14, Qt::black, Qt::AlignRight);
    addTaggedLabel(c, 2005, QRectF(W - 105, 10, 90, 22), 14, kStatusDesigned, Qt::AlignRight);
  });
  t->registerCell(QStringLiteral("FinishedCell"), [W](TableViewCell* c) {
    auto* l = new Label(QRectF(0, 0, W, kFinishedRowHeight), c);
    l->setText(QStringLiteral("没有更多了"));
    l->setFont(fonts::system(13));
    l->setTextColor(rgb(170, 170, 170));
    l->setAlignment(Qt::AlignCenter);
    c->setSelectionStyle(TableViewCell::SelectionStyle::None);
  });
  t->setNumberOfRows([this](int) { return numberOfRows(); });
  // The height must match the layout that cellForRow picks for the same status: 90 for staged
  // rows, 70 otherwise.
  t->setHeightForRow([this](IndexPath ip) {
    if (isFinishedRow(ip.row)) return kFinishedRowHeight;
    // value() gives an empty record for a row outside fakeData, so that row gets 70.
    return applications::statusInfo(fakeData.value(ip.row)["status"].toText()).staged ? 90.0 : 70.0;
  });
  t->setCellForRow([this](TableView* table, IndexPath ip) { return cellForRow(table, ip); });
  t->setOnDidSelect([this](IndexPath ip) { didSelectRow(ip); });

  // setupRefresh
  pager = new Pager(t, {.refreshingText = QStringLiteral("正在努力刷新中"),
                        .loadingText = QStringLiteral("正在努力加载中"),
                        .endRowOnLastPage = true,
                        .load = [this] { request_MeApply(); }});
  header = pager->header;
  footer = pager->footer;

  buildFilterPanel();
  // The list opens on filter 0.
  listType = 0;
  t->reloadData();
}

void QZMyapplyViewController::buildFilterHeader() {
  const double W = screen::width();
  // The header spans from the bar's bottom down to kListTop.
  auto* bar = new View(QRectF(0, 64, W, kListTop - 64), view());
  bar->setBackgroundColor(Qt::white);
  auto* caption = new Label(QRectF(15, 0, 70, 50), bar);
  caption->setText(QStringLiteral("申请类型："));
  caption->setFont(fonts::system(14));
  caption->setTextColor(rgb(120, 120, 120));
  auto* m = new Label(QRectF(85, 0, 120, 50), bar);
  m->setFont(fonts::system(15, true));
  m->setText(applications::filter(0).name);
  mlabel = m;
  auto* arrow = new Label(QRectF(W - 95, 0, 80, 50), bar);
  arrow->setText(QStringLiteral("筛选 ▾"));
  arrow->setFont(fonts::system(14));
  arrow->setTextColor(themeRed());
  arrow->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // A full-width button over the header opens the panel from anywhere on it.
  auto* open = new Button(QRectF(0, 0, W, 50), bar);
  open->setObjectName(QStringLiteral("filterOpen"));
  open->setOnTap([this](Button*) { btn(); });
  auto* line = new View(QRectF(0, 50, W, 1), bar);
  line->setBackgroundColor(rgb(220, 220, 220));
}

void QZMyapplyViewController::buildFilterPanel() {
  const double W = screen::width(), H = view()->height();
  // The panel starts fully above the screen, with its bottom at y 0 (64 - H + H - 64). Opening
  // slides its top to 64.
  auto* panel = new View(QRectF(0, 64 - H, W, H - 64), view());
  panel->setBackgroundColor(rgb(0, 0, 0, 0.3));
  panel->setUserInteractionEnabled(true);
  TishiView = panel;
  // Below the grid: a tap on the dim background closes the panel.
  auto* closeArea = new Button(QRectF(0, 0, W, H - 64), panel);
  closeArea->setObjectName(QStringLiteral("filterClose"));
  closeArea->setOnTap([this](Button*) { fdfd(); });
  auto* top = new View(QRectF(0, 0, W, 37), panel);
  top->setBackgroundColor(rgb(248, 248, 248));
  auto* b = new Label(QRectF(15, 0, 150, 37), top);
  b->setFont(fonts::system(14, true));
  b->setText(applications::filter(0).name);
  blabel = b;
  auto* up = new Button(QRectF(W - 80, 0, 80, 37), top);
  up->setTitle(QStringLiteral("收起 ▴"));
  up->setTitleColor(themeRed());
  up->setTitleFont(fonts::system(14));
  up->setOnTap([this](Button*) { fdfd(); });

  // The cell is 94 wide on a 375-point screen and a quarter of W otherwise. The height is 1.15 ×
  // c, so 108.1 at 375.
  const double c = W == 375 ? 94 : W / 4;
  const double h = 1.15 * c;
  auto* strip = new View(QRectF(0, 37, W, 2 * h), panel);
  strip->setBackgroundColor(Qt::white);
  const QColor line = rgb(200, 200, 200);
  const double bottomInset = W == 375 ? 0.7 : 1;
  for (int r = 0; r < 2; ++r)
    for (int k = 0; k < 4; ++k) {
      const int index = 4 * r + k;
      const QRectF f(c * k, 37 + h * r, c, h);
      auto* button = new Button(f, panel);
      button->setTag(1000 + index);
      button->setBackgroundImage(imageWithColor(rgb(220, 220, 220)), Button::Highlighted);
      button->setOnTap([this](Button* s) { click(s); });
      const applications::Filter fl = applications::filter(index);
      if (!fl.name.isEmpty()) {
        const double side = c / 3.5;
        // The picture is a third of a cell wide less a little (c / 3.5). Its bottom is 5 points
        // above the cell centre, and the name sits 10 points below the centre.
        auto* pic = new ImageView(QRectF(f.center().x() - side / 2, f.center().y() - 5 - side, side, side), panel);
        pic->setImageNamed(fl.picture);
        pic->setUserInteractionEnabled(false);
        auto* label = new Label(QRectF(f.center().x() - c / 4, f.center().y() + 10, c / 2, 20), panel);
        label->setText(fl.name);
        label->setFont(fonts::named(QStringLiteral("Arial"), 13));
        label->setAlignment(Qt::AlignCenter);
        label->setUserInteractionEnabled(false);
      }
      // Vertical dividers go right of columns 0-2 only; every cell gets a bottom line.
      if (k < 3) {
        auto* v = new View(QRectF(f.right() - 1, f.top(), 1, h), panel);
        v->setBackgroundColor(line);
        v->setUserInteractionEnabled(false);
      }
      auto* hl = new View(QRectF(f.left(), f.bottom() - bottomInset, c, 1), panel);
      hl->setBackgroundColor(line);
      hl->setUserInteractionEnabled(false);
    }
  // Raised so the panel stays above the table and the empty-state panels.
  panel->raise();
}

// The panel counts as open only once its top has reached 64, so a panel that is still opening
// counts as closed.
bool QZMyapplyViewController::isPanelOpen() const { return TishiView && TishiView->frame().y() >= 64; }

void QZMyapplyViewController::slidePanel(bool open) {
  if (!TishiView) return;
  const double W = screen::width(), H = view()->height();
  const QRectF target = open ? QRectF(0, 64, W, H - 64) : QRectF(0, 64 - H, W, H - 64);
  // 0.25 s, ease-out, on the one clock; always ends at the target.
  Scheduler::instance().cancel(panelAnimation);
  const QRectF from = TishiView->frame();
  const qint64 start = Scheduler::instance().now();
  QPointer<View> panel = TishiView;
  // Ticks every 16 ms, tied to the panel's lifetime. The ease-out e = 1 - (1-t)²: at 125 ms, t is
  // 0.5 and e is 0.75.
  panelAnimation = Scheduler::instance().every(16, panel, [this, panel, from, target, start] {
    const double t = qMin(1.0, (Scheduler::instance().now() - start) / 250.0);
    const double e = 1 - (1 - t) * (1 - t);
    panel->setFrame(QRectF(from.x() + (target.x() - from.x()) * e, from.y() + (target.y() - from.y()) * e,
                           target.width(), target.height()));
    // At t = 1 the frame is exactly the target before the timer stops.
    if (t >= 1) Scheduler::instance().cancel(panelAnimation);
  });
}

void QZMyapplyViewController::btn() { slidePanel(true); }
void QZMyapplyViewController::fdfd() { slidePanel(false); }
void QZMyapplyViewController::packup() { slidePanel(false); }

void QZMyapplyViewController::click(Button* sender) {
  if (!panduan1()) {
    toast(QStringLiteral("请连接网络"));
    return;
  }
  // The index is tag - 1000. A null sender gives -1, and an empty filter returns before anything
  // is reset.
  const int index = sender ? sender->tag() - 1000 : -1;
  const applications::Filter fl = applications::filter(index);
  if (fl.name.isEmpty()) return;
  // The page is reset before the request, so the new filter's first page replaces the rows.
  pager->page = 1;
  listType = index;
  request_MeApply();
  packup();
  if (mlabel) mlabel->setText(fl.name);
  if (blabel) blabel->setText(fl.name);
}

void QZMyapplyViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  // Every appearance starts again at the first page, which replaces the rows.
  if (pager) pager->page = 1;
  request_MeApply();
}

void QZMyapplyViewController::headerRereshing() { pager->pullDown(); }

void QZMyapplyViewController::footerRereshing() { pager->pullUp(); }

// The Pager sets the row count from the number of records. Any row past them is the "no more" row.
int QZMyapplyViewController::numberOfRows() const { return pager ? pager->rowCount(int(fakeData.size())) : 0; }

bool QZMyapplyViewController::isFinishedRow(int row) const { return row >= fakeData.size(); }

void QZMyapplyViewController::request_MeApply() {
  SSWaitView::addWaitViewTo(view());
  MyRequest* r = newRequest(QStringLiteral("MeApply"), &QZMyapplyViewController::request_MeApply_Completed,
                            &QZMyapplyViewController::request_MeApply_Error);
  const applications::Filter fl = applications::filter(listType);
  // Every filter 0-4 has a code, so A0 is sent for "all".
  if (!fl.code.isEmpty()) r->addPostValue_forKey(fl.code, QStringLiteral("status"));
  r->addPostValue_forKey(QString::number(pager ? pager->page : 1), QStringLiteral("page"));
  // One question at a time: an answer for an earlier filter or page never
  // lands in the rows of a later one.
  if (pager) pager->ask(r);
  r->startAsynchronous();
}

void QZMyapplyViewController::request_MeApply_Completed(MyRequest* request) {
  // Whatever the answer, the pull is over: the controls can be pulled again.
  auto env = successfulAnswer(request);
  if (!env) {
    // A page that did not come is asked for again by the next pull-up.
    pager->pageFailed(request);
    return;
  }
  // tookPage receives the server's totalPages. When it returns true, the earlier rows are dropped
  // before the merge.
  if (pager->tookPage(int(integerOfText(env->body["totalPages"].toText())))) fakeData.clear();
  QSet<QString> shown;
  for (const JsonValue& r : fakeData) shown.insert(r["order_id"].toText());
  for (const JsonValue& item : env->body["items"].elements()) {
    const QString id = item["order_id"].toText();
    // Records with an empty order_id are never deduplicated.
    if (!id.isEmpty() && shown.contains(id)) continue;  // a row is never shown twice
    shown.insert(id);
    fakeData.append(item);
  }
  const double W = screen::width(), H = view()->height();
  // Only an empty unfiltered list gets the NoneRecord, from y 64 down, created once. noneView
  // below the filter header is added in any empty case.
  if (listType == 0 && fakeData.isEmpty() && !noApplicationView) {
    auto* panel = new NoneRecord;
    panel->image = QStringLiteral("sq_wyxq");
    panel->tishi = QStringLiteral("您还未做任何申请");
    panel->initViewWith_tishi_With_With(panel->image, panel->tishi, view(), QRectF(0, 64, W, H - 64));
    noApplicationView = panel;
  }
  if (fakeData.isEmpty()) {
    if (!noneView) {
      auto* panel = new View(QRectF(0, kListTop, W, H - kListTop), view());
      panel->setBackgroundColor(kPanelGrey);
      noneView = panel;
      MakenoneView();
      // Kept under the filter panel so the panel still opens over it.
      if (TishiView) panel->stackUnder(TishiView);
      panel->show();
    }
    return;
  }
  // Rows: neither panel hides them any more.
  for (QPointer<View>* panel : {&noneView, &noApplicationView}) {
    if (*panel) (*panel)->removeFromSuperview();
    *panel = nullptr;
  }
  if (tableView) tableView->reloadData();
}

void QZMyapplyViewController::MakenoneView() {
  if (!noneView) return;
  const double W = screen::width(), H = view()->height();
  // For example, with H 667: (667 + 115) / 2 - 250 = 141, so the image spans 141-291 and the text
  // starts at 311.
  auto* iv = new ImageView(QRectF(W / 2 - 75, (H + kListTop) / 2 - 250, 150, 150), noneView);
  iv->setImageNamed(QStringLiteral("sq_wyxq"));
  auto* l = new Label(QRectF(W / 2 - 100, iv->frame().bottom() + 20, 200, 40), noneView);
  l->setNumberOfLines(2);
  l->setAlignment(Qt::AlignCenter);
  l->setTextColor(rgb(170, 170, 170));
  l->setFont(fonts::system(14));
  l->setText(QStringLiteral("您还为未做申请"));
}

void QZMyapplyViewController::request_MeApply_Error(MyRequest*) {
  // Ends the pull state and the wait view before the error panel shows.
  pager->endRefreshing();
  SSWaitView::removeWaitViewFrom(view());
  // The panel's tap asks for the same page again.
  showRequestErrIn_retry(view(), [this] { request_MeApply(); });
}

void QZMyapplyViewController::showRequestErrIn_retry(QWidget* host, std::function<void()> retry) {
  BaseViewController::showRequestErrIn_retry(host, std::move(retry));
  View* panel = requestErrorView;
  if (!panel) return;
  // Below the filter header, and under the filter panel so that it still opens.
  const double W = screen::width(), H = view()->height();
  panel->setFrame(QRectF(0, kListTop, W, H - kListTop));
  // Only direct children are repositioned, by kind, into the same image and text layout as
  // noneView. Any button covers the whole panel.
  for (auto* child : panel->findChildren<View*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (auto* iv = qobject_cast<ImageView*>(child))
      iv->setFrame(QRectF(W / 2 - 75, (H + kListTop) / 2 - 250, 150, 150));
    else if (auto* l = qobject_cast<Label*>(child))
      l->setFrame(QRectF(W / 2 - 100, (H + kListTop) / 2 - 250 + 150 + 20, 200, 40));
    else if (auto* b = qobject_cast<Button*>(child))
      b->setFrame(QRectF(0, 0, W, H - kListTop));
  }
  if (TishiView) panel->stackUnder(TishiView);
}

TableViewCell* QZMyapplyViewController::cellForRow(TableView* table, IndexPath ip) {
  // Any row past the records gets the "no more" cell.
  if (isFinishedRow(ip.row)) return table->dequeueReusableCell(QStringLiteral("FinishedCell"));
  const JsonValue& r = fakeData.at(ip.row);
  const applications::StatusInfo info = applications::statusInfo(r["status"].toText());
  TableViewCell* c =
      table->dequeueReusableCell(info.staged ? QStringLiteral("applybystages") : QStringLiteral("applyCell"));
  // Reset to grey on every reuse, because didSelectRow sets the tapped cell to None.
  c->setSelectionStyle(TableViewCell::SelectionStyle::Gray);
  // A reused row shows nothing of the application it showed before: what a
  // record leaves unset goes back to the design.
  Label* status = c->label(info.staged ? 2005 : 1003);
  status->setText(info.text);
  status->setTextColor(info.color.isValid() ? info.color : kStatusDesigned);
  if (info.staged) {
    // The staged name reads as the buz_name, then "-分", then the tenor, then "期".
    c->label(2000)->setText(QStringLiteral("%1-分%2期").arg(r["buz_name"].toText(), r["tenor"].toText()));
    c->label(2001)->setText(QStringLiteral("办理日期:") + r["deal_time"].toText());
    c->label(2002)->setText(money(r["amount"]));
    c->label(2003)->setText(QStringLiteral("每月%1日").arg(r["repay_day"].toText()));
    c->label(2004)->setText(money(r["month_pay"]));
  } else {
    c->label(1000)->setText(r["buz_name"].toText());
    c->label(1001)->setText(r["area_name"].toText());
    c->label(1002)->setText(r["order_time"].toText());
  }
  return c;
}

void QZMyapplyViewController::didSelectRow(IndexPath ip) {
  if (isFinishedRow(ip.row)) return;
  // Selecting the row removes its grey highlight for as long as the cell is not reused.
  if (TableViewCell* c = tableView->cellForRow(ip)) c->setSelectionStyle(TableViewCell::SelectionStyle::None);
  const JsonValue& r = fakeData.at(ip.row);
  const applications::StatusInfo info = applications::statusInfo(r["status"].toText());
  ApplicationDetail* vc = nullptr;
  switch (info.detail) {
    // Statuses with no detail screen return here, before vc is used.
    case Detail::None: return;
    case Detail::AlreadyRecord: {
      auto* d = new QZAlreadyRecordViewController;
      d->listType = info.listType;
      vc = d;
      break;
    }
    case Detail::Auditing: vc = new QZAuditingViewController; break;
    case Detail::Repaying: {
      auto* d = new QZRepayingViewController;
      d->listType = info.listType;
      // isThird is set only for A6 (listType 1) with account_status "3".
      d->isThird = info.listType == 1 && r["account_status"].toText() == QLatin1String("3");
      vc = d;
      break;
    }
  }
  const QString product = r["buz_type"].toText();
  // The flags are set from buz_type by exact match; any other type leaves both false.
  vc->isPOS = product == QLatin1String("A001");
  vc->isCAR = product == QLatin1String("E001");
  vc->dic = r;
  // Without a navigation controller, the built screen is deleted later.
  if (auto* nav = navigationController())
    nav->pushViewController(vc, true);
  else
    vc->deleteLater();
}
