#include "selection_world.hpp"

#include "game/functions.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_history.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/menu/selection.hpp"

namespace menu_test {

namespace panel = game::menu_panel;
namespace item = game::menu_item;
namespace history = game::menu_history;

SelectionWorld::SelectionWorld() {
    for (u32 n = 0; n < panel::count; n++) {
        const u32 p = panel::at(n);
        put_u32(p + panel::description, selection_panel_descs + 16 * n);
        put_u32(selection_panel_descs + 16 * n, desc_at(n, 0));
        put_u32(p + panel::items, item_at(n, 0));
        for (u32 j = 0; j < 24; j++) {
            put_u32(item_at(n, j) + item::description, desc_at(n, j));
        }
    }
    put_u32(game::menu_selection::items_801707F4, spare_items_at);
    for (u32 j = 0; j < 24; j++) {
        put_u32(spare_items_at + item::size * j + item::description, desc_at(0, j));
    }
    history({});
}

void SelectionWorld::history(const std::vector<u16>& entries) {
    for (u32 i = 0; i < entries.size(); i++) {
        put_u16(history::entry(i), entries[i]);
    }
    put_u16(game::menu::history_depth, static_cast<u16>(entries.size()));
}

} // namespace menu_test

// ---- The menu data logic, recorded at the link ----

using namespace menu_test;

// Written neighbours whose calls the tests observe: recorded at the link, then run.
#define SELECTION_RECORDING_WRAP(mangled, fn)                         \
    extern "C" void __real_##mangled(u8* rdram, guest_context* ctx);  \
    extern "C" void __wrap_##mangled(u8* rdram, guest_context* ctx) { \
        record_call(#fn, rdram, ctx);                                 \
        __real_##mangled(rdram, ctx);                                 \
    }
SELECTION_RECORDING_WRAP(_Z13func_800E4E68PhP13guest_context, func_800E4E68)
SELECTION_RECORDING_WRAP(_Z13func_8011F068PhP13guest_context, func_8011F068)
SELECTION_RECORDING_WRAP(_Z13func_80143DDCPhP13guest_context, func_80143DDC)
SELECTION_RECORDING_WRAP(_Z13func_80145874PhP13guest_context, func_80145874)
SELECTION_RECORDING_WRAP(_Z13func_8000A584PhP13guest_context, func_8000A584)
SELECTION_RECORDING_WRAP(_Z13func_800F162CPhP13guest_context, func_800F162C)
SELECTION_RECORDING_WRAP(_Z13func_80147F70PhP13guest_context, func_80147F70)
SELECTION_RECORDING_WRAP(_Z13func_8015EC58PhP13guest_context, func_8015EC58)
// Screen 28's point editor toggle.
SELECTION_RECORDING_WRAP(_Z13func_8015CFA4PhP13guest_context, func_8015CFA4)
SELECTION_RECORDING_WRAP(_Z13func_8015BD30PhP13guest_context, func_8015BD30)

// The character edit screens' steps are written: they answer as a test sets
// them, else they are recorded at the link and run.
MENU_ANSWERING_WRAP(func_80158934)
MENU_ANSWERING_WRAP(func_80159868)
MENU_ANSWERING_WRAP(func_8015A33C)
MENU_ANSWERING_WRAP(func_8015AD50)
MENU_ANSWERING_WRAP(func_8015B750)
// The title list's set-up and actions.
SELECTION_RECORDING_WRAP(_Z13func_80153D94PhP13guest_context, func_80153D94)
SELECTION_RECORDING_WRAP(_Z13func_80153BE4PhP13guest_context, func_80153BE4)
// The team count layout is written: it answers as a test sets it, else it is
// recorded and run.
extern "C" void __real__Z13func_801418A4PhP13guest_context(u8* rdram, guest_context* ctx);
extern "C" void __wrap__Z13func_801418A4PhP13guest_context(u8* rdram, guest_context* ctx) {
    if (neighbours().answers.count("func_801418A4") != 0) {
        stand_in_call("func_801418A4", rdram, ctx);
        return;
    }
    record_call("func_801418A4", rdram, ctx);
    __real__Z13func_801418A4PhP13guest_context(rdram, ctx);
}
