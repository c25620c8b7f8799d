// The game thread: its creation, the start-up before the loop, the order of
// loads and runs the loop flags give, and the probes after each loop call.
#include "kernel_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_loop/overlay_loop.hpp"
#include "game/kernel/controllers.hpp"
#include "game/sdk/serial/serial.hpp"
#include "zarn/overlays.hpp"
#include "zarn/sections.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kernel_test::u32;
using u64 = std::uint64_t;
namespace gt = game::overlay_loop;

// One call of the overlay loader ('L') or runner ('R') as the fake saw it.
struct Visit {
    char kind;
    u32 descriptor;
    std::array<u32, 9> words;
    std::array<u64, 4> bases; // s3, s2, s1, s0
    u64 sp;
};

// Thrown by a fake once the test has seen enough of the endless loop.
struct LoopStopped {};

struct Script {
    std::vector<Visit> visits;
    std::size_t cut_off = 0;
    // Runs inside each call, after it has been recorded.
    std::function<void(std::uint8_t*, guest_context*, const Visit&)> during;
};

Script& script() {
    static Script s;
    return s;
}

void visit(char kind, std::uint8_t* rdram, guest_context* ctx) {
    Script& s = script();
    if (s.visits.size() == s.cut_off) {
        throw LoopStopped{};
    }
    Visit v{kind, 0, {}, {}, guest::reg_u64(ctx, guest::sp)};
    const u32 sp = guest::reg_u32(ctx, guest::sp);
    for (u32 i = 0; i < 4; i++) {
        v.words[i] = guest::reg_u32(ctx, guest::a0 + i);
    }
    for (u32 i = 4; i < 9; i++) {
        v.words[i] = guest::read_u32(rdram, sp + 0x10 + 4 * (i - 4));
    }
    v.descriptor = v.words[0] >> 24;
    const unsigned regs[4] = {guest::s3, guest::s2, guest::s1, guest::s0};
    for (int i = 0; i < 4; i++) {
        v.bases[i] = guest::reg_u64(ctx, regs[i]);
    }
    s.visits.push_back(v);
    if (s.during) {
        s.during(rdram, ctx, s.visits.back());
    }
}

} // namespace

// ---- The overlay loader and runner, taken over at the link ----

// The link wraps the loader and the runner: the game thread's calls of them come
// here, and only the calls are of interest, not the overlays.
extern "C" void __wrap__Z13func_80000744PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    visit('L', rdram, ctx);
}

extern "C" void __wrap__Z13func_80000870PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    visit('R', rdram, ctx);
}

namespace {

// Word w of descriptor n is n << 24 | w, so every argument names where it came from.
class OverlayLoop : public ::testing::Test {
protected:
    void SetUp() override {
        // The sound start-up builds the synthesizer, which calls game code by address.
        game::register_game_sections();
        zarn::init_function_map();
        zarn::load_overlays(0x1000, 0x80000400, 0x100000);
        script() = Script{};
        gt::reset_probes();
        for (u32 n = 1; n <= 4; n++) {
            for (u32 w = 0; w < 9; w++) {
                m.put_u32(gt::descriptor(n) + 4 * w, n << 24 | w);
            }
        }
    }

    // Runs the thread from its entry until the fakes have taken `calls` calls.
    void run(u32 flags, std::size_t calls) {
        m.put_u32(gt::overlay_loop_flags, flags);
        script().cut_off = calls;
        EXPECT_THROW(m.call(func_800222D8, {0}), LoopStopped);
        EXPECT_EQ(m.reg(guest::sp), zarn::test::GuestMachine::stack_top);
    }

    static std::string sequence() {
        std::string text;
        for (const Visit& v : script().visits) {
            text += (text.empty() ? "" : " ") + std::string(1, v.kind) + std::to_string(v.descriptor);
        }
        return text;
    }

    kernel_test::KernelMachine m;
};

// The probes' lines among what the start-up's ROM reads also print.
std::string probe_lines(const std::string& err) {
    std::istringstream lines(err);
    std::string kept;
    for (std::string text; std::getline(lines, text);) {
        if (text.starts_with("[vosk][sreg]")) {
            kept += text + "\n";
        }
    }
    return kept;
}

constexpr u64 base(u32 n) {
    return 0xFFFFFFFF00000000ull | (gt::descriptor(n) + 0x10);
}

TEST(GameThreadCreation, CreatesThreadSixAtPriorityEightAndStartsIt) {
    kernel_test::KernelMachine m;
    auto& threads = kernel_test::neighbours().threads;
    threads.clear();
    m.call(func_80022280, {0x1234});
    EXPECT_EQ(m.reg(guest::sp), zarn::test::GuestMachine::stack_top);
    ASSERT_EQ(threads.size(), 2u);
    EXPECT_EQ(threads[0].name, "create");
    EXPECT_EQ(threads[0].args, (std::vector<u32>{0x800807F0, 6, 0x800222D8, 0x1234, 0x800839A0, 8}));
    EXPECT_EQ(threads[1].name, "start");
    EXPECT_EQ(threads[1].args, (std::vector<u32>{0x800807F0}));
}

TEST_F(OverlayLoop, StartsTheServicesThenHandsEachCallItsDescriptorAndBases) {
    bool started = false;
    script().during = [&](std::uint8_t* rdram, guest_context*, const Visit&) {
        if (script().visits.size() == 1) {
            const auto& n = kernel_test::neighbours();
            // Sound driver started, controllers polled, the asset tables allocated.
            started = !m.driver_calls("start").empty() && guest::read_u8(rdram, game::sdk::si_channel_count) == 4 &&
                      guest::read_u32(rdram, game::controllers::si_queue + 0x10) == 1 && n.allocations.size() > 5;
        }
    };
    run(0, 7);
    EXPECT_TRUE(started);
    ASSERT_EQ(sequence(), "L1 L2 R2 L3 R3 L4 R4");
    for (const Visit& v : script().visits) {
        for (u32 w = 0; w < 9; w++) {
            EXPECT_EQ(v.words[w], v.descriptor << 24 | w) << v.kind << v.descriptor << " word " << w;
        }
        EXPECT_EQ(v.bases, (std::array<u64, 4>{base(1), base(2), base(3), base(4)}));
        EXPECT_EQ(v.sp, 0xFFFFFFFF00000000ull | (zarn::test::GuestMachine::stack_top - 0x40));
    }
    EXPECT_EQ(base(1), 0xFFFFFFFF80047E90ull);
    EXPECT_EQ(base(4), 0xFFFFFFFF80047EFCull);
}

struct FlagCase {
    u32 flags;
    const char* pass;
};

class LoopFlags : public OverlayLoop, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(LoopFlags, EachPassLoadsOneThenTheDescriptorsTheFlagsLeave) {
    const FlagCase c = GetParam();
    const std::string pass = c.pass;
    const std::size_t per_pass = (pass.size() + 1) / 3;
    run(c.flags, 3 * per_pass);
    EXPECT_EQ(sequence(), pass + " " + pass + " " + pass);
}

INSTANTIATE_TEST_SUITE_P(MenuValues, LoopFlags,
                         ::testing::Values(FlagCase{0, "L1 L2 R2 L3 R3 L4 R4"}, FlagCase{1, "L1 L3 R3 L4 R4"},
                                           FlagCase{2, "L1 L2 R2 L3 R3"}, FlagCase{3, "L1 L3 R3"},
                                           FlagCase{6, "L1 L2 R2 L3 R3"}, FlagCase{10, "L1 L2 R2"}));

TEST_F(OverlayLoop, FlagsWrittenDuringARunSteerTheRestOfThatPass) {
    script().during = [](std::uint8_t* rdram, guest_context*, const Visit& v) {
        if (v.kind == 'R' && v.descriptor == 2 && script().visits.size() == 3) {
            guest::write_u32(rdram, gt::overlay_loop_flags, 2);
        }
    };
    run(0, 10);
    EXPECT_EQ(sequence(), "L1 L2 R2 L3 R3 L1 L2 R2 L3 R3");
}

TEST_F(OverlayLoop, ClobberedBaseIsReportedAtTheListedHitsAndRepairedEveryTime) {
    constexpr int passes = 520;
    script().during = [](std::uint8_t*, guest_context* ctx, const Visit& v) {
        if (v.kind == 'R') {
            guest::set_reg(ctx, guest::s1, 0xDEAD);
        }
    };
    testing::internal::CaptureStderr();
    run(3, 3 * passes);
    const std::string err = testing::internal::GetCapturedStderr();

    // Each load of descriptor 3 still sees its base and gets its last word.
    for (const Visit& v : script().visits) {
        EXPECT_EQ(v.bases[2], base(3));
        EXPECT_EQ(v.words[8], v.descriptor << 24 | 8);
    }

    std::set<u32> hits;
    std::istringstream lines(err);
    const std::regex line(R"(\[vosk\]\[sreg\] site=after_8 hits=(\d+) s0=FFFFFFFF80047EFC s1=000000000000DEAD )"
                          R"(s2=FFFFFFFF80047EB4 s3=FFFFFFFF80047E90 sp=FFFFFFFF81EFFFC0)");
    int printed = 0;
    for (std::string text; std::getline(lines, text);) {
        if (!text.starts_with("[vosk][sreg]")) {
            continue; // the runtime's own lines about the start-up's ROM reads
        }
        std::smatch match;
        ASSERT_TRUE(std::regex_match(text, match, line)) << text;
        hits.insert(static_cast<u32>(std::stoul(match[1])));
        printed++;
    }
    std::set<u32> expected;
    for (u32 n = 1; n <= 50; n++) {
        expected.insert(n);
    }
    expected.insert({256, 512});
    EXPECT_EQ(hits, expected);
    EXPECT_EQ(printed, 52);
}

TEST_F(OverlayLoop, StackDriftIsReportedAtEverySiteWhileItLasts) {
    // The second run of descriptor 2 leaks 8 bytes of stack; the fourth gives them back.
    script().during = [](std::uint8_t*, guest_context* ctx, const Visit&) {
        const std::size_t n = script().visits.size();
        if (n == 6) {
            guest::set_reg(ctx, guest::sp, guest::reg_u32(ctx, guest::sp) - 8);
        } else if (n == 12) {
            guest::set_reg(ctx, guest::sp, guest::reg_u32(ctx, guest::sp) + 8);
        }
    };
    testing::internal::CaptureStderr();
    run(10, 15);
    const std::string err = testing::internal::GetCapturedStderr();
    // Every call finds its nine words above the stack pointer it is given,
    // drifted or not.
    for (const Visit& v : script().visits) {
        for (u32 w = 0; w < 9; w++) {
            EXPECT_EQ(v.words[w], v.descriptor << 24 | w) << v.kind << v.descriptor << " word " << w;
        }
    }
    auto drift = [](int site) {
        return "[vosk][sreg] SP DRIFT site=after_" + std::to_string(site) +
               " sp=FFFFFFFF81EFFFB8 first-seen=FFFFFFFF81EFFFC0\n";
    };
    EXPECT_EQ(probe_lines(err), drift(6) + drift(4) + drift(5) + drift(6) + drift(4) + drift(5));
}

} // namespace
