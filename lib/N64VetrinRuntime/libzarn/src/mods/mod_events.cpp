/*
 * Keeps one list of mod callbacks per event index and runs them when guest code triggers that
 * event. The table is sized first, then filled and sorted into mod order, because adding a
 * callback indexes the table without growing it. A trigger runs the event's callbacks in list
 * order, restoring the caller's registers after each one, while changes they make to guest memory
 * stay.
 */
#include "zarn/mods/mod_events.hpp"

#include <cstdio>

namespace zarn::mods {

namespace {

std::vector<std::vector<HookEntry>>& event_table() {
    static std::vector<std::vector<HookEntry>> table;
    return table;
}

} // namespace

void resize_event_callbacks(std::size_t count) {
    event_table().resize(count);
}

void add_event_callback(std::size_t event_index, std::size_t mod_index, GuestFunction* func) {
    event_table()[event_index].push_back(HookEntry{mod_index, func});
}

void sort_event_callbacks(const ModContext& context) {
    for (std::vector<HookEntry>& callbacks : event_table()) {
        sort_by_mod_order(callbacks, context, false);
    }
}

void clear_event_callbacks() {
    event_table().clear();
}

std::size_t event_count() {
    return event_table().size();
}

const std::vector<HookEntry>& event_callbacks(std::size_t event_index) {
    return event_table().at(event_index);
}

} // namespace zarn::mods

void zarn_trigger_event(std::uint8_t* rdram, guest_context* ctx, std::uint32_t event_index) {
    using namespace zarn::mods;
    const std::vector<std::vector<HookEntry>>& table = event_table();
    if (event_index >= table.size()) {
        std::printf("Event %u triggered, but only %zu events have been registered!\n", event_index, table.size());
        fail_with_mod_error("event index out of bounds", __FILE__, __LINE__, "zarn_trigger_event");
    }
    // Every callback starts from the registers of the trigger point.
    const guest_context saved = *ctx;
    for (const HookEntry& entry : table[event_index]) {
        // add_event_callback stores a GuestFunction*, which is the alternative std::get needs
        // here; an entry holding anything else would throw std::bad_variant_access.
        std::get<zarn::GuestFunction*>(entry.func)(rdram, ctx);
        *ctx = saved;
    }
}
