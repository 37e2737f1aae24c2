#include "loans/messages/QZGgdetailViewController.h"

#include "core/SSWaitView.h"
#include "loans/messages/MessageText.h"

using namespace lumo;

QZGgdetailViewController::QZGgdetailViewController(QObject* parent) : BaseViewController(parent) {}

void QZGgdetailViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->setBackgroundColor(Qt::white);
  titile_AndLeftbtnSelectimage_AndLeftbtnimage(QStringLiteral("详情"), QStringLiteral("Back---Icon"),
                                               QStringLiteral("Back---Icon"));
  page = messagetext::addPage(view());
  dateLabel = messagetext::addDateLabel(page);
  dateLabel->setText(date);
  textLabel = messagetext::addTextBlock(content, page);
  if (!msgId.isEmpty()) request_ActivityNoticeDetail();
}

void QZGgdetailViewController::request_ActivityNoticeDetail() {
  SSWaitView::addWaitViewTo(view());
  MyRequest* r = newRequest(QStringLiteral("ActivityNoticeDetail"),
                            &QZGgdetailViewController::request_ActivityNoticeDetail_Completed,
                            &QZGgdetailViewController::request_ActivityNoticeDetail_Error);
  r->addPostValue_forKey(msgId, QStringLiteral("msg_id"));
  r->startAsynchronous();
}

void QZGgdetailViewController::request_ActivityNoticeDetail_Completed(MyRequest*) {
  // The server only learns that the notice was read; its answer changes nothing here.
  SSWaitView::removeWaitViewFrom(view());
}

void QZGgdetailViewController::request_ActivityNoticeDetail_Error(MyRequest*) {
  SSWaitView::removeWaitViewFrom(view());
}
