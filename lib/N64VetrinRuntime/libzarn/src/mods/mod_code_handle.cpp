/*
 * Gives a mod's prebuilt native library the same surroundings as the runtime's own code. The
 * runtime's callbacks and tables are gathered into one inputs structure, the library is opened,
 * and its functions and exported variables are looked up by name. The constructor writes the
 * inputs into those variables; imports, section addresses and reference functions are stored later
 * through the kept pointers. Those later calls need a handle that reports itself good, since a
 * failed constructor can leave the pointers unset.
 */
#include "zarn/mods/mod_code_handle.hpp"

#include "zarn/mods/mod_events.hpp"
#include "zarn/sections.hpp"
#include "zarn/traps.hpp"

#include <cstdio>
#include <system_error>

namespace zarn::mods {

// base_event_index is the one input that differs from mod to mod; it is where the mod's own events
// begin in the common numbering. The section address table is passed by pointer, not copied.
CodeHandleInputs runtime_code_handle_inputs(std::uint32_t base_event_index) {
    CodeHandleInputs inputs;
    inputs.base_event_index = base_event_index;
    inputs.trigger_event = zarn_trigger_event;
    inputs.get_function = get_function;
    inputs.cop0_status_write = cop0_status_write;
    inputs.cop0_status_read = cop0_status_read;
    inputs.switch_error = switch_error;
    inputs.do_break = do_break;
    inputs.reference_section_addresses = section_addresses;
    inputs.reference_section_count = section_address_count();
    return inputs;
}

// Does not throw for a library that fails to open: handle then shows the failure, and is_loaded is
// what callers ask.
DynamicLibrary::DynamicLibrary(const std::filesystem::path& path) {
    // A path that cannot be made absolute loads nothing; the caller reports it.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error || absolute.empty()) {
        return;
    }
    // The platform layer takes UTF-8 names.
    const std::u8string name = absolute.u8string();
    // u8string yields char8_t units, which are copied one by one into plain chars with their byte
    // values unchanged.
    handle = platform::open_library(std::string(name.begin(), name.end()));
    if (handle == nullptr) {
        return;
    }
    // The symbol is a variable, so its address is read through. A library without it keeps the
    // member's initial value.
    if (const auto* version = static_cast<const std::int32_t*>(get_symbol("zarn_api_version"))) {
        api_version = *version;
    }
}

DynamicLibrary::~DynamicLibrary() {
    platform::close_library(handle);
}

// Null covers both a library that is not open and a name it does not export.
void* DynamicLibrary::get_symbol(const char* name) const {
    return handle != nullptr ? platform::find_symbol(handle, name) : nullptr;
}

// Only version 1 is accepted, and -1 is the mark for a library that states no version. Just the
// unsupported case fills detail.
CodeModLoadError check_api_version(std::int32_t version, std::string& detail) {
    if (version == 1) {
        return CodeModLoadError::Good;
    }
    if (version == -1) {
        return CodeModLoadError::ApiVersionMissing;
    }
    // Printed as unsigned, so a version of -2 reads 4294967294.
    detail = std::to_string(static_cast<std::uint32_t>(version));
    return CodeModLoadError::ApiVersionUnsupported;
}

// Both numbers are printed in hexadecimal, the first without a prefix: section 16 and offset 32
// give "section: 10 func offset: 0x20". The longest result fits the buffer.
std::string reference_symbol_detail(std::uint16_t section_index, std::uint32_t offset) {
    char text[64];
    std::snprintf(text, sizeof text, "section: %x func offset: 0x%x", static_cast<unsigned>(section_index),
                  static_cast<unsigned>(offset));
    return text;
}

namespace {

// The result is the address of the library's variable. T is therefore the variable's own type, or
// the element type where the symbol is an array.
template <typename T>
T* symbol_as(const DynamicLibrary& library, const char* name) {
    return static_cast<T*>(library.get_symbol(name));
}

} // namespace

DynamicLibraryCodeHandle::DynamicLibraryCodeHandle(const std::filesystem::path& path, const N64Zarn::Context& context,
                                                   const CodeHandleInputs& inputs)
    : library(path) {
    if (!library.is_loaded()) {
        good = false;
        return;
    }
    functions.resize(context.functions.size());
    for (std::size_t i = 0; i < context.functions.size(); i++) {
        const std::string& name = context.functions[i].name;
        // Functions without a name are looked up by position, so the one at index 5 must be
        // exported as "mod_func_5".
        const std::string symbol = name.empty() ? "mod_func_" + std::to_string(i) : name;
        functions[i] = reinterpret_cast<GuestFunction*>(library.get_symbol(symbol.c_str()));
        // One missing function rejects the whole library, so function handles of a good handle are
        // not null.
        if (functions[i] == nullptr) {
            good = false;
            return;
        }
    }
    imported_funcs = symbol_as<GuestFunction*>(library, "imported_funcs");
    reference_symbol_funcs = symbol_as<GuestFunction*>(library, "reference_symbol_funcs");
    base_event_index_var = symbol_as<std::uint32_t>(library, "base_event_index");
    trigger_event_var = symbol_as<N64Zarn::TriggerEventFunction*>(library, "zarn_trigger_event");
    get_function_var = symbol_as<N64Zarn::GetFunctionFunction*>(library, "get_function");
    cop0_status_write_var = symbol_as<N64Zarn::Cop0StatusWriteFunction*>(library, "cop0_status_write");
    cop0_status_read_var = symbol_as<N64Zarn::Cop0StatusReadFunction*>(library, "cop0_status_read");
    switch_error_var = symbol_as<N64Zarn::SwitchErrorFunction*>(library, "switch_error");
    do_break_var = symbol_as<N64Zarn::BreakFunction*>(library, "do_break");
    // This symbol is a pointer variable that gets aimed at the runtime's table, whereas
    // section_addresses below is an array inside the library, filled entry by entry by
    // set_section_address.
    reference_section_addresses_var = symbol_as<std::int32_t*>(library, "reference_section_addresses");
    section_addresses_var = symbol_as<std::uint32_t>(library, "section_addresses");
    // All variables must be present before any is written, so a library lacking one is left
    // untouched.
    good = imported_funcs != nullptr && reference_symbol_funcs != nullptr && base_event_index_var != nullptr &&
           trigger_event_var != nullptr && get_function_var != nullptr && cop0_status_write_var != nullptr &&
           cop0_status_read_var != nullptr && switch_error_var != nullptr && do_break_var != nullptr &&
           reference_section_addresses_var != nullptr && section_addresses_var != nullptr;
    if (!good) {
        return;
    }
    *base_event_index_var = inputs.base_event_index;
    *trigger_event_var = inputs.trigger_event;
    *get_function_var = inputs.get_function;
    *cop0_status_write_var = inputs.cop0_status_write;
    *cop0_status_read_var = inputs.cop0_status_read;
    *switch_error_var = inputs.switch_error;
    *do_break_var = inputs.do_break;
    *reference_section_addresses_var = inputs.reference_section_addresses;
}

// The function table goes before the library that its entries point into.
DynamicLibraryCodeHandle::~DynamicLibraryCodeHandle() {
    functions.clear();
}

void DynamicLibraryCodeHandle::set_import(std::size_t import_index, GuestFunction* func) {
    imported_funcs[import_index] = func;
}

void DynamicLibraryCodeHandle::set_section_address(std::size_t section_index, std::uint32_t address) {
    section_addresses_var[section_index] = address;
}

// Fills the library's table with the game functions its code calls directly. Calls to events and
// imports are left out, as they have their own routes.
CodeModLoadError DynamicLibraryCodeHandle::resolve_reference_symbols(const N64Zarn::Context& context,
                                                                     std::string& detail) {
    // Counts only the relocations that pass the filter, over all sections in order. The library
    // must have numbered its table the same way; filtering differently would shift every later
    // entry. Two calls to one function take two entries.
    std::size_t reference_index = 0;
    for (const N64Zarn::SectionEntry& section : context.sections) {
        for (const N64Zarn::RelocEntry& reloc : section.relocs) {
            if (reloc.type != N64Zarn::reloc_mips_26 || !reloc.reference_symbol ||
                reloc.target_section == N64Zarn::event_section || reloc.target_section == N64Zarn::import_section) {
                continue;
            }
            // The section number is stored unsigned but looked up as signed, so 0xFFFF is passed
            // as -1.
            GuestFunction* func =
                get_section_function(static_cast<std::int16_t>(reloc.target_section), reloc.target_section_offset);
            if (func == nullptr) {
                detail = reference_symbol_detail(reloc.target_section, reloc.target_section_offset);
                return CodeModLoadError::ReferenceSymbolMissing;
            }
            reference_symbol_funcs[reference_index++] = func;
        }
    }
    return CodeModLoadError::Good;
}

} // namespace zarn::mods
