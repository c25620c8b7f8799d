// The menu's panels and items: the build from the section's tables, each
// frame's visibility and slide of a panel with its item node slots, the item
// layout and animation, and the drawing of one item through its kind's drawer.
#include "../../overlay_a/images/emitter_lists.hpp"
#include "menu_checks.hpp"

#include "game/functions.hpp"
#include "game/guest_calls.hpp"
#include "game/kernel/draw_node.hpp"
#include "game/kernel/scene_object.hpp"
#include "game/menu/frame/draw_words.hpp"
#include "game/menu/drawers.hpp"
#include "game/menu/item_description.hpp"
#include "game/menu/frame/item_model.hpp"
#include "game/menu/frame/item_node_slot.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/menu/frame/panel_description.hpp"
#include "game/menu/frame/panels.hpp"
#include "zarn/core/sdk_adapters.hpp"

using namespace game::overlay_a_emitters;
using game::guest_calls::bits;
namespace menu = game::menu;
namespace draw = game::menu_draw;
namespace panels = game::menu_panels;
namespace panel = game::menu_panel;
namespace item = game::menu_item;
namespace desc = game::item_description;
namespace pdesc = game::panel_description;
namespace model = game::item_model;
namespace slot = game::item_node_slot;
namespace object = game::scene_object;

namespace {

// Goes into a node's depth bias when func_8011E6CC hands out a slot. It lasts until the item is
// first drawn with non-zero alpha, because func_8011D630 then writes the bias afresh from the
// item's own depth.
constexpr float nearer_node_depth = -3192.0f;
constexpr float selected_depth = -2048.0f;
// Counted in the model's depth units, not in node depth: the draw multiplies by 1024, so 3 here
// moves the node's bias by 3072.
constexpr s16 nearer_depth = 3;

GUEST_INLINE double k(const u8* rdram, u32 n) {
    // n counts from 1, so k(rdram, 1) reads through the first entry of the address table. The
    // constants are doubles, and callers do the sum in double and narrow to float once at the end;
    // computing in float would change the rounding.
    return read_f64(rdram, panels::k_constants[n - 1]);
}

GUEST_INLINE u32 item_count(const u8* rdram, u32 p) {
    // The count is a byte of the description rather than of the panel, so the panel's description
    // word must be set before this is called.
    return read_u8(rdram, read_u32(rdram, p + panel::description) + pdesc::item_count);
}

GUEST_INLINE u32 item_at(const u8* rdram, u32 p, u32 j) {
    // Items of one panel lie side by side in the pool, so an index is enough. There is no range
    // check; j must stay below item_count.
    return read_u32(rdram, p + panel::items) + item::size * j;
}

GUEST_INLINE u32 slot_at(const u8* rdram, u32 n) {
    return read_u32(rdram, menu::slot_pool) + slot::size * n;
}

GUEST_INLINE void hide_node(u8* rdram, u32 node) {
    // ORs the class in and leaves the other bits of the byte alone. The draw of a visible item
    // masks the same byte with 0x7F before the node is used again.
    write_u8(rdram, node + object::draw_class, read_u8(rdram, node + object::draw_class) | object::class_matrix_only);
}

GUEST_INLINE u32 value_type(const u8* rdram, u32 e) {
    // The same byte also carries the moves, axis and clear-parameter bits, so it has to be masked
    // before it is compared with a type number.
    return read_u8(rdram, e + desc::value_type) & desc::type_mask;
}

// A value as the item's value type shows it.
GUEST_INLINE s32 scaled(u32 type, s32 value) {
    // The value 3 becomes 384 for type 1, 3 for type 2 and 192 for type 0 or 3. The turning types
    // later use the result modulo 256, so steps of 128 give type 5 two distinct poses and steps of
    // 64 give type 4 four.
    switch (type) {
    case 1:
    case 5: return value * 128;
    case 2:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10: return value;
    default: return value * 64;
    }
}

GUEST_INLINE float to_float(s32 value) {
    return static_cast<float>(value);
}

// The layout record: position, rotation angles in degrees, scale.
struct Layout {
    // The order is the record's format in guest memory: seven floats, 28 bytes. store_layout and
    // load_layout both rely on it, as func_8011D968 writes the record and func_8011D630 reads one
    // back.
    float x, y, z, ax, ay, az, scale;
};

GUEST_INLINE void store_layout(u8* rdram, u32 address, const Layout& l) {
    const float fields[] = {l.x, l.y, l.z, l.ax, l.ay, l.az, l.scale};
    // Field i goes to offset 4 * i, from x at 0 to scale at 24; load_layout must keep the same
    // offsets.
    for (u32 i = 0; i < 7; i++) {
        write_f32(rdram, address + 4 * i, fields[i]);
    }
}

GUEST_INLINE Layout load_layout(const u8* rdram, u32 address) {
    return {read_f32(rdram, address),      read_f32(rdram, address + 4),  read_f32(rdram, address + 8),
            read_f32(rdram, address + 12), read_f32(rdram, address + 16), read_f32(rdram, address + 20),
            read_f32(rdram, address + 24)};
}

// Item bounce, swing or the linked item's motion; the motion flags go when it rests.
GUEST_INLINE void step_motion(u8* rdram, u32 it, s16 before) {
    // A moving linked item takes over completely: its motion is copied while this item's own
    // velocity and flags stay untouched. Once the linked item rests, this item goes on with its
    // own motion, if its flag is still set.
    const u32 linked = read_u32(rdram, it + item::linked);
    if (linked != 0 && (read_u16(rdram, linked + item::flags) & item::flag_motion)) {
        write_u16(rdram, it + item::motion, read_u16(rdram, linked + item::motion));
        return;
    }
    u16 flags = read_u16(rdram, it + item::flags);
    if ((flags & item::flag_motion) == 0) {
        return;
    }
    s32 m = 0;
    s32 speed = read_s8(rdram, it + item::velocity);
    // In a swing the velocity is signed and pulls the motion below zero and back. From motion 10
    // and speed -4 the motions are 6, 1, -5, -3 and then 0: speed drops by 1 above zero and rises
    // by 8 below it, and the first step that returns from below to zero or more ends the swing.
    if (flags & item::flag_swing) {
        m = static_cast<s16>(before + speed);
        if (m < 0) {
            speed += 8;
            // The swing goes no lower than -20. The speed is zeroed there, but the next step still
            // finds a negative motion and adds 8, so the item comes back instead of sticking.
            if (m < -20) {
                m = -20;
                speed = 0;
            }
        } else if (before < 0) {
            speed = 0;
            m = 0;
        } else {
            speed -= 1;
        }
    } else {
        // Without a swing the velocity is a magnitude that carries the motion towards zero from
        // either side. Far out, beyond 128, it is held at 2; between 65 and 128 it gains 1 a step,
        // and nearer it loses 1. Motion 100 at speed 5 becomes 95 at speed 6; motion 66 at speed 5
        // becomes 61 at speed 4.
        m = static_cast<s16>(before < 0 ? before + speed : before - speed);
        if ((before < 0 && m < 0) || (before > 0 && m >= 1)) {
            const s32 size = m < 0 ? -m : m;
            if (size > 128) {
                speed = 2;
            } else if (size > 64) {
                speed += 1;
            } else {
                speed -= 1;
            }
        } else {
            // The step reached or crossed zero, or there was no motion to begin with. Both values
            // are zeroed so that the test below ends the motion without an overshoot.
            speed = 0;
            m = 0;
        }
    }
    write_u16(rdram, it + item::motion, static_cast<u16>(m));
    write_u8(rdram, it + item::velocity, static_cast<u8>(speed));
    // Both must be zero. A swing may pass through motion 0 with speed left, and one held at -20
    // has speed 0; neither has come to rest.
    if (m == 0 && static_cast<s8>(speed) == 0) {
        flags = static_cast<u16>(flags & ~item::flag_motion);
        write_u16(rdram, it + item::flags, flags);
    }
}

// The move between the item's place and its target, with its size and tilt.
GUEST_INLINE void step_move(u8* rdram, u32 it, u32 e, s16 before, Layout& l) {
    // The target is the item's own target for types that move, and the description's place for the
    // others. The motion v is used as a position on the way in 128ths: positive v falls to 0 and
    // ends at the item's place, negative v rises to 0 and ends at the target.
    const u8 type_bits = read_u8(rdram, e + desc::value_type);
    const bool moves = (type_bits & desc::type_moves) != 0;
    const s32 tx = moves ? read_s16(rdram, it + item::target_x) : read_s16(rdram, e + desc::x);
    const s32 ty = moves ? read_s16(rdram, it + item::target_y) : read_s16(rdram, e + desc::y);
    const s32 v = read_s16(rdram, it + item::motion);
    const s32 grow = static_cast<s32>(read_u16(rdram, e + desc::scale)) - read_s16(rdram, it + item::scale);
    s32 f = 0;
    // The motion before the step is tested too, since v is 0 on the last step and no longer tells
    // the direction. Coming from above gives f = 0, the item's own place; coming from below gives
    // f = 128, exactly the target.
    if (v > 0 || before > 0) {
        f = v;
        if (!moves) {
            l.scale = static_cast<float>(static_cast<double>(l.scale) + k(rdram, 5) * static_cast<double>(grow * v));
        }
    } else if (v < 0 || before < 0) {
        f = v + 128;
        l.scale = static_cast<float>(static_cast<double>(l.scale) + k(rdram, 6) * static_cast<double>(grow * f));
        if (moves) {
            const s32 speed = read_s8(rdram, it + item::velocity);
            // The size swells or shrinks with the speed around a neutral 6. A speed of 0 is left
            // out, as it would otherwise count as 6 below neutral and leave a resting item at the
            // wrong size.
            if (speed != 0) {
                l.scale = static_cast<float>(static_cast<double>(l.scale) +
                                             k(rdram, 7) * static_cast<double>(speed - 6) * l.scale);
            }
            l.az = static_cast<float>(static_cast<double>(l.az) + k(rdram, 8) * static_cast<double>(v));
        }
    }
    // The factor is 1/128, so v = -32 gives f = 96 and puts the item three quarters of the way to
    // the target.
    const float step = to_float(f) * 0.0078125f;
    l.x = l.x + (to_float(tx) - read_f32(rdram, it + item::x)) * step;
    l.y = l.y + (to_float(ty) - read_f32(rdram, it + item::y)) * step;
    // The pending flags below wait for motion 0. They are also handled for an item that was
    // already at rest, because this runs for such items as well.
    if (v != 0) {
        return;
    }
    // Read again from memory, because step_motion may just have cleared the motion flag; an older
    // copy written back below would set it again.
    u16 flags = read_u16(rdram, it + item::flags);
    // Makes the target the item's new place. After a run from negative motion the layout already
    // stands on the target, so the next frame, which starts from the stored x, y and scale, shows
    // no jump.
    if (flags & item::flag_commit_target) {
        flags = static_cast<u16>(flags & ~item::flag_commit_target);
        write_f32(rdram, it + item::x, to_float(tx));
        write_f32(rdram, it + item::y, to_float(ty));
        write_u16(rdram, it + item::scale, read_u16(rdram, e + desc::scale));
        if ((type_bits & desc::type_clear_parameter) && read_u16(rdram, it + item::parameter) == 2) {
            write_u16(rdram, it + item::parameter, 0);
        }
    }
    // The hide flag makes later layouts leave early with alpha 0. Alpha is zeroed here as well, so
    // the item need not wait for the next layout to count as invisible.
    if (flags & item::flag_hide_after_motion) {
        flags = static_cast<u16>((flags & ~(item::flag_hide_after_motion | item::flag_hide)) | item::flag_hide);
        write_u8(rdram, it + item::alpha, 0);
    }
    write_u16(rdram, it + item::flags, flags);
}

// The displayed value's run towards the edited value, and the bounds' wrap.
GUEST_INLINE void step_display(u8* rdram, u32 it, u32 type, s32 t, s32 t_shown, u32 target_alpha) {
    // Three fields work together: value is the edited one, shown the same after the wrap at the
    // bounds, and shown_before the one last settled on. A difference between value and
    // shown_before starts a run, and a non-zero display_step means that one is under way.
    s32 s = read_s16(rdram, it + item::display_step);
    const s8 edited = read_s8(rdram, it + item::value);
    if (s != 0) {
        const s32 shown = static_cast<s16>(read_s16(rdram, it + item::display) + s);
        write_u16(rdram, it + item::display, static_cast<u16>(shown));
        // The step grows in its own direction, so the run speeds up. For type 1 going from value 1
        // to 2, display leaves 128 with steps 1, 4, 7 and reads 129, 133, 140, until it passes
        // 256.
        const s32 growth = (type == 1 || type == 5) ? 3 : 2;
        s = s < 0 ? s - growth : s + growth;
        write_u16(rdram, it + item::display_step, static_cast<u16>(s));
        // The run ends once display is past the edited value's position; landing exactly on it
        // takes one more step. Display then snaps to the wrapped value's position, and value and
        // shown_before both become that value, so the next frame starts no new run.
        if ((s > 0 && t < shown) || (s < 0 && t > shown)) {
            const u8 in_bounds = read_u8(rdram, it + item::shown);
            write_u16(rdram, it + item::display, static_cast<u16>(t_shown));
            write_u16(rdram, it + item::display_step, 0);
            write_u8(rdram, it + item::shown_before, in_bounds);
            write_u8(rdram, it + item::value, in_bounds);
            if (it == read_u32(rdram, panels::instant_alpha_item)) {
                write_u8(rdram, it + item::alpha, static_cast<u8>(target_alpha));
            }
        }
        return;
    }
    const s8 before = read_s8(rdram, it + item::shown_before);
    if (before == edited) {
        return;
    }
    // The direction comes from the unwrapped value. With bounds 1 to 4, going from 4 to 5 still
    // runs upwards and only then lands on 1. At 64 units a step that is 320 snapping to 64, the
    // same pose modulo 256, so a turning item shows no jump. Display itself first moves on the
    // next frame.
    write_u16(rdram, it + item::display_step, static_cast<u16>(before > edited ? -1 : 1));
    const u16 flags = read_u16(rdram, it + item::flags);
    const s32 upper = (flags >> item::upper_bound_shift) & 0xF;
    const s32 lower = flags >> item::lower_bound_shift;
    s32 shown = edited;
    // Equal bounds switch the wrap off, and the edited value is shown as it is.
    if (upper != lower) {
        if (edited > upper) {
            shown = lower;
        } else if (edited < lower) {
            shown = upper;
        }
    }
    write_u8(rdram, it + item::shown, static_cast<u8>(shown));
}

// The drawer of a kind's high byte; none for the default kinds and the list ends.
GUEST_INLINE zarn::GuestFunction* drawer(u32 h) {
    // A new kind may need more than a line here: func_8011CD6C passes different arguments for some
    // kinds, and draws_no_model decides whether the model's own list is called afterwards.
    switch (h) {
    case 0x01:
    case 0x02:
    case 0x03:
    case 0x04: return func_80135AD4;
    case 0x06: return func_80135D84;
    case 0x07: return func_8013CFD4;
    case 0x08: return func_8012FD1C;
    case 0x09: return func_801303A0;
    case 0x0B: return func_80140BF4;
    case 0x0C: return func_8012FC18;
    case 0x10: return func_80137978;
    case 0x11: return func_801382EC;
    case 0x12: return func_80137D4C;
    case 0x13: return func_80137668;
    case 0x14: return func_80137980;
    case 0x15: return func_80137988;
    case 0x21: return func_80130DC0;
    case 0x24: return func_80130E8C;
    case 0x30: return func_8012F2D4;
    case 0x31: return func_80133AE8;
    case 0x32: return func_80130A38;
    case 0x33: return func_801338D4;
    case 0x51: return func_80138B20;
    case 0x54: return func_80139C6C;
    case 0x55: return func_80139E78;
    case 0x56: return func_8013A2D0;
    case 0x57:
    case 0x58:
    case 0x59:
    case 0x5A: return func_8013B298;
    case 0x5B: return func_8013BF9C;
    case 0x62: return func_80136310;
    case 0x64: return func_80135318;
    case 0x65: return func_80136F28;
    case 0x66: return func_801382F4;
    case 0x67: return func_801382FC;
    case 0x68: return func_8013E0D8;
    case 0x69:
    case 0x6C: return func_8013F9B4;
    case 0x6A: return func_8013D63C;
    case 0x6B: return func_801407C4;
    case 0x6D: return func_8013FF6C;
    case 0x6E: return func_80140484;
    case 0x73: return func_801313C4;
    case 0x74: return func_80131B84;
    case 0x75: return func_80131E84;
    case 0x78: return func_8013297C;
    case 0x79: return func_801322C8;
    case 0x7A: return func_801329B8;
    case 0x7B: return func_80133248;
    case 0x7C: return func_80133CCC;
    case 0x7D: return func_80134778;
    case 0x81: return func_8013065C;
    case 0x82: return func_8013C2B8;
    case 0x83: return func_80133430;
    case 0x84: return func_801336A4;
    // A null result sends the caller to its image path, where the whole kind indexes the table of
    // image files.
    default: return nullptr;
    }
}

GUEST_INLINE bool list_end_kind(u32 h) {
    return h == 0x34 || h == 0xFF;
}

// Drawers that end their own list or call the model themselves.
GUEST_INLINE bool draws_no_model(u32 h) {
    return (h >= 0x01 && h <= 0x04) || h == 0x06 || h == 0x5B || h == 0x62 || h == 0x65;
}

} // namespace

// Builds the 96 item node slots and the 35 panels with their items and presets.
void func_8011C954_s7(u8* rdram, guest_context* ctx) {
    for (u32 n = 0; n < slot::count; n++) {
        const u32 s = slot_at(rdram, n);
        // An owner of 0 marks the slot as free; the searches in func_8011E6CC and func_8011E864_s7
        // test just this word.
        write_u32(rdram, s + slot::owner, 0);
        call(rdram, ctx, func_80001740, {s, 3, 0, 0, 0});
        write_u32(rdram, s + object::vertices, panels::slot_vertices);
        // Until an item is drawn through the slot, its node keeps this idle list, so its list
        // pointer is valid from the start.
        write_u32(rdram, s + object::display_list, panels::idle_list);
        call(rdram, ctx, func_80001814, {s, 1});
        call(rdram, ctx, func_800017AC, {s});
        hide_node(rdram, s);
    }
    for (u32 i = 0; i < panel::count; i++) {
        const u32 p = panel::at(i);
        const u32 d = pdesc::at(i);
        write_u32(rdram, p + panel::description, d);
        write_u16(rdram, p + panel::word_08, 0);
        write_u16(rdram, p + panel::depth_base, 0);
        write_u16(rdram, p + panel::side_offset, 0);
        write_u16(rdram, p + panel::selected, read_u8(rdram, d + pdesc::selected));
        // Panel 0 starts in place; the others start fully slid out, with the speed that a slide in
        // begins with.
        write_u16(rdram, p + panel::slide_speed, i == 0 ? 0 : panel::slide_start_speed);
        write_u16(rdram, p + panel::slide, i == 0 ? 0 : panel::slide_out);
        write_u32(rdram, p + panel::first_slot, 0);
        // items_built runs on across the panels and is raised per item below, so each panel's
        // items begin right behind those of the panel before it.
        const u32 first = read_u32(rdram, menu::item_pool) + item::size * read_u16(rdram, menu::items_built);
        write_u32(rdram, p + panel::items, first);
        call(rdram, ctx, func_80001740, {p + panel::node, 3, 0, 0, 0});
        // The pose is six signed halfwords, position first and angles after, while the call takes
        // angles, scale and then position. The floats travel as raw bits in integer arguments.
        const auto pose = [&](u32 n) { return bits(to_float(read_s16(rdram, panels::panel_pose + 2 * n))); };
        call(rdram, ctx, func_80030EC0,
             {p + panel::node_matrix, pose(3), pose(4), pose(5), bits(1.0f), pose(0), pose(1), pose(2)});

        const u32 descriptions = read_u32(rdram, d + pdesc::items);
        for (u32 j = 0, count = read_u8(rdram, d + pdesc::item_count); j < count; j++) {
            const u32 it = first + item::size * j;
            const u32 e = descriptions + desc::size * j;
            write_u16(rdram, it + item::motion, 0);
            write_u8(rdram, it + item::velocity, 0);
            write_f32(rdram, it + item::x, to_float(read_s16(rdram, e + desc::x)));
            write_f32(rdram, it + item::y, to_float(read_s16(rdram, e + desc::y)));
            write_u16(rdram, it + item::scale, read_u16(rdram, e + desc::scale));
            // Types that do not move leave the item's target unwritten, as step_move reads the
            // description's place for them.
            if (read_u8(rdram, e + desc::value_type) & desc::type_moves) {
                write_u16(rdram, it + item::target_x, read_u16(rdram, e + desc::x));
                write_u16(rdram, it + item::target_y, read_u16(rdram, e + desc::y));
            }
            write_u16(rdram, it + item::display_step, 0);
            // Display stays 0 even when the initial value is not. A layout pass at alpha 0,
            // without the hide flag, sets it to the value's scaled position before the item fades
            // in.
            write_u16(rdram, it + item::display, 0);
            write_u16(rdram, it + item::highlight, 0);
            write_u8(rdram, it + item::byte_58, 0);
            write_u8(rdram, it + item::alpha_steps, 0);
            write_u8(rdram, it + item::alpha, 0);
            write_u32(rdram, it + item::description, e);
            write_u32(rdram, it + item::model, model::at(read_u8(rdram, e + desc::model)));
            // Needs the description written just above, through which it finds the model's depth.
            call(rdram, ctx, func_8011D8D8, {it, 0});
            write_u16(rdram, it + item::parameter, 0);
            write_u16(rdram, it + item::kind, read_u16(rdram, e + desc::kind));
            const u8 value = read_u8(rdram, e + desc::value);
            // The high nibble is the starting value, and the whole byte moves into the high half
            // of the flags, from which step_display takes its bounds. A byte of 0x25 gives value 2
            // and flags 0x2500, with the low flag bits clear.
            const u8 initial = static_cast<u8>(value >> 4);
            write_u8(rdram, it + item::shown, initial);
            write_u8(rdram, it + item::shown_before, initial);
            write_u8(rdram, it + item::value, initial);
            write_u16(rdram, it + item::extra, read_u16(rdram, e + desc::extra));
            write_u16(rdram, it + item::flags, static_cast<u16>(value << 8));
            const s16 link = read_s16(rdram, e + desc::linked);
            // The link is an index within the same panel. It is turned into an address without
            // reading the other item, so it may point to one that is built later in this loop.
            write_u32(rdram, it + item::linked,
                      link == desc::no_link ? 0 : first + item::size * static_cast<u32>(static_cast<s32>(link)));
            write_u16(rdram, menu::items_built, static_cast<u16>(read_u16(rdram, menu::items_built) + 1));
            write_u32(rdram, it + item::slot, 0);
        }
    }
    // Presets replace the starting values and need the items in place, so they come after the
    // panels. All three value fields are set alike and display is scaled to match, so no run
    // starts from a preset. The table ends at its end marker, not at a count.
    for (u32 e = panels::presets; read_u16(rdram, e + panels::preset_screen) != panels::presets_end;
         e += panels::preset_size) {
        const u32 p = panel::at(read_u16(rdram, e + panels::preset_screen));
        const u32 it = read_u32(rdram, p + panel::items) + item::size * read_u16(rdram, e + panels::preset_item);
        const s8 v = read_s8(rdram, e + panels::preset_value);
        write_u8(rdram, it + item::shown, static_cast<u8>(v));
        write_u8(rdram, it + item::shown_before, static_cast<u8>(v));
        write_u8(rdram, it + item::value, static_cast<u8>(v));
        write_u16(rdram, it + item::display,
                  static_cast<u16>(call(rdram, ctx, func_8011D91C, {it, static_cast<u32>(static_cast<s32>(v))})));
    }
}

// Appends one item's drawing: its drawer by kind and its model's list.
void func_8011CD6C(u8* rdram, guest_context* ctx) {
    // a0 is the address of the word that holds the list's write position, not the position itself.
    // The drawers get list.word() in the same way, so their commands follow one another in one
    // list.
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const u32 x = reg_u32(ctx, a2);
    const LocalList list(rdram, ctx, pointer);
    const u16 kind = read_u16(rdram, it + item::kind);
    const u32 h = kind >> 8;
    const u32 m = read_u32(rdram, it + item::model);
    const u32 variant = kind & 0xFFu;
    // The dispatch's own commands: the half must still hold them.
    const auto put = [&](u32 w0, u32 w1) {
        // The reserve is 0 here because the space that the drawers' own checks keep free is meant
        // for these closing commands.
        game::menu_checks::check_list_room(rdram, read_u32(rdram, list.word()), 8, 0);
        list.put(w0, w1);
    };

    if (list_end_kind(h)) {
        put(cmd_end, 0);
    } else if (zarn::GuestFunction* f = drawer(h)) {
        if (h <= 0x04) {
            const bool glyph = kind < panels::glyph_kinds_end;
            // Codes and flags are halfwords four bytes apart, and the first entry belongs to kind
            // 0x100: kind 0x0102 reads at offset 8. Kinds at or above glyph_kinds_end have no
            // entry and are passed as their own code with flags 0. A kind below 0x100 cannot get
            // here, since drawer returns null for it.
            const u32 entry = 4u * (static_cast<u32>(kind) - 0x100u);
            call(rdram, ctx, f,
                 {list.word(), it, read_u32(rdram, m + model::vertices),
                  glyph ? read_u16(rdram, panels::glyph_codes + entry) : kind,
                  glyph ? read_u16(rdram, panels::glyph_flags + entry) : 0u,
                  static_cast<u32>(static_cast<s32>(read_s16(rdram, it + item::highlight)))});
        } else if (h == 0x08) {
            // Most drawers get the kind's low byte as third argument. This one takes the item's
            // parameter in its place, and kind 0x7C takes the fourth argument twice.
            call(rdram, ctx, f, {list.word(), it, read_u16(rdram, it + item::parameter), x});
        } else if (h == 0x7C) {
            call(rdram, ctx, f, {list.word(), it, x, x});
        } else {
            call(rdram, ctx, f, {list.word(), it, variant, x});
        }
        if (h == 0x06) {
            put(cmd_end, 0);
        }
    } else {
        // This call comes first because its result is the image that the drawing call takes. The
        // table is indexed by the full kind, two bytes an entry, so kind 5 reads at offset 10.
        const u32 image = call(rdram, ctx, func_800ED1D4,
                               {list.word(), read_u16(rdram, game::menu_drawers::image_files + 2u * kind)});
        call(rdram, ctx, func_8012E514, {list.word(), it, read_u32(rdram, m + model::vertices), image, 0});
    }
    const u32 own_list = read_u32(rdram, m + model::display_list);
    if (!draws_no_model(h) && own_list != 0) {
        // Flipping the top bit turns a cached guest address into the physical one for the command:
        // 0x80123450 becomes 0x00123450.
        put(cmd_call, own_list ^ 0x80000000u);
    }
    list.store();
}

// Draws one item through its node slot: matrix, depth, list prologue, drawer, end.
void func_8011D630(u8* rdram, guest_context* ctx) {
    const u32 it = reg_u32(ctx, a0);
    const u32 layout = reg_u32(ctx, a1);
    const u32 g = reg_u32(ctx, a3);
    const u32 s = read_u32(rdram, it + item::slot);
    // An item without a slot has no node to draw through. Its layout and fade may still run, and
    // func_8011E864_s7 can give its panel slots later.
    if (s == 0) {
        return;
    }
    const u8 alpha = read_u8(rdram, it + item::alpha);
    // The node goes back to the idle list, so that it does not keep pointing at commands of an
    // earlier frame, whose space is written again.
    if (alpha == 0) {
        hide_node(rdram, s);
        write_u32(rdram, s + object::display_list, panels::idle_list);
        return;
    }
    // The node's list starts at the current write position, so this must be taken before anything
    // is appended. The commands from here to the closing end command belong to this one item.
    write_u32(rdram, s + object::display_list, read_u32(rdram, draw::list_write));
    write_u8(rdram, s + object::draw_class, read_u8(rdram, s + object::draw_class) & 0x7Fu);
    const Layout l = load_layout(rdram, layout);
    call(rdram, ctx, func_80030EC0,
         {s + object::local_matrix, bits(l.ax), bits(l.ay), bits(l.az), bits(l.scale), bits(l.x + l.scale),
          bits(l.y + l.scale), bits(l.z + l.scale)});
    // Item depth 5 gives 5120, and 3072 when selected. The bias is rebuilt from the item on each
    // visible draw, so the selection offset never adds up and disappears once the flag is gone.
    float depth = to_float(read_s16(rdram, it + item::depth) * 1024);
    if (g & panels::flag_selected) {
        depth = depth + selected_depth;
    }
    write_f32(rdram, read_u32(rdram, s + object::first_node) + game::draw_node::depth_bias, depth);

    const u32 m = read_u32(rdram, it + item::model);
    const u32 count = read_u16(rdram, m + model::vertex_count);
    const u32 vertices = call(rdram, ctx, virtual_to_physical_ctx, {read_u32(rdram, m + model::vertices)});
    const u16 flags = read_u16(rdram, read_u32(rdram, it + item::description) + desc::flags);
    const ListWord list{rdram, draw::list_write};
    // The size covers exactly the six commands put below; a command added there must be counted
    // here too.
    game::menu_checks::check_list_room(rdram, read_u32(rdram, draw::list_write), 6 * 8, 0);
    list.append([&](DisplayListWriter& w) {
        // The count goes in twice, in separate fields: 4 vertices give 0x4000 and 0x8. The address
        // has to be physical, hence the conversion above.
        w.put(cmd_vertices | sll(count & 0xFFu, 12) | sll(count & 0x7Fu, 1), vertices);
        w.put(cmd_pipe_sync, 0);
        // An item counts as opaque only at full alpha and without the translucent flag; during a
        // fade even an opaque model takes the translucent mode.
        const bool opaque = alpha == 255 && (flags & desc::flag_translucent) == 0;
        w.put(cmd_render_mode, opaque ? panels::opaque_surface : panels::translucent_surface);
        w.put(0xE2001E01u, 0);
        w.put(0xFB000000u, 0x000000FFu);
        w.put(cmd_primitive_colour, alpha);
    });
    // The item is passed twice, so the drawers that take the fourth argument get the item's
    // address there.
    call(rdram, ctx, func_8011CD6C, {draw::list_write, it, it});
    game::menu_checks::check_list_room(rdram, read_u32(rdram, draw::list_write), 8, 0);
    list.put(cmd_end, 0);
}

// Sets an item's render depth from its model, plus a1; v0 = the depth.
void func_8011D8D8(u8* rdram, guest_context* ctx) {
    const u32 it = reg_u32(ctx, a0);
    const s16 offset = reg_s16(ctx, a1);
    const u32 e = read_u32(rdram, it + item::description);
    // Starts from the model's depth and not from the item's old one, so repeated calls do not add
    // up. Model depth 10 with the nearer flag and an offset of 1 gives 8.
    s16 depth = read_s16(rdram, model::at(read_u8(rdram, e + desc::model)) + model::depth);
    if (read_u16(rdram, e + desc::flags) & desc::flag_nearer) {
        depth = static_cast<s16>(depth - nearer_depth);
    }
    depth = static_cast<s16>(depth + offset);
    write_u16(rdram, it + item::depth, static_cast<u16>(depth));
    set_reg(ctx, v0, static_cast<u32>(static_cast<s32>(depth)));
}

// v0 = value a1 scaled by the item's value type.
void func_8011D91C(u8* rdram, guest_context* ctx) {
    const u32 it = reg_u32(ctx, a0);
    const s32 value = reg_s32(ctx, a1);
    set_reg(ctx, v0, static_cast<u32>(scaled(value_type(rdram, read_u32(rdram, it + item::description)), value)));
}

// Lays an item out for this frame and steps its fade, highlight, motion and value.
void func_8011D968(u8* rdram, guest_context* ctx) {
    // The order of the steps matters. The fade comes first, since the highlight and the early exit
    // use the new alpha; motion and value follow, and the record is stored last. Paths that leave
    // early store it too, so the caller's record is filled in either way.
    const u32 it = reg_u32(ctx, a0);
    const u32 g = reg_u32(ctx, a1);
    const u32 record = reg_u32(ctx, a2);
    const float global_scale = bit_cast<float>(reg_u32(ctx, a3));
    const u32 sp_now = reg_u32(ctx, sp);
    // The fifth and sixth arguments come from the guest stack, behind the 16 bytes the calling
    // convention keeps for the four register arguments.
    const u32 p = read_u32(rdram, sp_now + 0x10);
    const u32 n = read_u32(rdram, sp_now + 0x14);
    const u32 e = read_u32(rdram, it + item::description);
    const u32 type = value_type(rdram, e);

    const s32 slide = read_s16(rdram, p + panel::slide);
    Layout l{read_f32(rdram, it + item::x),
             static_cast<float>(static_cast<double>(read_f32(rdram, it + item::y)) - k(rdram, 1)),
             to_float(read_s16(rdram, p + panel::depth_base) - slide),
             0.0f,
             0.0f,
             0.0f,
             static_cast<float>(k(rdram, 2) * static_cast<double>(read_s16(rdram, it + item::scale)))};
    if (slide != 0 && (g & (panels::flag_current | panels::flag_side_panel)) == 0) {
        // Tilts a sliding panel's items by an amount that depends on the low two bits of n. With
        // slide 100, n = 0, 1, 2, 3 give -150, -50, 50 and 150 degrees, and the tilt goes to 0
        // with the slide.
        l.az = to_float(quot_s32((static_cast<s32>(n & 3u) * 2 - 3) * slide, 2));
    }
    // A hidden item leaves before the steps, so its motion, value and highlight stay as they were
    // until the flag is cleared.
    if (read_u16(rdram, it + item::flags) & item::flag_hide) {
        write_u8(rdram, it + item::alpha, 0);
        store_layout(rdram, record, l);
        return;
    }
    // t is where a run of the displayed value heads, t_shown where it settles. The two differ
    // while a value past its bounds is being wrapped.
    const s32 t = scaled(type, read_s8(rdram, it + item::value));
    const s32 t_shown = scaled(type, read_s8(rdram, it + item::shown));

    const u16 flags = read_u16(rdram, it + item::flags);
    u32 target = 0;
    // The order sets the priority: the clear flag beats half alpha, and half alpha applies only in
    // the current panel. With none of these cases the target stays 0, so items of the other panels
    // fade out.
    if (flags & item::flag_target_clear) {
        target = 0;
    } else if ((flags & item::flag_half_alpha) && (g & panels::flag_current)) {
        target = 128;
    } else if (g & (panels::flag_current | panels::flag_panel_31)) {
        target = 255;
    }
    u32 a = read_u8(rdram, it + item::alpha);
    if (target != a) {
        // The counter rises by 2 a frame and scales the change, so a fade speeds up with factors
        // 2, 4, 6. Going past the target stops at the target and sets the counter back for the
        // next fade.
        const s8 c = static_cast<s8>(read_s8(rdram, it + item::alpha_steps) + 2);
        write_u8(rdram, it + item::alpha_steps, static_cast<u8>(c));
        if (target > a) {
            const double next = static_cast<double>(a) + k(rdram, 3) * static_cast<double>(c);
            if (next > static_cast<double>(target)) {
                a = target;
                write_u8(rdram, it + item::alpha_steps, 0);
            } else {
                a = static_cast<u32>(trunc_w(next));
            }
        } else {
            const double next = static_cast<double>(a) - k(rdram, 4) * static_cast<double>(c);
            if (next < static_cast<double>(target)) {
                a = target;
                write_u8(rdram, it + item::alpha_steps, 0);
            } else {
                a = static_cast<u32>(trunc_w(next));
            }
        }
        write_u8(rdram, it + item::alpha, static_cast<u8>(a));
    }

    write_u8(rdram, it + item::shade, 128);
    u32 h = 0;
    const u32 kind_high = read_u16(rdram, it + item::kind) >> 8;
    // Kind 0x81 keeps whatever highlight the item holds. For the rest the highlight is a counter
    // that goes from 255 back to 0, and it runs only at full alpha on a selected or linked item
    // outside panel 31; otherwise it returns to 0.
    if (kind_high == 0x81) {
        h = read_u16(rdram, it + item::highlight);
        write_u8(rdram, it + item::shade, 0);
    } else if (g & panels::flag_panel_31) {
        write_u8(rdram, it + item::shade, 0);
    } else if (a == 255 && (g & (panels::flag_selected | panels::flag_linked))) {
        h = (read_u16(rdram, it + item::highlight) + 1u) & 0xFFu;
        write_u8(rdram, it + item::shade, 0);
    }
    write_u16(rdram, it + item::highlight, static_cast<u16>(h));

    // An invisible item drops its pending run and motion, so it does not reappear halfway through
    // one. The record goes out without the global scale, which does no harm as the draw leaves at
    // alpha 0 before reading it.
    if ((a & 0xFFu) == 0) {
        if (type != 0) {
            const u8 shown = read_u8(rdram, it + item::shown);
            write_u8(rdram, it + item::shown_before, shown);
            write_u8(rdram, it + item::value, shown);
        }
        write_u16(rdram, it + item::display, static_cast<u16>(t));
        write_u16(rdram, it + item::display_step, 0);
        write_u16(rdram, it + item::highlight, static_cast<u16>(h));
        write_u8(rdram, it + item::velocity, 0);
        write_u16(rdram, it + item::motion, 0);
        store_layout(rdram, record, l);
        return;
    }

    if ((read_u16(rdram, e + desc::flags) & desc::flag_no_motion) == 0) {
        // Taken before step_motion overwrites it; step_move needs both the old and the new motion
        // to know the direction on the last step.
        const s16 before = read_s16(rdram, it + item::motion);
        step_motion(rdram, it, before);
        u16 now = read_u16(rdram, it + item::flags);
        if (now & item::flag_swing) {
            const s16 m = read_s16(rdram, it + item::motion);
            // In a swing the motion is used directly as degrees of tilt, and the item's place is
            // left alone. The swing flag goes only when motion and speed are both 0; after that
            // step_move handles the item again.
            l.az = l.az + to_float(m);
            if (m == 0 && read_s8(rdram, it + item::velocity) == 0) {
                write_u16(rdram, it + item::flags, static_cast<u16>(now & ~item::flag_swing));
            }
        } else {
            step_move(rdram, it, e, before, l);
        }
    }

    if (type != 0) {
        step_display(rdram, it, type, t, t_shown, target);
    }

    // Applied after the move, because step_move adds to the scale in the item's own units.
    l.scale = l.scale * global_scale;
    const s32 d = read_s16(rdram, it + item::display);
    const u8 axes = read_u8(rdram, e + desc::value_type);
    const bool axis_a = (axes & desc::type_axis_a) != 0;
    const bool axis_b = (axes & desc::type_axis_b) != 0;
    // Type 1 slides instead of turning: value 1 shifts the item by 128 units. The axis bits mean y
    // and x here, but rotation about x and y for the other types.
    if (type == 1) {
        if (axis_a) {
            l.y = l.y + to_float(d);
        }
        if (axis_b) {
            l.x = l.x + to_float(d);
        }
    } else {
        s32 w = 0;
        // The mask makes 256 units one full cycle, also for negative display values: -64 counts as
        // 192. Type 5 turns the opposite way, and type 3 doubles the display first, so its step of
        // 64 counts as 128.
        if (type == 5) {
            w = -trunc_w(k(rdram, 9) * static_cast<double>((d & 0xFF) * 180));
        } else if (type == 3) {
            w = trunc_w(k(rdram, 10) * static_cast<double>(((2 * d) & 0xFF) * 180));
        } else {
            w = trunc_w(k(rdram, 11) * static_cast<double>((d & 0xFF) * 180));
        }
        if (axis_a) {
            l.ax = l.ax + to_float(w);
        }
        if (axis_b) {
            l.ay = l.ay + to_float(w);
        }
    }
    store_layout(rdram, record, l);
}

// Panel halfword +0x06 as the build leaves it.
void func_8011E5A0(u8* rdram, guest_context* ctx) {
    (void)ctx;
    write_u16(rdram, panel::at(0) + panel::first_extra, read_u8(rdram, pdesc::at(0) + pdesc::first_extra));
    for (u32 i = 1; i < panel::count; i++) {
        write_u16(rdram, panel::at(i) + panel::first_extra, 0);
    }
}

// Gives every item of panel a0 the first free node slot, chained under the panel's node.
void func_8011E6CC(u8* rdram, guest_context* ctx) {
    // Needs at least one item and as many free slots as the panel has items; func_8011E864_s7
    // counts the free ones before it calls this.
    const u32 p = reg_u32(ctx, a0);
    const u32 count = item_count(rdram, p);
    for (u32 j = 0; j < count; j++) {
        const u32 it = item_at(rdram, p, j);
        u32 s = 0;
        for (u32 n = 0; n < slot::count; n++) {
            if (read_u32(rdram, slot_at(rdram, n) + slot::owner) == 0) {
                s = slot_at(rdram, n);
                break;
            }
        }
        // Claims the slot before the next item searches; otherwise that search would find the same
        // slot again.
        write_u32(rdram, s + slot::owner, it);
        const u32 m = read_u32(rdram, it + item::model);
        write_u32(rdram, it + item::slot, s);
        write_u32(rdram, s + object::vertices, read_u32(rdram, m + model::vertices));
        write_u32(rdram, s + object::display_list, panels::idle_list);
        call(rdram, ctx, func_80001814,
             {s, static_cast<u32>(static_cast<s32>(read_s16(rdram, m + model::vertex_count)))});
        // The node stays hidden until func_8011D630 draws the item with non-zero alpha.
        hide_node(rdram, s);
        float depth = to_float(read_s16(rdram, m + model::depth) * 1024);
        if (read_u16(rdram, read_u32(rdram, it + item::description) + desc::flags) & desc::flag_nearer) {
            depth = depth + nearer_node_depth;
        }
        write_f32(rdram, read_u32(rdram, s + object::first_node) + game::draw_node::depth_bias, depth);
        write_u32(rdram, s + object::parent, p + panel::node);
        write_u32(rdram, s + object::next_sibling, 0);
    }
    const u32 first = read_u32(rdram, item_at(rdram, p, 0) + item::slot);
    write_u32(rdram, p + panel::node_first_child, first);
    // A non-zero first_slot also tells func_8011E864_s7 that the panel holds its slots.
    write_u32(rdram, p + panel::first_slot, first);
    // A second pass is needed because a sibling link names the next item's slot, which the first
    // pass assigns later. Writing the test as j + 1 < count leaves the last item's link at 0,
    // which ends the chain.
    for (u32 j = 0; j + 1 < count; j++) {
        write_u32(rdram, read_u32(rdram, item_at(rdram, p, j) + item::slot) + object::next_sibling,
                  read_u32(rdram, item_at(rdram, p, j + 1) + item::slot));
    }
}

// A panel's node slots and slide for this frame; v0 = -1 while its items keep slots and show.
void func_8011E864_s7(u8* rdram, guest_context* ctx) {
    const u32 p = reg_u32(ctx, a0);
    const u32 g = reg_u32(ctx, a1);
    const u32 count = item_count(rdram, p);
    u32 r = 0;
    // One item with non-zero alpha is enough to keep the whole panel's slots; its invisible items
    // are hidden one by one.
    for (u32 j = 0; j < count; j++) {
        const u32 it = item_at(rdram, p, j);
        if (read_u8(rdram, it + item::alpha) != 0) {
            r = 0xFFFFFFFFu;
        } else if (const u32 s = read_u32(rdram, it + item::slot); s != 0) {
            hide_node(rdram, s);
        }
    }
    if (r != 0) {
        // Slots are given to all items of the panel or to none. With too few free, first_slot
        // stays 0 and the next frame tries again. Even after success the result is 0 for this
        // frame, while the slide below still moves.
        if (read_u32(rdram, p + panel::first_slot) == 0) {
            u32 free = 0;
            for (u32 n = 0; n < slot::count; n++) {
                if (read_u32(rdram, slot_at(rdram, n) + slot::owner) == 0) {
                    free++;
                }
            }
            if (free >= count) {
                call(rdram, ctx, func_8011E6CC, {p});
            }
            r = 0;
        }
        s16 offset = read_s16(rdram, p + panel::slide);
        s16 speed = read_s16(rdram, p + panel::slide_speed);
        // A panel sliding in slows down: offset 100 at speed 10 goes to 90, 81, 73. At 0 or below
        // both values are set to 0.
        if (g & (panels::flag_current | panels::flag_panel_31 | panels::flag_side_panel)) {
            offset = static_cast<s16>(offset - speed);
            speed = static_cast<s16>(speed - 1);
            if (offset <= 0) {
                offset = 0;
                speed = 0;
            }
        } else if (offset >= panel::slide_out) {
            offset = panel::slide_out;
            speed = panel::slide_start_speed;
        } else {
            // Sliding out mirrors the way in, with the speed raised before it is used: from rest
            // the offsets are 1, 3, 6. The last step may go beyond slide_out; the next frame's
            // branch above pulls it back and sets the speed for the next slide in.
            speed = static_cast<s16>(speed + 1);
            offset = static_cast<s16>(offset + speed);
        }
        write_u16(rdram, p + panel::slide, static_cast<u16>(offset));
        write_u16(rdram, p + panel::slide_speed, static_cast<u16>(speed));
        set_reg(ctx, v0, r);
        return;
    }
    // Nothing of the panel is visible, so its slots go back for other panels. The slide is not
    // stepped on this path and keeps its last offset.
    if (read_u32(rdram, p + panel::first_slot) != 0) {
        write_u32(rdram, p + panel::first_slot, 0);
        write_u32(rdram, p + panel::node_first_child, 0);
        for (u32 j = 0; j < count; j++) {
            const u32 it = item_at(rdram, p, j);
            // The owner is cleared through the item's slot address, so this has to come before
            // that address is zeroed.
            write_u32(rdram, read_u32(rdram, it + item::slot) + slot::owner, 0);
            write_u32(rdram, it + item::slot, 0);
        }
    }
    set_reg(ctx, v0, 0);
}
