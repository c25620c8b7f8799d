// Cases whose CTest verdict test_verdicts checks. They pass in an ordinary run;
// with ZARN_VERDICT_PROBE set they fail or skip as their names say.
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

bool probing() {
    return std::getenv("ZARN_VERDICT_PROBE") != nullptr;
}

TEST(VerdictProbe, Passes) {
    SUCCEED();
}

TEST(VerdictProbe, SkipsItself) {
    if (probing()) {
        GTEST_SKIP() << "skipped on purpose";
    }
}

TEST(VerdictProbe, Fails) {
    EXPECT_FALSE(probing());
}

class VerdictProbeSetUpFails : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_FALSE(probing()) << "the suite's set-up failed on purpose"; }
};

TEST_F(VerdictProbeSetUpFails, NeverRuns) {
    SUCCEED();
}

} // namespace
