#pragma once
// The safety settings: the gesture-lock switch, the login-password change and
// the trade password (set or reset, by the config store's `buyable`).
#include <QPointer>

#include "core/BaseViewController.h"

namespace lumo {
class Switch;
}

class QZSafesetViewController : public BaseViewController {
  Q_OBJECT
 public:
  explicit QZSafesetViewController(QObject* parent = nullptr);

  QPointer<lumo::Switch> MySwitch;

  void amendbtn(lumo::Button* sender = nullptr);
  void resetbtn(lumo::Button* sender = nullptr);
  void switchchange(bool on);
  void alertRightBtnPressed() override;

 protected:
  void viewDidLoad() override;
};
