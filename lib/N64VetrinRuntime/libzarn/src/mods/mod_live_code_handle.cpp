/*
 * Translates a mod's functions into callable code and keeps the result so that it can be bound to
 * the running game. The constructor hands each function of the context to the live generator in
 * order and stores the finished output, which the later calls read or patch. Imports, reference
 * symbols and section addresses are filled in afterwards, and entries are fetched by function
 * index. The generator is given a pointer into the section table, so that vector must not be
 * resized once construction is done.
 */
#include "zarn/mods/mod_code_handle.hpp"

#include "zarn/mods/mod_hooks.hpp"
#include "zarn/sections.hpp"

#include "vetrin/scheduler.hpp"

namespace zarn::mods {

LiveZarnilerCodeHandle::LiveZarnilerCodeHandle(const N64Zarn::Context& context, const CodeHandleInputs& inputs,
                                               const HookMap& entry_hooks, const HookMap& return_hooks,
                                               std::vector<std::uint64_t>&& game_section_indices, bool regenerating)
    : base_event_index_(inputs.base_event_index) {
    // One zero per section until set_section_address fills it in. A regenerating handle leaves its
    // own table empty and passes the reference table as the local one too, so its code uses
    // section addresses that are already set.
    if (!regenerating) {
        local_section_addresses.assign(context.sections.size(), 0);
    }
    N64Zarn::LiveGeneratorInputs generator_inputs;
    generator_inputs.base_event_index = inputs.base_event_index;
    generator_inputs.cop0_status_write = inputs.cop0_status_write;
    generator_inputs.cop0_status_read = inputs.cop0_status_read;
    generator_inputs.switch_error = inputs.switch_error;
    generator_inputs.do_break = inputs.do_break;
    generator_inputs.get_function = inputs.get_function;
    generator_inputs.syscall_handler = nullptr;
    generator_inputs.pause_self = vetrin::idle_loop;
    generator_inputs.trigger_event = inputs.trigger_event;
    generator_inputs.reference_section_addresses = inputs.reference_section_addresses;
    generator_inputs.reference_section_count = inputs.reference_section_count;
    generator_inputs.local_section_addresses =
        regenerating ? inputs.reference_section_addresses : local_section_addresses.data();
    generator_inputs.local_section_count =
        regenerating ? inputs.reference_section_count : local_section_addresses.size();
    generator_inputs.run_hook = run_hook;
    generator_inputs.entry_hooks = entry_hooks;
    generator_inputs.return_hooks = return_hooks;
    generator_inputs.game_section_indices = std::move(game_section_indices);

    N64Zarn::LiveGenerator generator(context.functions.size(), generator_inputs);
    bool translated = true;
    for (std::size_t i = 0; i < context.functions.size(); i++) {
        if (!N64Zarn::translate_function_live(generator, context, i)) {
            translated = false;
            break;
        }
    }
    // finish runs even when a function failed and ended the loop early, so output is set either
    // way; good then needs both the translation and the output to have succeeded.
    output = generator.finish();
    good = translated && output.good;
}

// The section table goes before the code that reads it.
LiveZarnilerCodeHandle::~LiveZarnilerCodeHandle() {
    local_section_addresses.clear();
}

void LiveZarnilerCodeHandle::set_import(std::size_t import_index, GuestFunction* func) {
    output.set_import_address(import_index, func);
}

// Needs a handle built with regenerating false and an index below the context's section count, as
// the index is not checked.
void LiveZarnilerCodeHandle::set_section_address(std::size_t section_index, std::uint32_t address) {
    local_section_addresses[section_index] = static_cast<std::int32_t>(address);
}

GuestFunction* LiveZarnilerCodeHandle::function_handle(std::size_t function_index) const {
    return output.function_addresses[function_index];
}

// Stops at the first symbol without a function and names its section and offset in detail; symbols
// before it are already bound by then.
CodeModLoadError LiveZarnilerCodeHandle::resolve_reference_symbols(const N64Zarn::Context&, std::string& detail) {
    for (std::size_t i = 0; i < output.num_reference_symbols(); i++) {
        const N64Zarn::ReferenceSymbolKey key = output.reference_symbol_at(i);
        GuestFunction* func = get_section_function(static_cast<std::int16_t>(key.section_index), key.section_offset);
        if (func == nullptr) {
            detail = reference_symbol_detail(key.section_index, key.section_offset);
            return CodeModLoadError::ReferenceSymbolMissing;
        }
        output.set_reference_symbol_address(i, func);
    }
    return CodeModLoadError::Good;
}

} // namespace zarn::mods
