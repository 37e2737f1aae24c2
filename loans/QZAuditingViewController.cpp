/*
 * The detail screen of an application under review. It builds a notice and three groups of
 * caption-and-value rows, fills them from the record in dic, and offers a button that dials the
 * salesperson's number. The amount-and-tenor group shows only in the cash-loan context.
 */
#include "loans/QZAuditingViewController.h"

#include "loans/ApplicationDetailRows.h"
#include "platform/Dialer.h"

using namespace lumo;
using applications::addDetailRow;

QZAuditingViewController::QZAuditingViewController() { setObjectName(QStringLiteral("QZAuditingViewController")); }

void QZAuditingViewController::viewDidLoad() {
  ApplicationDetail::viewDidLoad();
  buildBar(QStringLiteral("详情"));
  const double W = screen::width();
  view()->setBackgroundColor(rgb(240, 239, 237));
  auto* head = new Label(QRectF(15, 74, W - 30, 40), view());
  head->setNumberOfLines(2);
  head->setFont(fonts::system(14));
  head->setTextColor(rgb(255, 140, 0));
  head->setText(QStringLiteral("您的申请正在审核中，请保持手机通畅"));
  auto* first = new View(QRectF(0, 120, W, 88), view());
  regionlabel = addDetailRow(first, 0, QStringLiteral("预约区域"));
  datelabel = addDetailRow(first, 44, QStringLiteral("预约日期"));
  auto* second = new View(QRectF(0, 218, W, 88), view());
  namelabel = addDetailRow(second, 0, QStringLiteral("业务员"));
  phonelabel = addDetailRow(second, 44, QStringLiteral("联系电话"));
  // Narrows the phone value so it ends at W - 60, left of the call button at W - 52.
  phonelabel->setFrame(QRectF(115, 0, W - 175, 44));
  // The button is a child of the group, not of the row, so y 52 sits 8 points inside the second
  // row, which spans 44 to 88.
  auto* call = new Button(QRectF(W - 52, 52, 40, 28), second);
  call->setTitle(QStringLiteral("拨打"));
  call->setTitleFont(fonts::system(13));
  call->setTitleColor(Qt::white);
  call->setBackgroundColor(themeRed());
  call->setCornerRadius(4);
  call->setOnTap([this](Button*) { phonebtn(); });
  callButton = call;
  auto* third = new View(QRectF(0, 316, W, 88), view());
  moneylabel = addDetailRow(third, 0, QStringLiteral("申请金额"));
  qilabel = addDetailRow(third, 44, QStringLiteral("分期期数"));
  thirdView = third;
  // The group is always built so its labels exist; only its visibility follows the product
  // context.
  if (productContext() != Product::CashLoan) third->hide();
  // The texts are set once here, so later changes to dic do not reach the labels.
  regionlabel->setText(field("area_name"));
  datelabel->setText(field("order_time"));
  namelabel->setText(field("sale_name"));
  phonelabel->setText(field("sale_mobile"));
  moneylabel->setText(field("amount"));
  qilabel->setText(field("tenor"));
}

void QZAuditingViewController::phonebtn() {
  // Only the digits of the text (and a leading "+") are dialled.
  if (phonelabel) Dialer::instance().call(QStringLiteral("tel:") + phonelabel->text());
}
