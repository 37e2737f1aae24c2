// Test main: a headless application with a fresh home folder per process.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "account/AccountScreens.h"
#include "loans/LoanScreens.h"
#include "platform/Settings.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;
  qputenv("LUMO_HOME", home.path().toUtf8());
  Q_INIT_RESOURCE(lumo_resources);
  QApplication app(argc, argv);
  lumo::Settings::instance().reload();
  registerAccountScreens();
  registerLoanScreens();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
