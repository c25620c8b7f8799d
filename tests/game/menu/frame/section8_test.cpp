// The short routines after S7's code: each one's step, its registers and the
// entry it continues at. The continuations are recorded at the link with the
// registers they were entered with, not run.
#include "../menu_world.hpp"

#include "game/functions.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_item.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>

namespace menu_test {

// A snapshot of all 32 guest registers, taken as a continuation is entered and filed under its
// name. Tests index regs with the guest:: register numbers, so the values can still be checked
// after later calls have changed the live registers.
struct Hop {
    std::string name;
    std::array<u32, 32> regs;
};
// The list is shared by the whole process because the extern "C" wrappers below are free functions
// and can't reach a fixture. It outlives each test, so the fixture empties it, and tests that call
// a routine several times empty it in between.
std::vector<Hop>& hops() {
    static std::vector<Hop> h;
    return h;
}
// Results for v0, by continuation name. A continuation with no entry leaves v0 as it came in, so a
// routine that uses the result of a recorded call needs its answer set before the call.
std::map<std::string, u32>& hop_answers() {
    static std::map<std::string, u32> a;
    return a;
}

void hop(const char* name, guest_context* ctx) {
    // The registers are copied before the answer is written, so a recorded v0 is what the routine
    // passed on and not what the continuation returned.
    Hop h{name, {}};
    for (unsigned r = 0; r < 32; r++) {
        h.regs[r] = guest::reg_u32(ctx, r);
    }
    hops().push_back(h);
    const auto a = hop_answers().find(name);
    if (a != hop_answers().end()) {
        guest::set_reg(ctx, guest::v0, a->second);
    }
}

} // namespace menu_test

// Defines the __wrap_ symbol that the linker's --wrap option substitutes for the mangled function,
// so each name used here needs that option at the link. In the mangled names 13 is the length of
// func_80158C2C, Ph is the unsigned char pointer and P13guest_context is the context pointer.
#define SECTION_8_HOP(mangled, fn)                                        \
    extern "C" void __wrap_##mangled(std::uint8_t*, guest_context* ctx) { \
        menu_test::hop(#fn, ctx);                                         \
    }
// Both arguments of a line must name the same function. Nothing compares them, so a wrong second
// argument would still build and would record the hop under another name.
SECTION_8_HOP(_Z13func_80158C2CPhP13guest_context, func_80158C2C)
SECTION_8_HOP(_Z13func_80158F20PhP13guest_context, func_80158F20)
SECTION_8_HOP(_Z13func_801572BCPhP13guest_context, func_801572BC)
SECTION_8_HOP(_Z13func_8015732CPhP13guest_context, func_8015732C)
SECTION_8_HOP(_Z13func_80157324PhP13guest_context, func_80157324)
SECTION_8_HOP(_Z13func_80125FC8PhP13guest_context, func_80125FC8)
SECTION_8_HOP(_Z13func_801261D4PhP13guest_context, func_801261D4)
SECTION_8_HOP(_Z13func_800F7660PhP13guest_context, func_800F7660)
SECTION_8_HOP(_Z13func_8015DDB8PhP13guest_context, func_8015DDB8)
SECTION_8_HOP(_Z13func_8015DAA8PhP13guest_context, func_8015DAA8)
SECTION_8_HOP(_Z13func_80122788PhP13guest_context, func_80122788)
SECTION_8_HOP(_Z13func_80126378PhP13guest_context, func_80126378)
SECTION_8_HOP(_Z13func_801264BCPhP13guest_context, func_801264BC)
SECTION_8_HOP(_Z13func_8015DBD8PhP13guest_context, func_8015DBD8)
SECTION_8_HOP(_Z13func_80126288PhP13guest_context, func_80126288)
SECTION_8_HOP(_Z13func_80146BC0PhP13guest_context, func_80146BC0)
SECTION_8_HOP(_Z13func_8015DF50PhP13guest_context, func_8015DF50)
SECTION_8_HOP(_Z13func_801253A4PhP13guest_context, func_801253A4)
SECTION_8_HOP(_Z13func_8012639CPhP13guest_context, func_8012639C)
SECTION_8_HOP(_Z13func_801261E8PhP13guest_context, func_801261E8)

namespace menu_test {
namespace {

namespace item = game::menu_item;

constexpr u32 sound_request = 0x80171A38u;
constexpr u32 screen_id = 0x8003DD04u;
constexpr u32 buttons = 0x8011C37Eu;
constexpr u32 item_at = 0x80C00000u;
constexpr u32 description_at = 0x80C00100u;
constexpr u32 frame_at = 0x80C10000u;

// This routine and the next two are registered by guest address instead of by linker symbol, so
// the macro above doesn't cover them. They are recorded under the address as text, and tests must
// spell it the same way.
void lookup_copy(u8*, guest_context* ctx) {
    hop("0x801225E8", ctx);
}
void lookup_rule_tail(u8*, guest_context* ctx) {
    hop("0x80146BB0", ctx);
}
void lookup_target(u8*, guest_context* ctx) {
    hop("0x80170404", ctx);
}

class Section8 : public ::testing::Test {
protected:
    MenuWorld w;

    Section8() {
        hops().clear();
        hop_answers().clear();
        // The request word starts as all ones, which sound() reads as -1. A test that expects -1
        // is checking that the routine left no sound request.
        w.put_u32(sound_request, 0xFFFFFFFFu);
        w.set_reg(guest::sp, frame_at);
        w.stand_in(0x801225E8u, lookup_copy);
        w.stand_in(0x80146BB0u, lookup_rule_tail);
        w.stand_in(0x80170404u, lookup_target);
    }
    s32 sound() const { return static_cast<s32>(w.u32_at(sound_request)); }
    // The one continuation entered, with its registers.
    const Hop& only(const std::string& name) const {
        // These checks don't stop the test, and the result refers into the shared list, so it goes
        // stale at the next clear or recorded hop. A test that makes another call while still
        // using the record must copy the Hop, as the button mask test does.
        EXPECT_EQ(hops().size(), 1u);
        EXPECT_EQ(hops().back().name, name);
        return hops().back();
    }
    std::vector<std::string> names() const {
        std::vector<std::string> n;
        for (const Hop& h : hops()) {
            n.push_back(h.name);
        }
        return n;
    }
    void screen(u16 id) { w.put_u16(screen_id, id); }
    // An item with kind and parameter whose description has code.
    void put_item(u16 kind, u16 parameter, u16 code) {
        // Each call writes the same item and the same description, so a later put_item replaces an
        // earlier one. The code is byte 18 of the description, reached through the item's pointer,
        // and is not stored in the item itself.
        w.put_u16(item_at + item::kind, kind);
        w.put_u16(item_at + item::parameter, parameter);
        w.put_u32(item_at + item::description, description_at);
        w.put_u16(description_at + 18, code);
    }
};

TEST_F(Section8, WordGroupClassification) {
    // The nibble in bits 8 to 11 decides: A gives -1, C gives 0 and the others tried give 1.
    // 0x12345CFF has 5C in that byte and still gives 0, so the nibble above and the high half must
    // not take part.
    const std::pair<u32, u32> cases[] = {
        {0x0A00, 0xFFFFFFFFu},      {0x0C00, 0},      {0x0000, 1}, {0x0F00, 1},
        {0xF0FF0AFFu, 0xFFFFFFFFu}, {0x12345CFFu, 0}, {0x0B00, 1}, {0x00FF, 1},
    };
    for (const auto& [word, expected] : cases) {
        EXPECT_EQ(w.call(func_8016CC74, {word}), expected) << std::hex << word;
    }
}

TEST_F(Section8, ConfirmSoundByTheKindInT0) {
    // 1066 needs 0x62 in the second byte and a low byte other than 0x36; the rest give 1026.
    // 0x6235 is the near miss of the exception, and 0x0062 shows that 0x62 in the low byte doesn't
    // count.
    const std::pair<u32, u32> cases[] = {
        {0x6236, 1026}, {0x6200, 1066}, {0x62FF, 1066}, {0x6235, 1066},
        {0x6136, 1026}, {0x0062, 1026}, {0x6336, 1026}, {0x16236, 1026},
    };
    for (const auto& [t0, expected] : cases) {
        // The request word doesn't alter the code in v0, but it picks the continuation: all ones
        // leads to func_80126378, a word already holding 0x401 to func_801264BC.
        for (const u32 request : {0xFFFFFFFFu, 0x401u}) {
            hops().clear();
            w.put_u32(sound_request, request);
            w.set_reg(guest::t0, t0);
            w.call(func_8016CD78);
            const Hop& h = only(request == 0xFFFFFFFFu ? "func_80126378" : "func_801264BC");
            EXPECT_EQ(h.regs[guest::v0], expected) << std::hex << t0;
        }
    }
}

TEST_F(Section8, ButtonMasksOnScreen27AndElsewhere) {
    struct Case {
        u16 screen;
        u16 pressed;
        u32 v0_in;
        u32 confirm;
        u32 enter;
    };
    // The first routine masks v0 and the pressed buttons together, with 0x5000 on screen 27 and
    // 0x4000 elsewhere. The second masks the pressed buttons alone, with 0x8000 or 0x9000. So bit
    // 0x1000 belongs to the first on screen 27 and to the second elsewhere. On screen 5 with
    // nothing pressed and v0 at 0x5000, the results are 0x4000 and 0.
    const Case cases[] = {
        {27, 0xFFFF, 0, 0x5000, 0x8000}, {28, 0xFFFF, 0, 0x4000, 0x9000}, {27, 0x0000, 0x1000, 0x1000, 0},
        {5, 0x0000, 0x5000, 0x4000, 0},  {5, 0x1000, 0, 0, 0x1000},       {27, 0x1000, 0, 0x1000, 0},
    };
    for (const Case& c : cases) {
        screen(c.screen);
        w.put_u16(buttons, c.pressed);
        hops().clear();
        w.set_reg(guest::v0, c.v0_in);
        w.call(func_8016D130);
        const Hop confirm = only("func_8012639C");
        EXPECT_EQ(confirm.regs[guest::v0], c.confirm) << c.screen << " " << c.pressed;
        EXPECT_EQ(confirm.regs[guest::v1], c.pressed);
        EXPECT_EQ(confirm.regs[guest::t9], c.screen);
        EXPECT_EQ(confirm.regs[guest::s5], 27u);
        hops().clear();
        // v0 is loaded again because the first routine left its masked result there; the second
        // must see the case's own input to show that it ignores it.
        w.set_reg(guest::v0, c.v0_in);
        w.call(func_8016D164);
        const Hop enter = only("func_801261E8");
        EXPECT_EQ(enter.regs[guest::v0], c.enter) << c.screen << " " << c.pressed;
        EXPECT_EQ(enter.regs[guest::v1], c.pressed);
        EXPECT_EQ(enter.regs[guest::t9], c.screen);
        EXPECT_EQ(enter.regs[guest::s5], 27u);
    }
}

TEST_F(Section8, StoredRecordOptionReplacesTheOptionByteOnlyOnRow3) {
    constexpr u32 block = 0x80C20000u;
    constexpr u32 option = 0x8009E99Bu;
    struct Case {
        s16 cursor;
        u8 stored;
        u8 expected;
    };
    // A stored 0xFF means no replacement, so the option stays 7, while a stored 0 is a real value
    // and is copied. Rows 2 and 4 bracket the one row that acts.
    const Case cases[] = {{3, 0x21, 0x21}, {3, 0xFF, 0x07}, {2, 0x21, 0x07}, {4, 0x21, 0x07}, {3, 0x00, 0x00}};
    for (const Case& c : cases) {
        w.put_u32(0x80106474u, block);
        w.put_u8(0x8009FDB4u, 2);
        // The byte at 0x8009FDB4 picks the record, here number 2. Records are 524 bytes apart, so
        // the byte read is at 1048 + 22656 + 502 = 24206 from the block, and a wrong index would
        // pick up the neighbour's 0x33.
        w.put_u8(block + 524 * 2 + 22656 + 502, c.stored);
        w.put_u8(block + 524 * 1 + 22656 + 502, 0x33); // a neighbouring record
        w.put_u16(0x8016EDDCu, static_cast<u16>(c.cursor));
        w.put_u8(option, 0x07);
        hops().clear();
        w.call(func_8016CE8C);
        EXPECT_EQ(w.u8_at(option), c.expected) << c.cursor << " " << int(c.stored);
        EXPECT_EQ(only("0x80146BB0").regs[guest::v0], c.expected);
    }
}

// Fill fixture: distinct bytes per table, so a swapped table or a shifted
// offset shows.
class ColourFill : public Section8 {
protected:
    static constexpr u32 arrays = 0x80C30000u;
    // The gap of 0x2C0 bytes after each block's vertices holds the fill pattern, so a loop that
    // runs one vertex too far is caught there instead of spoiling the next block.
    static constexpr u32 stride = 0x800; // 84 vertices are 0x540 bytes
    ColourFill() {
        for (u32 i = 0; i < 256; i++) {
            w.put_u8(0x8003A180u + i, static_cast<u8>(i));
            w.put_u8(0x8003A280u + i, static_cast<u8>(i ^ 0x55));
            w.put_u8(0x8003A380u + i, static_cast<u8>(i ^ 0xAA));
        }
        for (u32 k = 0; k < 4; k++) {
            w.put_u32(0x8007CEACu + 220 * k, arrays + stride * k);
            for (u32 b = 0; b < stride; b++) {
                // No expected colour equals 0xEE: the highest table index used is 11 + 56 = 67,
                // which gives 67, 0x16 and 0xE9. A colour byte that was skipped therefore fails
                // too.
                w.put_u8(arrays + stride * k + b, 0xEE);
            }
        }
    }
    void fill(u8 value, u8 code) {
        // The code table starts 16 bytes before the first colour table, so value must stay in 0 to
        // 15; 16 would overwrite colour entry 0.
        w.put_u8(0x8003A170u + value, code);
        w.set_reg(guest::v0, value);
        w.set_reg(guest::v1, 0x1234);
        w.call(func_8016CF08);
    }
    // The expected offset of block k, row r.
    using Offset = u32 (*)(u32 k, u32 r);
    // Walks each block in rows of the given width and expects the colour index to be column plus
    // offset. With 4 columns vertex 50 is row 12, column 2. Offset is a plain function pointer, so
    // the lambdas passed in can't capture anything.
    void expect(u32 columns, Offset offset) {
        for (u32 k = 0; k < 4; k++) {
            const u32 base = arrays + stride * k;
            for (u32 j = 0; j < 84; j++) {
                const u32 r = j / columns;
                const u32 c = j % columns;
                const u32 o = offset(k, r);
                const u32 v = base + 16 * j;
                ASSERT_EQ(w.u8_at(v + 12), (c + o) & 0xFF) << k << " " << j;
                ASSERT_EQ(w.u8_at(v + 13), ((c + o) ^ 0x55) & 0xFF) << k << " " << j;
                ASSERT_EQ(w.u8_at(v + 14), ((c + o) ^ 0xAA) & 0xFF) << k << " " << j;
                ASSERT_EQ(w.u8_at(v + 15), 255) << k << " " << j;
                for (u32 b = 0; b < 12; b++) {
                    ASSERT_EQ(w.u8_at(v + b), 0xEE) << "only the colour bytes change";
                }
            }
            for (u32 b = 16 * 84; b < stride; b++) {
                ASSERT_EQ(w.u8_at(base + b), 0xEE) << "no 85th vertex in block " << k;
            }
        }
        const Hop& h = only("func_80146BC0");
        EXPECT_EQ(h.regs[guest::v1], 0x1234u) << "the tail's v1 is kept";
    }
};

TEST_F(ColourFill, NarrowCode3UsesOffset12) {
    // Value and code differ on purpose: the word checked next must hold the value 5, while the
    // colours must follow code 3.
    fill(5, 3);
    EXPECT_EQ(w.u8_at(0x800B1014u), 5);
    expect(4, [](u32, u32) { return 12u; });
}

TEST_F(ColourFill, NarrowCode0UsesOffset0) {
    fill(9, 0);
    expect(4, [](u32, u32) { return 0u; });
}

TEST_F(ColourFill, WideCode10UsesOffset56) {
    fill(1, 10);
    EXPECT_EQ(w.u8_at(0x800B1014u), 1);
    expect(12, [](u32, u32) { return 56u; });
}

TEST_F(ColourFill, TwoToneCode26ByBlockAndRow) {
    fill(15, 26);
    EXPECT_EQ(w.u8_at(0x800B1014u), 15);
    // Block 0 uses offset 4 throughout and block 2 uses 0. Block 1 changes from 4 to 0 at row 12,
    // which is vertex 48, and block 3 from 0 to 4 at row 9, which is vertex 36.
    expect(4, [](u32 k, u32 r) -> u32 {
        switch (k) {
        case 0: return 4;
        case 1: return r >= 12 ? 0 : 4;
        case 2: return 0;
        default: return r < 9 ? 0 : 4;
        }
    });
}

TEST_F(Section8, ScreenTwentyNineStart) {
    struct Case {
        const char* name;
        u16 kind;
        u16 parameter;
        u16 code;
        std::vector<std::string> hops;
        s32 sound;
        u32 s2;
        u32 s5;
    };
    // Code 1087 goes straight on whatever the kind. Code 1085 takes the extra call only with a
    // nonzero parameter and a kind other than 0x6236; it then requests sound 1066, leaves that
    // number in s5 and keeps s2. The remaining cases skip the call and enter func_80122788 with s2
    // at 12.
    const Case cases[] = {
        {"copy", 0x6201, 0, 1087, {"0x801225E8"}, -1, 0x77, 0x55},
        {"copy on the opener kind", 0x6236, 1, 1087, {"0x801225E8"}, -1, 0x77, 0x55},
        {"editor", 0x6201, 3, 1085, {"func_8015DAA8", "func_80122788"}, 1066, 0x77, 1066},
        {"editor without a value", 0x6201, 0, 1085, {"func_80122788"}, -1, 12, 0x55},
        {"editor on the opener kind", 0x6236, 3, 1085, {"func_80122788"}, -1, 12, 0x55},
        {"other code", 0x6201, 3, 1086, {"func_80122788"}, -1, 12, 0x55},
    };
    for (const Case& c : cases) {
        put_item(c.kind, c.parameter, c.code);
        w.put_u32(sound_request, 0xFFFFFFFFu);
        w.set_reg(guest::a2, item_at);
        w.set_reg(guest::s2, 0x77);
        w.set_reg(guest::s5, 0x55);
        hops().clear();
        w.call(func_8016CD08);
        EXPECT_EQ(names(), c.hops) << c.name;
        EXPECT_EQ(sound(), c.sound) << c.name;
        EXPECT_EQ(hops().back().regs[guest::s2], c.s2) << c.name;
        EXPECT_EQ(hops().back().regs[guest::s5], c.s5) << c.name;
    }
}

TEST_F(Section8, AfterThePushTheRecordWordAndTheItemCode) {
    struct Case {
        u16 screen;
        u16 pair;
        bool written;
        u32 s5;
        u32 s6;
    };
    constexpr u32 s5_in = 40;
    // Of these pairs only 0x0101 stores s1. On screen 29 s5 becomes the sign-extended high byte,
    // so 0xFF01 gives -1, and s6 becomes 1. On screen 5 s5 goes from 40 to 42 and s6 stays 9.
    const Case cases[] = {
        {29, 0x0101, true, 1, 1},        {29, 0x0001, false, 0, 1},        {29, 0x0102, false, 1, 1},
        {5, 0x0101, true, s5_in + 2, 9}, {5, 0x0001, false, s5_in + 2, 9}, {29, 0xFF01, false, 0xFFFFFFFFu, 1},
    };
    for (const Case& c : cases) {
        screen(c.screen);
        w.put_u16(0x8016EB78u, c.pair);
        w.put_u32(0x8009FDB0u, 0xABCD);
        put_item(0x6201, 0, 0xFBCE); // code -1074
        w.set_reg(guest::s1, 0x1F);
        w.set_reg(guest::s2, item_at);
        w.set_reg(guest::s5, s5_in);
        w.set_reg(guest::s6, 9);
        hops().clear();
        w.call(func_8016CDF0);
        const Hop& h = only("func_80126288");
        // The word must get the s1 the routine was entered with, so the store has to come before
        // s1 is replaced by the item's code.
        EXPECT_EQ(w.u32_at(0x8009FDB0u), c.written ? 0x1Fu : 0xABCDu) << c.screen << " " << c.pair;
        EXPECT_EQ(h.regs[guest::s5], c.s5) << c.screen << " " << c.pair;
        EXPECT_EQ(h.regs[guest::s6], c.s6);
        EXPECT_EQ(h.regs[guest::s1], static_cast<u32>(-1074));
    }
}

TEST_F(Section8, EntryPromptByPanel27Item7) {
    for (const u16 choice : {29, 28, 0}) {
        w.put_u32(0x80170D9Cu, item_at);
        // Item 7 starts 7 * 136 = 952 bytes into the array, found through the pointer at
        // 0x80170D9C.
        w.put_u16(item_at + 7 * 136 + 0x62, choice);
        w.set_reg(guest::v0, 0x5EED);
        hops().clear();
        w.call(func_8016CFE0);
        const Hop& h = only("func_801253A4");
        // sp + 16 is where the MIPS o32 convention puts a fifth argument, so the incoming v0 is
        // passed on through the caller's frame.
        EXPECT_EQ(w.u32_at(frame_at + 16), 0x5EEDu);
        EXPECT_EQ(h.regs[guest::a0], choice == 29 ? 1191u : 1197u) << choice;
        EXPECT_EQ(h.regs[guest::s5], choice);
        EXPECT_EQ(h.regs[guest::s6], 29u);
        EXPECT_EQ(h.regs[guest::sp], frame_at) << "no frame of its own";
    }
}

TEST_F(Section8, EntryScreenCancelAndB) {
    // This case has to run before the next one, because the -1 check relies on no sound having
    // been requested yet. 0x5116 passes on in v0 silently; 0x5115 takes the other way and requests
    // 1027.
    w.set_reg(guest::v1, 0x5116);
    w.call(func_8016CB84);
    EXPECT_EQ(only("func_801572BC").regs[guest::v0], 0x5116u);
    EXPECT_EQ(sound(), -1);

    hops().clear();
    w.set_reg(guest::v1, 0x5115);
    w.call(func_8016CB84);
    EXPECT_EQ(only("func_8015732C").regs[guest::v0], 1027u);
    EXPECT_EQ(sound(), 1027);

    hops().clear();
    w.put_u32(0x80C00400u, 3);
    w.set_reg(guest::a0, 0x80C00400u);
    w.call(func_8016CEF4);
    EXPECT_EQ(w.u32_at(0x80C00400u), 8u);
    EXPECT_EQ(only("func_80157324").regs[guest::v0], 1033u);
}

TEST_F(Section8, LeavingTheEditGoesBackWithResult24) {
    w.set_reg(guest::v0, 1);
    w.call(func_8016CB5C);
    EXPECT_EQ(names(), (std::vector<std::string>{"func_80158C2C", "func_80158F20"}));
    // The first call gets -1 in a0. It has no answer set, so v0 keeps its value across it, and the
    // 24 is found in v0 only at the second hop.
    EXPECT_EQ(hops()[0].regs[guest::a0], 0xFFFFFFFFu);
    EXPECT_EQ(w.u32_at(0x8017197Cu), 1u);
    EXPECT_EQ(hops()[1].regs[guest::v0], 24u);
    EXPECT_EQ(sound(), 1027);
}

TEST_F(Section8, IdleStepOnTheGridEntry) {
    // The answer must end up in s1 at the last hop, replacing the 5 loaded below.
    hop_answers()["func_8015DDB8"] = 29;
    w.put_u8(0x8009EACCu, 12);
    w.set_reg(guest::s1, 5);
    w.call(func_8016CC98);
    EXPECT_EQ(names(), (std::vector<std::string>{"func_800F7660", "func_8015DDB8", "func_801261D4"}));
    EXPECT_EQ(hops()[0].regs[guest::a0], 0xFFFFFFFFu);
    EXPECT_EQ(hops()[0].regs[guest::a1], 0xFFFFFFFFu);
    EXPECT_EQ(hops()[2].regs[guest::s1], 29u);

    // 0x8C is 12 with the top bit set, so the whole byte has to be compared. In these cases s1
    // passes through unchanged.
    for (const u8 b : {11, 0, 0x8C}) {
        hops().clear();
        w.put_u8(0x8009EACCu, b);
        w.set_reg(guest::s1, 5);
        w.call(func_8016CC98);
        EXPECT_EQ(only("func_80125FC8").regs[guest::s1], 5u) << int(b);
    }
}

TEST_F(Section8, JumpSoundThenTheAddressInV0) {
    // The target is a run-time value in v0, so the routine must keep it while it requests the
    // sound; the hop is found through the address registered in the constructor.
    w.set_reg(guest::v0, 0x80170404u);
    w.call(func_8016CCF0);
    const Hop& h = only("0x80170404");
    EXPECT_EQ(h.regs[guest::a0], 1025u);
    EXPECT_EQ(h.regs[guest::s5], 0x80170000u);
    EXPECT_EQ(sound(), 1025);
}

TEST_F(Section8, EditorOpeningAndGridCursorStore) {
    w.set_reg(guest::a0, item_at);
    w.set_reg(guest::v0, static_cast<u32>(-12));
    w.call(func_8016CDCC);
    // The integer -12 in v0 is stored as a float, and comparing the bits rules out a raw integer
    // store. v0 then carries 1280 to the continuation.
    EXPECT_EQ(std::bit_cast<u32>(w.f32_at(item_at + item::y)), std::bit_cast<u32>(-12.0f));
    EXPECT_EQ(only("func_8015DBD8").regs[guest::v0], 1280u);

    hops().clear();
    // The halfword starts at 0 so that the 10 from s0 shows as a write. v0 leaves as 0x123, made
    // from 0x100 in a0 and 0x23 in v0.
    w.put_u16(item_at + 4, 0);
    w.set_reg(guest::s1, item_at);
    w.set_reg(guest::s0, 10);
    w.set_reg(guest::a0, 0x100);
    w.set_reg(guest::v0, 0x23);
    w.call(func_8016CFC0);
    const Hop& h = only("func_8015DF50");
    EXPECT_EQ(w.u16_at(item_at + 4), 10u);
    EXPECT_EQ(h.regs[guest::v0], 0x123u);
    EXPECT_EQ(h.regs[guest::s4], 1025u);
    EXPECT_EQ(sound(), 1025);
}

} // namespace
} // namespace menu_test
