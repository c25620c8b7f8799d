// The match overlay's world: the overlay arrives through its loader from the
// cartridge, its BSS is cleared, and the stand-ins answer through the lookup.
#include "hud_world.hpp"
#include "overlay_b_neighbours.hpp"
#include "overlay_b_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_loop/overlay_loop.hpp"
#include "game/kernel/asset_file_info.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "zarn/overlays.hpp"
#include "zarn/sections.hpp"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

namespace overlay_b_world_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;

// Building the world already runs one load, so every check here reads what the constructor left
// behind. The lookups are compared with the linked functions themselves, which shows that a call
// by guest address and a direct call reach the same code.
TEST(OverlayBWorld, TheOverlayLoaderMapsSectionNineFromTheCartridge) {
    OverlayBWorld w;
    EXPECT_EQ(zarn::find_function(0x800E1B90), &func_800E1B90_s9);
    EXPECT_EQ(zarn::find_function(0x80139EB0), &func_80139EB0);
    EXPECT_EQ(zarn::find_function(0x8014C540), &func_8014C540);
    EXPECT_EQ(zarn::find_function(0x80000744), &func_80000744) << "the resident code stays";
    // back() needs at least one element, so an empty list ends the test here instead of running on
    // into the next line.
    ASSERT_FALSE(zarn::loaded_sections().empty());
    EXPECT_EQ(zarn::loaded_sections().back().vram, OverlayBRom::overlay_vram);
    EXPECT_EQ(w.reg(guest::sp), zarn::test::GuestMachine::stack_top) << "the loader hands the stack back";
    // The descriptor came with the boot copy, and the doubles with the overlay.
    EXPECT_EQ(w.u32_at(game::overlay_loop::descriptor(4)), OverlayBRom::overlay_rom);
    // The doubles are compared exactly, not within a tolerance: they are copied as bytes and never
    // computed, so one wrong bit counts as a failure.
    for (const FixtureDouble& d : helper_doubles) {
        EXPECT_EQ(w.f64_at(d.address), d.value) << std::hex << d.address;
    }
}

TEST(OverlayBWorld, ALoadBringsTheCartridgeAndClearsTheBss) {
    OverlayBWorld w;
    // These writes change the cartridge image only. Guest memory still holds what the constructor
    // loaded, so the new values can show up below only if load_overlay() copies the data again.
    w.rom().overlay().put_words(OverlayBRom::data_vram, {0x01020304, 0xA0B0C0D0});
    w.rom().overlay().put_f64(0x80153F00, -2.5);
    // Non-zero marks go on the first BSS word, on a field of an actor inside it, on the last word
    // and on the word just past it. bss_end is exclusive: the word at bss_end - 4 must be cleared
    // and the one at bss_end must survive.
    w.put_u32(OverlayBRom::bss_start, 0xDEADBEEF);
    w.put_u32(OverlayBWorld::actor(3) + actor::facing, 77);
    w.put_u32(OverlayBRom::bss_end - 4, 0x11111111);
    w.put_u32(OverlayBRom::bss_end, 0x22222222);
    w.load_overlay();
    EXPECT_EQ(w.u32_at(OverlayBRom::data_vram), 0x01020304u);
    EXPECT_EQ(w.u32_at(OverlayBRom::data_vram + 4), 0xA0B0C0D0u);
    EXPECT_EQ(w.f64_at(0x80153F00), -2.5);
    EXPECT_EQ(w.u32_at(OverlayBRom::bss_start), 0u);
    EXPECT_EQ(w.u32_at(OverlayBWorld::actor(3) + actor::facing), 0u);
    EXPECT_EQ(w.u32_at(OverlayBRom::bss_end - 4), 0u);
    EXPECT_EQ(w.u32_at(OverlayBRom::bss_end), 0x22222222u) << "the BSS ends where the descriptor says";
}

// The actor reset is recorded at the link; the class chance and the quarter
// choice are answered there.
TEST(OverlayBWorld, WatchedRoutinesRecordTheirCallsThroughEveryPath) {
    OverlayBWorld w;
    const u32 a = OverlayBWorld::actor(1);
    // The second argument has rubbish in its upper half. Only the low 16 bits reach the actor's
    // field (0xFFFF0012 becomes 0x12), while the recorded call keeps the whole register.
    w.call(func_80125B14, {1, 0xFFFF0012, 0});
    EXPECT_EQ(w.u16_at(a + actor::pad_index), 0x12u);
    EXPECT_EQ(w.u8_at(a + actor::index), 1u);
    // The first call went straight to the linked function and this one goes through the address
    // lookup. Both must be recorded, hence the two calls expected below.
    w.call_address(0x80125B14, {1, 3, 0});
    EXPECT_EQ(w.u16_at(a + actor::pad_index), 3u);
    const std::vector<Call> calls = calls_of("func_80125B14");
    ASSERT_EQ(calls.size(), 2u);
    // A recorded call holds more arguments than the routine is given here, so only the first two
    // are compared.
    EXPECT_EQ(std::vector<u32>(calls[0].args.begin(), calls[0].args.begin() + 2), (std::vector<u32>{1, 0xFFFF0012}));
    EXPECT_EQ(std::vector<u32>(calls[1].args.begin(), calls[1].args.begin() + 2), (std::vector<u32>{1, 3}));
    neighbours().calls.clear();
    // Stack arguments are recorded from the caller's frame.
    neighbours().answers["func_80120BA0"] = {9};
    // The first four arguments travel in registers and the fifth on the stack, so 0x1234 is found
    // at index 4 only if the recorder also reads the caller's frame.
    EXPECT_EQ(w.call(func_80120BA0, {a, 0, 0, 0, 0x1234}), 9u);
    EXPECT_EQ(calls_of("func_80120BA0").at(0).args.at(4), 0x1234u);

    // Answers are taken in turn, the last one standing.
    neighbours().answers["func_8012D340"] = {0, 1};
    // The list {0, 1} gives 0, then 1, then 1 again: the last answer is not used up, so a test
    // need not know how many further calls follow.
    EXPECT_EQ(w.call(func_8012D340, {a, 2}), 0u);
    EXPECT_EQ(w.call(func_8012D340, {a, 2}), 1u);
    EXPECT_EQ(w.call(func_8012D340, {a, 2}), 1u);
    EXPECT_EQ(call_names(),
              (std::vector<std::string>{"func_80120BA0", "func_8012D340", "func_8012D340", "func_8012D340"}));
}

// func_80139E50 (|a0|) is written; func_80113A64 is answered before it may be.
TEST(OverlayBWorld, ANeighbourAnsweredAtTheLinkStandsInOnlyWhileAnswered) {
    OverlayBWorld w;
    // This is -5 in two's complement, so the real routine returns 5, a result that cannot be
    // mistaken for the answers 77 and 78.
    const u32 minus_five = 0xFFFFFFFBu;
    EXPECT_EQ(w.call(func_80139E50, {minus_five}), 5u) << "unanswered, the routine runs";
    neighbours().answers["func_80139E50"] = {77, 78};
    // The call by address takes 77 and the direct call takes 78, so both paths draw on one list.
    // Erasing the entry brings the real routine back.
    EXPECT_EQ(w.call_address(0x80139E50, {minus_five}), 77u);
    EXPECT_EQ(w.call(func_80139E50, {minus_five}), 78u);
    neighbours().answers.erase("func_80139E50");
    EXPECT_EQ(w.call(func_80139E50, {minus_five}), 5u);

    bool ran = false;
    // An effect gets the guest registers at the moment of the call, so it can check arguments and,
    // if it wishes, set a result.
    neighbours().effects["func_80113A64"] = [&](u8*, guest_context* ctx) {
        ran = true;
        EXPECT_EQ(guest::reg_u32(ctx, guest::a0), 3u);
    };
    w.set_reg(guest::v0, 0x1234);
    w.call_address(0x80113A64, {3});
    EXPECT_TRUE(ran);
    EXPECT_EQ(w.reg(guest::v0), 0x1234u) << "an effect alone leaves v0 as it was";
    // Calls are recorded whether or not they are answered: the four to the first routine include
    // the unanswered ones at either end.
    EXPECT_EQ(call_names(), (std::vector<std::string>{"func_80139E50", "func_80139E50", "func_80139E50",
                                                      "func_80139E50", "func_80113A64"}));
}

TEST(OverlayBWorld, AStandInKeepsItsContractsWrites) {
    OverlayBWorld w;
    const u32 a = OverlayBWorld::actor(2);
    w.put_u8(a + actor::anim_end_posture, 1);
    w.put_u16(a + actor::state_id, 9);
    w.put_u16(a + actor::sub_step, 3);
    // The start values all differ from the expected ones: posture 1 must come from the end
    // posture, state 9 must become 51 and sub-step 3 must return to 0.
    w.call(func_800F76E8, {a});
    EXPECT_EQ(w.u8_at(a + actor::posture), 1u) << "the posture taken over";
    EXPECT_EQ(w.u16_at(a + actor::state_id), 51u) << "a resting posture rests";
    EXPECT_EQ(w.u16_at(a + actor::sub_step), 0u);
    EXPECT_EQ(w.u16_at(a + actor::motion_flags) & 0x0010, 0x0010);
}

// The HUD world's archive: files placed in any order load whole through the
// kernel's loader, each by its own start and size, whatever was placed after.
TEST(HudWorldArchive, FilesPlacedInAnyOrderLoadWhole) {
    HudWorld w;
    // The ids are neighbours but are placed out of order, with sizes from 1 to 3000 bytes, some of
    // them odd. A loader that took a file's end from placement order would read the wrong length.
    const std::vector<std::pair<u32, u32>> placed = {{0x447, 40}, {0x446, 32}, {0x449, 7}, {0x448, 3000}, {0x445, 1}};
    std::map<u32, std::vector<u8>> files;
    for (const auto& [id, size] : placed) {
        std::vector<u8> bytes(size);
        for (u32 n = 0; n < size; n++) {
            // The pattern starts from the id's low byte and rises by 7, so 0x447 begins 0x47,
            // 0x4E. Neighbouring files therefore differ from their first byte on.
            bytes[n] = static_cast<u8>(id + 7 * n);
        }
        files[id] = bytes;
        w.put_asset(id, bytes);
    }
    constexpr u32 into = data_at + 0x1000;
    constexpr u32 info = data_at;
    // The map hands the files out by rising id, which is not the order in which they were placed.
    for (const auto& [id, bytes] : files) {
        // The buffer is refilled before each load so that bytes of the file before cannot pass for
        // this one's. Its 0x1000 bytes hold the largest file, 3000 bytes, and it starts beyond the
        // info record.
        w.fill(into, 0xEE, 0x1000);
        w.call(func_80003E98, {info, id, into});
        EXPECT_EQ(w.u32_at(info + game::asset_file_info::unpacked_size), bytes.size()) << std::hex << id;
        std::vector<u8> loaded(bytes.size());
        for (u32 n = 0; n < bytes.size(); n++) {
            loaded[n] = w.u8_at(into + n);
        }
        EXPECT_EQ(loaded, bytes) << std::hex << "file 0x" << id;
    }
}

} // namespace
} // namespace overlay_b_world_cases
