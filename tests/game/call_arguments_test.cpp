// The argument checker of the guest calls (game/tools/check_call_arguments.py):
// on small sources of its own it reports a call that leaves a register the
// callee reads, in both kinds, and no call that sets it; with a review list it
// fails on a hit the list does not name and on an entry no longer found. Over
// the game's sources with the reviewed list it finds nothing new.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace call_arguments_cases {
namespace {

namespace fs = std::filesystem;

struct Checked {
    int status = -1;
    std::string out;
};

Checked run_checker(const std::string& arguments) {
    const std::string command = std::string(CALL_CHECK_PYTHON) + " " + CALL_CHECK_SCRIPT + " " + arguments + " 2>&1";
    Checked r;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return r;
    }
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        r.out.append(buffer.data(), n);
    }
    const int raw = ::pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

class CallArguments : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("call-arguments-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder / "src");
        write("src/routines.cpp", R"(#include "game/functions.hpp"

// Reads a0 and a1 as its caller left them.
void func_80100000(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 b = reg_u32(ctx, a1);
    write_u32(rdram, a, b);
}

// Reads a0 only.
void func_80100040(u8* rdram, guest_context* ctx) {
    write_u32(rdram, reg_u32(ctx, a0), 1);
}

// Hands a0 alone: a1 is what this routine's own caller left.
void func_80100080(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_80100000, {0x80200000u});
}

// Calls first: a1 is then what that call left.
void func_801000C0(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_80100040, {0x80200000u});
    call(rdram, ctx, func_80100000, {0x80200004u});
}

// Sets both.
void func_80100100(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_80100000, {0x80200008u, 5});
    call(rdram, ctx, func_80100040, {0x8020000Cu});
}
)");
    }
    void TearDown() override { fs::remove_all(folder); }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(folder / name) << text;
    }
    std::string src() const { return (folder / "src").string(); }

    fs::path folder;
};

TEST_F(CallArguments, AShortCallIsReportedByItsKind) {
    const Checked r = run_checker(src());
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("\tfunc_80100080\tfunc_80100000\ta1\tinherited"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\tfunc_801000C0\tfunc_80100000\ta1\tstale"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("func_80100100"), std::string::npos) << "both registers set: " << r.out;
    EXPECT_EQ(r.out.find("func_80100040\ta"), std::string::npos) << "its one register set: " << r.out;
}

TEST_F(CallArguments, TheReviewListFailsOnAnUnlistedHitAndOnAnEntryNoLongerFound) {
    const std::string review = (folder / "review.tsv").string();
    write("review.tsv", "# reviewed\nfunc_80100080\tfunc_80100000\ta1\tthe caller's a1 is the value\n");
    Checked r = run_checker("--review " + review + " " + src());
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("func_80100000\ta1\tinherited\treviewed"), std::string::npos) << r.out;

    write("review.tsv", "func_80100080\tfunc_80100000\ta1\tthe caller's a1 is the value\n"
                        "func_801000C0\tfunc_80100000\ta1\tthe earlier call keeps a1\n");
    r = run_checker("--review " + review + " " + src());
    EXPECT_EQ(r.status, 0) << r.out;

    write("review.tsv", "func_80100080\tfunc_80100000\ta1\tthe caller's a1 is the value\n"
                        "func_801000C0\tfunc_80100000\ta1\tthe earlier call keeps a1\n"
                        "func_80100100\tfunc_80100000\ta1\tset since\n");
    r = run_checker("--review " + review + " " + src());
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("no longer found\tfunc_80100100\tfunc_80100000\ta1"), std::string::npos) << r.out;

    write("review.tsv", "func_80100080\tfunc_80100000\ta1\n");
    r = run_checker("--review " + review + " " + src());
    EXPECT_EQ(r.status, 2) << "an entry without its reason: " << r.out;
}

TEST(CallArgumentsOfTheGame, EveryCallThatLeavesAnArgumentToChanceIsReviewed) {
    const Checked r = run_checker(std::string("--review ") + CALL_CHECK_REVIEW + " " + CALL_CHECK_GAME "/src " +
                              CALL_CHECK_GAME "/include");
    EXPECT_EQ(r.status, 0) << "calls not in the review list, or entries no longer found:\n" << r.out;
}

} // namespace
} // namespace call_arguments_cases
