/*
 * Runs computer-player handlers through the control step, with every control-table entry leading
 * to one dispatcher that looks up the handler a test installed. A test builds a scene, installs
 * handlers, names one with enter and then calls step or run. Each step scripts the random draws,
 * clears the recorded calls, runs func_800FA644 and reads the result from the actor's control
 * record. The handlers, idle notes and in-handler flag live in one static object, because the
 * dispatcher and the link-time wraps are plain functions with no scene to reach; two scenes at
 * once would share it.
 */
#include "control_handler_scene.hpp"
#include "overlay_b_neighbours.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"

#include <gtest/gtest.h>

#include <array>
#include <ostream>

namespace overlay_b_test {
namespace {

namespace actor = game::actor_record;
namespace rec = game::actor_control_record;
namespace cc = game::control_context;

constexpr u32 table_length = cc::control_table_length;

struct Installed {
    std::array<zarn::GuestFunction*, table_length> handlers{};
    std::vector<u32> idle;
    bool in_handler = false;
};
Installed& installed() {
    static Installed i;
    return i;
}

// Every entry of the synthetic control table: the handler installed under
// the record's index, or a note that an idle one ran.
void dispatch(u8* rdram, guest_context* ctx) {
    // The index is signed in the record, and a negative one turns into a huge unsigned value: -1
    // becomes 0xFFFFFFFF, fails the range test and is noted as idle instead of indexing the array.
    const auto n = static_cast<u32>(guest::read_s16(rdram, guest::read_u32(rdram, cc::current_record) + rec::handler));
    zarn::GuestFunction* f = n < table_length ? installed().handlers[n] : nullptr;
    if (f == nullptr) {
        installed().idle.push_back(n);
        return;
    }
    // Raised only around the handler itself, so the wraps leave out geometry calls that the
    // control step makes before or after it.
    installed().in_handler = true;
    f(rdram, ctx);
    installed().in_handler = false;
}

// The perception's draws: six, and a seventh for a target in these states.
u32 perception_draws(s16 target_state) {
    // Must agree with what the perception really takes, since step uses it to tell those draws
    // from the handler's. Situations 9 and 14 below, with states 53 and 55, take seven.
    return target_state == 24 || target_state == 52 || target_state == 53 || target_state == 55 ? 7 : 6;
}
// A draw r shifts a value in proportion to r / 1000 - 1/2, which is 0 at 500, so perception stays
// exact even after set_skill lowers the skill.
constexpr s16 centre_draw = 500;

// A target state by situation code (sub-step, and move style bits).
struct SituationState {
    s16 code, state, sub_step;
    u16 style;
};
// Some codes need more than the state: 3 has sub-step 2, 10 has sub-step 4, and 5 has style bits
// 0x20. Asking for a code without a row, such as 13, fails the test.
constexpr SituationState situation_states[] = {
    {0, 2, 0, 0},    {1, 1, 0, 0},    {2, 3, 0, 0},   {3, 85, 2, 0},   {4, 49, 0, 0},   {5, 4, 0, 0x20},
    {6, 7, 0, 0},    {7, 118, 0, 0},  {8, 110, 0, 0}, {9, 53, 0, 0},   {10, 83, 4, 0},  {11, 56, 0, 0},
    {12, 54, 0, 0},  {14, 55, 0, 0},  {15, 82, 0, 0}, {16, 84, 0, 0},  {17, 132, 0, 0}, {18, 79, 0, 0},
    {22, 124, 0, 0}, {23, 91, 0, 0},  {28, 92, 0, 0}, {30, 141, 0, 0}, {31, 139, 0, 0}, {32, 172, 0, 0},
    {33, 181, 0, 0}, {35, 171, 0, 0},
};

// The flag-half bits of the two actors that give a posture-pair bit.
struct PosturePair {
    u16 bit, own, other;
};
constexpr PosturePair posture_pairs[] = {
    {0x0010, 0x08, 0x08}, {0x2000, 0x08, 0x80}, {0x0020, 0x08, 0x10}, {0x0040, 0x08, 0x00},
    {0x0080, 0x10, 0x08}, {0x0100, 0x10, 0x10}, {0x0200, 0x10, 0x00}, {0x0400, 0x20, 0x08},
    {0x0800, 0x20, 0x10}, {0x1000, 0x20, 0x00}, {0x4000, 0x80, 0x08}, {0x0000, 0x00, 0x00},
};
// The union of the bits used in the table: 0x08, 0x10, 0x20 and 0x80. A new pair with another bit
// must extend it, or that bit would stay set when the posture changes.
constexpr u16 posture_bits = 0x00B8;

u32 calls_while_handling(const char* name) {
    return static_cast<u32>(calls_of(name).size());
}

} // namespace

// GoogleTest finds this through the argument's namespace when it prints a frame. The stick values
// are cast to int because an s8 would print as a character.
void PrintTo(const HandlerFrame& f, std::ostream* out) {
    *out << "handler " << f.handler << " step " << f.step << std::hex << " held 0x" << f.held << " pressed 0x"
         << f.pressed << std::dec << " stick " << static_cast<int>(f.stick_x) << "," << static_cast<int>(f.stick_y)
         << " draws " << f.draws;
}

HandlerScene::HandlerScene() {
    // The static object outlives the scene, so handlers of an earlier test would otherwise still
    // be installed.
    installed() = Installed{};
    neighbours() = Neighbours{};
    for (u32 n = 0; n < table_length; n++) {
        w.set_handler(n, dispatch);
    }
    install(0, func_8010B434);
    // Actor 0 at the centre facing +z, its target 100 ahead facing back;
    // every actor standing, perceived without error.
    w.put_actor(0, 0.0f, 0.0f, 0);
    w.put_actor(1, 0.0f, 100.0f, 2048);
    for (u32 i = 0; i < 4; i++) {
        w.put_u16(OverlayBWorld::actor(i) + actor::state_id, 1);
        w.put_u16(ControlWorld::record(i) + rec::skill, 1000);
    }
}

void HandlerScene::install(u32 n, zarn::GuestFunction* f) {
    // The assertion returns before the write when n is out of range. Installing a null pointer
    // makes the index idle again.
    ASSERT_LT(n, table_length);
    installed().handlers[n] = f;
}

void HandlerScene::enter(u32 n, s16 k, u32 i) {
    const u32 r = ControlWorld::record(i);
    w.put_u16(r + rec::handler, static_cast<u16>(n));
    w.put_u16(r + rec::handler_step, static_cast<u16>(k));
    w.put_u16(r + rec::step_counter, 0);
}

HandlerFrame HandlerScene::step(const std::vector<s16>& draws, u32 i) {
    const u32 x = OverlayBWorld::actor(i);
    const u32 r = ControlWorld::record(i);
    const u32 target = actor::linked(static_cast<s8>(w.u8_at(x + actor::linked_index)));
    // Read before the call, as the step may change the target's state. With the target in state 1
    // and draws {7}, the script is six times 500 and then 7.
    const u32 perceived = perception_draws(static_cast<s16>(w.u16_at(target + actor::state_id)));
    std::vector<s16> script(perceived, centre_draw);
    script.insert(script.end(), draws.begin(), draws.end());
    w.pool().script(script);
    // Emptied here so that idle_runs and the call counters cover this step alone.
    installed().idle.clear();
    neighbours().calls.clear();
    w.call(func_800FA644, {i});
    EXPECT_EQ(w.reg(guest::sp), zarn::test::GuestMachine::stack_top);
    const u32 taken = w.pool().draws();
    // Fewer draws than expected would make the unsigned subtraction below wrap to a huge count.
    EXPECT_GE(taken, perceived);
    return {w.u16_at(r + rec::handler),
            static_cast<s16>(w.u16_at(r + rec::handler_step)),
            w.u16_at(r + rec::buttons_held),
            w.u16_at(r + rec::buttons_pressed),
            static_cast<s8>(w.u8_at(r + rec::stick_x)),
            static_cast<s8>(w.u8_at(r + rec::stick_y)),
            taken - perceived};
}

// Steps actor 0 from wherever its record stands, so enter comes first. The same draws are scripted
// afresh for each frame, and the frame that leaves handler n is included as the last one.
std::vector<HandlerFrame> HandlerScene::run(u32 n, u32 limit, const std::vector<s16>& draws) {
    std::vector<HandlerFrame> frames;
    while (frames.size() < limit) {
        frames.push_back(step(draws));
        if (frames.back().handler != n) {
            break;
        }
    }
    return frames;
}

namespace {
void put_situation(ControlWorld& w, u32 x, s16 code) {
    for (const SituationState& s : situation_states) {
        if (s.code == code) {
            // Sub-step and style are written even when 0, so nothing from an earlier situation
            // lingers.
            w.put_u16(x + actor::state_id, static_cast<u16>(s.state));
            w.put_u16(x + actor::sub_step, static_cast<u16>(s.sub_step));
            w.put_u16(x + actor::move_style_bits, s.style);
            return;
        }
    }
    ADD_FAILURE() << "no state for situation " << code;
}
} // namespace

void HandlerScene::target_situation(s16 code) {
    put_situation(w, t, code);
}
void HandlerScene::own_situation(s16 code) {
    put_situation(w, a, code);
}

void HandlerScene::posture(u16 pair_bit) {
    for (const PosturePair& p : posture_pairs) {
        if (p.bit == pair_bit) {
            // Only posture bits are replaced: for pair 0x0100, a flag half of 0x0109 is masked to
            // 0x0101 and becomes 0x0111. Asking for 0x0000 clears them in both actors.
            w.put_u16(a + actor::state_flags,
                      static_cast<u16>((w.u16_at(a + actor::state_flags) & ~posture_bits) | p.own));
            w.put_u16(t + actor::state_flags,
                      static_cast<u16>((w.u16_at(t + actor::state_flags) & ~posture_bits) | p.other));
            return;
        }
    }
    ADD_FAILURE() << "no posture pair gives 0x" << std::hex << pair_bit;
}

void HandlerScene::place_target(float dx, float dz) {
    const float x = w.f32_at(a + actor::base_x) + dx;
    const float z = w.f32_at(a + actor::base_z) + dz;
    // Position and base position move together, so code reading either one finds the target in the
    // same place.
    w.put_point(t + actor::position, x, 0.0f, z);
    w.put_point(t + actor::base_position, x, 0.0f, z);
}

void HandlerScene::set_skill(s16 skill) {
    w.put_u16(c + rec::skill, static_cast<u16>(skill));
}

const std::vector<u32>& HandlerScene::idle_runs() const {
    // A reference into the static object, which the next step empties; copy the list to keep it.
    return installed().idle;
}

u32 HandlerScene::angle_calls() const {
    return calls_while_handling("func_80139F9C");
}
u32 HandlerScene::measure_calls() const {
    return calls_while_handling("func_8013A1A8");
}
u32 HandlerScene::eighth_calls() const {
    return calls_while_handling("func_80139F68");
}
u32 HandlerScene::decision_calls() const {
    return calls_while_handling("func_800FB240");
}

} // namespace overlay_b_test

// The geometry a handler asks, recorded while a handler runs.
#define HANDLER_RECORDING_WRAP(mangled, name)                                   \
    extern "C" void __real_##mangled(std::uint8_t*, guest_context*);            \
    extern "C" void __wrap_##mangled(std::uint8_t* rdram, guest_context* ctx) { \
        if (overlay_b_test::installed().in_handler) {                           \
            overlay_b_test::record_call(name, rdram, ctx);                      \
        }                                                                       \
        __real_##mangled(rdram, ctx);                                           \
    }
// The linker's wrap option redirects by symbol, so these must be the exact mangled names; the 13
// is the length of func_80139F9C. Each name needs that option in the link too, or its __real_
// symbol stays unresolved.
HANDLER_RECORDING_WRAP(_Z13func_80139F9CPhP13guest_context, "func_80139F9C")
HANDLER_RECORDING_WRAP(_Z13func_8013A1A8PhP13guest_context, "func_8013A1A8")
HANDLER_RECORDING_WRAP(_Z13func_80139F68PhP13guest_context, "func_80139F68")
