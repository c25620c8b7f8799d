#include "command_world.hpp"

#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/characters/model_slots.hpp"

#include <cstdio>

namespace command_test {

namespace {

namespace mc = game::menu_commands;

// Must run before the recorded function does, while the argument registers and sp still hold what
// the caller passed.
void record_call(std::string name, const u8* rdram, guest_context* ctx, unsigned count) {
    Call c{std::move(name), {}};
    for (unsigned i = 0; i < count && i < 4; i++) {
        c.args.push_back(guest::reg_s32(ctx, guest::a0 + i));
    }
    for (unsigned i = 4; i < count; i++) {
        // The first 16 bytes at sp are the home space the MIPS calling convention keeps for
        // a0..a3, so the fifth argument sits at sp + 16. With count 6 this reads sp + 16 and sp +
        // 20.
        c.args.push_back(guest::read_s32(rdram, guest::reg_u32(ctx, guest::sp) + 16 + 4 * (i - 4)));
    }
    calls().push_back(std::move(c));
}

// A guest function receives only memory and context, not its own address, so each address gets its
// own instantiation with the address built in.
template <u32 Vram>
void s7_stand_in(u8* rdram, guest_context* ctx) {
    record_call(s7_name(Vram), rdram, ctx, 4);
    // find, unlike operator[], adds no entry for an address the case never set.
    const auto it = s7_answers().find(Vram);
    guest::set_reg(ctx, guest::v0, static_cast<u32>(it == s7_answers().end() ? 0 : it->second));
}

template <u32... Vram>
void stand_in_all(OverlayAWorld& world) {
    (world.stand_in(Vram, s7_stand_in<Vram>), ...);
}

} // namespace

std::map<u32, s32>& s7_answers() {
    static std::map<u32, s32> a;
    return a;
}

std::deque<u32>& randoms() {
    static std::deque<u32> r;
    return r;
}

std::string s7_name(u32 vram) {
    // Three characters of prefix, eight hex digits and the terminator take 12 of the 16 bytes.
    char text[16];
    std::snprintf(text, sizeof text, "s7_%08X", vram);
    return text;
}

CommandWorld::CommandWorld() {
    load_sub_overlay(SubOverlay::s7);
    attract_test::prepare_attract(*this);
    // Both containers are function statics and would otherwise carry one case's leftovers into the
    // next.
    s7_answers().clear();
    randoms().clear();
    stand_in_all<
        mc::s7_screen_effect, mc::s7_choice_setup, mc::s7_choice_update, mc::s7_choice_end, mc::s7_single_entry_end,
        mc::s7_demo_end, mc::s7_setup_words, mc::s7_selection_step, mc::s7_entry_model, mc::s7_character_model,
        mc::s7_character_key, mc::s7_number_key, mc::s7_byte_key, mc::s7_index_key,
        // What the message box's confirmed codes run.
        0x8015EC58u, 0x801466D8u, 0x80145874u, 0x80147F70u, 0x8014A6A4u, 0x80152524u, 0x80153D20u, 0x80154CE4u>(*this);
    put_u32(game::model_slots::slot_block, slots_at);
    put_s32(0x80108770, -1);
    // Comes last so that nothing recorded during setup shows up in a case's log.
    forget_calls();
}

CommandWorld::~CommandWorld() {
    calls().clear();
}

std::vector<s32> CommandWorld::sounds() const {
    std::vector<s32> out;
    for (const Call& c : calls_of("func_80015C24")) {
        // Relies on each recorded call of this function holding at least one argument.
        out.push_back(c.args[0]);
    }
    return out;
}

} // namespace command_test

using command_test::record_call;
using guest::u8;

// Written neighbours: recorded, then run.
#define COMMAND_RECORDING_WRAP(fn, count)                                                \
    extern "C" void __real__Z13##fn##PhP13guest_context(u8*, guest_context*);            \
    extern "C" void __wrap__Z13##fn##PhP13guest_context(u8* rdram, guest_context* ctx) { \
        record_call(#fn, rdram, ctx, count);                                             \
        __real__Z13##fn##PhP13guest_context(rdram, ctx);                                 \
    }
// These work through the linker's wrap option: callers reach __wrap_, and __real_ names the
// original. The 13 in the symbol is the length of the function name, so a name of another length
// would not match. The number is how many arguments to log; above 4 the rest come from the stack.
COMMAND_RECORDING_WRAP(func_800EAC24, 4)
COMMAND_RECORDING_WRAP(func_800EAC5C, 3)
COMMAND_RECORDING_WRAP(func_800F5350, 6)
COMMAND_RECORDING_WRAP(func_800E5050, 3)
COMMAND_RECORDING_WRAP(func_800FA154, 1)
COMMAND_RECORDING_WRAP(func_800FAD40, 1)
COMMAND_RECORDING_WRAP(func_800FA8D0, 1)
COMMAND_RECORDING_WRAP(func_800F97E8, 1)
COMMAND_RECORDING_WRAP(func_800FB97C, 1)
COMMAND_RECORDING_WRAP(func_800F9AB0, 0)
COMMAND_RECORDING_WRAP(func_800F0D2C, 0)
COMMAND_RECORDING_WRAP(func_800F0050, 1)
COMMAND_RECORDING_WRAP(func_800F08F8, 0)
COMMAND_RECORDING_WRAP(func_800F0690, 1)
COMMAND_RECORDING_WRAP(func_800F09A4, 0)
COMMAND_RECORDING_WRAP(func_800F809C, 0)
COMMAND_RECORDING_WRAP(func_800F8BEC, 0)
COMMAND_RECORDING_WRAP(func_800F8E3C, 1)
COMMAND_RECORDING_WRAP(func_800F9180, 0)
COMMAND_RECORDING_WRAP(func_800F9448, 0)
COMMAND_RECORDING_WRAP(func_800F9654, 0)
COMMAND_RECORDING_WRAP(func_800F1EBC, 0)
COMMAND_RECORDING_WRAP(func_800F0F28, 1)
COMMAND_RECORDING_WRAP(func_800F1F6C, 0)
COMMAND_RECORDING_WRAP(func_800F2664, 0)

// S7's written code the commands test by its effect: recorded under its
// S7 name, then run.
#define COMMAND_S7_WRAP(fn, vram)                                                        \
    extern "C" void __real__Z13##fn##PhP13guest_context(u8*, guest_context*);            \
    extern "C" void __wrap__Z13##fn##PhP13guest_context(u8* rdram, guest_context* ctx) { \
        record_call(command_test::s7_name(vram), rdram, ctx, 1);                         \
        __real__Z13##fn##PhP13guest_context(rdram, ctx);                                 \
    }
COMMAND_S7_WRAP(func_8012BA94, 0x8012BA94u)
COMMAND_S7_WRAP(func_8015E114, 0x8015E114u)

// The scene switch, the sound calls and the time seed: recorded and answered
// (neither the scene's venues nor the sound driver run in this world, and the
// seed belongs to overlay A's first part).
#define COMMAND_ANSWER(fn, count, value)                                                 \
    extern "C" void __wrap__Z13##fn##PhP13guest_context(u8* rdram, guest_context* ctx) { \
        record_call(#fn, rdram, ctx, count);                                             \
        guest::set_reg(ctx, guest::v0, value);                                           \
    }
COMMAND_ANSWER(func_8001C2DC, 1, 0)
COMMAND_ANSWER(func_80015D10, 1, 0)
COMMAND_ANSWER(func_80015DDC, 1, 0)
COMMAND_ANSWER(func_800E1F70, 0, 0)

extern "C" void __real__Z13func_80031280PhP13guest_context(u8*, guest_context*);
extern "C" void __wrap__Z13func_80031280PhP13guest_context(u8* rdram, guest_context* ctx) {
    record_call("func_80031280", rdram, ctx, 0);
    auto& r = command_test::randoms();
    // With 5 and 9 queued, the first two calls return 5 and 9 and the third reaches the real
    // function. The real source does not run while queued values last, but the call is logged
    // either way.
    if (r.empty()) {
        __real__Z13func_80031280PhP13guest_context(rdram, ctx);
        return;
    }
    guest::set_reg(ctx, guest::v0, r.front());
    r.pop_front();
}
