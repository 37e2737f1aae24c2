#pragma once
// The trade-password reset: with an SMS code sent to the number stored at login
// the customer replaces a forgotten trade password (`BuyPasswordReset`). On
// success it shows "重置成功", posts "name" and pops one level.
#include <QPointer>
#include <QString>

#include "core/BaseViewController.h"

class SmsCodeButton;
namespace lumo {
class TextField;
}

class QZRestpasswordViewController : public BaseViewController {
  Q_OBJECT
 public:
  explicit QZRestpasswordViewController(QObject* parent = nullptr);

  QString phoneNumber;  // the config store's `username`
  QPointer<SmsCodeButton> sms;
  QPointer<lumo::Button> verifyBtn;
  QPointer<lumo::Label> phonelabel;
  QPointer<lumo::TextField> vifyField;
  QPointer<lumo::TextField> passwordField;
  QPointer<lumo::Button> hidbtnButton;
  QPointer<lumo::Button> sureButton;
  QPointer<lumo::View> mview;

  // Button actions.
  // The code button's action as the screen's interface names it (the button's
  // tap goes to the SMS code button itself, so nothing calls it here).
  void vity();
  void srue();
  void hidbtn();

  // The code request (the code button's, and the network-error panel's
  // retry) as the screen's interface names it; the SMS code button sends it
  // itself, so nothing calls it here.
  void request_VerifyQuery();
  void request_BuyPasswordReset();
  void request_BuyPasswordReset_Completed(MyRequest* request);
  void request_BuyPasswordReset_Error(MyRequest* request);

  bool textField_shouldChangeCharactersInRange_replacementString(lumo::TextField* field, int start, int length,
                                                                 const QString& replacement);

 protected:
  void viewDidLoad() override;
};
