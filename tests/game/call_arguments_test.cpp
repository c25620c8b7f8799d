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

// The outcome of one run of the checker; status stays -1 when it could not be started or did not
// exit normally.
struct Checked {
    int status = -1;
    std::string out;
};

// The arguments go to the shell as they are written, so one string can carry several, and a path
// in it must hold no spaces.
Checked run_checker(const std::string& arguments) {
    // Both streams go into one pipe, so the checker's own error text also appears in the message
    // of a failed test.
    const std::string command = std::string(CALL_CHECK_PYTHON) + " " + CALL_CHECK_SCRIPT + " " + arguments + " 2>&1";
    Checked r;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return r;
    }
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    // Read to the end before pclose, so the checker can write out all it has and is not cut off or
    // blocked on a full pipe.
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        // The count is passed because fread puts no terminating zero after the bytes.
        r.out.append(buffer.data(), n);
    }
    const int raw = ::pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

// Gives each test a small source tree to check. SetUp writes the shared routines, and a test adds
// files of its own beside them. The shared hits are thus part of the output of each run over
// src(), so the tests search for single lines and do not compare the whole text.
class CallArguments : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("call-arguments-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder / "src");
        // The tests' own files call two of these routines: func_80100000, which reads a0 and a1,
        // and func_80100040, which reads a0. A change to what either reads changes the hits
        // expected further down. The other three give one inherited hit, one stale hit and none.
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
    // The name is relative to the fixture's folder, and its parent folder must exist. A second
    // write replaces the file, and the stream is closed when the statement ends, before the
    // checker runs.
    void write(const std::string& name, const std::string& text) { std::ofstream(folder / name) << text; }
    // The sources have a folder below the fixture's own, which keeps a review list written next to
    // it out of the checked tree.
    std::string src() const { return (folder / "src").string(); }

    fs::path folder;
};

TEST_F(CallArguments, AShortCallIsReportedByItsKind) {
    const Checked r = run_checker(src());
    // Without a review list, hits are printed but do not fail the run.
    EXPECT_EQ(r.status, 0) << r.out;
    // A hit's columns are split by tabs: the place, the caller, the callee, the register and the
    // kind. The leading tab ties the first name to the caller's column. This caller made no call
    // before, so a1 is still what its own caller left.
    EXPECT_NE(r.out.find("\tfunc_80100080\tfunc_80100000\ta1\tinherited"), std::string::npos) << r.out;
    // Here an earlier call stands between, so a1 is what that call left and the kind is stale.
    EXPECT_NE(r.out.find("\tfunc_801000C0\tfunc_80100000\ta1\tstale"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("func_80100100"), std::string::npos) << "both registers set: " << r.out;
    // A register column right after the name means that the routine is the callee, so this rules
    // out any hit on a call to it.
    EXPECT_EQ(r.out.find("func_80100040\ta"), std::string::npos) << "its one register set: " << r.out;
}

TEST_F(CallArguments, TheReviewListFailsOnAnUnlistedHitAndOnAnEntryNoLongerFound) {
    const std::string review = (folder / "review.tsv").string();
    // Lists the inherited hit and leaves out the stale one, which is what fails the run. The line
    // with the # is skipped and not taken for a broken entry, which would give status 2.
    write("review.tsv", "# reviewed\nfunc_80100080\tfunc_80100000\ta1\tthe caller's a1 is the value\n");
    Checked r = run_checker("--review " + review + " " + src());
    EXPECT_EQ(r.status, 1) << r.out;
    // A listed hit is still printed, marked as reviewed.
    EXPECT_NE(r.out.find("func_80100000\ta1\tinherited\treviewed"), std::string::npos) << r.out;

    // Now both hits have an entry, and the run passes.
    write("review.tsv", "func_80100080\tfunc_80100000\ta1\tthe caller's a1 is the value\n"
                        "func_801000C0\tfunc_80100000\ta1\tthe earlier call keeps a1\n");
    r = run_checker("--review " + review + " " + src());
    EXPECT_EQ(r.status, 0) << r.out;

    // The third entry names a call that sets both registers. It matches no hit, so the list itself
    // is out of date and the run fails.
    write("review.tsv", "func_80100080\tfunc_80100000\ta1\tthe caller's a1 is the value\n"
                        "func_801000C0\tfunc_80100000\ta1\tthe earlier call keeps a1\n"
                        "func_80100100\tfunc_80100000\ta1\tset since\n");
    r = run_checker("--review " + review + " " + src());
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("no longer found\tfunc_80100100\tfunc_80100000\ta1"), std::string::npos) << r.out;

    // The fourth column, the reason, is required. The status is 2 here, apart from the 1 of a list
    // that does not match the hits.
    write("review.tsv", "func_80100080\tfunc_80100000\ta1\n");
    r = run_checker("--review " + review + " " + src());
    EXPECT_EQ(r.status, 2) << "an entry without its reason: " << r.out;
}

// A body that reads an argument register after a guest call of its own reads
// what that call left there: later in the body, or on the next turn of a loop
// that makes the call. Taken before the call, or only on a path the call's
// branch leaves by returning, it is the caller's.
TEST_F(CallArguments, AReadAfterTheBodysOwnCallIsReported) {
    write("src/reads.cpp", R"(#include "game/functions.hpp"

// Reads a1 after its call: what func_80100040 left.
void func_80100200(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_80100040, {0x80200000u});
    write_u32(rdram, 0x80200010u, reg_u32(ctx, a1));
}

// The same, mended: a1 taken before the call.
void func_80100240(u8* rdram, guest_context* ctx) {
    const u32 value = reg_u32(ctx, a1);
    call(rdram, ctx, func_80100040, {0x80200000u});
    write_u32(rdram, 0x80200010u, value);
}

// Reads a2 on every turn of a loop that calls.
void func_80100280(u8* rdram, guest_context* ctx) {
    for (u32 k = 0; k < 4; k++) {
        write_u32(rdram, 0x80200020u + 4 * k, reg_u32(ctx, a2));
        call(rdram, ctx, func_80100040, {0x80200000u});
    }
}

// The call's branch returns: the read is on the other path.
void func_801002C0(u8* rdram, guest_context* ctx) {
    if (read_u32(rdram, 0x80200000u) != 0) {
        call(rdram, ctx, func_80100040, {0x80200000u});
        return;
    }
    write_u32(rdram, 0x80200010u, reg_u32(ctx, a3));
}

// Sets a1 again after the call before it reads it.
void func_80100300(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_80100040, {0x80200000u});
    set_reg(ctx, a1, 7);
    write_u32(rdram, 0x80200010u, reg_u32(ctx, a1));
}
)");
    const Checked r = run_checker(src());
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("reads.cpp:6\tfunc_80100200\tfunc_80100040\ta1\tread-after-call"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("reads.cpp:19\tfunc_80100280\tfunc_80100040\ta2\tread-after-call"), std::string::npos)
        << r.out;
    // None of the routines here calls these three, so their names could appear only in a report on
    // their own bodies.
    for (const char* mended : {"func_80100240", "func_801002C0", "func_80100300"}) {
        EXPECT_EQ(r.out.find(mended), std::string::npos) << mended << ": " << r.out;
    }
}

// A register set in one branch only is left to chance on the other path: the
// call after the branch is reported, braced or not, in an if, an else or a
// switch; set before the branch, or in the branch that makes the call, it is set.
TEST_F(CallArguments, ARegisterSetInOneBranchOnlyIsReported) {
    // The first three callers set a1 on one path and then call func_80100000, which reads it. The
    // two after them are the counterparts that must stay silent, and the last pair turns to a
    // callee that sets its register on one path.
    write("src/branches.cpp", R"(#include "game/functions.hpp"

void func_80100400(u8* rdram, guest_context* ctx) {
    if (read_u32(rdram, 0x80200000u) != 0) {
        set_reg(ctx, a1, 4);
    }
    call(rdram, ctx, func_80100000, {0x80200000u});
}

void func_80100440(u8* rdram, guest_context* ctx) {
    if (read_u32(rdram, 0x80200000u) != 0)
        set_reg(ctx, a1, 4);
    call(rdram, ctx, func_80100000, {0x80200000u});
}

void func_80100480(u8* rdram, guest_context* ctx) {
    switch (read_u32(rdram, 0x80200000u)) {
    case 1:
        set_reg(ctx, a1, 4);
        break;
    default:
        break;
    }
    call(rdram, ctx, func_80100000, {0x80200000u});
}

// Mended: a1 set on every path.
void func_801004C0(u8* rdram, guest_context* ctx) {
    set_reg(ctx, a1, 0);
    if (read_u32(rdram, 0x80200000u) != 0) {
        set_reg(ctx, a1, 4);
    }
    call(rdram, ctx, func_80100000, {0x80200000u});
}

// Set in the branch that makes the call.
void func_80100500(u8* rdram, guest_context* ctx) {
    if (read_u32(rdram, 0x80200000u) != 0) {
        set_reg(ctx, a1, 4);
        call(rdram, ctx, func_80100000, {0x80200000u});
    }
}

// A routine that sets a0 in one branch and then reads it reads its caller's
// a0 on the other path: a call that does not set a0 leaves it to chance.
void func_80100540(u8* rdram, guest_context* ctx) {
    if (read_u32(rdram, 0x80200000u) != 0) {
        set_reg(ctx, a0, 0x80200004u);
    }
    write_u32(rdram, reg_u32(ctx, a0), 1);
}
void func_80100580(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_80100540);
}
)");
    const Checked r = run_checker(src());
    EXPECT_EQ(r.status, 0) << r.out;
    // The kind is one-branch and not inherited, which sets a register that was set on some path
    // apart from one that was never set.
    for (const char* caller : {"func_80100400", "func_80100440", "func_80100480"}) {
        EXPECT_NE(r.out.find(std::string("\t") + caller + "\tfunc_80100000\ta1\tone-branch"), std::string::npos)
            << caller << ": " << r.out;
    }
    // Setting a0 in a branch does not stop func_80100540 from counting as a reader of it. Its
    // caller passes no list of arguments and made no call before, so the hit is inherited.
    EXPECT_NE(r.out.find("\tfunc_80100580\tfunc_80100540\ta0\tinherited"), std::string::npos) << r.out;
    for (const char* mended : {"func_801004C0", "func_80100500"}) {
        EXPECT_EQ(r.out.find(mended), std::string::npos) << mended << ": " << r.out;
    }
}

// A call through a named constant address reaches the routine at that address
// as the caller's file names it (through a namespace alias too); where two
// overlays share the address, the constant's folder says whose routine it is.
TEST_F(CallArguments, ACallThroughANamedAddressReachesItsRoutine) {
    // Has to come before the write into it, since an output stream creates a file but no folders.
    fs::create_directories(folder / "src" / "overlay_b");
    write("src/routine_words.hpp", R"(#pragma once
#include <cstdint>
namespace game::routine_words {
inline constexpr std::uint32_t reader = 0x80100000u;
inline constexpr std::uint32_t shared_entry = 0x800E1B90u;
}
)");
    // Holds the same address as shared_entry above, under another name and in the overlay's own
    // folder, so the address alone cannot tell the two routines apart.
    write("src/overlay_b/match_words.hpp", R"(#pragma once
#include <cstdint>
namespace game::match_words {
inline constexpr std::uint32_t entry = 0x800E1B90u;
}
)");
    write("src/overlays.cpp", R"(#include "game/functions.hpp"
#include "routine_words.hpp"

namespace words = game::routine_words;

// Overlay A's and overlay B's routines at one load address: A's reads a1, B's a2.
void func_800E1B90_s4(u8* rdram, guest_context* ctx) {
    write_u32(rdram, reg_u32(ctx, a0), reg_u32(ctx, a1));
}
void func_800E1B90_s9(u8* rdram, guest_context* ctx) {
    write_u32(rdram, reg_u32(ctx, a0), reg_u32(ctx, a2));
}

void func_80100600(u8* rdram, guest_context* ctx) {
    call_address(rdram, ctx, words::reader, {0x80200000u});
}
void func_80100640(u8* rdram, guest_context* ctx) {
    call_address(rdram, ctx, game::routine_words::shared_entry, {0x80200000u});
}
void func_80100680(u8* rdram, guest_context* ctx) {
    call_address(rdram, ctx, game::match_words::entry, {0x80200000u});
}
void func_801006C0(u8* rdram, guest_context* ctx) {
    call_address(rdram, ctx, words::reader, {0x80200000u, 2});
}
)");
    const Checked r = run_checker(src());
    EXPECT_EQ(r.status, 0) << r.out;
    // The constant is reached through the alias words, and the hit names the routine at that
    // address and not the constant.
    EXPECT_NE(r.out.find("\tfunc_80100600\tfunc_80100000\ta1\tinherited"), std::string::npos) << r.out;
    // The register shows which routine was chosen: a1 is read by the one ending in s4, a2 by the
    // one ending in s9. Both calls pass the same single argument.
    EXPECT_NE(r.out.find("\tfunc_80100640\tfunc_800E1B90_s4\ta1\tinherited"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\tfunc_80100680\tfunc_800E1B90_s9\ta2\tinherited"), std::string::npos) << r.out;
    // Matching the address alone would report each call against both routines; these two checks
    // rule that out.
    EXPECT_EQ(r.out.find("\tfunc_80100640\tfunc_800E1B90_s9"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("\tfunc_80100680\tfunc_800E1B90_s4"), std::string::npos) << r.out;
    // The second argument sets a1, so a call by address is judged by its list of arguments just as
    // a direct one is.
    EXPECT_EQ(r.out.find("func_801006C0"), std::string::npos) << "both registers set: " << r.out;
}

// Needs no folder of its own, so it is a plain TEST. The space at the end of the "/src " literal
// separates the two source folders on the command line.
TEST(CallArgumentsOfTheGame, EveryCallThatLeavesAnArgumentToChanceIsReviewed) {
    const Checked r = run_checker(std::string("--review ") + CALL_CHECK_REVIEW + " " + CALL_CHECK_GAME "/src " +
                                  CALL_CHECK_GAME "/include");
    // Any other status fails the test: 1 for an unlisted hit or an entry that matches nothing, 2
    // for an entry without a reason. A change to the game's calls may therefore need a change to
    // the list as well.
    EXPECT_EQ(r.status, 0) << "calls not in the review list, or entries no longer found:\n" << r.out;
}

} // namespace
} // namespace call_arguments_cases
