#include "tests/common/TestProgram.h"

#include <QApplication>
#include <QTemporaryDir>

#include "account/AccountScreens.h"
#include "bills/BillsScreens.h"
#include "loans/LoanScreens.h"
#include "loans/ProductScreens.h"
#include "loans/MessageScreens.h"
#include "bills/CardScreens.h"
#include "platform/Settings.h"

int runTestProgram(int argc, char** argv, const std::function<int(int&, char**)>& body) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;
  qputenv("LUMO_HOME", home.path().toUtf8());
  Q_INIT_RESOURCE(lumo_resources);
  QApplication app(argc, argv);
  lumo::Settings::instance().reload();
  registerAccountScreens();
  registerLoanScreens();
  registerBillsScreens();
  registerProductScreens();
  registerMessageScreens();
  registerCardScreens();
  return body(argc, argv);
}
