#pragma once
// A plain screen with the base screen's red bar and a title, for stacks that
// need a screen of no particular class below the one in use. Its name is only
// its object name: screens::isOfClass() never takes it for another class.
#include "core/BaseViewController.h"

class NamedScreen : public BaseViewController {
  Q_OBJECT
 public:
  NamedScreen(const QString& className, const QString& title);
  QString className() const { return m_className; }

 protected:
  void viewDidLoad() override;

 private:
  QString m_className, m_title;
};
