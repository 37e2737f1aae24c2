/*
 * Shows an application under review: a fixed notice, the booking, the salesperson with a call
 * button, and the amount and tenor for cash loans only. All values are filled once, in
 * viewDidLoad, from dic.
 */
#include "loans/applications/QZAuditingViewController.h"

#include "components/SubmitButton.h"
#include "loans/applications/ApplicationDetailRows.h"
#include "platform/kits/Dialer.h"

using namespace lumo;
using namespace applications;

QZAuditingViewController::QZAuditingViewController() {}

void QZAuditingViewController::viewDidLoad() {
  ApplicationDetail::viewDidLoad();
  buildBar(QStringLiteral("详情"));
  const double W = screen::width();
  view()->setBackgroundColor(rgb(240, 239, 237));
  addNotice(view(), QRectF(15, 74, W - 30, 40), rgb(255, 140, 0), QStringLiteral("您的申请正在审核中，请保持手机通畅"));
  addRowPair(view(), 120, QStringLiteral("预约区域"), regionlabel, QStringLiteral("预约日期"), datelabel);
  auto* second = addRowPair(view(), 218, QStringLiteral("业务员"), namelabel, QStringLiteral("联系电话"), phonelabel);
  // The value now ends at W-60, 8 points left of the call button at W-52.
  phonelabel->setFrame(QRectF(115, 0, W - 175, 44));
  // y 52 centres the 28-point button in the second row of the pair: that row spans 44-88 with its
  // middle at 66, and 52 + 14 = 66.
  auto* call = SubmitButton::make(QRectF(W - 52, 52, 40, 28), second, QStringLiteral("拨打"), 13);
  call->setOnTap([this](Button*) { phonebtn(); });
  callButton = call;
  auto* third = addRowPair(view(), 316, QStringLiteral("申请金额"), moneylabel, QStringLiteral("分期期数"), qilabel);
  thirdView = third;
  // Non-cash-loan products hide the amount and tenor pair. Its labels are still filled below.
  if (productContext() != Product::CashLoan) third->hide();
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
