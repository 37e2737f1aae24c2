#pragma once
// Screens of later subsystems that the application core creates by name (the
// tab roots and the gesture screen). Each subsystem registers its screens at
// start-up; a name without a registration gives a named, empty screen.
#include <QObject>
#include <QString>
#include <functional>

class BaseViewController;

namespace screens {

using Factory = std::function<BaseViewController*()>;
void registerFactory(const QString& className, Factory factory);
BaseViewController* create(const QString& className);
// The names of the registered classes, sorted.
QStringList registeredClasses();
// Whether a screen is of the named class (a registered class or a named,
// empty screen standing in for it).
bool isOfClass(const QObject* screen, const QString& className);

}  // namespace screens

// A named screen with only the base screen's red bar and its title.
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
