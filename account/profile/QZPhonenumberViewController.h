#pragma once
// Adding a contact phone: a new number confirmed by an SMS code
// ("SMS_AMOBILE") and sent with `AddCustomerContact`. Success pops back to the
// list, which asks for its entries again.
#include <QPointer>

#include "core/BaseViewController.h"

class SmsCodeButton;
namespace lumo {
class TextField;
}

class QZPhonenumberViewController : public BaseViewController {
  Q_OBJECT
 public:
  explicit QZPhonenumberViewController(QObject* parent = nullptr);

  QPointer<lumo::TextField> nPfeild;
  QPointer<lumo::TextField> verityFeild;
  QPointer<SmsCodeButton> sms;
  QPointer<lumo::Button> verifyBtn;
  QPointer<lumo::Button> surebtn;

  void srueBtn(lumo::Button* sender = nullptr);
  void request_AddCustomerContact();
  void request_AddCustomerContact_Completed(MyRequest* request);
  void request_AddCustomerContact_Error(MyRequest* request);

 protected:
  void viewDidLoad() override;
};
