/*
 * Shows one message. On load it builds a scrolling page with a date label, then posts msgId as
 * "msg_id" to "MessageDetail". A successful answer fills the date from "create_time" and adds a
 * text block for "content". A failed request offers a retry that sends the same request again.
 */
#include "loans/messages/QZMessegedetailViewController.h"

#include "core/SSWaitView.h"
#include "loans/messages/MessageText.h"

using namespace lumo;

QZMessegedetailViewController::QZMessegedetailViewController(QObject* parent) : BaseViewController(parent) {}

void QZMessegedetailViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->setBackgroundColor(Qt::white);
  titile_AndLeftbtnSelectimage_AndLeftbtnimage(QStringLiteral("详情"), QStringLiteral("Back---Icon"),
                                               QStringLiteral("Back---Icon"));
  page = messagetext::addPage(view());
  datelabel = messagetext::addDateLabel(page);
  // The request goes out last because its answer writes into page and datelabel. msgId must
  // therefore be set before the view loads.
  request_MessageDetail();
}

void QZMessegedetailViewController::request_MessageDetail() {
  SSWaitView::addWaitViewTo(view());
  MyRequest* r =
      newRequest(QStringLiteral("MessageDetail"), &QZMessegedetailViewController::request_MessageDetail_Completed,
                 &QZMessegedetailViewController::request_MessageDetail_Error);
  r->addPostValue_forKey(msgId, QStringLiteral("msg_id"));
  r->startAsynchronous();
}

void QZMessegedetailViewController::request_MessageDetail_Completed(MyRequest* request) {
  const auto env = successfulAnswer(request);
  if (!env) return;
  const JsonValue& detail = env->body[QStringLiteral("message_detail")];
  datelabel->setText(detail[QStringLiteral("create_time")].toText());
  if (textLabel) textLabel->deleteLater();  // a repeated answer replaces the block
  // The block is built from the answer's text and placed on the page, below the date.
  textLabel = messagetext::addTextBlock(detail[QStringLiteral("content")].toText(), page);
}

void QZMessegedetailViewController::request_MessageDetail_Error(MyRequest*) {
  SSWaitView::removeWaitViewFrom(view());
  // The retry runs request_MessageDetail again, so a fresh wait view goes up for each attempt.
  showRequestErrIn_retry(view(), [this] { request_MessageDetail(); });
}
