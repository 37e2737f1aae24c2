#pragma once
// An older trade-password reset screen that only draws its navigation bar
// ("重置交易密码" with the back button) and carries no behaviour. No screen
// opens it; the working reset is QZRestpasswordViewController.
#include "core/BaseViewController.h"

class QZResettradecodeViewController : public BaseViewController {
  Q_OBJECT
 public:
  explicit QZResettradecodeViewController(QObject* parent = nullptr);

 protected:
  void viewDidLoad() override;
};
