// A figure's description, built from its edit record through the game's
// option tables: the ordinary builder and the short one for special kinds.
#include "../kernel/kernel_calls.hpp"
#include "figure_lists.hpp"
#include "game/figures/edit_record.hpp"
#include "game/figures/figure_description.hpp"

using namespace guest;
using namespace game::figures;
using namespace game::figure_lists;
namespace fd = game::figure_description;
namespace kc = game::kernel_calls;

namespace {

// Game-data tables of the builders.
constexpr u32 accessory_models = 0x80043CE8;        // u32 per code: pointer to per-body model rows
constexpr u32 accessory_textures = 0x80043C68;      // u32 per code: s16 ids
// For accessory position k, the first index table picks the halfword that becomes the attachment
// code, and the second picks the halfword that becomes the palette id. Both index the same id
// list.
constexpr u32 accessory_model_index = 0x80041EE0;   // three s8
constexpr u32 accessory_texture_index = 0x80041EE4; // three s8
constexpr u32 body_models = 0x80044020;
constexpr u32 probe_models = 0x80044040;
constexpr u32 body_textures = 0x80044060;
constexpr u32 special_textures = 0x80044068;
// Style, outfit, second body and head models take two steps: the choice picks a row of pointers,
// and the body value picks the model list in that row. The body_models and probe_models tables
// lead to a list in one step.
constexpr u32 style_models = 0x80044D04;
constexpr u32 outfit_models = 0x80045B64;
constexpr u32 outfit_references = 0x80045BB8;
constexpr u32 outfit_extras = 0x80045C0C;
constexpr u32 second_body_models = 0x80045004;
constexpr u32 second_body_references = 0x80045914;
constexpr u32 head_models = 0x80045CAC;
constexpr u32 head_references = 0x80045CC8;
constexpr u32 extra_colour_offsets = 0x8004655C;
constexpr u32 extra_groups = 0x80046790;
constexpr u32 extra_levels = 0x800467E8;
constexpr u32 extra_level_base = 0x8004659C;
constexpr u32 probe_part = 0x80047106;
constexpr u32 fixed_part_codes = 0x80044014;
constexpr u32 fixed_part_rows = 0x80046510;
constexpr u32 special_references = 0x80046C88;
constexpr u32 special_models = 0x80046AA8;
constexpr u32 special_parts = 0x800468C8;
constexpr u32 extra_variant_bytes = 0x800470CC;

// These three sets hold guest addresses of model rows. They are compared with the pointer read
// from style_models or second_body_models, not with the choice number, so two choices that share a
// row match together.
constexpr u32 alternate_styles[] = {0x800429E0, 0x80042C28};
constexpr u32 alternate_second_bodies[] = {0x80042B04, 0x80042DFC, 0x80043218};
constexpr u32 extra_value_styles[] = {0x80042518, 0x800425F0, 0x80042224};

constexpr u8 probe_style = 0x3F;
// Outfits 12 and 18 lie above the count of 10 that func_8001A82C gives most styles, so they
// survive the bound only with an open style, whose count is 21.
constexpr s32 special_outfit = 12;
constexpr s32 mirrored_outfit = 18;

template <std::size_t N>
bool one_of(u32 value, const u32 (&set)[N]) {
    for (u32 v : set) {
        if (v == value) {
            return true;
        }
    }
    return false;
}

class Builder {
public:
    Builder(u8* rdram, guest_context* ctx, u32 r, u32 d) : rdram_(rdram), ctx_(ctx), r_(r), d_(d) {}

    s32 rec(u32 offset) const { return read_s8(rdram_, r_ + offset); }
    u32 w(u32 address) const { return read_u32(rdram_, address); }
    // The index j counts halfwords, so j = 3 reads list + 6.
    s32 h(u32 list, s32 j) const { return read_s16(rdram_, list + 2 * static_cast<u32>(j)); }
    s32 b(u32 address) const { return read_s8(rdram_, address); }
    u32 table(u32 base, s32 index) const { return w(base + 4 * static_cast<u32>(index)); }
    u32 count(zarn::GuestFunction* func, std::initializer_list<u32> args) const {
        return call(rdram_, ctx_, func, args);
    }
    // A record value with n choices; one at or above n means the first.
    s32 bounded(u32 offset, u32 n) const {
        const s32 v = rec(offset);
        // With a count of 8, a 7 stays 7 and an 8 becomes 0. A count of 0, as func_8001A7E8 gives
        // for a style that is not open, turns 0 and everything above it into 0.
        return static_cast<s32>(n) <= v ? 0 : v;
    }

    // Bits are only added, so flags left from an earlier build would remain. The description has
    // to be cleared before a builder runs.
    void set_flags(u32 bits) { write_u32(rdram_, d_ + fd::flags, read_u32(rdram_, d_ + fd::flags) | bits); }
    u32 flags() const { return read_u32(rdram_, d_ + fd::flags); }
    void put16(u32 offset, s32 value) { write_u16(rdram_, d_ + offset, static_cast<u16>(value)); }
    void put8(u32 offset, s32 value) { write_u8(rdram_, d_ + offset, static_cast<u8>(value)); }
    s32 get16(u32 offset) const { return read_s16(rdram_, d_ + offset); }
    u32 part(s32 p) const { return d_ + fd::part_record_size * static_cast<u32>(p); }
    void part_ids(s32 p, s32 model, s32 palette, s32 texture) {
        write_u16(rdram_, part(p) + fd::part_model, static_cast<u16>(model));
        write_u16(rdram_, part(p) + fd::part_palette, static_cast<u16>(palette));
        write_u16(rdram_, part(p) + fd::part_texture, static_cast<u16>(texture));
    }
    // Turns a position in a main list into a part number through the byte map, since list order
    // and part order are separate.
    s32 main_part(s32 j) const { return b(part_map_main + static_cast<u32>(j)); }

    // Lays a model list over the parts. A zero entry keeps the model that is already there, which
    // is what lets body, style and outfit lists be applied one after another with the later one
    // winning. A null list changes nothing.
    void fixed_model_copy(u32 list) {
        if (list == 0) {
            return;
        }
        for (s32 j = 0; j < static_cast<s32>(part_map_main_count); j++) {
            if (const s32 v = h(list, j); v != 0) {
                write_u16(rdram_, part(main_part(j)) + fd::part_model, static_cast<u16>(v));
            }
        }
    }
    // Works like fixed_model_copy, but the map's zero byte ends the walk instead of a fixed count.
    // A map therefore cannot name part 0, and the list needs an entry for every mapped position.
    void map_model_copy(u32 list, u32 map) {
        if (list == 0) {
            return;
        }
        for (s32 j = 0; b(map + static_cast<u32>(j)) != 0; j++) {
            if (const s32 v = h(list, j); v != 0) {
                write_u16(rdram_, part(b(map + static_cast<u32>(j))) + fd::part_model, static_cast<u16>(v));
            }
        }
    }
    // One id stands for a consecutive pair: v is the palette and v + 1 the texture. Both choice
    // bytes come from record offsets c and c + 1, and parts whose entry is zero keep their old
    // choices too.
    void fixed_texture_copy(u32 list, u32 c) {
        if (list == 0) {
            return;
        }
        for (s32 j = 0; j < static_cast<s32>(part_map_main_count); j++) {
            if (const s32 v = h(list, j); v != 0) {
                const u32 p = part(main_part(j));
                write_u16(rdram_, p + fd::part_palette, static_cast<u16>(v));
                write_u16(rdram_, p + fd::part_texture, static_cast<u16>(v + 1));
                write_u8(rdram_, p + fd::part_choice_0, read_u8(rdram_, r_ + c));
                write_u8(rdram_, p + fd::part_choice_1, read_u8(rdram_, r_ + c + 1));
            }
        }
    }
    // Fills a reference list at description offset o. Position j takes four bytes at o + 4 * j:
    // the reference, then the choice bytes from record offsets c and c + 1. Position 2 thus sits
    // at o + 8, where probe() looks. The map serves only to end the walk here; its part numbers
    // are not used.
    void reference_copy(u32 list, u32 map, u32 o, u32 c) {
        if (list == 0) {
            return;
        }
        for (s32 j = 0; b(map + static_cast<u32>(j)) != 0; j++) {
            if (const s32 v = h(list, j); v != 0) {
                const u32 at = o + 4 * static_cast<u32>(j);
                put16(at, v);
                write_u8(rdram_, d_ + at + 2, read_u8(rdram_, r_ + c));
                write_u8(rdram_, d_ + at + 3, read_u8(rdram_, r_ + c + 1));
            }
        }
    }
    // Fills parts 22 to 24 from the set that byte +0x23 of x_record selects, with the model row
    // picked by k0. Set 0 leaves earlier accessories alone, and so does a zero code for its single
    // position, so a second call overlays the first.
    void accessory_set(u32 x_record, u32 k0) {
        if (x_record == 0) {
            return;
        }
        const u32 x = read_u8(rdram_, x_record + 0x23);
        if (x == 0) {
            return;
        }
        const u32 models = w(w(accessory_models + 4 * x) + 4 * k0);
        const u32 textures = w(accessory_textures + 4 * x);
        put16(fd::accessory_copy_code, read_u16(rdram_, models + 6));
        for (u32 k = 0; k < 3; k++) {
            const s32 v = h(textures, b(accessory_model_index + k));
            if (v == 0) {
                continue;
            }
            const s32 texture = h(textures, b(accessory_texture_index + k));
            put16(fd::attachment_codes + 2 * k, v);
            part_ids(22 + static_cast<s32>(k), read_u16(rdram_, models + 2 * k), texture, texture + 1);
        }
    }
    void colours(u32 c) {
        put8(fd::colour_choices, rec(c));
        put8(fd::colour_choices + 1, rec(c + 1));
    }

    void ordinary();
    void special();

private:
    // The first byte of the asset the first nonzero position-2 reference names is '?'.
    bool probe(s32 a);

    u8* rdram_;
    guest_context* ctx_;
    u32 r_;
    u32 d_;
};

// Decides from the loaded asset itself, so the alternative, fallback and primary lists must be
// filled first; they are tried in that order. On a match it may also swap in the probe models.
bool Builder::probe(s32 a) {
    s32 reference = get16(fd::alternative_list + 8);
    if (reference == 0) {
        reference = get16(fd::fallback_list + 8);
    }
    if (reference == 0) {
        reference = get16(fd::primary_list + 8);
    }
    if (reference == 0) {
        return false;
    }
    // The file id is one above the reference, and the cast brings the sign-extended halfword back
    // to an unsigned id.
    const u16 id = static_cast<u16>(reference + 1);
    Frame frame(ctx_, kc::loader_frame_size);
    const u32 info = frame.address(kc::frame_info);
    const u32 bytes = kc::file_size(rdram_, ctx_, info, id);
    const u32 block = kc::allocate(rdram_, ctx_, bytes);
    if (block == 0) {
        return false; // no room to look: taken as no match
    }
    kc::load_file(rdram_, ctx_, info, id, block);
    bool matched = false;
    if (read_u8(rdram_, block) == probe_style) {
        matched = true;
        const s32 model = read_s16(rdram_, part(b(probe_part)) + fd::part_model);
        // The probe models go in only while this part still has the body's own model from list
        // position 2. If a style, outfit or second body has replaced it, the replacement stays,
        // but the match is still reported.
        if (model == h(table(body_models, a), 2)) {
            fixed_model_copy(table(probe_models, a));
        }
    }
    // Reached on a match and on a mismatch alike, so the block never outlives the call. The
    // returns above happen before a block is held.
    kc::release(rdram_, ctx_, block);
    return matched;
}

// Builds in layers over a cleared description: body, style, outfit or second body, head, the
// smaller lists, then the ids of parts 4, 5 and 20 and the extras. Zero entries are skipped while
// copying, so the order of the layers decides which model or reference survives.
void Builder::ordinary() {
    if (rec(11) != 0) {
        set_flags(fd::fixed_set);
    }
    // The variant is stored first and then checked in place. With a count of 5 it ends as 0 to 4
    // for a non-negative record value, and it later indexes the palette tables.
    put8(fd::palette_variant, rec(1));
    if (read_s8(rdram_, d_ + fd::palette_variant) >= static_cast<s32>(count(func_8001A7C8, {}))) {
        put8(fd::palette_variant, 0);
    }
    put8(fd::colour_variant, rec(10));
    if (read_s8(rdram_, d_ + fd::colour_variant) >= static_cast<s32>(count(func_8001A7D0, {}))) {
        put8(fd::colour_variant, 0);
    }
    const s32 a = bounded(0, count(func_8001A7D8, {}));
    // The style has to be bounded before the second body and the outfit, because their counts
    // depend on it: 58 and 21 for an open style, 0 and 10 otherwise.
    const s32 bb = bounded(3, count(func_8001A7E0, {static_cast<u32>(a)}));
    const s32 c = bounded(6, count(func_8001A7E8, {static_cast<u32>(a), static_cast<u32>(bb)}));
    const s32 dd = bounded(0x33, count(func_8001A82C, {static_cast<u32>(a), static_cast<u32>(bb)}));
    // Not constant, because outfit 2 may put its own extra in place of the record's further down.
    s32 e = bounded(0x18, count(func_8001A8E4, {static_cast<u32>(rec(9)), static_cast<u32>(rec(12))}));
    const u32 abc[] = {static_cast<u32>(a), static_cast<u32>(bb), static_cast<u32>(c)};
    const u32 a_byte = static_cast<u32>(a) & 0xFF;

    fixed_model_copy(table(body_models, a));
    fixed_texture_copy(table(body_textures, a), 1);
    const u32 style = table(style_models, bb);
    map_model_copy(w(style + 4 * static_cast<u32>(a)), part_map_main);
    // This is the record that style_kind() reads. Its reference list starts at +0x00, so the
    // halfwords tested there at +0x02 and +0x04 are list positions 1 and 2.
    const u32 b_reference = table(edit_style_table, bb);
    reference_copy(b_reference, part_map_main, fd::primary_list, 4);
    accessory_set(b_reference, a_byte);
    colours(4);
    if (one_of(style, alternate_styles)) {
        set_flags(fd::body_lists_first);
    }

    const u32 outfit = table(outfit_models, dd);
    if (dd != 0) {
        if (outfit != 0) {
            map_model_copy(w(outfit + 4 * static_cast<u32>(a)), part_map_main);
        }
        const u32 references = table(outfit_references, dd);
        if (references != 0) {
            reference_copy(references, part_map_main, fd::alternative_list, 0x34);
            // An outfit with a reference at position 0 also replaces the style's there. Copying
            // four bytes moves the reference together with its two choice bytes.
            if (get16(fd::alternative_list) != 0) {
                for (u32 i = 0; i < 4; i++) {
                    put8(fd::primary_list + i, read_u8(rdram_, d_ + fd::alternative_list + i));
                }
            }
            // A nonzero +0x22 means the style keeps its own accessories and colours, although the
            // outfit's models and references have already been applied.
            if (read_s16(rdram_, b_reference + 0x22) == 0) {
                accessory_set(references, a_byte);
                colours(0x34);
                for (s32 k = 0; k < 3; k++) {
                    const u32 model = read_u16(rdram_, part(22 + k) + fd::part_model);
                    // Accessory models from 0x1233 to 0x126C, both ends included, come in variants
                    // that follow record value 15: value to group, group to a signed offset. An
                    // offset of 2 turns 0x1240 into 0x1242. This must follow accessory_set, which
                    // writes the unshifted model.
                    if (model >= 0x1233 && model <= 0x126C) {
                        const s32 add =
                            b(extra_colour_offsets + static_cast<u32>(b(extra_groups + static_cast<u32>(rec(15)))));
                        write_u16(rdram_, part(22 + k) + fd::part_model,
                                  static_cast<u16>(static_cast<s32>(model) + add));
                    }
                }
            }
        }
        const s32 extra = b(outfit_extras + static_cast<u32>(dd));
        if (extra != 0) {
            // Outfit 2 replaces the record's extra when that extra has order 0, and the extra then
            // goes through the normal path below. Otherwise the outfit's extra gets its own slot
            // at 0x240, so that both can be present.
            if (b(fixed_model_order + static_cast<u32>(e)) == 0 && dd == 2) {
                e = extra;
            } else {
                put16(0x240, extra + 0x11D3);
                put16(0x242, 0x112E);
                // A negative level marks an extra without a height difference, so no model value
                // is written for it.
                const s32 g = b(extra_levels + static_cast<u32>(extra));
                if (e < 32 && read_u8(rdram_, r_ + 12) < 0x33 && g >= 0) {
                    put8(fd::model_value_2, b(extra_level_base + static_cast<u32>(rec(12))) - g);
                }
            }
        }
        if (dd == mirrored_outfit) {
            set_flags(fd::mirrored_images);
        }
    }
    // An outfit that has its own model row rules out the second body. Outfit 0 is looked up as
    // well, so its table entry also decides here.
    if (c != 0 && outfit == 0) {
        const u32 second = table(second_body_models, c);
        map_model_copy(w(second + 4 * static_cast<u32>(a)), part_map_main);
        const u32 references = table(second_body_references, c);
        reference_copy(references, part_map_main, fd::fallback_list, 7);
        if (read_s16(rdram_, b_reference + 0x22) == 0) {
            accessory_set(references, a_byte);
            colours(7);
        }
        if (one_of(second, alternate_second_bodies)) {
            set_flags(fd::body_lists_first);
        }
    }

    // Has to run after the three reference lists and the models above are final, and before the
    // rows below, which need the answer.
    const bool probed = probe(a);

    const s32 head = rec(0x1B);
    // Unlike bounded(), a head value at or above the count of 7 is not turned into 0; the head
    // models and references are simply left out.
    if (head < static_cast<s32>(count(func_8001A86C, {abc[0], abc[1], abc[2]}))) {
        map_model_copy(w(table(head_models, head) + 4 * static_cast<u32>(a)), part_map_1118);
        reference_copy(table(head_references, head), part_map_1118, fd::list_1DC, 0x1C);
    }

    // k is the record offset of a choice and also locates its colours: the choice bytes follow at
    // k + 1 and k + 2, so row 0x1E uses 0x1F and 0x20. The member o is the description offset of
    // the list to fill.
    struct Row {
        u32 k;
        zarn::GuestFunction* bound;
        u32 lists;
        u32 map;
        u32 o;
    };
    const Row rows[] = {
        {0x1E, func_8001A874, 0x80045CF8, part_map_1120, fd::list_1F4},
        {0x21, func_8001A874, 0x80045CF8, part_map_1124, fd::list_1FC},
        {0x24, func_8001A894, 0x80047060, part_map_main, fd::extra_list},
        {0x27, func_8001A87C, 0x80045D28, part_map_1128, fd::list_1D8},
        {0x2A, func_8001A884, 0x80045D8C, part_map_1130, fd::list_204},
        {0x2D, func_8001A884, 0x80045D8C, part_map_1134, fd::list_20C},
        {0x30, func_8001A88C, 0x80045F68, part_map_1138, fd::list_214},
    };
    for (const Row& row : rows) {
        const s32 v = rec(row.k);
        if (v >= static_cast<s32>(count(row.bound, {abc[0], abc[1], abc[2]}))) {
            continue;
        }
        const u32 list = table(row.lists, v);
        if (row.k == 0x24) {
            if (list == 0) {
                continue;
            }
            // reference_copy takes choice bytes from the record, so the byte for this palette
            // variant is placed in the record for the duration of the copy and set to 0
            // afterwards. The caller's record is therefore written to, and +0x25 ends as 0
            // whatever it held before.
            write_u8(rdram_, r_ + 0x25,
                     read_u8(rdram_, extra_variant_bytes + read_u8(rdram_, d_ + fd::palette_variant)));
            reference_copy(list, row.map, row.o, 0x25);
            // On a probe match, the halfword at +0x22 of the list replaces the reference at
            // position 2. The choice bytes beside it are kept.
            if (probed) {
                put16(fd::extra_list + 8, read_u16(rdram_, list + 0x22));
            }
            write_u8(rdram_, r_ + 0x25, 0);
            continue;
        }
        if (row.k == 0x30) {
            map_model_copy(table(0x80045EE8, v), part_map_1138);
        }
        reference_copy(list, row.map, row.o, row.k + 1);
        if (row.k == 0x30) {
            if (one_of(style, extra_value_styles)) {
                set_flags(fd::extra_value_list);
            } else {
                // A style model at position 3 removes the reference at position 0 of this list,
                // and one at position 10 removes the reference at position 2. The test reads the
                // style's own row, so outfit models do not count.
                const u32 q = w(style + 4 * static_cast<u32>(a));
                if (h(q, 3) != 0) {
                    put16(fd::list_214, 0);
                }
                if (h(q, 10) != 0) {
                    put16(fd::list_214 + 8, 0);
                }
            }
        }
    }

    // Parts 4, 5 and 20 from the body's fixed rows.
    const u32 s = read_u8(rdram_, fixed_part_codes + static_cast<u32>(a));
    const u32 t = read_u8(rdram_, extra_groups + static_cast<u32>(rec(15)));
    u32 x;
    // Record value 9 and the group pick an entry only inside the table's range. Anything else
    // takes the first entry of group 0 for the same body code.
    if (rec(9) < 5 && t <= 15) {
        x = w(table(fixed_part_rows, static_cast<s32>(t)) + 4 * s) + 4 * static_cast<u32>(rec(9));
    } else {
        x = w(w(fixed_part_rows) + 4 * s);
    }
    const u32 y = w(x);
    write_u16(rdram_, part(20) + fd::part_model, static_cast<u16>(h(y, 2)));
    write_u16(rdram_, part(4) + fd::part_model, static_cast<u16>(h(y, 1)));
    write_u16(rdram_, part(5) + fd::part_model, static_cast<u16>(h(y, 0)));

    const u32 r9 = static_cast<u32>(rec(9));
    const u32 r12 = static_cast<u32>(rec(12));
    // Without the fixed set, ids follow the record and its variants. With it, they are constants
    // that depend only on whether the outfit is number 12.
    if ((flags() & fd::fixed_set) == 0) {
        const u32 p = read_u8(rdram_, d_ + fd::palette_variant);
        const u32 q = read_u8(rdram_, d_ + fd::colour_variant);
        // The palette variant picks a row pointer and the colour variant a halfword in that row.
        // Both were bounded at the start, which keeps these reads inside the rows.
        const auto by_variant = [&](u32 base) { return read_u16(rdram_, w(base + 4 * p) + 2 * q); };
        put16(fd::part_record_size * 21 + fd::part_palette, 0);
        put16(fd::part_record_size * 21 + fd::part_texture, 0);
        write_u16(rdram_, part(20) + fd::part_palette, read_u16(rdram_, 0x80046538 + 2 * p));
        write_u16(rdram_, part(4) + fd::part_palette, read_u16(rdram_, 0x80046550 + 2 * p));
        write_u16(rdram_, part(5) + fd::part_palette, read_u16(rdram_, 0x80046544 + 2 * p));
        // The id ranges join without overlap: 51 faces fill 0x114F to 0x1181, the extra's colours
        // start at 0x1182 and end at 0x11B4, value 21 gives 0x11B5 to 0x11D3, and extras start at
        // 0x11D4. Raising one of the counts would run into the next range.
        const s32 face = rec(12) < static_cast<s32>(count(func_8001A8A4, {r9})) ? rec(12) : 0;
        write_u16(rdram_, part(20) + fd::part_texture, static_cast<u16>(0x114F + face));
        write_u16(rdram_, part(4) + fd::part_texture, 0x1130);
        write_u16(rdram_, part(5) + fd::part_texture, 0x112F);

        const s32 r15 = rec(15);
        if (r15 == 0 || r15 >= static_cast<s32>(count(func_8001A8AC, {r9, r12}))) {
            for (u32 i = 0; i < 6; i++) {
                put16(fd::fixed_models + 2 * i, 0);
            }
        } else {
            const u32 v = table(edit_extra_table, r15);
            put16(0x224, h(v, 0));
            put16(0x226, by_variant(0x80046644));
            put16(0x228, h(v, 1));
            put16(0x22A, by_variant(0x80046688));
            put16(0x22E, by_variant(0x80046600));
            const s32 third = h(v, 2);
            // This is the halfword that func_8001A8B4 tests. A positive value is the id itself and
            // a negative one means none. Zero leaves the choice to record value 18: with 51
            // choices, 4 gives 0x1186 and 60 falls back to 0x1182.
            if (third != 0) {
                put16(0x22C, third > 0 ? third : 0);
            } else {
                const s32 r18 = rec(18);
                const bool fits = r18 < static_cast<s32>(count(func_8001A8B4, {r9, r12, static_cast<u32>(r15)}));
                put16(0x22C, 0x1182 + (fits ? r18 : 0));
            }
        }
        put16(0x230, 0);
        put16(0x232, by_variant(0x800466BC));
        const s32 r21 = rec(0x15);
        if (r21 > 0 && r21 < static_cast<s32>(count(func_8001A8DC, {r9, r12}))) {
            put16(0x230, r21 + 0x11B4);
            if (read_u8(rdram_, r_ + 12) <= 0x32 && read_u8(rdram_, r_ + 0x15) < 0x20) {
                put8(fd::model_value_0, static_cast<s32>(read_u8(rdram_, 0x80046568 + r12)) -
                                            static_cast<s32>(read_u8(rdram_, 0x800467A0 + static_cast<u32>(r21))));
            }
        }
        if (e > 0) {
            put16(0x234, e + 0x11D3);
            const s32 g = b(extra_levels + static_cast<u32>(e));
            if (g < 0) {
                // Negative levels count backwards into a table of id pairs: -1 is 0xFF and gives
                // index 0, -2 is 0xFE and gives index 1.
                const u32 pair = w(0x800467D4 + 4 * (255 - (static_cast<u32>(g) & 0xFF)));
                put16(0x238, h(pair, 0));
                put16(0x23C, h(pair, 1));
            } else {
                put16(0x238, 0);
                put16(0x23C, e == 9 ? 0x114B : e == 23 ? 0x114E : 0);
            }
            if (g != -1 && b(0x80046828 + static_cast<u32>(rec(15))) == 0) {
                put16(0x238, 0);
            }
            // An extra of order 1 drops the outfit's extra model, so this has to come after the
            // outfit step that wrote 0x240.
            if (b(fixed_model_order + static_cast<u32>(e)) == 1) {
                put16(0x240, 0);
            }
            put16(0x236, 0x112E);
            put16(0x23A, 0x112E);
            put16(0x23E, 0x112E);
            if (e < 32 && read_u8(rdram_, r_ + 12) < 0x33 && g >= 0) {
                put8(fd::model_value_1, b(extra_level_base + r12) - g);
            }
        }
        // Comes last because it overwrites the ids that parts 4 and 5 were given above; part 20
        // keeps its face.
        if (dd == special_outfit) {
            part_ids(4, 0x154A, 0x14D9, 0x14DA);
            part_ids(5, 0x154B, 0x14D7, 0x14D8);
            set_flags(fd::alternate_blend);
        }
    } else {
        // func_800147C4 tests this bit every frame to decide whether part 20's vertices are
        // interpolated.
        set_flags(fd::blended_part);
        if (dd != special_outfit) {
            part_ids(20, 0x1279, 0x1271, 0x1272);
            part_ids(4, 0x1278, 0x126F, 0x1270);
            part_ids(5, 0x1277, 0x126D, 0x126E);
        } else {
            part_ids(20, 0x127C, 0x1273, 0x1274);
            part_ids(4, 0x154A, 0x14D9, 0x14DA);
            part_ids(5, 0x154B, 0x14D7, 0x14D8);
            set_flags(fd::alternate_blend);
        }
    }
}

void Builder::special() {
    // Read unsigned, so a byte of 0x80 or more also exceeds 11 and becomes kind 0.
    s32 k = static_cast<s32>(read_u8(rdram_, r_ + 3));
    if (k > 11) {
        k = 0;
    }
    set_flags(fd::special_kind);
    fixed_model_copy(table(special_models, k));
    fixed_texture_copy(w(special_textures), 1);
    const u32 references = table(special_references, k);
    reference_copy(references, part_map_main, fd::primary_list, 4);
    // Special kinds have no body choice; their accessory models come from the row for body 2.
    accessory_set(references, 2);
    colours(4);
    const u32 y = table(special_parts, k);
    // The entry holds six halfwords: models for parts 5, 4 and 20, then their palettes in the same
    // order. The texture is again the palette id plus one.
    part_ids(20, h(y, 2), h(y, 5), h(y, 5) + 1);
    part_ids(4, h(y, 1), h(y, 4), h(y, 4) + 1);
    part_ids(5, h(y, 0), h(y, 3), h(y, 3) + 1);
    if (k == 6) {
        for (u32 o : {fd::list_204, fd::list_20C}) {
            put16(o, 0x1324);
            put8(o + 2, rec(4));
            put8(o + 3, rec(5));
        }
    }
}

} // namespace

// Builds the description at a1 from the packed code at a0.
void func_800178C8(u8* rdram, guest_context* ctx) {
    // Both addresses are taken before the first call, because calls pass their own arguments in
    // the same registers. The unpacked record lives in this frame and is gone on return.
    const u32 code = reg_u32(ctx, a0);
    const u32 d = reg_u32(ctx, a1);
    Frame frame(ctx, 16 + game::edit_record::size);
    const u32 r = frame.address(16);
    call(rdram, ctx, func_8001AC78, {code, r});
    call(rdram, ctx, func_800195FC, {r, d});
}

// Builds the description at a1 of an ordinary figure from the edit record at a0.
void func_800178FC(u8* rdram, guest_context* ctx) {
    // Does not clear the description. A direct caller must do so, since skipped entries and flag
    // bits would otherwise keep old values.
    Builder(rdram, ctx, reg_u32(ctx, a0), reg_u32(ctx, a1)).ordinary();
}

// Builds the description at a1 of a special figure kind from the edit record at a0.
void func_80019268(u8* rdram, guest_context* ctx) {
    Builder(rdram, ctx, reg_u32(ctx, a0), reg_u32(ctx, a1)).special();
}

// Clears the description at a1 and builds it from the edit record at a0.
void func_800195FC(u8* rdram, guest_context* ctx) {
    const u32 r = reg_u32(ctx, a0);
    const u32 d = reg_u32(ctx, a1);
    // The builders rely on this clear: they skip zero entries, leave out lists whose choice is out
    // of range and only add flag bits.
    call(rdram, ctx, func_80031770, {d, fd::size});
    const s32 kinds = static_cast<s32>(call(rdram, ctx, func_8001A89C));
    // With a count of 5, values below 5 at record offset 9 are ordinary figures, and 5 or more are
    // special kinds.
    call(rdram, ctx, read_s8(rdram, r + 9) < kinds ? func_800178FC : func_80019268, {r, d});
}
