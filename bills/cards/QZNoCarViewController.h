#pragma once
// The no-card page: tells a customer without a bank card how the first card
// gets bound, in a one-button notice.
#include <QPointer>

#include "core/BaseViewController.h"

class QZNoCarViewController : public BaseViewController {
  Q_OBJECT
 public:
  explicit QZNoCarViewController(QObject* parent = nullptr);

  QPointer<lumo::Button> goButton;
  void go(lumo::Button* sender);
  void makeTishi();

  static QString noticeText();

 protected:
  void viewDidLoad() override;
};
