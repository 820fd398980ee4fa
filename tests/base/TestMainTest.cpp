// The test programs' own main: a test whose suite failed to set up fails, so
// that ctest cannot count it as skipped.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class SetUpFailsOnRequest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (std::getenv("KILN_FAIL_SUITE_SET_UP") != nullptr) FAIL() << "set-up fails as asked";
  }
};

TEST_F(SetUpFailsOnRequest, RunsWhenSetUp) { SUCCEED(); }

TEST(TestMainTest, ATestWhoseSuiteFailedToSetUpFailsInsteadOfBeingSkipped) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string command = "KILN_FAIL_SUITE_SET_UP=1 '" + self + "' --gtest_filter=SetUpFailsOnRequest.* 2>&1";
  FILE* child = popen(command.c_str(), "r");
  ASSERT_NE(child, nullptr);
  std::string output;
  std::array<char, 4096> chunk;
  for (size_t n; (n = std::fread(chunk.data(), 1, chunk.size(), child)) > 0;) output.append(chunk.data(), n);
  const int status = pclose(child);
  ASSERT_TRUE(WIFEXITED(status)) << output;
  EXPECT_NE(WEXITSTATUS(status), 0) << output;
  // ctest's rule for gtest programs takes this line as a skip, whatever the exit code.
  EXPECT_EQ(output.find("[  SKIPPED ]"), std::string::npos) << output;
  EXPECT_NE(output.find("[  FAILED  ] SetUpFailsOnRequest.RunsWhenSetUp"), std::string::npos) << output;
  EXPECT_NE(output.find("the suite's set-up failed"), std::string::npos) << output;
}

}  // namespace
