/*
 * Shows one application that is being repaid or is paid off. viewDidLoad builds a header with the
 * product image, amount, tenor and two date labels, a table of instalments and a bottom button,
 * then asks `MeApplyDetail` for the plans. The answer fills `plans` and the date labels and
 * reloads the table, whose cell callback reads `plans` by row and maps each status through
 * instalmentStatus. listType must be set before the view loads, because it picks both the status
 * sent in the request and the button's state. The button leads to the bills list only when
 * listType is 0.
 */
#include "loans/applications/QZRepayingViewController.h"

#include "components/SubmitButton.h"
#include "core/SSWaitView.h"
#include "core/ScreenRoutes.h"
#include "loans/applications/ApplicationDetailRows.h"
#include "platform/foundation/Money.h"

using namespace lumo;

namespace {
const QColor kGreen = rgb(0, 170, 60), kBlue = rgb(0, 90, 255), kRed = rgb(255, 0, 0), kLightGrey = rgb(170, 170, 170),
             kDesigned = rgb(102, 102, 102);
}

QZRepayingViewController::QZRepayingViewController() {}

// Overdue counts only when the flag is exactly "1", and only A0 and A2 turn red when late. For
// example ("A2", "1") gives red 逾期, ("A2", "0") gives blue 未还款, and an unknown code gives an empty
// text in kDesigned grey.
QPair<QString, QColor> QZRepayingViewController::instalmentStatus(const QString& s, const QString& overdue) {
  const bool late = overdue == QLatin1String("1");
  if (s == QLatin1String("A0"))
    return late ? qMakePair(QStringLiteral("逾期"), kRed) : qMakePair(QStringLiteral("待还款"), kGreen);
  if (s == QLatin1String("A1")) return {QStringLiteral("预约代扣中"), kGreen};
  if (s == QLatin1String("A2"))
    return late ? qMakePair(QStringLiteral("逾期"), kRed) : qMakePair(QStringLiteral("未还款"), kBlue);
  if (s == QLatin1String("A3")) return {QStringLiteral("已还清"), kLightGrey};
  if (s == QLatin1String("A4")) return {QStringLiteral("处理中"), kLightGrey};
  return {QString(), kDesigned};
}

void QZRepayingViewController::viewDidLoad() {
  ApplicationDetail::viewDidLoad();
  buildBar(QStringLiteral("详情"));
  // H is the view's height at load, and the table and button positions come from it. The header
  // runs from 64 to 214, the table starts 10 lower at 224 and ends 60 above the bottom, and the
  // 44-high button sits from H-55 to H-11.
  const double W = screen::width(), H = view()->height();
  view()->setBackgroundColor(rgb(240, 239, 237));
  auto* header = new View(QRectF(0, 64, W, 150), view());
  header->setBackgroundColor(Qt::white);
  auto* iv = new ImageView(QRectF(0, 0, W, 80), header);
  const Product p = productContext();
  iv->setImageNamed(p == Product::ELoan           ? QStringLiteral("xq_pum")
                    : p == Product::DrivingSchool ? QStringLiteral("xq_vanta")
                                                  : QStringLiteral("xq_tiv"));
  imageView = iv;
  auto label = [header](const QRectF& r, double size) {
    auto* l = new Label(r, header);
    l->setFont(fonts::system(size));
    return l;
  };
  label1 = label(QRectF(15, 86, W - 30, 24), 17);
  label1->setText(QStringLiteral("￥%1   分%2期").arg(field("amount"), field("tenor")));
  datelabel = label(QRectF(15, 114, W / 2 - 15, 20), 13);
  managedatelabel = label(QRectF(W / 2, 114, W / 2 - 15, 20), 13);
  managedatelabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  auto* t = new TableView(QRectF(0, 224, W, H - 224 - 60), view());
  tableView = t;
  t->setTableFooterView(new View(QRectF(0, 0, W, 0), nullptr));
  t->registerCell(QStringLiteral("detailsCell"), [W](TableViewCell* c) {
    c->setSelectionStyle(TableViewCell::SelectionStyle::None);
    // Tenor, amount, date and status side by side; each shows whole, a long
    // one set smaller (the date on two lines at the narrowest width).
    const QRectF frames[4] = {{15, 0, 44, 44}, {61, 0, 92, 44}, {157, 0, W - 242, 44}, {W - 81, 0, 66, 44}};
    for (int i = 0; i < 4; ++i) {
      auto* l = new Label(frames[i], c);
      l->setTag(1000 + i);
      l->setFont(fonts::system(13));
      l->setMinimumFontSize(9);
      l->setTextColor(kDesigned);
      if (i == 2) l->setNumberOfLines(2);
      if (i == 3) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
  });
  t->setRowHeight(44);
  t->setNumberOfSections([] { return 1; });
  // The count follows `plans`, so the table stays empty until the answer arrives and reloadData
  // runs.
  t->setNumberOfRows([this](int) { return int(plans.size()); });
  t->setCellForRow([this](TableView* table, IndexPath ip) {
    TableViewCell* c = table->dequeueReusableCell(QStringLiteral("detailsCell"));
    const JsonValue& plan = plans.at(ip.row);
    // What a plan leaves out shows as empty, never the row shown before.
    c->label(1000)->setText(
        plan["plan_tenor"].isPresent() ? QStringLiteral("第%1期").arg(plan["plan_tenor"].toInteger()) : QString());
    const auto amount = Money::fromJson(plan["curr_payment"]);
    c->label(1001)->setText(amount ? QStringLiteral("￥") + amount->toString() : QString());
    // The 还款日 prefix is always written, so a plan without a date shows only the prefix.
    c->label(1002)->setText(QStringLiteral("还款日") + plan["payment_date"].toText());
    const auto st = instalmentStatus(plan["status"].toText(), plan["is_overdue"].toText());
    c->label(1003)->setText(st.first);
    c->label(1003)->setTextColor(st.second);
    return c;
  });

  auto* b = SubmitButton::make(QRectF(15, H - 55, W - 30, 44), view(), QStringLiteral("查看我的账单"), 15);
  b->setOnTap([this](Button*) { btnPressed(); });
  btn = b;
  // Only listType 0 and 1 touch the button; any other value leaves it as SubmitButton made it.
  if (listType == 1) {
    b->setBackgroundColor(rgb(200, 200, 200));
    b->setEnabled(false);
    const QString title = isThird ? QStringLiteral("已提前还清（还款日期：%1）").arg(field("pre_termination_date"))
                                  : QStringLiteral("已还清");
    b->setTitle(title);
    // The title is set for the disabled state as well, so the greyed button shows it.
    b->setTitle(title, Button::Disabled);
    b->setTitleColor(Qt::white, Button::Disabled);
  } else if (listType == 0) {
    b->setEnabled(true);
    b->setTitle(QStringLiteral("查看我的账单"));
  }
  request_MeApplyDetail();
}

void QZRepayingViewController::request_MeApplyDetail() {
  SSWaitView::addWaitViewTo(view());
  MyRequest* r = newRequest(QStringLiteral("MeApplyDetail"), &QZRepayingViewController::request_MeApplyDetail_Completed,
                            &QZRepayingViewController::request_MeApplyDetail_Error);
  // listType 0 sends status A5 and 1 sends A6; any other value sends no status.
  if (listType == 0) r->addPostValue_forKey(QStringLiteral("A5"), QStringLiteral("status"));
  if (listType == 1) r->addPostValue_forKey(QStringLiteral("A6"), QStringLiteral("status"));
  r->addPostValue_forKey(dic["order_id"], QStringLiteral("order_id"));
  r->startAsynchronous();
}

void QZRepayingViewController::request_MeApplyDetail_Completed(MyRequest* request) {
  auto env = successfulAnswer(request);
  // When successfulAnswer yields nothing, this returns without touching the plans or the labels.
  if (!env) return;
  const JsonValue& apply = env->body["apply"];
  // Clearing first means a retried or repeated answer replaces the rows instead of doubling them.
  plans.clear();
  for (const JsonValue& p : apply["plans"].elements()) plans.append(p);
  // The labels are QPointers and may be null once their views are gone, so each is checked.
  if (datelabel) datelabel->setText(QStringLiteral("月还款日：%1日").arg(apply["repay_day"].toText()));
  if (managedatelabel) managedatelabel->setText(QStringLiteral("办理日期：") + apply["deal_time"].toText());
  if (tableView) tableView->reloadData();
}

void QZRepayingViewController::request_MeApplyDetail_Error(MyRequest*) {
  SSWaitView::removeWaitViewFrom(view());
  // A retry runs the whole request again, which adds the wait view again.
  showRequestErrIn_retry(view(), [this] { request_MeApplyDetail(); });
}

void QZRepayingViewController::btnPressed() {
  // Paid-off screens stop here. A missing navigation controller or a route that yields nothing
  // also ends the tap silently.
  if (listType != 0) return;
  auto* nav = navigationController();
  if (!nav) return;
  BaseViewController* bills = routes::make(routes::BillsList{});
  if (!bills) return;
  // The bills screens are laid out for the whole screen, as where the home
  // page and my account open them: the tab bar of the booking tab, which
  // pushed my applications without hiding it, would cover their bottom bar.
  bills->setHidesBottomBarWhenPushed(true);
  nav->pushViewController(bills, true);
}
