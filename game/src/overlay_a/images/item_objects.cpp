// Items of the menu scenes: small pictures on scene nodes that play frame
// scripts, flash the screen tint, ask for sound cues and throw sprites.
#include "game/display_list_writer.hpp"
#include "game/functions.hpp"
#include "game/kernel/scene_object.hpp"
#include "game/overlay_a/images/backgrounds.hpp"
#include "game/overlay_a/item_object.hpp"
#include "game/overlay_a/images/item_objects.hpp"
#include "game/overlay_a/images/sprite_record.hpp"
#include "game/overlay_a/images/sprites.hpp"

#include "emitter_lists.hpp"
#include "sprite_pool.hpp"
#include "texture_commands.hpp"

using namespace guest;
using namespace game::item_objects;
using game::overlay_a_emitters::divide;
using game::overlay_a_emitters::ListWord;
using game::sprite_pool::build_matrix;
using game::sprite_pool::store_s16;
namespace dl = game::display_list;
namespace textures = game::overlay_a_textures;
namespace item = game::item_object;
namespace description = game::item_description;
namespace descriptor_field = game::item_descriptor;
namespace sprite = game::sprite_record;
namespace sprites = game::sprites;
namespace object = game::scene_object;

namespace {

// The low 24 bits stay zero because the colour goes in the second command word.
constexpr u32 cmd_environment_colour = 0xFB000000;
// Vertices 0, 1, 3 and 0, 3, 2.
constexpr u32 quad_w0 = 0x07000206;
constexpr u32 quad_w1 = 0x00000604;
constexpr u32 image_physical = 0x80000000;
// A whole 64-bit word of texels per row, in the 1.11 fixed point that a block load counts rows
// with.
constexpr u32 block_dxt_full = 0x800;

// Entries are four bytes: the file number, then the first picture number. Group g ends where group
// g + 1 begins, so the table needs a closing entry at group_count that supplies the last group's
// bound.
GUEST_INLINE u32 group_first(const u8* rdram, u32 g) {
    return read_u16(rdram, picture_groups + 4 * g + 2);
}

// The picture texture of descriptor d's picture `index`: false when there is
// no such picture or it is not cached yet, and then nothing is appended.
bool put_picture_texture(u8* rdram, guest_context* ctx, u32 pointer, u32 d, s32 index) {
    // Descriptors share one numbering of pictures: base 40 and index 3 give picture 43, which is
    // then looked up among the groups.
    const s32 n = static_cast<s32>(read_u16(rdram, d + descriptor_field::base_picture)) + index;
    u32 g = 0;
    // Group 0's bound is compared signed, so a negative number falls into it.
    if (!(static_cast<s32>(group_first(rdram, 1)) > n)) {
        for (g = 1; g < group_count; g++) {
            if (group_first(rdram, g + 1) > static_cast<u32>(n)) {
                break;
            }
        }
        // The number lies at or past the last group's end bound.
        if (g == group_count) {
            return false;
        }
    }
    const u32 file = read_u16(rdram, picture_groups + 4 * g);
    const s32 offset = n - static_cast<s32>(group_first(rdram, g));
    u32 picture = 0;
    if (file == 0) {
        return false;
    }
    // The flag in the file number selects the storage: without it the group is one sheet file and
    // the offset picks a picture inside it; with it each picture has its own file, numbered
    // consecutively from the group's file.
    if ((file & file_per_picture) == 0) {
        const u32 sheet = call(rdram, ctx, func_800EBF2C, {file, 0});
        if (sheet != 0) {
            picture = call(rdram, ctx, func_800EC434, {sheet, static_cast<u32>(offset)});
        }
    } else {
        const u32 f = (file & ~file_per_picture) + static_cast<u32>(offset);
        // The answer for the following file is dropped, since the call matters only for its
        // request. Picture f is looked up separately and alone decides whether anything is drawn.
        call(rdram, ctx, func_800EBF2C, {f + 1, 0}); // the next picture starts loading early
        picture = call(rdram, ctx, func_800EBF2C, {f, 0});
    }
    if (picture == 0) {
        return false;
    }
    // Sizes are stored as powers of two, because the same exponents also serve as the tile's wrap
    // masks in s and t. A 32 x 32 picture has w = h = 5, so sizes is 5 << 14 | 5 << 4 = 0x14050.
    const u32 w = read_u8(rdram, d + descriptor_field::log2_width);
    const u32 h = read_u8(rdram, d + descriptor_field::log2_height);
    const u32 width = sll(1, w);
    const u32 height = sll(1, h);
    const u32 sizes = (h & 0xFu) << 14 | w << 4;
    // The 4-bit texels are loaded as 16-bit units, four texels to a unit, rounded up. For 32 x 32
    // that is 1024 / 4 = 256 units, and the command takes the count less one, 255, capped at the
    // largest block.
    const u32 words = srl(mul_u32(width, height) + 3, 2);
    const u32 block =
        ((((words < textures::most_block_words ? words : textures::most_block_words) - 1) << 12) & 0xFFF000u);
    // The row step is 0x800 divided by the 64-bit words in a row: width 32 has two words, giving
    // 0x400. Below 16 texels the divisor srl(width, 4) would be zero, so those widths take the
    // full step directly.
    const u32 dxt = width < 16 ? block_dxt_full : quot_u32(block_dxt_full, srl(width, 4));
    const ListWord list{rdram, pointer};
    // Flipping the top bit turns a cached-segment address into a physical one: 0x80123450 becomes
    // 0x00123450. It works only for addresses with that bit set, as a physical address would gain
    // the bit instead.
    list.put(textures::cmd_texture_image_ci16, picture ^ image_physical);
    list.put(textures::cmd_load_tile_ci16, textures::load_tile | sizes);
    // The load sync must stand between setting up the load tile and the block load, and the pipe
    // sync before tile 0 changes, so that neither command alters state still in use.
    list.put(dl::cmd_load_sync, 0);
    list.put(textures::cmd_load_block, textures::load_tile | block | dxt);
    list.put(dl::cmd_pipe_sync, 0);
    // Tile 0 reads the loaded data as 4-bit texels. Its row length is in 64-bit words: width 32 is
    // 16 bytes, (16 + 7) >> 3 = 2 words, placed at bit 9.
    list.put(textures::cmd_tile_ci4 | sll(srl(srl(width, 1) + 7, 3), 9), sizes);
    // The far corner is the last texel in quarter-texel units, 4 * size - 4. For 32 x 32 both
    // coordinates are 124, giving 0x07C07C.
    list.put(dl::cmd_tile_size, (sll(mul_u32(width, 4) - 4, 12) & 0xFFC000u) | ((mul_u32(height, 4) - 4) & 0xFFCu));
    return true;
}

// Descriptor d's list and quad vertices, then its picture n (0 to 27) on them.
void item_draw(u8* rdram, guest_context* ctx, u32 pointer, u32 d, s32 n) {
    // The vertex command carries the count at bit 12 and the end index doubled in the low byte.
    // Loading starts at index 0, so the end index equals the count: 4 vertices give 0x4008.
    const u32 count = read_u16(rdram, d + descriptor_field::vertex_count) & 0xFFu;
    const ListWord list{rdram, pointer};
    list.put(dl::cmd_call, read_u32(rdram, d + descriptor_field::list));
    list.put(dl::cmd_vertices | count << 12 | (count & 0x7Fu) << 1, read_u32(rdram, d + descriptor_field::vertices));
    // The quad is appended after the texture commands that func_800E7B8C puts through the same
    // pointer. With n out of range or the picture not cached, the list call and vertices remain
    // but no quad is drawn.
    if (n >= 0 && n <= last_picture) {
        if (static_cast<s32>(call(rdram, ctx, func_800E7B8C, {pointer, d, static_cast<u32>(n)})) == -1) {
            list.put(quad_w0, quad_w1);
        }
    }
}

// Steps are signed; negative ones are passed as two's complement, so -2 travels as 0xFFFFFFFE.
GUEST_INLINE void flash(u8* rdram, guest_context* ctx, s32 r, s32 g, s32 b) {
    call(rdram, ctx, func_800EAC5C, {static_cast<u32>(r), static_cast<u32>(g), static_cast<u32>(b)});
}

// Values for one thrown sprite, filled by position in spark and trail, so the order of the members
// must match those two initialisers.
struct Spawn {
    s32 height, origin_x, origin_z, age_step, vertical_speed, size, spread, heading, lifetime;
};

// Fills the first free sprite; none free, none thrown.
void spawn(u8* rdram, const Spawn& s) {
    for (u32 i = 0; i < sprites::pool_count; i++) {
        const u32 r = sprites::record(i);
        // A negative age marks a free slot. Storing age 0 below claims it, so two spawns in the
        // same frame land in different slots.
        if (read_s16(rdram, r + sprite::age) >= 0) {
            continue;
        }
        store_s16(rdram, r + sprite::age, 0);
        write_f32(rdram, r + sprite::growth, 0.0f);
        store_s16(rdram, r + sprite::height, s.height);
        store_s16(rdram, r + sprite::origin_x, s.origin_x);
        store_s16(rdram, r + sprite::origin_z, s.origin_z);
        store_s16(rdram, r + sprite::age_step, s.age_step);
        store_s16(rdram, r + sprite::vertical_speed, s.vertical_speed);
        store_s16(rdram, r + sprite::size_factor, s.size);
        store_s16(rdram, r + sprite::spread, s.spread);
        store_s16(rdram, r + sprite::heading, s.heading);
        store_s16(rdram, r + sprite::lifetime, s.lifetime);
        return;
    }
}

// The sparks the scripts throw up from an item's place.
GUEST_INLINE Spawn spark(s32 height, s32 x, s32 z) {
    return {height, x, z, 48, 32, 128, 48, 0, 800};
}
// The two trails behind a kind 7 item on frame f: they shrink as it flies.
GUEST_INLINE Spawn trail(s32 height, s32 x, s32 z, s32 lifetime, s32 f) {
    // The size is the lifetime less 8 per frame: with lifetime 160 it falls from 152 on frame 1 to
    // 88 on frame 9.
    return {height, x, z, 48, -16, lifetime - 8 * f, 0, sprite::heading_no_floor, lifetime};
}

// An item's fixed place and settings, read afresh from its description on each script call; the
// scripts never change them.
struct Place {
    s32 x, y, z;
    u32 flags, options;
};

// The position is computed from the start place and f rather than accumulated. A large item falls
// 320 per frame while moving 320 sideways; the other kind rises 512 / 3 per frame while moving
// 256. The second trail point (x2, y2) lies half a frame's travel further along the path. For a
// small item at f = 3, x moves 768 and y rises 512, and the second point is at 896 and 597.
void flying_item(u8* rdram, guest_context* ctx, u32 pointer, u32 o, const Place& at, s32 f) {
    const bool large = (at.options & description::option_large) != 0;
    const s32 reach = large ? 320 * f : 256 * f;
    const s32 gap = large ? 160 : 128;
    const s32 y1 = large ? at.y - 320 * f : at.y + divide(512 * f, 3, 0x800E7FD4);
    const s32 y2 = large ? y1 - 160 : y1 + 85;
    const bool back = (at.options & description::option_toward_minus_x) != 0;
    const s32 x1 = back ? at.x - reach : at.x + reach;
    const s32 x2 = back ? at.x - reach - gap : at.x + reach + gap;
    const u32 n = read_u32(rdram, o + item::node);
    // The picture stays number 0 throughout; the flight comes from rewriting the node's own
    // matrix.
    build_matrix(rdram, ctx, n + object::local_matrix, 0.0f, 0.0f, 0.0f, 1.0f, static_cast<float>(x1),
                 static_cast<float>(y1), static_cast<float>(at.z));
    item_draw(rdram, ctx, pointer, descriptor(7), 0);
    // Sprite heights are given as six times the item's y, while x and z go in unscaled.
    spawn(rdram, trail(6 * y1, x1, at.z, 160, f));
    spawn(rdram, trail(6 * y2, x2, at.z, 156, f));
}

} // namespace

// Loads picture a2 of descriptor a1 for drawing; v0 = -1 when loaded, 0 when
// there is no such picture (or it is not cached yet).
void func_800E7B8C(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 d = reg_u32(ctx, a1);
    const s32 index = reg_s32(ctx, a2);
    const OriginalDepth stack_depth(ctx, 0x30);
    // All bits set reads as -1 in item_draw, which tests for exactly that value before adding its
    // quad.
    set_reg(ctx, v0, put_picture_texture(rdram, ctx, pointer, d, index) ? 0xFFFFFFFFu : 0u);
}

// Draws picture a1 of the item sheets: 0 to 18 from D4's, 19 on from D8's.
void func_800E7E74(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const s32 n = reg_s32(ctx, a1);
    const OriginalDepth stack_depth(ctx, 0x20);
    // Pictures past the small sheet are renumbered from 0 on the large one, so 46, the last that
    // kinds 4 and 8 ask for, becomes 27, the highest item_draw accepts.
    if (n <= last_small_picture) {
        item_draw(rdram, ctx, pointer, descriptor(4), n);
    } else {
        item_draw(rdram, ctx, pointer, descriptor(8), n - first_large_picture);
    }
}

// One frame of the script of item a1 (kinds 3 to 9).
void func_800E7FD4(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 o = reg_u32(ctx, a1);
    const OriginalDepth stack_depth(ctx, 0x48);
    // The frame is not stepped here; it is written only to end a script or to jump back in a loop.
    // A negative frame means no script is running, and frame 0 draws nothing.
    s32 f = read_s16(rdram, o + item::frame);
    if (f < 0) {
        return;
    }
    const u32 desc = read_u32(rdram, o + item::description);
    const Place at{read_s16(rdram, desc + description::x), read_s16(rdram, desc + description::y),
                   read_s16(rdram, desc + description::z), read_u16(rdram, desc + description::flags),
                   read_u16(rdram, desc + description::options)};
    const auto end = [&] { store_s16(rdram, o + item::frame, item::frame_idle); };
    const auto cue = [&](u32 c) { write_u32(rdram, sound_cue, c); };

    switch (read_u16(rdram, o + item::kind)) {
    case 3:
        if (f >= 28) {
            end();
        } else if (f > 0) {
            item_draw(rdram, ctx, pointer, descriptor(3), f);
            // The tint changes on even frames 2 to 18, and sparks join it on frames 4, 8, 12 and
            // 16.
            if (f <= 19 && (f & 1) == 0) {
                flash(rdram, ctx, 8, -2, -2);
                if ((f & 3) == 0) {
                    spawn(rdram, spark(6 * at.y, at.x, at.z));
                }
            }
            if (f == 1) {
                cue(cue_420);
            }
        }
        break;
    case 4:
    case 8: {
        const bool looping = read_u16(rdram, o + item::kind) == 8;
        // The low byte of the flags delays the start by four frames per unit: 5 gives start = 20,
        // so the first picture appears on frame 21. From there s counts the script's own frames.
        const s32 start = 4 * static_cast<s32>(at.flags & 0xFFu);
        const s32 s = f - start;
        if (!looping && s >= 47) {
            end();
        } else if (looping && s >= 40) {
            // Kind 8 goes back to its start after 39 pictures until the stop word is set. The word
            // is tested only at this point, so a running pass is completed first.
            if (read_u32(rdram, stop_looping) != 0) {
                end();
            } else {
                store_s16(rdram, o + item::frame, start);
            }
        } else if (s >= 1 && s <= 46) {
            call(rdram, ctx, func_800E7E74, {pointer, static_cast<u32>(s)});
            if (s < 19 && (s & 3) == 0) {
                // Sparks start higher as the script goes on: the added height is 84 at s = 4 and
                // 336 at s = 16, before the scaling by six.
                spawn(rdram, spark(6 * (at.y + divide(400 * s, 19, 0x800E7FD4)), at.x, at.z));
            }
            // This tests f and not s, so the opening cue and flash belong to items without a
            // delay; with start above 0, s is still negative on frame 1.
            if (f == 1) {
                cue(cue_422);
                flash(rdram, ctx, 32, 32, 32);
            } else if (s == 19) {
                // Frame 19 is also where func_800E7E74 changes to the large sheet.
                cue(cue_420);
                flash(rdram, ctx, 16, 16, 16);
            }
        }
        break;
    }
    case 5: {
        const s32 m = 2 * static_cast<s32>(at.flags & 0xFu);
        s32 s = 0;
        // Up to frame 255 the script holds: on reaching s = 20 it returns to s = 8, so pictures 8
        // to 19 repeat. The hold keeps f near m, at most 30, so counting by one never leaves it; a
        // frame of 256 or more has to be stored from outside. That plays the ending: 256 gives s =
        // 20, 263 gives 27, and 264 ends it.
        if (f <= 255) {
            s = f - m;
            if (s == 20) {
                f = m + 8;
                store_s16(rdram, o + item::frame, f);
                s = 8;
            }
        } else {
            s = f - 236;
        }
        if (s >= 28) {
            end();
        } else if (s > 0) {
            item_draw(rdram, ctx, pointer, descriptor(5), s);
            if (f == 1) {
                cue(cue_420);
            }
        }
        break;
    }
    case 6:
        if (f >= 36) {
            end();
        } else if (f > 0) {
            // Frames 28 to 35 are past the last picture, so item_draw adds no quad for them while
            // the script runs out. Kind 9 does the same for frames 28 to 43.
            item_draw(rdram, ctx, pointer, descriptor(6), f);
            if (f < 20 && (f & 1) == 0) {
                if ((f & 3) == 0) {
                    spawn(rdram, spark(6 * at.y, at.x, at.z));
                }
                flash(rdram, ctx, 8, -2, -2);
            }
            if (f == 1) {
                cue(cue_421);
            }
        }
        break;
    case 7:
        if (f >= 10) {
            end();
        } else if (f > 0) {
            flying_item(rdram, ctx, pointer, o, at, f);
            if (f == 1) {
                flash(rdram, ctx, 32, 32, 32);
                cue(cue_422);
            }
        }
        break;
    case 9:
        if (f >= 44) {
            end();
        } else if (f > 0) {
            item_draw(rdram, ctx, pointer, descriptor(9), f);
            if (f == 1) {
                flash(rdram, ctx, 64, 64, 64);
            }
        }
        break;
    default: end(); break;
    }
}

// Picture a2 of item a1's descriptor (when there is one), then the descriptor's list.
void func_800E8A08(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 o = reg_u32(ctx, a1);
    const s32 index = reg_s32(ctx, a2);
    const OriginalDepth stack_depth(ctx, 0x30);
    const u32 d = read_u32(rdram, o + item::descriptor);
    // The texture goes first because the descriptor's list draws with it. The result is ignored,
    // so the list is called even when no picture could be loaded.
    put_picture_texture(rdram, ctx, pointer, d, index);
    ListWord{rdram, pointer}.put(dl::cmd_call, read_u32(rdram, d + descriptor_field::list));
}

// Rebuilds item a1's list at a0: kind 2 shows the picture of its frame, kinds
// 3 to 9 run their script, the others show picture 0 in the item's colour.
void func_800E8D1C(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 o = reg_u32(ctx, a1);
    const OriginalDepth stack_depth(ctx, 0x20);
    const ListWord list{rdram, pointer};
    list.put(dl::cmd_call, sprites::node_list);
    // The shared colour is copied into the item on each rebuild, whatever its kind; alpha stays
    // the item's own.
    write_u8(rdram, o + item::red, read_u8(rdram, item_colour));
    write_u8(rdram, o + item::green, read_u8(rdram, item_colour + 1));
    write_u8(rdram, o + item::blue, read_u8(rdram, item_colour + 2));
    const u32 kind = read_u16(rdram, o + item::kind);
    if (kind == 2) {
        const s32 frame = read_s16(rdram, o + item::frame);
        const s32 count = read_u8(rdram, read_u32(rdram, o + item::descriptor) + descriptor_field::picture_count);
        // The corrected frame is stored and then read again for the call, so a frame equal to the
        // count wraps to picture 0 and stays valid in the item.
        if (frame < 0 || frame >= count) {
            store_s16(rdram, o + item::frame, 0);
        }
        call(rdram, ctx, func_800E8A08, {pointer, o, static_cast<u32>(read_s16(rdram, o + item::frame))});
    } else if (kind >= 3 && kind <= 9) {
        if (read_s16(rdram, o + item::frame) >= 0) {
            call(rdram, ctx, func_800E7FD4, {pointer, o});
        }
    } else {
        // Packed as red, green, blue, alpha from the top byte down: 255, 128, 0 with alpha 64
        // gives 0xFF800040.
        list.put(cmd_environment_colour, static_cast<u32>(read_u8(rdram, o + item::red)) << 24 |
                                             static_cast<u32>(read_u8(rdram, o + item::green)) << 16 |
                                             static_cast<u32>(read_u8(rdram, o + item::blue)) << 8 |
                                             read_u8(rdram, o + item::alpha));
        call(rdram, ctx, func_800E8A08, {pointer, o, 0});
    }
    list.put(dl::cmd_call, game::backgrounds::fixed_list_b);
    // This closes the list, so anything the item should draw must be appended before it.
    list.put(dl::cmd_end, 0);
}
