#pragma once
// Registration: creates an account for a mobile number the server does not
// know yet. The phone-number entry opens it with `phoneNum`; the customer types
// the SMS code, name, identity number and a login password, accepts the
// agreement and submits (`Reg`). On success a toast and a pop back to the
// phone-number entry; registration does not log the customer in.
//
// The SMS countdown starts on arrival without a request (the first code is on
// its way already); a new code can be asked for when it has ended.
#include <QPointer>
#include <QString>
#include <QStringList>

#include "core/BaseViewController.h"

class SmsCodeButton;
namespace lumo {
class TextField;
}

class QZRegiserViewController : public BaseViewController {
  Q_OBJECT

 public:
  explicit QZRegiserViewController(QObject* parent = nullptr);

  QString phoneNum;  // set by the opener

  QPointer<SmsCodeButton> sms;
  QPointer<lumo::Button> verifyBtn;
  QPointer<lumo::Label> phonelabel;
  QPointer<lumo::TextField> yanFeild;     // SMS code
  QPointer<lumo::TextField> nameFeild;    // the customer's name
  QPointer<lumo::TextField> idcardFeild;  // resident identity number
  QPointer<lumo::TextField> passwordFeild;
  QPointer<lumo::Button> hidbtnButton;   // shows or hides the password (action hidbtn)
  QPointer<lumo::Button> gouBtnButton;   // the agreement tick box (action gouBtn)
  QPointer<lumo::Button> btnButton;      // submit (action btn)
  QPointer<lumo::Button> agreementLink;  // action zhucebtn
  QPointer<lumo::View> conView;
  QPointer<lumo::View> row1, row2, row3;

  int timeremain() const;

  // Button actions.
  // The code button's action as the screen's interface names it (the button's
  // tap goes to the SMS code button itself, so nothing calls it here).
  void verifybtn();
  void hidbtn();
  void gouBtn();
  void zhucebtn();
  void btn();

  // Field delegate.
  bool textField_shouldChangeCharactersInRange_replacementString(lumo::TextField* field, int start, int length,
                                                                 const QString& replacement);
  bool textFieldShouldBeginEditing(lumo::TextField* field);
  void textFieldDidEndEditing(lumo::TextField* field);

  // The code request (the code button's, and the network-error panel's
  // retry) as the screen's interface names it; the SMS code button sends it
  // itself, so nothing calls it here.
  void request_VerifyQuery();
  void request_Reg();
  void request_Reg_Completed(MyRequest* request);
  void request_Reg_Error(MyRequest* request);

  static QColor submitGrey();

  // The registration this screen sends, from the tap to its outcome. A
  // registration whose answer was lost or could not be read may have gone
  // through: when the same form sent again is refused because the number is
  // registered, that refusal is the first one's success.
  enum class Registration {
    Idle,       // nothing sent yet
    Sending,    // `Reg` on its way
    Answered,   // refused, and told as refused
    Unknown,    // the answer was lost or unreadable: it may have registered
    LookingUp,  // the form of an unknown one sent again: its refusal may settle it
    Settled,    // registered: the toast and back to the phone-number entry
  };
  Registration registration() const { return m_registration; }

 protected:
  void viewDidLoad() override;

 private:
  lumo::TextField* makeField(const QRectF& frame, QWidget* parent, const QString& placeholder);
  // The form as `Reg` sends it: mobile, name, password digest, identity
  // number and code.
  QStringList form() const;
  void registered();

  Registration m_registration = Registration::Idle;
  QStringList m_unknownForm;  // the form of the registration whose answer was lost
};
