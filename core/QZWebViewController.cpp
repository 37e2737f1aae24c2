#include "core/QZWebViewController.h"

#include <QEvent>

#include "core/SSWaitView.h"

using namespace lumo;

QZWebViewController::QZWebViewController(QObject* parent) : BaseViewController(parent) {}

void QZWebViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  titile_AndLeftbtnSelectimage_AndLeftbtnimage(taitle, QStringLiteral("Back---Icon"), QStringLiteral("Back---Icon"));
  webView = new WebView(QRectF(0, 64, view()->width(), qMax(0, view()->height() - 64)), view());
  view()->installEventFilter(this);

  if (!Url.isEmpty()) {
    if (!panduan1()) {
      // Offline: the panel's tap tries the page again; nothing else is asked.
      showRequestErrIn_retry(view(), [this] { repeat(); });
      return;
    }
    loadAddress(Url);
  }
  if (!UUrl.isEmpty()) request_StaticResource();
  if (!msgId.isEmpty()) request_ActivityNoticeDetail();
}

bool QZWebViewController::eventFilter(QObject* watched, QEvent* event) {
  // The page view fills the screen below the bar.
  if (event->type() == QEvent::Resize && webView && watched == view())
    webView->setFrame(QRectF(0, 64, view()->width(), qMax(0, view()->height() - 64)));
  return BaseViewController::eventFilter(watched, event);
}

void QZWebViewController::loadAddress(const QString& address) {
  if (webView) webView->loadUrl(QUrl(address));
}

void QZWebViewController::repeat() {
  // The panel stays while the network is down; the page is tried in any case.
  if (panduan1()) removeErrView(view());
  loadAddress(Url);
}

// ---------------------------------------------------------------- StaticResource

void QZWebViewController::request_StaticResource() {
  SSWaitView::addWaitViewTo(view());
  auto* r = newRequest(QStringLiteral("StaticResource"), &QZWebViewController::request_StaticResource_Completed,
                       &QZWebViewController::request_StaticResource_Error);
  r->setIsStatic(true);
  r->addPostValue_forKey(UUrl, QStringLiteral("resource_type"));
  r->startAsynchronous();
}

void QZWebViewController::request_StaticResource_Completed(MyRequest* request) {
  auto env = successfulAnswer(request);
  if (!env) return;
  // An empty list loads nothing: the page stays empty.
  const QString address = env->body["resources"].at(0)["resource_url"].toText();
  if (!address.isEmpty()) loadAddress(address);
}

void QZWebViewController::request_StaticResource_Error(MyRequest*) {
  SSWaitView::removeWaitViewFrom(view());
  showRequestErrIn_retry(view(), [this] { request_StaticResource(); });
}

// ---------------------------------------------------------------- ActivityNoticeDetail

void QZWebViewController::request_ActivityNoticeDetail() {
  SSWaitView::addWaitViewTo(view());
  auto* r =
      newRequest(QStringLiteral("ActivityNoticeDetail"), &QZWebViewController::request_ActivityNoticeDetail_Completed,
                 &QZWebViewController::request_ActivityNoticeDetail_Error);
  r->addPostValue_forKey(msgId, QStringLiteral("msg_id"));
  r->startAsynchronous();
}

void QZWebViewController::request_ActivityNoticeDetail_Completed(MyRequest*) {
  // The notice is reported as opened; the reply is not used.
  SSWaitView::removeWaitViewFrom(view());
}

void QZWebViewController::request_ActivityNoticeDetail_Error(MyRequest*) { SSWaitView::removeWaitViewFrom(view()); }
