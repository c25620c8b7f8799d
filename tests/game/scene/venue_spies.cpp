// The venue's model loaders, wrapped at the link: a model group becomes one
// heap block for its display list (so the tests see every list that is not
// given back), a single model gives its node a render node of its own.
#include "venue_spies.hpp"

#include "character_world.hpp"
#include "game/functions.hpp"
#include "zarn/guest.hpp"

namespace venue_test {

std::vector<Call>& calls() {
    static std::vector<Call> c;
    return c;
}
std::uint32_t render_node_of(std::uint32_t node) {
    return render_nodes_at + (node - 0x80070000u);
}

std::set<std::uint32_t> outstanding_blocks() {
    std::set<std::uint32_t> held;
    for (const auto& a : character_test::neighbours().allocations) {
        held.insert(a.address);
    }
    for (std::uint32_t f : character_test::neighbours().frees) {
        held.erase(f);
    }
    held.erase(0);
    return held;
}

} // namespace venue_test

namespace {

void record(const char* name, guest_context* ctx) {
    venue_test::calls().push_back({name,
                                   {guest::reg_u32(ctx, guest::a0), guest::reg_u32(ctx, guest::a1),
                                    guest::reg_u32(ctx, guest::a2), guest::reg_u32(ctx, guest::a3)}});
}

} // namespace

extern "C" {

void __wrap__Z13func_8000F804PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    record("group", ctx);
    const std::uint32_t list = guest::call(rdram, ctx, func_80000898, {64});
    guest::set_reg(ctx, guest::v0, list);
}
void __wrap__Z13func_8000FA6CPhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    record("ungroup", ctx);
    const std::uint32_t list = guest::reg_u32(ctx, guest::a1);
    if (list != 0) {
        guest::call(rdram, ctx, func_800009A0, {list});
    }
}
void __wrap__Z13func_8000FCDCPhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    record("bind", ctx);
    const std::uint32_t node = guest::reg_u32(ctx, guest::a0);
    guest::write_u32(rdram, node + 0x10, guest::reg_u32(ctx, guest::a2));
    guest::write_u32(rdram, node + 0x14, venue_test::render_node_of(node));
}
void __wrap__Z13func_8000B94CPhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    record("load", ctx);
    const std::uint32_t node = guest::reg_u32(ctx, guest::a0);
    const std::uint32_t stack = guest::reg_u32(ctx, guest::sp);
    guest::write_u32(rdram, node + 0x14, venue_test::render_node_of(node));
    // The model's own list and vertices, in a test-owned area.
    const std::uint32_t entry = guest::reg_u32(ctx, guest::a1);
    const std::uint32_t own = venue_test::model_data_at + 2 * (entry - 0x80070000u);
    guest::write_u32(rdram, entry + 0x18, own);
    guest::write_u32(rdram, entry + 0x14, own + 32);
    for (std::uint32_t k = 0; k < 3; k++) {
        guest::write_u32(rdram, node + 4 * k, guest::read_u32(rdram, stack + 0x10 + 4 * k));
    }
}
void __wrap__Z13func_8000BBACPhP13guest_context(std::uint8_t*, guest_context* ctx) {
    record("texture", ctx);
}
void __wrap__Z13func_8000C9E8PhP13guest_context(std::uint8_t*, guest_context* ctx) {
    record("unload", ctx);
}

} // extern "C"
