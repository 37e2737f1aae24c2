#pragma once
// Fixture for tests on the one clock: manual mode, nothing pending before or
// after each test.
#include <gtest/gtest.h>

#include "platform/foundation/Scheduler.h"

class ManualClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lumo::Scheduler::instance().cancelAll();
    lumo::Scheduler::instance().setManual(true);
  }
  void TearDown() override {
    lumo::Scheduler::instance().cancelAll();
    lumo::Scheduler::instance().setManual(false);
  }
  lumo::Scheduler& s = lumo::Scheduler::instance();
};
