#pragma once
// The login-password reset, opened by the login screen's "忘记密码？" with the
// number being logged in: an SMS code ("SMS_CZDLMM") and a new password, sent
// with `PasswordReset`. Success pops back to the login screen.
#include <QPointer>
#include <QString>

#include "core/BaseViewController.h"

class SmsCodeButton;
namespace lumo {
class TextField;
}

class QZRestLogpasswdViewController : public BaseViewController {
  Q_OBJECT
 public:
  explicit QZRestLogpasswdViewController(QObject* parent = nullptr);

  QString phoneNumber;
  QPointer<lumo::Label> phonelabel;
  QPointer<lumo::TextField> verifyFeild;
  QPointer<lumo::TextField> passwdFeild;
  QPointer<lumo::Button> hidbtn;
  QPointer<lumo::Button> surebtn;
  QPointer<SmsCodeButton> sms;
  QPointer<lumo::Button> verifyBtn;

  void verifyBtn_(lumo::Button* sender = nullptr);
  void hidbtn_(lumo::Button* sender = nullptr);
  void sure(lumo::Button* sender = nullptr);
  bool textField_shouldChangeCharactersInRange_replacementString(lumo::TextField* field, int start, int length,
                                                                 const QString& replacement);

  void request_PasswordReset();
  void request_PasswordReset_Completed(MyRequest* request);
  void request_PasswordReset_Error(MyRequest* request);

 protected:
  void viewDidLoad() override;
};
