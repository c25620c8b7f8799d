/*
 * Moves a Context and registers dependencies, imports, events and callbacks in it. Entries live in
 * vectors and are referred to by index, with name maps beside them, so each map entry is made from
 * the vector's size just before the push. add_dependency also creates the name maps that
 * add_import and add_dependency_event index, so it has to run first for a given dependency.
 */
#include "n64zarn/context.hpp"

#include <utility>

namespace N64Zarn {

Context::Context(Context&& other) noexcept {
    *this = std::move(other);
}

// Every field taken from the other context, which is left as freshly made.
Context& Context::operator=(Context&& other) noexcept {
    if (this == &other) {
        return *this;
    }
    // An exchange, since a plain move would leave the flags set and guarantees only a valid state
    // for containers, not an empty one. A field left out of this list would stay behind in the
    // other context.
    reference_sections = std::exchange(other.reference_sections, {});
    reference_symbols = std::exchange(other.reference_symbols, {});
    reference_symbols_by_name = std::exchange(other.reference_symbols_by_name, {});
    all_reference_sections_relocatable = std::exchange(other.all_reference_sections_relocatable, false);
    use_lookup_for_all_function_calls = std::exchange(other.use_lookup_for_all_function_calls, false);
    sections = std::exchange(other.sections, {});
    functions = std::exchange(other.functions, {});
    functions_by_vram = std::exchange(other.functions_by_vram, {});
    section_remap = std::exchange(other.section_remap, {});
    rom = std::exchange(other.rom, {});
    dependencies = std::exchange(other.dependencies, {});
    dependencies_by_name = std::exchange(other.dependencies_by_name, {});
    imports = std::exchange(other.imports, {});
    dependency_events = std::exchange(other.dependency_events, {});
    dependency_events_by_name = std::exchange(other.dependency_events_by_name, {});
    imports_by_name = std::exchange(other.imports_by_name, {});
    replacements = std::exchange(other.replacements, {});
    exported_funcs = std::exchange(other.exported_funcs, {});
    callbacks = std::exchange(other.callbacks, {});
    event_symbols = std::exchange(other.event_symbols, {});
    hooks = std::exchange(other.hooks, {});
    return *this;
}

bool Context::add_dependency(const std::string& id) {
    if (dependencies_by_name.contains(id)) {
        return false;
    }
    dependencies_by_name.emplace(id, dependencies.size());
    dependencies.push_back(id);
    // One empty map per dependency keeps both lists as long as dependencies, so one index serves
    // all three.
    dependency_events_by_name.emplace_back();
    imports_by_name.emplace_back();
    return true;
}

void Context::add_import(const std::string& name, std::size_t dependency_index) {
    ImportEntry entry;
    entry.name = name;
    entry.section_index = import_section;
    entry.section_offset = 0;
    entry.is_function = true;
    entry.dependency_index = dependency_index;
    // The precondition is that dependency_index came from an added dependency. Adding a name again
    // appends a second import and points the map at the newer one.
    imports_by_name[dependency_index][name] = imports.size();
    imports.push_back(std::move(entry));
}

bool Context::add_dependency_event(const std::string& name, std::size_t dependency_index,
                                   std::size_t& dependency_event_index) {
    if (dependency_index >= dependencies.size()) {
        return false;
    }
    NameMap<std::size_t>& events = dependency_events_by_name[dependency_index];
    // An event asked for twice gets the index it already has, and nothing is appended.
    if (auto found = events.find(name); found != events.end()) {
        dependency_event_index = found->second;
        return true;
    }
    dependency_event_index = dependency_events.size();
    events.emplace(name, dependency_event_index);
    dependency_events.push_back({dependency_index, name});
    return true;
}

bool Context::add_callback(std::size_t dependency_event_index, std::size_t function_index) {
    // The entry holds the function first, the reverse of the parameter order.
    callbacks.push_back({function_index, dependency_event_index});
    return true;
}

void Context::add_event_symbol(const std::string& name) {
    // The location is the pseudo section for events plus the symbol's position, so the first event
    // gets index 0.
    reference_symbols_by_name[name] = SymbolLocation{event_section, event_symbols.size()};
    event_symbols.push_back({name, event_section, 0, true});
}

} // namespace N64Zarn
