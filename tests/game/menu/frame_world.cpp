#include "frame_world.hpp"

#include "game/functions.hpp"
#include "game/menu/item_description.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/logic/main_logic.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/pak/message_box.hpp"

namespace menu_test {

namespace logic = game::menu_logic;
namespace panel = game::menu_panel;
namespace item = game::menu_item;
namespace desc = game::item_description;

std::array<s16, 6> grid_points{};

FrameWorld::FrameWorld() {
    grid_points = {};
    call(func_800E4A28); // overlay A's draw-request list, for the prompts
    for (u32 n = 0; n < panel::count; n++) {
        count(n, 24);
    }
    put_u32(game::menu::sound_request, 0xFFFFFFFFu);
    put_u32(game::menu::idle_exit, 0xFFFFFFFFu);
    put_u16(game::menu::enter_actions, 1);
}

void FrameWorld::show(u32 screen, u32 cursor) {
    put_u16(game::menu::screen_id, static_cast<u16>(screen));
    put_u16(panel::at(screen) + panel::selected, static_cast<u16>(cursor));
    put_u8(item_at(screen, cursor) + item::alpha, 255);
}

void FrameWorld::nav(u32 n, u32 j, u8 up, u8 down, u8 left, u8 right) {
    put_bytes(desc_at(n, j) + desc::up, {up, down, left, right});
}

void FrameWorld::action(u32 n, u32 j, s16 code) {
    put_u16(desc_at(n, j) + desc::action, static_cast<u16>(code));
}

void FrameWorld::count(u32 n, u8 items) {
    put_u8(selection_panel_descs + 16 * n + 5, items);
}

void FrameWorld::buttons(u16 held, u16 fresh, u16 pressed) {
    put_u16(game::menu_commands::buttons_held, held);
    put_u16(game::message_box::buttons_pressed, fresh);
    put_u16(game::menu_commands::buttons_repeated, pressed);
}

namespace {

void put_caller(FrameWorld& w) {
    for (u32 r = 0; r < 6; r++) {
        w.set_reg(guest::s0 + r, caller_registers[r]);
    }
    w.set_reg(guest::ra, caller_registers[6]);
}

} // namespace

void FrameWorld::run_logic() {
    put_caller(*this);
    caller_sp_ = reg(guest::sp);
    func_801255E4(rdram(), ctx());
}

void FrameWorld::enter(zarn::GuestFunction* fn, u32 s1, u32 s2, u32 s3) {
    caller_sp_ = reg(guest::sp);
    const u32 frame = caller_sp_ - logic::frame_size;
    for (u32 r = 0; r < 6; r++) {
        put_u32(frame + logic::frame_s0 + 4 * r, caller_registers[r]);
    }
    put_u32(frame + logic::frame_ra, caller_registers[6]);
    set_reg(guest::sp, frame);
    for (u32 r = 0; r < 6; r++) {
        set_reg(guest::s0 + r, 0xDEAD0000u + r);
    }
    set_reg(guest::ra, 0xDEADFFFFu);
    set_reg(guest::s1, s1);
    set_reg(guest::s2, s2);
    set_reg(guest::s3, s3);
    fn(rdram(), ctx());
}

bool FrameWorld::caller_restored() const {
    if (reg(guest::sp) != caller_sp_ || reg(guest::ra) != caller_registers[6]) {
        return false;
    }
    for (u32 r = 0; r < 6; r++) {
        if (reg(guest::s0 + r) != caller_registers[r]) {
            return false;
        }
    }
    return true;
}

std::vector<u32> FrameWorld::sounds() const {
    std::vector<u32> ids;
    for (const Call& c : calls_of("func_80015C24")) {
        ids.push_back(c.args[0]);
    }
    return ids;
}

} // namespace menu_test

// ---- Neighbours of the frame, recorded at the link ----

using namespace menu_test;
namespace logic = game::menu_logic;

// Overlay A's command logic: recorded in the link's place, not run, so the
// main logic's own effects stay apart from the command's.
extern "C" void __wrap__Z13func_800FD184PhP13guest_context(u8* rdram, guest_context* ctx) {
    stand_in_call("func_800FD184", rdram, ctx);
}

// The character edit screens' steps are written: they answer as a test sets
// them, else they are recorded at the link and run.
MENU_ANSWERING_WRAP(func_80159614)
MENU_ANSWERING_WRAP(func_80159A78)
MENU_ANSWERING_WRAP(func_8015A2E0)
MENU_ANSWERING_WRAP(func_8015B2F0)

// The cell positions of the grid: the six halfwords the test set, v0 = 1,
// in place of the pairing diagram's layout tables.
extern "C" void __wrap__Z13func_80160F9CPhP13guest_context(u8* rdram, guest_context* ctx) {
    record_call("func_80160F9C", rdram, ctx);
    const u32 at = guest::reg_u32(ctx, guest::a2);
    for (u32 k = 0; k < grid_points.size(); k++) {
        guest::write_u16(rdram, at + 2 * k, static_cast<u16>(grid_points[k]));
    }
    guest::set_reg(ctx, guest::v0, 1);
}

// Written neighbours whose calls the tests observe: recorded at the link, then run.
#define FRAME_RECORDING_WRAP(mangled, fn)                             \
    extern "C" void __real_##mangled(u8* rdram, guest_context* ctx);  \
    extern "C" void __wrap_##mangled(u8* rdram, guest_context* ctx) { \
        record_call(#fn, rdram, ctx);                                 \
        __real_##mangled(rdram, ctx);                                 \
    }
FRAME_RECORDING_WRAP(_Z13func_80015C24PhP13guest_context, func_80015C24)
FRAME_RECORDING_WRAP(_Z13func_80016248PhP13guest_context, func_80016248)
FRAME_RECORDING_WRAP(_Z13func_800E4D5CPhP13guest_context, func_800E4D5C)
FRAME_RECORDING_WRAP(_Z13func_8015F1B8PhP13guest_context, func_8015F1B8)
FRAME_RECORDING_WRAP(_Z13func_800039D4PhP13guest_context, func_800039D4)
FRAME_RECORDING_WRAP(_Z13func_800EBF2CPhP13guest_context, func_800EBF2C)
FRAME_RECORDING_WRAP(_Z16func_80120B84_s7PhP13guest_context, func_80120B84_s7)
FRAME_RECORDING_WRAP(_Z13func_80120F38PhP13guest_context, func_80120F38)
FRAME_RECORDING_WRAP(_Z13func_8011F2DCPhP13guest_context, func_8011F2DC)
FRAME_RECORDING_WRAP(_Z13func_801203B0PhP13guest_context, func_801203B0)
FRAME_RECORDING_WRAP(_Z13func_800FCF38PhP13guest_context, func_800FCF38)
FRAME_RECORDING_WRAP(_Z13func_8014B834PhP13guest_context, func_8014B834)
FRAME_RECORDING_WRAP(_Z13func_8014A590PhP13guest_context, func_8014A590)
FRAME_RECORDING_WRAP(_Z13func_80141398PhP13guest_context, func_80141398)
FRAME_RECORDING_WRAP(_Z13func_80141A80PhP13guest_context, func_80141A80)
FRAME_RECORDING_WRAP(_Z13func_801410B4PhP13guest_context, func_801410B4)

// The section-8 pieces (the sound choice also records the t0 it reads)
// and the option and id screens' set-ups.
FRAME_RECORDING_WRAP(_Z13func_8016D164PhP13guest_context, func_8016D164)
FRAME_RECORDING_WRAP(_Z13func_8016D130PhP13guest_context, func_8016D130)
FRAME_RECORDING_WRAP(_Z13func_8016CDF0PhP13guest_context, func_8016CDF0)
FRAME_RECORDING_WRAP(_Z13func_8016CC98PhP13guest_context, func_8016CC98)
FRAME_RECORDING_WRAP(_Z13func_8015CC64PhP13guest_context, func_8015CC64)
FRAME_RECORDING_WRAP(_Z13func_8015DA0CPhP13guest_context, func_8015DA0C)
FRAME_RECORDING_WRAP(_Z13func_8015BA84PhP13guest_context, func_8015BA84)

extern "C" void __real__Z13func_8016CD78PhP13guest_context(u8* rdram, guest_context* ctx);
extern "C" void __wrap__Z13func_8016CD78PhP13guest_context(u8* rdram, guest_context* ctx) {
    record_call("func_8016CD78", rdram, ctx);
    neighbours().calls.back().args.push_back(guest::reg_u32(ctx, guest::t0));
    __real__Z13func_8016CD78PhP13guest_context(rdram, ctx);
}

// The item, cancel, Start and command actions: recorded at the link, then run.
FRAME_RECORDING_WRAP(_Z13func_80125110PhP13guest_context, func_80125110)
FRAME_RECORDING_WRAP(_Z13func_80122110PhP13guest_context, func_80122110)
FRAME_RECORDING_WRAP(_Z13func_80122E9CPhP13guest_context, func_80122E9C)
FRAME_RECORDING_WRAP(_Z13func_801227DCPhP13guest_context, func_801227DC)

// The sound poll answers as the test sets it, else as the driver does.
extern "C" void __real__Z13func_80003B9CPhP13guest_context(u8* rdram, guest_context* ctx);
extern "C" void __wrap__Z13func_80003B9CPhP13guest_context(u8* rdram, guest_context* ctx) {
    if (neighbours().answers.count("func_80003B9C") != 0) {
        stand_in_call("func_80003B9C", rdram, ctx);
        return;
    }
    __real__Z13func_80003B9CPhP13guest_context(rdram, ctx);
}
