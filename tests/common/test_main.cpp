// Test main: a headless application with a fresh home folder per process.
#include <gtest/gtest.h>

#include "tests/common/TestProgram.h"

int main(int argc, char** argv) {
  return runTestProgram(argc, argv, [](int& c, char** v) {
    ::testing::InitGoogleTest(&c, v);
    return RUN_ALL_TESTS();
  });
}
