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

  int timeremain() const;

  // Button actions.
  void vity();
  void srue();
  void hidbtn();

  // The code request of the code button (also the panel's retry).
  void request_VerifyQuery();
  void request_BuyPasswordReset();
  void request_BuyPasswordReset_Completed(MyRequest* request);
  void request_BuyPasswordReset_Error(MyRequest* request);

  bool textField_shouldChangeCharactersInRange_replacementString(lumo::TextField* field, int start, int length,
                                                                 const QString& replacement);

 protected:
  void viewDidLoad() override;
};
