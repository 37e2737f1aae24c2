#pragma once
// The login-password change of a logged-in customer (`PasswordChange`): the
// old and the new password. Success logs the customer out: the kept tab bar
// comes back on its first tab with this stack at its root, and a new
// phone-number entry covers the window until the customer logs in again.
#include <QPointer>

#include "core/BaseViewController.h"

namespace lumo {
class TextField;
}

class QZAlterloginpasswdViewController : public BaseViewController {
  Q_OBJECT
 public:
  explicit QZAlterloginpasswdViewController(QObject* parent = nullptr);

  QPointer<lumo::TextField> oldpassword;
  QPointer<lumo::TextField> newpassword;
  QPointer<lumo::Button> oldbtn;
  QPointer<lumo::Button> newbtn;
  QPointer<lumo::Button> surebtn;

  void oldbtn_(lumo::Button* sender = nullptr);
  void newbtn_(lumo::Button* sender = nullptr);
  void sure(lumo::Button* sender = nullptr);
  bool textField_shouldChangeCharactersInRange_replacementString(lumo::TextField* field, int start, int length,
                                                                 const QString& replacement);

  void request_PasswordChange();
  void request_PasswordChange_Completed(MyRequest* request);
  void request_PasswordChange_Error(MyRequest* request);

 protected:
  void viewDidLoad() override;
};
