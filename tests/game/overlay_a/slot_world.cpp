#include "slot_world.hpp"

#include "game/functions.hpp"
#include "game/kernel/animation/animation.hpp"
#include "game/overlay_a/characters/model_slot.hpp"
#include "game/overlay_a/characters/model_slots.hpp"
#include "zarn/guest.hpp"

namespace slot_test {

namespace ms = game::model_slot;
namespace slots = game::model_slots;

std::vector<Call>& calls() {
    static std::vector<Call> c;
    return c;
}

std::vector<std::string> names() {
    std::vector<std::string> n;
    for (const Call& c : calls()) {
        n.push_back(c.name);
    }
    return n;
}

std::vector<Call> calls_named(const std::string& name) {
    std::vector<Call> out;
    for (const Call& c : calls()) {
        if (c.name == name) {
            out.push_back(c);
        }
    }
    return out;
}

// Registers a0 to a3 carry the first four argument words, so regs must not exceed 4. Further words
// lie on the caller's stack from sp + 0x10, above the 16 bytes set aside for those registers:
// "pose", with 4 and 2, logs a0 to a3 and then the words at sp + 0x10 and sp + 0x14.
void record_call(const char* name, std::uint8_t* rdram, guest_context* ctx, unsigned regs, unsigned stack_words) {
    Call c{name, {}};
    for (unsigned r = 0; r < regs; r++) {
        c.args.push_back(guest::reg_u32(ctx, guest::a0 + r));
    }
    for (unsigned i = 0; i < stack_words; i++) {
        c.args.push_back(guest::read_u32(rdram, guest::reg_u32(ctx, guest::sp) + 0x10 + 4 * i));
    }
    calls().push_back(c);
}

namespace {

// S7's slot request and finish routines (not written yet): recorded.
void s7_request(std::uint8_t* rdram, guest_context* ctx) {
    // Guest state is only read here, so a request is never carried out; a test that needs a loaded
    // slot writes that state with put_loaded.
    record_call("s7_request", rdram, ctx, 3, 0);
}
void s7_finish(std::uint8_t* rdram, guest_context* ctx) {
    record_call("s7_finish", rdram, ctx, 1, 0);
}

} // namespace

void place_slot_block(OverlayAWorld& w) {
    w.fill_bytes(block_at - 16, sentinel, 16);
    w.fill_bytes(block_at + 780 * 4, sentinel, 16);
    // The clearing has to come before the writes for each slot, which it would wipe out. The block
    // is 780 * 4 = 0xC30 bytes, so the upper sentinels begin at 0x804A0C40.
    w.fill_bytes(block_at, 0, 780 * 4);
    w.put_u32(slots::slot_block, block_at);
    for (u32 i = 0; i < 4; i++) {
        const u32 s = block_at + 780 * i;
        w.put_u16(s + ms::requested_id, 0xFFFF);
        w.put_u16(s + ms::loaded_id, 0xFFFF);
        w.put_u16(s + ms::pending_id, 0xFFFF);
        w.put_u32(s + ms::facing, 2048);
        w.put_u32(s + ms::display_state, slots::state_hidden);
    }
    w.put_u32(slots::load_lock, 0);
    w.put_u32(slots::load_at_once, 0);
    w.put_u32(slots::menu_mode, static_cast<u32>(-12));
    w.put_u32(game::animation::head_table, head_table_at);
    w.fill_bytes(head_table_at, 0, 4 * game::animation::animation_count);
}

void put_animation(OverlayAWorld& w, u32 id, s16 last_frame, u32 cls) {
    // Entries are counted from first_animation, so id must not be lower: one below it would write
    // at head_table_at - 4, before the table. The class fills the top six bits of the first
    // halfword and leaves the low ten zero; class 3 is stored as 0x0C00.
    const u32 e = head_table_at + 4 * (id - static_cast<u32>(game::animation::first_animation));
    w.put_u16(e, static_cast<u16>(cls << 10));
    w.put_u16(e + 2, static_cast<u16>(last_frame));
}

void put_loaded(OverlayAWorld& w, u32 i, s16 id, u16 variant) {
    const u32 s = block_at + 780 * i;
    w.put_u16(s + ms::requested_id, static_cast<u16>(id));
    w.put_u16(s + ms::loaded_id, static_cast<u16>(id));
    w.put_u16(s + ms::pending_id, static_cast<u16>(id));
    w.put_u16(s + ms::requested_variant, variant);
    w.put_u16(s + ms::pending_variant, variant);
    // The costume is the low two bits of the variant, so variant 6 gives costume 2.
    w.put_u16(s + ms::loaded_costume, variant & 3);
    w.put_u32(s + ms::display_state, slots::state_shown);
}

bool block_sentinels_intact(const OverlayAWorld& w) {
    for (u32 k = 0; k < 16; k++) {
        if (w.u8_at(block_at - 16 + k) != sentinel || w.u8_at(block_at + 780 * 4 + k) != sentinel) {
            return false;
        }
    }
    return true;
}

SlotWorld::SlotWorld() {
    calls().clear();
    load_sub_overlay(SubOverlay::s6);
    stand_in(slots::s7_slot_request, s7_request);
    stand_in(slots::s7_slot_finish, s7_finish);
    place_slot_block(*this);
}

void SlotWorld::animation(u32 id, s16 last_frame, u32 cls) {
    put_animation(*this, id, last_frame, cls);
}

// A step does not clear the lock by itself, so steps run without this in between share one frame's
// lock.
void SlotWorld::new_frame() {
    put_u32(slots::load_lock, 0);
}

void SlotWorld::step(u32 i) {
    call(func_800F5704, {i});
}

void SlotWorld::loaded(u32 i, s16 id, u16 variant) {
    put_loaded(*this, i, id, variant);
}

bool SlotWorld::sentinels_intact() const {
    return block_sentinels_intact(*this);
}

} // namespace slot_test

// The model layer's builders and drawers: recorded only. The display byte
// writer and the colour store run as the game has them.
#define SLOT_SPY(address, name, regs, stack)                                                                 \
    extern "C" void __wrap__Z13func_##address##PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) { \
        slot_test::record_call(name, rdram, ctx, regs, stack);                                               \
    }

// The 13 in the mangled name is the length of func_ plus eight address digits, so an address of
// another length would not match. The wrapped routine never runs and no result register is set.
SLOT_SPY(800F6ED8, "describe", 1, 0)
SLOT_SPY(80014D60, "build", 1, 0)
SLOT_SPY(800216F8, "held_item", 4, 0)
SLOT_SPY(800210A0, "prop", 4, 0)
SLOT_SPY(80014AD4, "apply", 3, 0)
SLOT_SPY(80011488, "pose", 4, 2)
SLOT_SPY(80014F60, "parts", 1, 0)
SLOT_SPY(800147C4, "floor", 3, 0)
SLOT_SPY(80011B88, "stream", 3, 0)
SLOT_SPY(8000DC3C, "ambient", 4, 0)

// The light hand-over is recorded and then shades the slot's scene tree as
// the game has it (a tree of cleared objects is left as it is).
extern "C" void __real__Z13func_80001CE4PhP13guest_context(std::uint8_t* rdram, guest_context* ctx);
extern "C" void __wrap__Z13func_80001CE4PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    // Recording comes first, since the real routine may overwrite the argument registers and may
    // itself reach other recorded routines, which then follow in the log.
    slot_test::record_call("light", rdram, ctx, 4, 0);
    __real__Z13func_80001CE4PhP13guest_context(rdram, ctx);
}

extern "C" void __real__Z13func_80014E38PhP13guest_context(std::uint8_t* rdram, guest_context* ctx);
extern "C" void __wrap__Z13func_80014E38PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    slot_test::record_call("display", rdram, ctx, 2, 0);
    __real__Z13func_80014E38PhP13guest_context(rdram, ctx);
}
