#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

// The running test's name, fit for a file name (parameterised names hold '/').
[[nodiscard]] inline std::string TestName() {
  std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
  std::replace(name.begin(), name.end(), '/', '_');
  return name;
}
