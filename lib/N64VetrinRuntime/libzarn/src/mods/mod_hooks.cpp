/*
 * Keeps the mod functions attached to each hook slot, runs them when a slot is reached, and lets
 * them read the hooked function's return value. Slots are sized first, then given their direction
 * and entries, and sorted last. Each run pushes a copy of the registers on a per-thread stack and
 * restores from it after every entry; the return getters read the top copy, so they see the
 * original value even after the mod code has overwritten v0 or f0. The mod ordering and fatal
 * error helpers here also serve events.
 */
#include "zarn/mods/mod_hooks.hpp"

#include "vetrin/error.hpp"
#include "zarn/errors.hpp"
#include "zarn/guest.hpp"
#include "zarn/mods/mod_context.hpp"
#include "zarn/sections.hpp"

#include <algorithm>
#include <cstdio>
#include <string>

namespace zarn::mods {

namespace {

std::vector<HookSlot>& hook_table() {
    static std::vector<HookSlot> table;
    return table;
}

// The contexts saved by the run_hook calls active on this thread, above one
// all-zero context that getters read when no hook runs.
std::vector<guest_context>& saved_contexts() {
    thread_local std::vector<guest_context> stack(1, guest_context{});
    return stack;
}

const guest_context& innermost_saved_context() {
    return saved_contexts().back();
}

} // namespace

void resize_hook_slots(std::size_t count) {
    // Growing keeps the slots already there and shrinking drops those past the end. The setters
    // below index without a bounds check, so slot must be less than count.
    hook_table().resize(count);
}

void set_hook_slot_reverse(std::size_t slot, bool reverse) {
    // This only records the direction; sort_hooks reads it, so it must be set before sorting to
    // affect the order.
    hook_table()[slot].reverse = reverse ? 1 : 0;
}

void add_hook(std::size_t slot, std::size_t mod_index, GuestFunction* func) {
    hook_table()[slot].entries.push_back(HookEntry{mod_index, func});
}

// Orders entries by their mod's place in the load order rather than by mod_index. With places 0, 1
// and 2, ascending runs them as 0, 1, 2 and descending as 2, 1, 0.
void sort_by_mod_order(std::vector<HookEntry>& entries, const ModContext& context, bool descending) {
    auto position = [&](const HookEntry& entry) {
        // The range test comes first so that an index belonging to no loaded mod is not looked up;
        // such entries share the position no_mod_index.
        return entry.mod_index < context.mod_count() ? context.get_mod_order_index(entry.mod_index) : no_mod_index;
    };
    std::sort(entries.begin(), entries.end(), [&](const HookEntry& a, const HookEntry& b) {
        return descending ? position(a) > position(b) : position(a) < position(b);
    });
}

void sort_hooks(const ModContext& context) {
    for (HookSlot& slot : hook_table()) {
        sort_by_mod_order(slot.entries, context, slot.reverse != 0);
    }
}

void clear_hooks() {
    hook_table().clear();
}

std::size_t hook_slot_count() {
    return hook_table().size();
}

const HookSlot& hook_slot(std::size_t slot) {
    // Throws std::out_of_range for an unknown slot. The reference is good only until the table is
    // resized or cleared.
    return hook_table().at(slot);
}

void fail_with_mod_error(const char* reason, const char* source_file, int line, const char* function) {
    // Callers print the details to stdout just before this, so the buffer is flushed to get them
    // out before the message is shown and the process ends.
    std::fflush(stdout);
    show_error_message(std::string("Encountered an error with loaded mods: ") + reason);
    vetrin::error_exit(source_file, line, function, 1);
}

void register_hook_exports() {
    register_mod_export("zarnhook_get_return_s32", zarnhook_get_return_s32);
    register_mod_export("zarnhook_get_return_u32", zarnhook_get_return_u32);
    register_mod_export("zarnhook_get_return_ptr", zarnhook_get_return_ptr);
    register_mod_export("zarnhook_get_return_s16", zarnhook_get_return_s16);
    register_mod_export("zarnhook_get_return_u16", zarnhook_get_return_u16);
    register_mod_export("zarnhook_get_return_s8", zarnhook_get_return_s8);
    register_mod_export("zarnhook_get_return_u8", zarnhook_get_return_u8);
    register_mod_export("zarnhook_get_return_s64", zarnhook_get_return_s64);
    register_mod_export("zarnhook_get_return_u64", zarnhook_get_return_u64);
    register_mod_export("zarnhook_get_return_float", zarnhook_get_return_float);
    register_mod_export("zarnhook_get_return_double", zarnhook_get_return_double);
}

} // namespace zarn::mods

void run_hook(std::uint8_t* rdram, guest_context* ctx, std::uint64_t slot) {
    using namespace zarn::mods;
    const std::vector<HookSlot>& table = hook_table();
    if (slot >= table.size()) {
        std::printf("Hook slot %zu triggered, but only %zu hook slots have been registered!\n",
                    static_cast<std::size_t>(slot), table.size());
        fail_with_mod_error("hook slot out of bounds", __FILE__, __LINE__, "run_hook");
    }
    std::vector<guest_context>& stack = saved_contexts();
    // The copy is pushed even for a slot without entries, which keeps push and pop paired. A hook
    // reached from inside an entry pushes its own copy above this one, so its getters see the
    // inner values.
    stack.push_back(*ctx);
    for (const HookEntry& entry : table[slot].entries) {
        std::get<zarn::GuestFunction*>(entry.func)(rdram, ctx);
        // A nested run_hook may have grown the stack and moved its elements.
        *ctx = stack.back();
    }
    stack.pop_back();
}

namespace {

// Outside a running hook the all-zero bottom context is read, so the getters then return 0.
std::uint32_t saved_word(unsigned reg) {
    return guest::reg_u32(&zarn::mods::innermost_saved_context(), reg);
}

std::int32_t saved_s16(unsigned reg) {
    return guest::reg_s16(&zarn::mods::innermost_saved_context(), reg);
}

std::int32_t saved_s8(unsigned reg) {
    // Keeps the low 8 bits and extends their sign: a saved word of 0x180 leaves 0x80, which is
    // -128.
    return static_cast<std::int8_t>(saved_word(reg));
}

} // namespace

void zarnhook_get_return_s32(std::uint8_t*, guest_context* ctx) {
    guest::set_reg(ctx, guest::v0, saved_word(guest::v0));
}

void zarnhook_get_return_u32(std::uint8_t*, guest_context* ctx) {
    guest::set_reg(ctx, guest::v0, saved_word(guest::v0));
}

void zarnhook_get_return_ptr(std::uint8_t*, guest_context* ctx) {
    guest::set_reg(ctx, guest::v0, saved_word(guest::v0));
}

void zarnhook_get_return_s16(std::uint8_t*, guest_context* ctx) {
    // The sign is extended to 32 bits before the cast, so a low half of 0xFFFE reaches v0 as
    // 0xFFFFFFFE, still -2 to the mod.
    guest::set_reg(ctx, guest::v0, static_cast<std::uint32_t>(saved_s16(guest::v0)));
}

void zarnhook_get_return_u16(std::uint8_t*, guest_context* ctx) {
    // The upper half is cleared, since it may hold bits that are not part of the value: 0x12345678
    // gives 0x5678.
    guest::set_reg(ctx, guest::v0, saved_word(guest::v0) & 0xFFFFu);
}

void zarnhook_get_return_s8(std::uint8_t*, guest_context* ctx) {
    guest::set_reg(ctx, guest::v0, static_cast<std::uint32_t>(saved_s8(guest::v0)));
}

void zarnhook_get_return_u8(std::uint8_t*, guest_context* ctx) {
    guest::set_reg(ctx, guest::v0, saved_word(guest::v0) & 0xFFu);
}

// A 64-bit result spans two 32-bit registers, v0 with the high word and v1 with the low one. Both
// are copied as they are, so the signed and unsigned getters do the same work.
void zarnhook_get_return_s64(std::uint8_t*, guest_context* ctx) {
    guest::set_reg(ctx, guest::v0, saved_word(guest::v0));
    guest::set_reg(ctx, guest::v1, saved_word(guest::v1));
}

void zarnhook_get_return_u64(std::uint8_t*, guest_context* ctx) {
    guest::set_reg(ctx, guest::v0, saved_word(guest::v0));
    guest::set_reg(ctx, guest::v1, saved_word(guest::v1));
}

void zarnhook_get_return_float(std::uint8_t*, guest_context* ctx) {
    // Copies the raw bits of the single-precision half, so no conversion can alter the value, not
    // even a NaN.
    ctx->fpr[0].u32l = zarn::mods::innermost_saved_context().fpr[0].u32l;
}

void zarnhook_get_return_double(std::uint8_t*, guest_context* ctx) {
    // A double needs all 64 bits of the register, where the float getter moves just 32.
    ctx->fpr[0].u64 = zarn::mods::innermost_saved_context().fpr[0].u64;
}
