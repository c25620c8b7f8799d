/*
 * Replaces a set of guest functions with recorders: a replaced call stores its name and argument
 * words in one list and returns without writing guest memory. Tests empty that list through
 * loader_calls(), run the code under test and compare the result with expect_calls(). The list
 * lives for the whole program, so calls made by an earlier test stay in it until it is cleared.
 */
#include "loader_spies.hpp"

#include "zarn/guest.hpp"

#include <gtest/gtest.h>

namespace figures_test {

// Created on first use, so it exists whichever source file asks for it first.
std::vector<LoaderCall>& loader_calls() {
    static std::vector<LoaderCall> calls;
    return calls;
}

void expect_calls(const std::vector<LoaderCall>& want) {
    const std::vector<LoaderCall>& got = loader_calls();
    // A failed ASSERT leaves this function but not the calling test. The size check also keeps the
    // index below within got.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); i++) {
        EXPECT_EQ(got[i].loader, want[i].loader) << "call " << i;
        // Has to come before head is built: with fewer recorded arguments the range would run past
        // their end.
        ASSERT_GE(got[i].args.size(), want[i].args.size()) << "call " << i;
        const std::vector<std::uint32_t> head(got[i].args.begin(),
                                              got[i].args.begin() + static_cast<std::ptrdiff_t>(want[i].args.size()));
        EXPECT_EQ(head, want[i].args) << "call " << i << " (" << want[i].loader << ")";
    }
}

} // namespace figures_test

namespace {

void record(const char* name, std::uint8_t* rdram, guest_context* ctx, int stack_words) {
    figures_test::LoaderCall c{name, {}};
    for (unsigned r = guest::a0; r <= guest::a3; r++) {
        c.args.push_back(guest::reg_u32(ctx, r));
    }
    // The fifth and later arguments lie from sp + 0x10 up, above the 16 bytes the MIPS calling
    // convention reserves for a0 to a3. Three words are read from 0x10, 0x14 and 0x18.
    for (int i = 0; i < stack_words; i++) {
        c.args.push_back(guest::read_u32(rdram, guest::reg_u32(ctx, guest::sp) + 0x10 + 4 * static_cast<unsigned>(i)));
    }
    figures_test::loader_calls().push_back(c);
}

} // namespace

extern "C" {

// The linker's wrap option sends calls of the mangled C++ name here, and extern "C" keeps the
// prefixed name as written. With three stack words a record has seven arguments.
void __wrap__Z13func_8000BFE8PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    record("BFE8", rdram, ctx, 3);
}
void __wrap__Z13func_8000C490PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    record("C490", rdram, ctx, 3);
}
void __wrap__Z13func_8000BBACPhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    record("BBAC", rdram, ctx, 0);
}
// One stack word, so five arguments in all.
void __wrap__Z13func_80013E20PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    record("13E20", rdram, ctx, 1);
}
void __wrap__Z13func_8000EE3CPhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    record("EE3C", rdram, ctx, 0);
}
void __wrap__Z13func_8000C7D4PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    record("C7D4", rdram, ctx, 0);
}
void __wrap__Z13func_8000D4B4PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    record("D4B4", rdram, ctx, 0);
}
void __wrap__Z13func_8000FF48PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    record("FF48", rdram, ctx, 0);
}
void __wrap__Z13func_8000CB04PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    record("CB04", rdram, ctx, 0);
}
void __wrap__Z13func_8000CC78PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    record("CC78", rdram, ctx, 0);
}
void __wrap__Z13func_8000D394PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    record("D394", rdram, ctx, 0);
}
void __wrap__Z13func_8000CC00PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    record("CC00", rdram, ctx, 0);
}
void __wrap__Z13func_8000D320PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    record("D320", rdram, ctx, 0);
}
void __wrap__Z13func_8000D430PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    record("D430", rdram, ctx, 0);
}
void __wrap__Z13func_8000FFDCPhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    record("FFDC", rdram, ctx, 0);
}

} // extern "C"
