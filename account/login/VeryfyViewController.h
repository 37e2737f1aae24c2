#pragma once
// The unfamiliar-device check: after a `Login` whose reply asks for it, an SMS
// code goes to the stored number at once and the customer confirms it
// (`DeviceVerify`). Only a confirmed code logs the customer in; the login then
// ends as a password login does (account/login/LoginCompletion.h).
#include <QPointer>

#include "core/BaseViewController.h"

class SmsCodeButton;
namespace lumo {
class TextField;
}

class VeryfyViewController : public BaseViewController {
  Q_OBJECT

 public:
  explicit VeryfyViewController(QObject* parent = nullptr);

  QString phone;              // the number being logged in
  bool isfromforget = false;  // the login began at the gesture screen

  // The code button (its countdown state lives in `sms`).
  QPointer<lumo::Button> verifyBtn;
  QPointer<SmsCodeButton> sms;
  QPointer<lumo::TextField> phonetextFeild;  // the SMS code
  QPointer<lumo::Label> Ylabel;
  QPointer<lumo::Button> Verify;  // confirm

  // The stored number the code goes to.
  static QString storedNumber();

  // The code button's action: sends request_Verify.
  void verftyBTn(lumo::Button* sender = nullptr);
  // The confirm button's action.
  void verifyBtn_(lumo::Button* sender = nullptr);

  void request_Verify();
  void request_DeviceVerify();
  void request_DeviceVerify_Completed(MyRequest* request);
  void request_DeviceVerify_Error(MyRequest* request);

 protected:
  void viewDidLoad() override;
};
