// A temporary directory per test, with small file helpers.
#ifndef TESTS_PLATFORM_XBASE_TEST_DIR_H_
#define TESTS_PLATFORM_XBASE_TEST_DIR_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/runtime/file_resolver.h"
#include "support/temp_dir.h"

namespace xbase {

// Base fixture that gives a test its own directory and a resolver pointed at it.
class TestDir : public ::testing::Test {
 protected:
  // A fixture that overrides SetUp must call this one, or files is not set to the directory.
  void SetUp() override { files.set_dir(dir); }

  std::string Read(const std::string& name) const { return testsupport::ReadFile(dir / name); }
  void Write(const std::string& name, const std::string& bytes) const { testsupport::WriteFile(dir / name, bytes); }

  testsupport::TempDir temp{"xbase"};
  // Must stay declared after temp, whose path initializes it.
  const std::filesystem::path dir = temp.path();
  runtime::FileResolver files;
};

}  // namespace xbase

#endif  // TESTS_PLATFORM_XBASE_TEST_DIR_H_
