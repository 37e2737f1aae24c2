#pragma once
// Fixture for screen tests: each test runs in a fresh program environment.
#include <gtest/gtest.h>

#include "tests/common/AppEnvironment.h"

class ScreenTest : public ::testing::Test, public AppEnvironment {
 protected:
  void SetUp() override { ASSERT_TRUE(start()); }
  void TearDown() override { stop(); }

  template <typename T>
  T* visible() {
    return dynamic_cast<T*>(visibleScreen());
  }
};
