#pragma once
// The web-page screen: agreements, help, notes, the company page, activity
// banners and notice details. The opener sets `taitle` and one source: a page
// address (`Url`), a static-resource key (`UUrl`, see StaticResources.h), or a
// page address with the id of an activity notice that is reported as opened
// (`Url` and `msgId`); then pushes it.
#include <QPointer>
#include <QString>

#include "core/BaseViewController.h"
#include "platform/web/WebView.h"

class QZWebViewController : public BaseViewController {
  Q_OBJECT
 public:
  explicit QZWebViewController(QObject* parent = nullptr);

  QString taitle;
  QString Url;
  QString UUrl;
  QString msgId;
  // All the inputs in one go.
  struct Inputs {
    QString taitle;
    QString Url;
    QString UUrl;
    QString msgId;
  };
  void setInputs(const Inputs& in) {
    taitle = in.taitle;
    Url = in.Url;
    UUrl = in.UUrl;
    msgId = in.msgId;
  }
  QPointer<lumo::WebView> webView;

  // The network-error panel's retry for a page address.
  void repeat();

  void request_StaticResource();
  void request_StaticResource_Completed(MyRequest* request);
  void request_StaticResource_Error(MyRequest* request);

  void request_ActivityNoticeDetail();
  void request_ActivityNoticeDetail_Completed(MyRequest* request);
  void request_ActivityNoticeDetail_Error(MyRequest* request);

 protected:
  void viewDidLoad() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void loadAddress(const QString& address);
};
