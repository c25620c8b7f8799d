// The animated picture quad: four corners that S6 computes itself over the
// vertices overlay A's lists load, scaled, drifting, shaken and turned, or in
// the pulse mode a red image growing and fading with a white one over it.
// The routine is one guest function cut into a first part, three
// continuations and six inner entries; each runs on the registers and frame
// below to the routine's epilogue.

#include "picture_commands.hpp"

#include "game/functions.hpp"
#include "game/overlay_a/main_loop.hpp"
#include "game/s6/frame_drawing.hpp"
#include "game/s6/s6_picture_def.hpp"
#include "game/s6/s6_picture_node.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::s6_drawing;
using namespace game::s6_picture_commands;
namespace def = game::s6_picture_def;
namespace picture = game::s6_picture_node;

namespace {

// The frame (160 bytes): the local list word, the shake pairs and the centre
// y, then f20 to f28, ra and s0 to s7.
constexpr u32 frame_size = 160;
constexpr u32 local_list = 16;
constexpr u32 shake_x = 20; // ox0, ox1
constexpr u32 shake_y = 28; // oy0, oy1
constexpr u32 centre_y = 36;
constexpr u32 saved_floats = 0x50;
constexpr u32 saved_ra = 0x78;
constexpr unsigned saved[] = {ra, s0, s1, s2, s3, s4, s5, s6, s7};
constexpr unsigned float_count = 5; // f20, f22, .., f28

// Registers through the routine: s0 the list pointer word, s1 the node, s2 the
// texels, s3 the picture, s4 its flags, s5 the node's frame counter, s6 the
// scale, s7 the centre x, f20 the angle. Inner entries also find t6 (the
// turning mode at 0x80120C68, four frames at 0x80120CD8, the horizontal drift
// at 0x80120D20, with t7 the vertical step) and t8, t9 (hm, vm at 0x80120D60).
constexpr unsigned angle = 20;

GUEST_INLINE u32 word(s32 v) {
    return static_cast<u32>(v);
}
GUEST_INLINE s32 wrap(u32 v) {
    return static_cast<s32>(v);
}

GUEST_INLINE ListWord local(u8* rdram, const guest_context* ctx) {
    return {rdram, reg_u32(ctx, sp) + local_list};
}

GUEST_INLINE u32 turning_mode(const u8* rdram, u32 d) {
    return srl(read_u16(rdram, d + def::offset), def::turning_shift) & def::turning_mask;
}

GUEST_INLINE s32 pulse_step(s32 b) {
    return quot_s32(static_cast<s32>(mul_u32(static_cast<u32>(b), 255)), pulse_frames);
}

GUEST_INLINE u32 pulse_alpha(s32 k) {
    return 255u - (static_cast<u32>(k) & 0xFFu);
}

// The local list back into the caller's word, then the epilogue.
GUEST_INLINE void finish(u8* rdram, guest_context* ctx) {
    const u32 frame = reg_u32(ctx, sp);
    for (unsigned i = 0; i < float_count; i++) {
        ctx->fpr[angle + 2 * i].u64 = read_u64(rdram, frame + saved_floats + 8 * i);
    }
    close_frame(rdram, ctx, frame_size, saved_ra, local_list, saved);
}

// The 16 commands of image `texels` (w x h) over the points.
GUEST_INLINE void put_image_quad(const ListWord& list, u32 texels, u32 w, u32 h, const Point (&p)[4]) {
    const u32 n = srl(mul_u32(w, h) + 3, 2);
    const u32 lrs = n <= 2048 ? n - 1 : 2047;
    const u32 r = srl(w, 4);
    const u32 dxt = r != 0 ? quot_u32(r + 2047, r) : 2048;
    put_texel_block(list, texels, 0x07000000u | sll(lrs, 12) | (dxt & 0xFFFu));
    list.put(0xF5400000u | sll(srl(srl(w, 1) + 7, 3), 9), 0);
    list.put(cmd_tile_size, (sll(w - 1, 14) & 0xFFC000u) | (sll(h - 1, 2) & 0xFFCu));
    put_positions(list, p);
    put_texels_and_quad(list, 0, 0, static_cast<s32>(w), static_cast<s32>(h));
}

// Turned screen point of corner (x, y): the stretch across, sine and cosine
// taken again for each coordinate.
GUEST_INLINE Point turned(u8* rdram, guest_context* ctx, float a, s32 x, s32 y, s32 cx, s32 cy) {
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    const float cos_x = call_f32(rdram, ctx, func_80030060, a);
    const float sin_x = call_f32(rdram, ctx, func_800312B0, a);
    const s32 sx = trunc_w_s((fx * cos_x - fy * sin_x) * stretch + static_cast<float>(cx));
    const float sin_y = call_f32(rdram, ctx, func_800312B0, a);
    const float cos_y = call_f32(rdram, ctx, func_80030060, a);
    const s32 sy = trunc_w_s(fx * sin_y + fy * cos_y + static_cast<float>(cy));
    return {sx, sy};
}

} // namespace

// Picture quad of node a1 with texels a2 (0: not loaded yet) at the list
// whose end the word at a0 holds.
void func_80120B28(u8* rdram, guest_context* ctx) {
    const u32 frame = open_frame(rdram, ctx, frame_size, saved_ra, saved);
    for (unsigned i = 0; i < float_count; i++) {
        write_u64(rdram, frame + saved_floats + 8 * i, ctx->fpr[angle + 2 * i].u64);
    }
    const u32 n = reg_u32(ctx, a1);
    const u32 d = read_u32(rdram, n + picture::picture);
    set_reg(ctx, s0, reg_u32(ctx, a0));
    set_reg(ctx, s1, n);
    set_reg(ctx, s2, reg_u32(ctx, a2));
    set_reg(ctx, s3, d);
    set_reg(ctx, s4, read_u16(rdram, d + def::flags));
    set_reg(ctx, s5, static_cast<u32>(static_cast<s32>(read_s16(rdram, n + picture::frame_value))));
    write_u32(rdram, frame + local_list, read_u32(rdram, reg_u32(ctx, s0)));
    local(rdram, ctx).put(cmd_call, picture_list);
    func_80120B84_s6(rdram, ctx);
}

// The rest of the opening, then the pulse or the turning mode.
void func_80120B84_s6(u8* rdram, guest_context* ctx) {
    const ListWord list = local(rdram, ctx);
    list.put(cmd_call, clip_list);
    call(rdram, ctx, func_800E7B3C, {list.word});
    if ((reg_u32(ctx, s4) & def::four_bit) != 0) {
        const s32 k = pulse_step(reg_s32(ctx, s5));
        list.put(cmd_call, warm_list);
        list.put(cmd_primitive_colour, red | pulse_alpha(k));
        set_f32(ctx, angle, 0.0f);
        set_reg(ctx, s6, static_cast<u32>(picture::unit_scale + pulse_growth * k));
        func_80120CF0(rdram, ctx);
        return;
    }
    list.put(cmd_call, turning_list);
    const u32 mode = turning_mode(rdram, reg_u32(ctx, s3));
    if (mode == 1) {
        set_fpr_bits(ctx, angle, turn_left);
        func_80120CEC(rdram, ctx);
        return;
    }
    set_reg(ctx, t6, mode);
    func_80120C68_s6(rdram, ctx);
}

// Turning modes 2 and 3, else upright (t6 = the mode).
void func_80120C68_s6(u8* rdram, guest_context* ctx) {
    const u32 mode = reg_u32(ctx, t6);
    if (mode == 2) {
        func_80120CB8_s6(rdram, ctx);
    } else if (mode == 3) {
        func_80120CC8(rdram, ctx);
    } else {
        set_f32(ctx, angle, 0.0f);
        func_80120CEC(rdram, ctx);
    }
}

// Turning mode 2's fixed angle.
void func_80120CB8_s6(u8* rdram, guest_context* ctx) {
    set_fpr_bits(ctx, angle, turn_right);
    func_80120CEC(rdram, ctx);
}

// A slot with no effect of its own: what follows it is mode 3's angle.
void func_80120CC4_s6(u8* rdram, guest_context* ctx) {
    func_80120CC8(rdram, ctx);
}

// Turning mode 3: the angle grows with the frame counter.
void func_80120CC8(u8* rdram, guest_context* ctx) {
    set_reg(ctx, t6, mul_u32(4, reg_u32(ctx, s5)));
    func_80120CD8_s6(rdram, ctx);
}

// Mode 3's angle from t6 = four frames, in double precision.
void func_80120CD8_s6(u8* rdram, guest_context* ctx) {
    const double a = static_cast<double>(reg_s32(ctx, t6)) * read_f64(rdram, turning_factor);
    set_f32(ctx, angle, static_cast<float>(a));
    func_80120CEC(rdram, ctx);
}

// The node's own scale.
void func_80120CEC(u8* rdram, guest_context* ctx) {
    set_reg(ctx, s6, read_u16(rdram, reg_u32(ctx, s1) + picture::scale));
    func_80120CF0(rdram, ctx);
}

// The drift of the picture's index across.
void func_80120CF0(u8* rdram, guest_context* ctx) {
    const u32 t = mul_u32(read_u16(rdram, reg_u32(ctx, s3) + def::visible_width) & def::drift_mask, 2);
    const s32 dx = read_s8(rdram, drift_steps + t);
    set_reg(ctx, t7, static_cast<u32>(static_cast<s32>(read_s8(rdram, drift_steps + t + 1))));
    set_reg(ctx, t6, mul_u32(reg_u32(ctx, s5), static_cast<u32>(dx)));
    func_80120D20_s6(rdram, ctx);
}

// The centre (t6 the horizontal drift, t7 the vertical step) and the size multipliers.
void func_80120D20_s6(u8* rdram, guest_context* ctx) {
    const u32 d = reg_u32(ctx, s3);
    set_reg(ctx, s7, add_u32(static_cast<u32>(static_cast<s32>(read_s16(rdram, d + def::centre_x))), reg_u32(ctx, t6)));
    const u32 cy = add_u32(static_cast<u32>(static_cast<s32>(read_s16(rdram, d + def::centre_y))),
                           mul_u32(reg_u32(ctx, s5), reg_u32(ctx, t7)));
    write_u32(rdram, reg_u32(ctx, sp) + centre_y, cy);
    const u16 sizes = read_u16(rdram, d + def::offset);
    const u32 hm = srl(sizes, def::horizontal_size_shift) & 0xFu;
    const u32 vm = sizes & def::vertical_size_mask;
    set_reg(ctx, t8, hm);
    set_reg(ctx, t9, vm != 0 ? vm : hm);
    func_80120D60_s6(rdram, ctx);
}

// Half sizes (t8 = hm, t9 = vm), shake, the corners and the image quads, then
// the close and the epilogue.
void func_80120D60_s6(u8* rdram, guest_context* ctx) {
    const u32 frame = reg_u32(ctx, sp);
    const u32 d = reg_u32(ctx, s3);
    const u32 w = read_u16(rdram, d + def::width);
    const u32 h = read_u16(rdram, d + def::height);
    const u32 s = reg_u32(ctx, s6);
    const s32 hw = static_cast<s32>(srl(mul_u32(mul_u32(w, reg_u32(ctx, t8)), s), 9));
    const s32 hh = static_cast<s32>(srl(mul_u32(mul_u32(h, s), reg_u32(ctx, t9)), 9));
    s32 shake[4] = {0, 0, 0, 0};
    if ((read_u16(rdram, d + def::visible_width) & def::shake) != 0) {
        call(rdram, ctx, func_800E2810,
             {read_u32(rdram, game::main_loop::frame_counter), frame + shake_x, frame + shake_y});
        for (u32 i = 0; i < 4; i++) {
            shake[i] = static_cast<s32>(mul_u32(read_u32(rdram, frame + shake_x + 4 * i), shake_scale));
        }
    }
    const s32 x0 = wrap(sub_u32(word(shake[0]), word(hw))), x1 = wrap(add_u32(word(shake[1]), word(hw)));
    const s32 y0 = wrap(sub_u32(word(shake[2]), word(hh))), y1 = wrap(add_u32(word(shake[3]), word(hh)));
    const s32 cx = reg_s32(ctx, s7);
    const s32 cy = read_s32(rdram, frame + centre_y);
    const Point corners[4] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
    Point p[4];
    const bool upright = turning_mode(rdram, d) == 0;
    const float a = reg_f32(ctx, angle);
    for (u32 i = 0; i < 4; i++) {
        if (upright) {
            const s32 across = quot_s32(wrap(mul_u32(word(corners[i].x), 480)), 320);
            p[i] = {wrap(add_u32(word(cx), word(across))), wrap(add_u32(word(cy), word(corners[i].y)))};
        } else {
            p[i] = turned(rdram, ctx, a, corners[i].x, corners[i].y, cx, cy);
        }
    }
    const ListWord list = local(rdram, ctx);
    const u32 texels = reg_u32(ctx, s2);
    if (texels != 0) {
        put_image_quad(list, texels, w, h, p);
    }
    if ((reg_u32(ctx, s4) & def::four_bit) != 0) {
        const u32 second = call(rdram, ctx, func_800EBF2C, {read_u16(rdram, d + def::key) - 1u, 0});
        if (second != 0) {
            list.put(cmd_call, turning_list);
            list.put(cmd_primitive_colour, white | pulse_alpha(pulse_step(reg_s32(ctx, s5))));
            put_image_quad(list, second, w, h, p);
        }
    }
    call(rdram, ctx, func_800E7B64, {list.word});
    finish(rdram, ctx);
}
