#pragma once
// The phone-number entry: the customer types a mobile number and the server
// (`AccessIn`) says whether it belongs to a customer: a known number leads to
// the password login, a new one to registration. Login gating shows this
// screen as the root of a new navigation stack (core/LoginGate.h); the
// gesture screen pushes it on its own stack.
#include <QPointer>

#include "core/BaseViewController.h"

namespace lumo {
class TextField;
}

class QZRegisterAndloginViewController : public BaseViewController {
  Q_OBJECT

 public:
  explicit QZRegisterAndloginViewController(QObject* parent = nullptr);

  // Opened from the gesture screen ("忘记手势密码？" or the third wrong
  // pattern); handed on to the login as its `isfromforget`.
  bool isGuesture = false;

  QPointer<lumo::TextField> phoneFeild;
  QPointer<lumo::Button> nextbtn;

  static constexpr int kPhoneLength = 11;
  static QColor disabledGrey();

  void textFieldDidChange();
  bool textField_shouldChangeCharactersInRange_replacementString(int start, int length, const QString& replacement);
  void viewWillLayoutSubviews();
  void next(lumo::Button* sender = nullptr);
  void leftBtnPressed(lumo::Button* sender) override;

  void request_AccessIn();
  void request_AccessIn_Completed(MyRequest* request);
  void request_AccessIn_Error(MyRequest* request);

 protected:
  void viewDidLoad() override;

 private:
  bool m_hairlines = false;
};
