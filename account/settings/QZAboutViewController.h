#pragma once
// About the company: version, hotline and web site from `About`, and the
// company's introduction and WeChat pages in the web-page screen. The hotline
// here offers no call.
#include <QPointer>

#include "core/BaseViewController.h"

class QZAboutViewController : public BaseViewController {
  Q_OBJECT
 public:
  explicit QZAboutViewController(QObject* parent = nullptr);

  QPointer<lumo::Label> banbenlabel;
  QPointer<lumo::Label> phonelabel;
  QPointer<lumo::Label> corvelWeblabel;
  QString corvel;
  QString weixin;
  bool hasAnswer = false;

  void introduce(lumo::Button* sender = nullptr);
  void weixin_(lumo::Button* sender = nullptr);
  void phonebtn(lumo::Button* sender = nullptr);

  void request_About();
  void request_About_Completed(MyRequest* request);
  void request_About_Error(MyRequest* request);

 protected:
  void viewDidLoad() override;

 private:
  void openPage(const QString& title, const QString& address);
};
