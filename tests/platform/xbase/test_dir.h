// A temporary directory per test, with small file helpers.
#ifndef TESTS_PLATFORM_XBASE_TEST_DIR_H_
#define TESTS_PLATFORM_XBASE_TEST_DIR_H_

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/runtime/file_resolver.h"

namespace xbase {

class TestDir : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::temp_directory_path() /
          ("xbase_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" +
           info->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    files.set_dir(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::string Read(const std::string& name) const {
    std::ifstream in(dir / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }

  std::filesystem::path dir;
  runtime::FileResolver files;
};

}  // namespace xbase

#endif  // TESTS_PLATFORM_XBASE_TEST_DIR_H_
