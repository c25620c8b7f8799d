#pragma once

// Hooks that mods put on the entry or the returns of a function. Every hooked
// point owns a numbered slot; code that has hooks calls run_hook with the slot
// number there. Each hook runs on a copy of the registers that is restored
// after it, so hooks see the same arguments (or results) and cannot change
// what the hooked function or its caller sees. Return hooks read the hooked
// function's results through the zarnhook_get_return_* exports.

#include "zarn/guest_context.hpp"

#include <cstddef>
#include <cstdint>
#include <variant>
#include <vector>

namespace zarn::mods {

class ModContext;

// One registered hook or event callback.
struct HookEntry {
    std::size_t mod_index = 0;
    std::variant<GuestFunction*> func;
};

struct HookSlot {
    std::vector<HookEntry> entries; // in the order run_hook calls them
    std::uint8_t reverse = 0;       // 1: descending mod order (return hooks)
};

// The table is written only while mods are loaded or unloaded, when no game
// code runs; run_hook reads it without a lock. Slots passed to
// set_hook_slot_reverse and add_hook must be below the count.
void resize_hook_slots(std::size_t count);
void set_hook_slot_reverse(std::size_t slot, bool reverse);
void add_hook(std::size_t slot, std::size_t mod_index, GuestFunction* func);
// Orders every slot by the position of its mods in the user's mod order:
// ascending, or descending for reverse slots. Entries of one mod keep no order.
void sort_hooks(const ModContext& context);
void clear_hooks();

std::size_t hook_slot_count();
const HookSlot& hook_slot(std::size_t slot);

// Sorts hook or callback entries by the mod-order position of their mods; a
// mod that is not in the order sorts last (first when descending). Not stable.
void sort_by_mod_order(std::vector<HookEntry>& entries, const ModContext& context, bool descending);

// A mod error the runtime cannot continue from: tells the user the reason
// after "Encountered an error with loaded mods: " and ends the process with 1.
[[noreturn]] void fail_with_mod_error(const char* reason, const char* source_file, int line, const char* function);

// Registers the eleven zarnhook_get_return_* getters as plain exports.
void register_hook_exports();

} // namespace zarn::mods

// Runs the slot's hooks; the registers are as they were when it returns. A
// slot past the table ends the process.
void run_hook(std::uint8_t* rdram, guest_context* ctx, std::uint64_t slot);

// The results of the hooked function as the innermost run_hook of this thread
// saved them; all zero on a thread that runs no hook. The 64-bit getters copy
// v0 and v1 each in register form (sign-extended from 32 bits).
void zarnhook_get_return_s32(std::uint8_t* rdram, guest_context* ctx);
void zarnhook_get_return_u32(std::uint8_t* rdram, guest_context* ctx);
void zarnhook_get_return_ptr(std::uint8_t* rdram, guest_context* ctx);
void zarnhook_get_return_s16(std::uint8_t* rdram, guest_context* ctx);
void zarnhook_get_return_u16(std::uint8_t* rdram, guest_context* ctx);
void zarnhook_get_return_s8(std::uint8_t* rdram, guest_context* ctx);
void zarnhook_get_return_u8(std::uint8_t* rdram, guest_context* ctx);
void zarnhook_get_return_s64(std::uint8_t* rdram, guest_context* ctx);
void zarnhook_get_return_u64(std::uint8_t* rdram, guest_context* ctx);
// Only the low half of the caller's f0 slot changes.
void zarnhook_get_return_float(std::uint8_t* rdram, guest_context* ctx);
void zarnhook_get_return_double(std::uint8_t* rdram, guest_context* ctx);
