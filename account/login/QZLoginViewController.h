#pragma once
// The password login for a number that the phone-number entry found to
// belong to a customer. A successful `Login` fills the session and the config
// store and goes on to the device check, the gesture set-up or the tab bar
// (account/login/LoginCompletion.h); it never returns to the screen that asked.
#include <QPointer>

#include "core/BaseViewController.h"

namespace lumo {
class TextField;
}

class QZLoginViewController : public BaseViewController {
  Q_OBJECT

 public:
  explicit QZLoginViewController(QObject* parent = nullptr);

  QString phoneNum;           // as typed on the phone-number entry
  bool isback = false;        // pushed by the phone-number entry
  bool isfromforget = false;  // the login began at the gesture screen

  QPointer<lumo::TextField> passwdField;
  QPointer<lumo::Button> loginbtn;
  QPointer<lumo::Button> sbtn;
  QPointer<lumo::View> bigView;

  // The characters a login password may hold.
  static const QString& passwordCharacters();
  static QColor disabledGrey();

  void textFieldDidChange();
  bool textField_shouldChangeCharactersInRange_replacementString(int start, int length, const QString& replacement);
  void login(lumo::Button* sender = nullptr);
  void forget(lumo::Button* sender = nullptr);
  void sbtn_(lumo::Button* sender = nullptr);
  void leftBtnPressed(lumo::Button* sender) override;

  void request_Login();
  void request_Login_Completed(MyRequest* request);
  void request_Login_Error(MyRequest* request);

 protected:
  void viewDidLoad() override;
};
