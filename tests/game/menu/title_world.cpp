/*
 * Prepares guest memory for the title screen tests and lets a test decide what chosen game entries
 * answer. The constructor lays out a neutral starting state, and the put helpers then overwrite
 * single records or holder entries in it. Answers wait in queues keyed by entry name, in one map
 * shared by the whole process. A TITLE_WRAP entry records its call first, then takes the front
 * value of its queue as its v0 result, or runs the real entry when the queue is empty.
 */
#include "title_world.hpp"

#include "game/functions.hpp"
#include "game/kernel/controllers.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/menu/menu_selection_state.hpp"

#include <map>

namespace menu_test {

namespace titles = game::menu_titles;
namespace title = game::title_record;
namespace item = game::menu_item;
namespace panel = game::menu_panel;

namespace {

// The map is built on first use and outlives any one world, so its contents pass from test to test
// unless cleared.
std::map<std::string, std::vector<u32>>& forced_results() {
    static std::map<std::string, std::vector<u32>> f;
    return f;
}

} // namespace

// Asking for an unknown name creates an empty queue, which means the entry simply runs. A returned
// reference stays valid while other names are added, but not past the construction of the next
// TitleWorld.
std::vector<u32>& forced(const std::string& name) {
    return forced_results()[name];
}

TitleWorld::TitleWorld() {
    // Answers that an earlier test queued but did not use up would otherwise be given to this one.
    forced_results().clear();
    lay_out_title_panels(*this);
    // The pointer must lead to the status block here, since pak() writes only the block and not
    // the pointer.
    put_u32(game::controllers::pad_states, accessory_status_at);
    pak(false);
    // Read as signed this is -1: no record is current.
    put_u32(title::current, 0xFFFFFFFFu);
    put_u16(game::menu_selection_state::mode, 2);
    put_u16(game::menu::screen_id, 10);
}

// Holder entries and other bytes of the record keep their old contents. A name that fills the
// whole field is left without a terminator, and a longer one is cut.
void TitleWorld::put_title(u32 n, const TitleFields& t) {
    const u32 r = title::at(n);
    fill_bytes(r + title::name, 0, title::name_size);
    for (u32 i = 0; i < t.name.size() && i < title::name_size; i++) {
        put_u8(r + title::name + i, static_cast<u8>(t.name[i]));
    }
    put_u16(r + title::counter, t.counter);
    put_u8(r + title::mode_flag, t.mode_flag);
    put_u8(r + title::choice, t.choice);
    put_u16(r + title::use_status, static_cast<u16>(t.status));
}

// Only the name and the repeat count change; the entry's other bytes stay as they were.
void TitleWorld::put_holder(u32 n, u32 slot, const std::string& name, u8 repeat) {
    const u32 e = title::holder_at(title::at(n), slot);
    fill_bytes(e + title::holder::name, 0, title::holder::name_size);
    for (u32 i = 0; i < name.size() && i < title::holder::name_size; i++) {
        put_u8(e + title::holder::name + i, static_cast<u8>(name[i]));
    }
    put_u8(e + title::holder::repeat, repeat);
}

void TitleWorld::pak(bool present) {
    put_u8(accessory_status_at + titles::status_pak, present ? 1 : 0);
}

} // namespace menu_test

// ---- Stand-ins and link wraps ----

namespace {

using namespace menu_test;

// Not written yet: recorded, answering what the case set.
#define TITLE_STAND_IN(fn)                   \
    void fn(u8* rdram, guest_context* ctx) { \
        stand_in_call(#fn, rdram, ctx);      \
    }

// Written: recorded, then a forced result or the entry itself.
#define TITLE_WRAP(mangled, fn)                                       \
    extern "C" void __real_##mangled(u8* rdram, guest_context* ctx);  \
    extern "C" void __wrap_##mangled(u8* rdram, guest_context* ctx) { \
        record_call(#fn, rdram, ctx);                                 \
        std::vector<u32>& f = forced(#fn);                            \
        if (!f.empty()) {                                             \
            guest::set_reg(ctx, guest::v0, f.front());                \
            f.erase(f.begin());                                       \
            return;                                                   \
        }                                                             \
        __real_##mangled(rdram, ctx);                                 \
    }

} // namespace

// The character edit start is written: it answers as a case sets it, else it
// is recorded and run.
MENU_ANSWERING_WRAP(func_80158AC4)

TITLE_WRAP(_Z13func_800F0050PhP13guest_context, func_800F0050)
TITLE_WRAP(_Z13func_80141674PhP13guest_context, func_80141674)
TITLE_WRAP(_Z13func_800F46F4PhP13guest_context, func_800F46F4)
TITLE_WRAP(_Z13func_800F47B4PhP13guest_context, func_800F47B4)
TITLE_WRAP(_Z13func_800F44F4PhP13guest_context, func_800F44F4)
TITLE_WRAP(_Z13func_800F4304PhP13guest_context, func_800F4304)
TITLE_WRAP(_Z13func_800F1270PhP13guest_context, func_800F1270)
TITLE_WRAP(_Z13func_800F1D38PhP13guest_context, func_800F1D38)
TITLE_WRAP(_Z13func_800F0CDCPhP13guest_context, func_800F0CDC)
TITLE_WRAP(_Z13func_800F8E0CPhP13guest_context, func_800F8E0C)
TITLE_WRAP(_Z13func_800E50DCPhP13guest_context, func_800E50DC)
TITLE_WRAP(_Z13func_8015EC58PhP13guest_context, func_8015EC58)
TITLE_WRAP(_Z13func_8015E0C4PhP13guest_context, func_8015E0C4)
TITLE_WRAP(_Z13func_801555C8PhP13guest_context, func_801555C8)
TITLE_WRAP(_Z13func_8011D8D8PhP13guest_context, func_8011D8D8)
TITLE_WRAP(_Z13func_8000A4C0PhP13guest_context, func_8000A4C0)
