/*
 * Shows the overdue instalments the caller put in `dataArr` before the screen appears. Each
 * element is one section with a single row, and the section header shows its payment_date. The
 * cell's tick button is made but hidden on every fill. viewWillAppear reloads the table, so
 * changes to `dataArr` since the last time it was shown appear too.
 */
#include "bills/statements/QZOverfuseViewController.h"

#include "bills/BillsViews.h"
#include "bills/statements/BillPieces.h"
#include "platform/views/TableView.h"

using namespace lumo;

namespace {
const QString kCell = QStringLiteral("MytradeCell");

// The overdue list says "逾期" where the others say "待还款".
QString statusText(const QString& code) {
  // Only "A0" reads differently here; every other code keeps the shared wording.
  return code == QLatin1String("A0") ? QStringLiteral("逾期") : bills::statusText(code);
}
}  // namespace

QZOverfuseViewController::QZOverfuseViewController(QObject* parent) : BaseViewController(parent) {}

void QZOverfuseViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->setBackgroundColor(rgb(236, 235, 233));
  titile_AndLeftbtnSelectimage_AndLeftbtnimage(QStringLiteral("逾期账单"), QStringLiteral("Back---Icon"),
                                               QStringLiteral("Back---Icon"));
  const double w = screen::width();
  auto* table = new TableView(QRectF(0, 64, w, screen::height() - 64), view());
  table->setBackgroundColor(rgb(236, 235, 233));
  table->setTableFooterView(new View);
  table->setRowHeight(76);
  table->registerCell(kCell, [w](TableViewCell* c) {
    c->setSelectionStyle(TableViewCell::SelectionStyle::None);
    // The tick gets tag 3000 so that cellForRow can find it and hide it.
    auto* tick = new Button(QRectF(5, 23, 30, 30), c);
    tick->setTag(3000);
    bills::taggedLabel(c, QRectF(15, 8, w - 130, 22), 1000, 15, rgb(51, 51, 51));
    bills::taggedLabel(c, QRectF(15, 30, w - 130, 18), 1001, 12, themeRed());
    bills::taggedLabel(c, QRectF(w - 95, 8, 80, 22), 1002, 13, rgb(102, 102, 102), Qt::AlignRight | Qt::AlignVCenter);
    bills::taggedLabel(c, QRectF(15, 48, w - 130, 22), 1003, 14, rgb(51, 51, 51));
    bills::taggedLabel(c, QRectF(w - 115, 48, 100, 22), 1004, 13, rgb(51, 51, 51), Qt::AlignRight | Qt::AlignVCenter);
  });
  // There is one section per instalment, so the header above each row can carry that instalment's
  // date.
  table->setNumberOfSections([this] { return int(dataArr.size()); });
  table->setNumberOfRows([](int) { return 1; });
  table->setSectionHeaderHeight(20);
  table->setViewForHeader([this](int s) -> QWidget* {
    auto* v = new View(QRectF(0, 0, 0, 20), nullptr);
    v->setBackgroundColor(rgb(236, 235, 233));
    auto* l = new Label(QRectF(10, 0, 200, 20), v);
    l->setFont(fonts::named(QStringLiteral("Arial"), 12));
    l->setText(dataArr[size_t(s)]["payment_date"].toText());
    return v;
  });
  table->setCellForRow([this](TableView* t, IndexPath ip) {
    TableViewCell* c = t->dequeueReusableCell(kCell);
    // The instalment is chosen by the section; the row is always 0.
    const JsonValue& d = dataArr[size_t(ip.section)];
    c->button(3000)->hide();
    c->label(1000)->setText(
        QStringLiteral("%1-第%2期(共%3期)").arg(d["buz_name"].toText(), d["plan_tenor"].toText(), d["tenor"].toText()));
    // A null fee reads as "0.00", so the line never ends on the currency sign alone.
    const QString fee = d["overdue_fee"].isNull() ? QStringLiteral("0.00") : bills::moneyText(d["overdue_fee"]);
    c->label(1001)->setText(QStringLiteral("逾期%1天，逾期费").arg(d["overdue"].toText()) + bills::kYuan + fee);
    c->label(1002)->setText(d["repay_day"].toText() + QStringLiteral("日"));
    c->label(1003)->setText(d["current_payment"].isPresent()
                                ? QStringLiteral("应还金额") + bills::kYuan + bills::moneyText(d["current_payment"])
                                : QString());
    const QString status = d["status"].toText();
    Label* st = c->label(1004);
    st->setText(statusText(status));
    // "A0" shows "逾期" in theme red; a code with no wording gets dark grey; any other worded status
    // gets light grey.
    st->setTextColor(status == QLatin1String("A0")  ? themeRed()
                     : statusText(status).isEmpty() ? rgb(51, 51, 51)
                                                    : rgb(187, 187, 187));
    return c;
  });
  tableView = table;
}

void QZOverfuseViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  // The guard keeps a call before viewDidLoad from reaching a null table.
  if (tableView) tableView->reloadData();
}
