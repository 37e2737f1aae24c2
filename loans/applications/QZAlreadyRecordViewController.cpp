/*
 * Shows the detail of a booked, cancelled or refused application. viewDidLoad lays out the booking
 * notice, two row pairs, two refusal notices in the same frame and the cancel button.
 * viewWillAppear fills them from dic and hides what the listType does not use. When online, a tap
 * on the button asks for confirmation, and the right-hand confirm pushes the cancel-reason screen
 * with the same record.
 */
#include "loans/applications/QZAlreadyRecordViewController.h"

#include "components/SubmitButton.h"
#include "loans/applications/ApplicationDetailRows.h"
#include "loans/applications/QZCancelreasonViewController.h"

using namespace lumo;
using namespace applications;

QZAlreadyRecordViewController::QZAlreadyRecordViewController() {}

void QZAlreadyRecordViewController::viewDidLoad() {
  ApplicationDetail::viewDidLoad();
  buildBar(QStringLiteral("详情"));
  const double W = screen::width(), H = view()->height();
  view()->setBackgroundColor(rgb(240, 239, 237));
  // All three notices share this frame. For listType 0-2, viewWillAppear leaves at most one of
  // them visible; any other value hides none of them.
  const QRectF notice(15, 74, W - 30, 40);
  titlelbel = addNotice(view(), notice, rgb(255, 140, 0));
  addRowPair(view(), 120, QStringLiteral("预约区域"), regionlabel, QStringLiteral("预约日期"), datelabel);
  // The pair starts at 218, 10 points under the first pair (120 + 88 = 208). It is kept so
  // viewWillAppear can hide it.
  secondView = addRowPair(view(), 218, QStringLiteral("申请金额"), moneylabel, QStringLiteral("分期期数"), qilabel);
  refuselabel = addNotice(view(), notice, rgb(255, 0, 0), QStringLiteral("很抱歉，您的申请未通过审核，欢迎您再次申请"));
  refuselabel0 = addNotice(view(), notice, rgb(255, 0, 0),
                           QStringLiteral("很抱歉，您的Vurav申请未通过审核，欢迎您到合作门店再次申请"));
  surebtn = SubmitButton::make(QRectF(15, H - 60, W - 30, 44), view(), QStringLiteral("取消预约"), 15);
  surebtn->setOnTap([this](Button*) { sure(); });
}

void QZAlreadyRecordViewController::viewWillAppear(bool animated) {
  ApplicationDetail::viewWillAppear(animated);
  const Product p = productContext();
  const QString product = p == Product::ELoan           ? QStringLiteral("Vurav")
                          : p == Product::DrivingSchool ? QStringLiteral("Zaq驾贷")
                                                        : QStringLiteral("Zaq金贷");
  titlelbel->setText(QStringLiteral("您已预约%1，请保持手机通畅，以便业务员与您取得联系").arg(product));
  // Only cash loans show the amount and tenor. Hiding the pair view hides both rows at once.
  if (p != Product::CashLoan) secondView->hide();
  regionlabel->setText(field("area_name"));
  datelabel->setText(field("order_time"));
  moneylabel->setText(field("amount"));
  qilabel->setText(field("tenor"));
  // Cancelled: the button stays but is grey and disabled. Its new title is set for both the normal
  // and the disabled state, so it reads the same whichever state is drawn.
  if (listType == 0) {
    surebtn->setEnabled(false);
    surebtn->setBackgroundColor(rgb(200, 200, 200));
    surebtn->setTitle(QStringLiteral("预约已取消"));
    surebtn->setTitle(QStringLiteral("预约已取消"), Button::Disabled);
    surebtn->setTitleColor(Qt::white, Button::Disabled);
    refuselabel->hide();
    refuselabel0->hide();
  } else if (listType == 1) {
    refuselabel->hide();
    refuselabel0->hide();
  } else if (listType == 2) {
    titlelbel->hide();
    surebtn->hide();
    if (p == Product::ELoan) {
      refuselabel->hide();
    } else {
      refuselabel->show();
      refuselabel0->hide();
    }
  }
}

void QZAlreadyRecordViewController::sure() {
  if (!panduan1()) {
    toast(QStringLiteral("请连接网络"));
    return;
  }
  showAlertView_left_right(QStringLiteral("是否确认取消预约？"), QStringLiteral("取消"), QStringLiteral("确定"));
}

// The base handling runs first. Without a navigation controller the new screen is deleted later
// rather than left without an owner.
void QZAlreadyRecordViewController::alertRightBtnPressed() {
  ApplicationDetail::alertRightBtnPressed();
  auto* vc = new QZCancelreasonViewController;
  // The cancel screen reads order_id from this copy of the record.
  vc->dic = dic;
  if (auto* nav = navigationController())
    nav->pushViewController(vc, true);
  else
    vc->deleteLater();
}
