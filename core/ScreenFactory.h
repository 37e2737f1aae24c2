#pragma once
// Every screen class of the program, by name. The application core creates
// the tab roots and the gesture screen by name, tests create any screen by
// name, and the tour checks that each registered class is on display in one
// of its pictures; screens one feature opens in another go through the typed
// routes of core/ScreenRoutes.h instead. Each feature registers all its
// screens at start-up (registerAppScreens() in app/ registers them all;
// scripts/check-sources refuses a screen class nobody registers). A name
// nobody registered is a fault of the program: create()
// reports it to the unknown-class handler (by default a logged line; test
// programs make it fatal) and answers nullptr, so nothing is pushed.
#include <QObject>
#include <QString>
#include <functional>

class BaseViewController;

namespace screens {

using Factory = std::function<BaseViewController*()>;
void registerFactory(const QString& className, Factory factory);
// A new screen of the registered class, or nullptr (reported) for a name
// nobody registered.
BaseViewController* create(const QString& className);
// The names of the registered classes, sorted.
QStringList registeredClasses();
// Whether a screen is of the named class or derives from it, by its
// meta-object: the object name plays no part.
bool isOfClass(const QObject* screen, const QString& className);

// Called with the name when create() is asked for an unknown class; answers
// the handler it replaces. An empty handler restores the logged line.
using UnknownClassHandler = std::function<void(const QString& className)>;
UnknownClassHandler setUnknownClassHandler(UnknownClassHandler handler);

}  // namespace screens
