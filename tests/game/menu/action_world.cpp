// What the menu's button actions reach beyond the frame world: recording
// wraps of the written neighbours the action tests observe.
#include "frame_world.hpp"

#include "game/functions.hpp"
#include "game/menu/actions.hpp"
#include "game/menu/item_description.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_panel.hpp"

using namespace menu_test;
namespace act = game::menu_actions;
namespace item = game::menu_item;
namespace panel = game::menu_panel;

// The set-up steps are written: they answer as a test sets them, else they
// are recorded at the link and run.
#define ACTION_ANSWERING_WRAP(mangled, fn)                            \
    extern "C" void __real_##mangled(u8* rdram, guest_context* ctx);  \
    extern "C" void __wrap_##mangled(u8* rdram, guest_context* ctx) { \
        if (neighbours().answers.count(#fn) != 0) {                   \
            stand_in_call(#fn, rdram, ctx);                           \
            return;                                                   \
        }                                                             \
        record_call(#fn, rdram, ctx);                                 \
        __real_##mangled(rdram, ctx);                                 \
    }
ACTION_ANSWERING_WRAP(_Z13func_801411C8PhP13guest_context, func_801411C8)
// The character edit and profile steps are written too.
ACTION_ANSWERING_WRAP(_Z13func_801585B4PhP13guest_context, func_801585B4)
ACTION_ANSWERING_WRAP(_Z13func_80158AC4PhP13guest_context, func_80158AC4)
ACTION_ANSWERING_WRAP(_Z13func_80158C2CPhP13guest_context, func_80158C2C)
ACTION_ANSWERING_WRAP(_Z13func_80159168PhP13guest_context, func_80159168)
ACTION_ANSWERING_WRAP(_Z13func_80159348PhP13guest_context, func_80159348)
ACTION_ANSWERING_WRAP(_Z13func_80159554PhP13guest_context, func_80159554)
// And the appearance store and previews.
ACTION_ANSWERING_WRAP(_Z13func_80159CA4PhP13guest_context, func_80159CA4)
ACTION_ANSWERING_WRAP(_Z13func_8015A7D8PhP13guest_context, func_8015A7D8)
ACTION_ANSWERING_WRAP(_Z13func_8015B25CPhP13guest_context, func_8015B25C)
ACTION_ANSWERING_WRAP(_Z13func_801414A0PhP13guest_context, func_801414A0)
ACTION_ANSWERING_WRAP(_Z13func_80141828PhP13guest_context, func_80141828)
ACTION_ANSWERING_WRAP(_Z13func_80141BF0PhP13guest_context, func_80141BF0)
ACTION_ANSWERING_WRAP(_Z13func_80141CF8PhP13guest_context, func_80141CF8)
ACTION_ANSWERING_WRAP(_Z13func_80141EC8PhP13guest_context, func_80141EC8)
// The season and card slot screens' steps are written too.
ACTION_ANSWERING_WRAP(_Z13func_8014A000PhP13guest_context, func_8014A000)
ACTION_ANSWERING_WRAP(_Z13func_8014A744PhP13guest_context, func_8014A744)
ACTION_ANSWERING_WRAP(_Z13func_8014BC6CPhP13guest_context, func_8014BC6C)
ACTION_ANSWERING_WRAP(_Z13func_8014BE24PhP13guest_context, func_8014BE24)
ACTION_ANSWERING_WRAP(_Z13func_8014BF54PhP13guest_context, func_8014BF54)
ACTION_ANSWERING_WRAP(_Z13func_8015259CPhP13guest_context, func_8015259C)
// And panel 29's editor toggle and store.
ACTION_ANSWERING_WRAP(_Z13func_8015DAA8PhP13guest_context, func_8015DAA8)
ACTION_ANSWERING_WRAP(_Z13func_8015DFD4PhP13guest_context, func_8015DFD4)
ACTION_ANSWERING_WRAP(_Z13func_8015D4E4PhP13guest_context, func_8015D4E4)
ACTION_ANSWERING_WRAP(_Z13func_8015D64CPhP13guest_context, func_8015D64C)
// The screen steps of screens 27, 28 and 29 the frame calls.
ACTION_ANSWERING_WRAP(_Z13func_8015DDB8PhP13guest_context, func_8015DDB8)
ACTION_ANSWERING_WRAP(_Z13func_8015CD38PhP13guest_context, func_8015CD38)
ACTION_ANSWERING_WRAP(_Z13func_8015C5F8PhP13guest_context, func_8015C5F8)

// Written neighbours whose calls the action tests observe: recorded at the link, then run.
#define ACTION_RECORDING_WRAP(mangled, fn)                            \
    extern "C" void __real_##mangled(u8* rdram, guest_context* ctx);  \
    extern "C" void __wrap_##mangled(u8* rdram, guest_context* ctx) { \
        record_call(#fn, rdram, ctx);                                 \
        __real_##mangled(rdram, ctx);                                 \
    }
ACTION_RECORDING_WRAP(_Z13func_80121C74PhP13guest_context, func_80121C74)
ACTION_RECORDING_WRAP(_Z13func_801435ECPhP13guest_context, func_801435EC)
ACTION_RECORDING_WRAP(_Z13func_80144188PhP13guest_context, func_80144188)
ACTION_RECORDING_WRAP(_Z13func_80144ACCPhP13guest_context, func_80144ACC)
ACTION_RECORDING_WRAP(_Z13func_80146F48PhP13guest_context, func_80146F48)
ACTION_RECORDING_WRAP(_Z13func_8014235CPhP13guest_context, func_8014235C)
ACTION_RECORDING_WRAP(_Z13func_800F8E0CPhP13guest_context, func_800F8E0C)
ACTION_RECORDING_WRAP(_Z13func_8016CD08PhP13guest_context, func_8016CD08)
ACTION_RECORDING_WRAP(_Z13func_8016CFE0PhP13guest_context, func_8016CFE0)
ACTION_RECORDING_WRAP(_Z13func_8015BCF4PhP13guest_context, func_8015BCF4)
ACTION_RECORDING_WRAP(_Z13func_8015C940PhP13guest_context, func_8015C940)
ACTION_RECORDING_WRAP(_Z13func_8011FDDCPhP13guest_context, func_8011FDDC)
ACTION_RECORDING_WRAP(_Z13func_800F781CPhP13guest_context, func_800F781C)
ACTION_RECORDING_WRAP(_Z16func_800F23CC_s4PhP13guest_context, func_800F23CC_s4)
ACTION_RECORDING_WRAP(_Z13func_80142600PhP13guest_context, func_80142600)
ACTION_RECORDING_WRAP(_Z13func_800EF3D0PhP13guest_context, func_800EF3D0)
ACTION_RECORDING_WRAP(_Z13func_80154780PhP13guest_context, func_80154780)
ACTION_RECORDING_WRAP(_Z13func_80154D3CPhP13guest_context, func_80154D3C)

// The grid step: its call also keeps the mode word it found.
extern "C" void __real__Z13func_801483B4PhP13guest_context(u8* rdram, guest_context* ctx);
extern "C" void __wrap__Z13func_801483B4PhP13guest_context(u8* rdram, guest_context* ctx) {
    record_call("func_801483B4", rdram, ctx);
    neighbours().calls.back().args.push_back(guest::read_u32(rdram, game::menu::word_8017197C));
    __real__Z13func_801483B4PhP13guest_context(rdram, ctx);
}
