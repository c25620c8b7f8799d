/*
 * Provides the neighbours of the attract code: link-time wrappers that record a guest call and
 * then run the real function, and others that record it and answer from the tables. The record and
 * the tables are single objects shared by every world in the process, so prepare_attract() empties
 * both before a case fills them. A case then sets answers(), calls guest code and reads
 * calls_of().
 */
#include "attract_world.hpp"

#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/background/screen_layouts.hpp"

namespace attract_test {

namespace {

constexpr u32 layouts_at = 0x80A80000;

void record(const char* name, guest_context* ctx, unsigned count) {
    // Arguments are read as signed words from consecutive registers starting at a0, so count can
    // be 4 at most. The wrappers call this before the real function, which is free to change those
    // registers.
    Call c{name, {}};
    for (unsigned i = 0; i < count; i++) {
        c.args.push_back(guest::reg_s32(ctx, guest::a0 + i));
    }
    calls().push_back(std::move(c));
}

template <typename Map, typename Key, typename Value>
Value find_or(const Map& map, const Key& key, Value fallback) {
    // Looks up without inserting, so a missing key stays missing. The result has the fallback's
    // type, which is why the unsigned tables pass 0u.
    const auto it = map.find(key);
    return it == map.end() ? fallback : it->second;
}

void answer(guest_context* ctx, s32 value) {
    guest::set_reg(ctx, guest::v0, static_cast<u32>(value));
}

// Leaves v0 as it was: the call is recorded but gives no answer.
void s7_model_setup(u8*, guest_context* ctx) {
    record("s7_model_setup", ctx, 4);
}

} // namespace

Answers& answers() {
    static Answers a;
    return a;
}

std::vector<Call>& calls() {
    static std::vector<Call> c;
    return c;
}

std::vector<Call> calls_of(const std::string& name) {
    std::vector<Call> out;
    for (const Call& c : calls()) {
        if (c.name == name) {
            out.push_back(c);
        }
    }
    return out;
}

void prepare_attract(OverlayAWorld& world) {
    // Also starts the handles again at 0x51, so the numbers a case sees do not depend on the cases
    // before it.
    answers() = Answers{};
    calls().clear();
    world.stand_in(game::attract_screens::s7_model_setup, s7_model_setup);
    // An empty layout table: the camera finds no path between screens.
    world.put_u32(game::screen_layouts::table, layouts_at);
    world.put_u32(layouts_at, 0);
}

AttractWorld::AttractWorld() {
    prepare_attract(*this);
}

AttractWorld::~AttractWorld() {
    // The tables keep their contents until the next prepare_attract().
    calls().clear();
}

} // namespace attract_test

using attract_test::answers;
using attract_test::find_or;
using attract_test::record;
using guest::reg_s32;
using guest::reg_u32;
using guest::s32;
using guest::u32;
using guest::u8;

// Written neighbours: recorded, then run.
#define ATTRACT_RECORDING_WRAP(fn, count)                                                \
    extern "C" void __real__Z13##fn##PhP13guest_context(u8*, guest_context*);            \
    extern "C" void __wrap__Z13##fn##PhP13guest_context(u8* rdram, guest_context* ctx) { \
        record(#fn, ctx, count);                                                         \
        __real__Z13##fn##PhP13guest_context(rdram, ctx);                                 \
    }
// The 13 in the symbols is the length of func_ plus eight hex digits, so a longer or shorter name
// would not match its mangled form. Each function also has to be named to the linker's wrap
// option. Calls made inside the object file that defines the function are not redirected and so
// stay unrecorded.
ATTRACT_RECORDING_WRAP(func_800EE730, 2)
ATTRACT_RECORDING_WRAP(func_800EE92C, 2)
ATTRACT_RECORDING_WRAP(func_800EE704, 0)
ATTRACT_RECORDING_WRAP(func_800EACCC, 2)
ATTRACT_RECORDING_WRAP(func_800E9D80, 1)
ATTRACT_RECORDING_WRAP(func_800EAD34, 1)
ATTRACT_RECORDING_WRAP(func_800E6354, 0)
ATTRACT_RECORDING_WRAP(func_8001D7AC, 1)

// Answered from the tables.
#define ATTRACT_ANSWER(fn, count, expr)                                            \
    extern "C" void __wrap__Z13##fn##PhP13guest_context(u8*, guest_context* ctx) { \
        record(#fn, ctx, count);                                                   \
        attract_test::answer(ctx, static_cast<s32>(expr));                         \
    }
ATTRACT_ANSWER(func_80009B7C, 1, find_or(answers().style, reg_u32(ctx, guest::a0), -1))
ATTRACT_ANSWER(func_80009BF8, 1, find_or(answers().extra, reg_u32(ctx, guest::a0), 0))
ATTRACT_ANSWER(func_80009EB4, 1, find_or(answers().id_of_row, reg_u32(ctx, guest::a0), 0u))
ATTRACT_ANSWER(func_80009C38, 2, find_or(answers().named_partner, reg_u32(ctx, guest::a0), 0u))
ATTRACT_ANSWER(func_80009C70, 2,
               find_or(answers().item_value, std::pair(reg_u32(ctx, guest::a0), reg_u32(ctx, guest::a1)), 0u))
ATTRACT_ANSWER(func_800F781C, 2,
               find_or(answers().choice, std::pair(reg_s32(ctx, guest::a0), reg_s32(ctx, guest::a1)),
                       reg_s32(ctx, guest::a1) + 1000))
ATTRACT_ANSWER(func_800F797C, 1, find_or(answers().class_value, reg_s32(ctx, guest::a0), 0u))
ATTRACT_ANSWER(func_800F7B70, 2, find_or(answers().record_word, reg_s32(ctx, guest::a1), reg_u32(ctx, guest::a1) + 500))
ATTRACT_ANSWER(func_800F7A4C, 1, find_or(answers().paired_item, reg_s32(ctx, guest::a0), 0u))
ATTRACT_ANSWER(func_80016248, 3, 0)
ATTRACT_ANSWER(func_80015C24, 1, answers().next_handle++)
ATTRACT_ANSWER(func_80015CB8, 1, 0)
