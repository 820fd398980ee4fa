// The test programs' main: gtest's, with one rule added. A suite whose set-up
// failed has its tests skipped, and ctest counts a run that prints gtest's skip
// line as skipped, not failed, whatever its exit code: a fixture that could no
// longer build what its tests need would leave the run green. Each such test
// fails instead, saying why.
#include <gtest/gtest.h>

namespace {

class SuiteSetUpFailures : public testing::EmptyTestEventListener {
  // Runs before the result printer's OnTestEnd (listeners end in reverse
  // order), so the test is printed and counted as failed.
  void OnTestEnd(const testing::TestInfo& test) override {
    const testing::TestSuite* suite = testing::UnitTest::GetInstance()->current_test_suite();
    if (test.result()->Skipped() && suite != nullptr && suite->ad_hoc_test_result().Failed())
      ADD_FAILURE() << "not run: the suite's set-up failed (see above)";
  }
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new SuiteSetUpFailures);
  return RUN_ALL_TESTS();
}
