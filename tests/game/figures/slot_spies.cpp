/*
 * Stands in for the functions the slot code calls, logging each call by a short name so that tests
 * can compare order and arguments. The log, the flags word and the last edit record are
 * function-local statics handed out by reference: tests set or clear them directly, and they keep
 * their contents until someone does. Only "describe" and "load" also write guest memory.
 */
#include "slot_spies.hpp"

#include "zarn/guest.hpp"

#include <map>

namespace slot_test {

std::vector<Call>& calls() {
    static std::vector<Call> c;
    return c;
}
std::vector<std::string> names() {
    std::vector<std::string> n;
    for (const Call& c : calls()) {
        n.push_back(c.name);
    }
    return n;
}
std::uint32_t& description_flags() {
    static std::uint32_t flags = 0;
    return flags;
}
std::vector<std::uint8_t>& described_record() {
    static std::vector<std::uint8_t> record;
    return record;
}
// Takes the address's low 16 bits in steps of 220 bytes: offset 440 is step 2 and gives
// render_nodes_at + 368. Nodes 0x10000 apart would share a render node.
std::uint32_t render_node_of(std::uint32_t node) {
    // One render node per scene node address, in a test-owned area.
    return render_nodes_at + ((node - 0x80000000u) & 0xFFFFu) / 220u * 184u;
}

} // namespace slot_test

namespace {

using slot_test::Call;

// Logs a0 to a3, then stack_words words from sp + 0x10, where the calling convention puts the
// fifth argument onwards.
void record(const char* name, std::uint8_t* rdram, guest_context* ctx, int stack_words) {
    Call c{name, {}};
    for (unsigned r = guest::a0; r <= guest::a3; r++) {
        c.args.push_back(guest::reg_u32(ctx, r));
    }
    for (int i = 0; i < stack_words; i++) {
        c.args.push_back(guest::read_u32(rdram, guest::reg_u32(ctx, guest::sp) + 0x10 + 4 * static_cast<unsigned>(i)));
    }
    slot_test::calls().push_back(c);
}

} // namespace

extern "C" {

// The linker's wrap option redirects calls by symbol name, so these names must spell the mangled
// originals exactly and need C linkage.
void __wrap__Z13func_80003330PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    record("sync", rdram, ctx, 0);
}
void __wrap__Z13func_800195FCPhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    record("describe", rdram, ctx, 0);
    // Copies the 54 bytes now, so later writes to the caller's buffer can't change what the test
    // sees.
    slot_test::described_record().clear();
    for (std::uint32_t i = 0; i < 54; i++) {
        slot_test::described_record().push_back(guest::read_u8(rdram, guest::reg_u32(ctx, guest::a0) + i));
    }
    guest::write_u32(rdram, guest::reg_u32(ctx, guest::a1) + 0x244, slot_test::description_flags());
}
void __wrap__Z13func_800166B4PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    record("skeleton", rdram, ctx, 0);
}
void __wrap__Z13func_80016D0CPhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    record("textures", rdram, ctx, 0);
}
void __wrap__Z13func_800100F4PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    record("blend", rdram, ctx, 1);
}
void __wrap__Z13func_800103B4PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    record("mix", rdram, ctx, 0);
}
void __wrap__Z13func_80011310PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    record("pose", rdram, ctx, 0);
}
void __wrap__Z13func_8000C7F0PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    record("bind", rdram, ctx, 0);
}
void __wrap__Z13func_8000B94CPhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    record("load", rdram, ctx, 3);
    const std::uint32_t node = guest::reg_u32(ctx, guest::a0);
    const std::uint32_t stack = guest::reg_u32(ctx, guest::sp);
    guest::write_u32(rdram, node + 0x14, slot_test::render_node_of(node));
    // The three stack arguments become the node's first three words, its links.
    for (std::uint32_t k = 0; k < 3; k++) {
        guest::write_u32(rdram, node + 4 * k, guest::read_u32(rdram, stack + 0x10 + 4 * k));
    }
}

} // extern "C"
