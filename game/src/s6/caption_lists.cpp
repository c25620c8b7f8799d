// S6's captions as lists of positioned glyph codes: the caption's colours,
// then each entry through overlay A's glyph or small-image drawer by the
// range of its code.

#include "../overlay_a/images/emitter_lists.hpp"

#include "game/functions.hpp"
#include "game/s6/frame_drawing.hpp"
#include "game/s6/s6_caption_list.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::s6_drawing;
using namespace game::display_list;
using game::overlay_a_emitters::LocalList;
namespace caption = game::s6_caption_list;

namespace {

GUEST_INLINE u32 word_of(s32 v) {
    // Keeps the sign of a coordinate in the argument word: -4 becomes 0xFFFFFFFC.
    return static_cast<u32>(v);
}

struct Place {
    u32 x, y, alpha, extra, style;
};

GUEST_INLINE void glyph(u8* rdram, guest_context* ctx, const LocalList& local, u32 code, const Place& at) {
    call(rdram, ctx, func_800E4788, {local.word(), code, at.x, at.y, at.alpha, at.extra, at.style});
}

} // namespace

// Caption list a1 at alpha a2 in style a3, at the list whose end the word at a0 holds.
void func_80121DBC(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 list = reg_u32(ctx, a1);
    const u32 alpha = reg_u32(ctx, a2);
    const u32 style = reg_u16(ctx, a3);
    const LocalList local(rdram, ctx, pointer);
    // Only the low byte of the alpha goes in, leaving red, green and blue zero. Both colours are
    // put before the loop so that they precede every entry.
    local.put(cmd_primitive_colour, alpha & 0xFFu);
    local.put(environment_colour, white);
    const u32 count = read_u32(rdram, list + caption::count);
    u32 e = read_u32(rdram, list + caption::first);
    for (u32 i = 0; i < count; i++, e += caption::entry_size) {
        const u32 c = read_u32(rdram, e + caption::code);
        // The direct mark is tested first, on the raw code. The range test is unsigned, so a code
        // below first_glyph wraps to a huge number and fails it too.
        const u32 plain = c & ~caption::plain_mark;
        Place at = {word_of(read_s16(rdram, e + caption::x)), word_of(read_s16(rdram, e + caption::y)), alpha,
                    read_u16(rdram, e + caption::extra), style};
        if ((c & caption::direct_code) != 0) {
            // A direct code skips the lookup call and has no range check.
            glyph(rdram, ctx, local, plain - caption::first_glyph, at);
        } else if (plain - caption::first_glyph < caption::glyph_span) {
            glyph(rdram, ctx, local, call(rdram, ctx, func_800E50DC, {plain}), at);
        } else if ((plain & caption::kind_mask) == caption::indirect_kind) {
            // Each pair is two halfwords: a code to look up, then bits merged into the entry's
            // extra word. Place is rebuilt for every entry, so the merge does not carry over.
            const u32 pair = indirect_codes + mul_u32(4, c & caption::indirect_index_mask);
            at.extra |= read_u16(rdram, pair + 2);
            glyph(rdram, ctx, local, call(rdram, ctx, func_800E50DC, {read_u16(rdram, pair)}), at);
        } else if ((plain & caption::kind_mask) == caption::small_image_kind) {
            // Only small images take the alpha as a signed halfword; glyphs get the full word.
            at.alpha = word_of(static_cast<s16>(alpha));
            call(rdram, ctx, func_800E3D2C,
                 {local.word(), read_u16(rdram, small_images + mul_u32(2, plain)), at.x, at.y, at.alpha, at.extra,
                  at.style});
        }
    }
    // Runs even for an empty list, which still holds the two colour commands. It must follow the
    // loop, as the drawers work on the local list until the last entry.
    local.store();
}
