// CTest counts a test as skipped when its output shows "[  SKIPPED ]", and
// GoogleTest prints that both for a test that skipped itself and for every test
// of a fixture whose SetUpTestSuite failed, although the program then exits 1.
// Every test program links this: a test that does not run because its suite's
// set-up failed fails, so the failure is counted as one.
#include <gtest/gtest.h>

namespace {

class FailedSuiteSetUp : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo& test) override {
        const testing::TestSuite* suite = testing::UnitTest::GetInstance()->current_test_suite();
        if (suite != nullptr && suite->ad_hoc_test_result().Failed()) {
            ADD_FAILURE_AT(test.file(), test.line()) << "not run: the set-up of " << suite->name() << " failed";
        }
    }
};

// Appended before main runs, in every program, whichever main it has.
[[maybe_unused]] const bool installed = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new FailedSuiteSetUp);
    return true;
}();

} // namespace
