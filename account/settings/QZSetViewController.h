#pragma once
// The settings of a logged-in customer: the version, the service hotline and
// the web site from `About`, the hotline call, the safety settings, the about
// screen and the logout.
#include <QPointer>

#include "core/BaseViewController.h"

class QZSetViewController : public BaseViewController {
  Q_OBJECT
 public:
  explicit QZSetViewController(QObject* parent = nullptr);

  QPointer<lumo::Label> banbenlabel;
  QPointer<lumo::Label> phonelabel;
  QPointer<lumo::Label> corvelweblabel;
  QPointer<lumo::Button> quitButton;

  void setbtn(lumo::Button* sender = nullptr);
  void aboutbtn(lumo::Button* sender = nullptr);
  void phoneBtnHandler(lumo::Button* sender = nullptr);
  void quitbtn(lumo::Button* sender = nullptr);
  void alertRightBtnPressed() override;

  void request_About();
  void request_About_Completed(MyRequest* request);
  void request_About_Error(MyRequest* request);

 protected:
  void viewDidLoad() override;
};
