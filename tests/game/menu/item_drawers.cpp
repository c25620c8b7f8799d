/*
 * Tests of the item drawers observe the drawers' inner calls through link-time wrappers, which
 * append each call to one static list and then run the real function. A run empties that list,
 * calls the drawer, and leaves the records for the lookup helpers to filter by name. As the list
 * is shared by the whole process, its contents belong to the latest run only.
 */
#include "item_drawers.hpp"

#include "game/menu/menu_item.hpp"

namespace menu_test {

std::vector<Asked>& asked() {
    static std::vector<Asked> v;
    return v;
}

std::vector<Asked> asked_of(const std::string& name) {
    std::vector<Asked> out;
    for (const Asked& a : asked()) {
        if (a.name == name) {
            out.push_back(a);
        }
    }
    return out;
}

ItemDrawers::ItemDrawers() {
    // Every vertex gets a distinct position, from (100, 40) at k = 0 to (290, 97) at k = 19.
    for (u32 k = 0; k < 20; k++) {
        put_template(drawer_model, k, static_cast<s16>(tx(k)), static_cast<s16>(ty(k)), 0, 0);
    }
    asked().clear();
}

void ItemDrawers::run(zarn::GuestFunction* drawer, u32 it) {
    asked().clear();
    mark();
    // Kind is a big-endian halfword, so the byte at kind + 1 is its low half: kind 0x1319 passes
    // 0x19.
    draw(drawer, {it, static_cast<u32>(w.u8_at(it + game::menu_item::kind + 1)), it});
}

std::vector<u32> ItemDrawers::keys_of(const std::string& name, u32 arg) const {
    std::vector<u32> keys;
    // arg indexes the seven recorded words unchecked, so it must stay within 0 to 6.
    for (const Asked& a : asked_of(name)) {
        keys.push_back(a.args[arg]);
    }
    return keys;
}

} // namespace menu_test

namespace {

using namespace menu_test;

u32 reg(guest_context* ctx, u32 r) {
    return guest::reg_u32(ctx, r);
}

Asked asking(const char* name, u8* rdram, guest_context* ctx) {
    const u32 sp = reg(ctx, guest::sp);
    // The first four arguments travel in a0 to a3 and the next ones on the stack from sp + 16. All
    // seven words are read whatever the callee takes, so trailing ones may mean nothing.
    return {name,
            {reg(ctx, guest::a0), reg(ctx, guest::a1), reg(ctx, guest::a2), reg(ctx, guest::a3),
             guest::read_u32(rdram, sp + 16), guest::read_u32(rdram, sp + 20), guest::read_u32(rdram, sp + 24)}};
}

// Records a call with the pairs at two of its arguments, runs it and keeps v0.
template <void (*Real)(u8*, guest_context*)>
void recorded(const char* name, u8* rdram, guest_context* ctx, int xs_arg, int ys_arg) {
    Asked a = asking(name, rdram, ctx);
    // A negative xs_arg means no pairs. They are read before the real call, which may overwrite
    // them.
    if (xs_arg >= 0) {
        const u32 xs = a.args[static_cast<std::size_t>(xs_arg)];
        const u32 ys = a.args[static_cast<std::size_t>(ys_arg)];
        a.x0 = guest::read_s32(rdram, xs);
        a.x1 = guest::read_s32(rdram, xs + 4);
        a.y0 = guest::read_s32(rdram, ys);
        a.y1 = guest::read_s32(rdram, ys + 4);
    }
    // The index is kept because the real function may reach other wrapped functions, which append
    // records and can reallocate the list; the last element or a reference would then be wrong.
    const std::size_t at = asked().size();
    asked().push_back(a);
    Real(rdram, ctx);
    asked()[at].result = reg(ctx, guest::v0);
}

} // namespace

// The 13 in the mangled name is the length of the function name, so the macro fits only
// 13-character names.
#define DRAWER_WRAP(fn, xs, ys)                                                          \
    extern "C" void __real__Z13##fn##PhP13guest_context(u8* rdram, guest_context* ctx);  \
    extern "C" void __wrap__Z13##fn##PhP13guest_context(u8* rdram, guest_context* ctx) { \
        recorded<__real__Z13##fn##PhP13guest_context>(#fn, rdram, ctx, xs, ys);          \
    }
DRAWER_WRAP(func_800EBF2C, -1, -1)
DRAWER_WRAP(func_800EC0F0, -1, -1)
DRAWER_WRAP(func_800ED8B0, -1, -1)
DRAWER_WRAP(func_800E50AC, -1, -1)
DRAWER_WRAP(func_800ED27C, -1, -1)
DRAWER_WRAP(func_800ED1D4, -1, -1)
DRAWER_WRAP(func_800ED53C, -1, -1)
DRAWER_WRAP(func_8012E844, 2, 3)
DRAWER_WRAP(func_800E2890, 1, 2)
DRAWER_WRAP(func_80135B58, 2, 3)
DRAWER_WRAP(func_801320D8, -1, -1)
DRAWER_WRAP(func_8012F7FC, -1, -1)
