#pragma once

// The executable code of a loaded mod behind one interface: a native library
// built ahead of time from the mod's MIPS code, or native code the translator
// generates while the mod loads. Loading, binding and patching use only the
// interface.

#include "zarn/guest_context.hpp"
#include "zarn/mods/mod_errors.hpp"

#include "n64zarn/context.hpp"
#include "n64zarn/live_generator.hpp"

#include "platform/dynamic_library.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

namespace zarn::mods {

// The runtime entries every code handle hands to its code.
struct CodeHandleInputs {
    std::uint32_t base_event_index = 0;
    N64Zarn::TriggerEventFunction* trigger_event = nullptr;
    N64Zarn::GetFunctionFunction* get_function = nullptr;
    N64Zarn::Cop0StatusWriteFunction* cop0_status_write = nullptr;
    N64Zarn::Cop0StatusReadFunction* cop0_status_read = nullptr;
    N64Zarn::SwitchErrorFunction* switch_error = nullptr;
    N64Zarn::BreakFunction* do_break = nullptr;
    // One guest address per game section index (the runtime's section_addresses),
    // and how many there are.
    std::int32_t* reference_section_addresses = nullptr;
    std::size_t reference_section_count = 0;
};

// The runtime's own entries and its section table as they stand now.
CodeHandleInputs runtime_code_handle_inputs(std::uint32_t base_event_index);

class ModCodeHandle {
public:
    virtual ~ModCodeHandle() = default;
    virtual bool is_good() const = 0;
    virtual std::int32_t api_version() const = 0;
    // i must be below the number of the code's imports.
    virtual void set_import(std::size_t import_index, GuestFunction* func) = 0;
    // Points the code's calls into the game at the game's host functions.
    virtual CodeModLoadError resolve_reference_symbols(const N64Zarn::Context& context, std::string& detail) = 0;
    virtual std::uint32_t base_event_index() const = 0;
    // i must be below the number of the code's sections.
    virtual void set_section_address(std::size_t section_index, std::uint32_t address) = 0;
    // n must be below the number of the code's functions.
    virtual GuestFunction* function_handle(std::size_t function_index) const = 0;
};

// One native library, loaded by its absolute path. Its own folder is searched
// for the libraries it needs (on POSIX through the library's own run path).
class DynamicLibrary {
public:
    explicit DynamicLibrary(const std::filesystem::path& path);
    ~DynamicLibrary();
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    bool is_loaded() const { return handle != nullptr; }
    // Null when the library has no such symbol or did not load.
    void* get_symbol(const char* name) const;

    platform::LibraryHandle handle = nullptr;
    // -1 when the library exports no "zarn_api_version".
    std::int32_t api_version = -1;
};

// 0 for version 1; 22 for -1; 23 with the version (as unsigned decimal) otherwise.
CodeModLoadError check_api_version(std::int32_t version, std::string& detail);

// A mod library built ahead of time: one export per mod function (its name, or
// "mod_func_" and its index) and the interface variables the runtime fills.
class DynamicLibraryCodeHandle final : public ModCodeHandle {
public:
    DynamicLibraryCodeHandle(const std::filesystem::path& path, const N64Zarn::Context& context,
                             const CodeHandleInputs& inputs);
    ~DynamicLibraryCodeHandle() override;

    bool is_good() const override { return good && library.is_loaded(); }
    std::int32_t api_version() const override { return library.api_version; }
    void set_import(std::size_t import_index, GuestFunction* func) override;
    CodeModLoadError resolve_reference_symbols(const N64Zarn::Context& context, std::string& detail) override;
    std::uint32_t base_event_index() const override { return *base_event_index_var; }
    void set_section_address(std::size_t section_index, std::uint32_t address) override;
    GuestFunction* function_handle(std::size_t function_index) const override { return functions[function_index]; }

private:
    bool good = true;
    DynamicLibrary library;
    std::vector<GuestFunction*> functions;
    GuestFunction** imported_funcs = nullptr;
    GuestFunction** reference_symbol_funcs = nullptr;
    std::uint32_t* base_event_index_var = nullptr;
    N64Zarn::TriggerEventFunction** trigger_event_var = nullptr;
    N64Zarn::GetFunctionFunction** get_function_var = nullptr;
    N64Zarn::Cop0StatusWriteFunction** cop0_status_write_var = nullptr;
    N64Zarn::Cop0StatusReadFunction** cop0_status_read_var = nullptr;
    N64Zarn::SwitchErrorFunction** switch_error_var = nullptr;
    N64Zarn::BreakFunction** do_break_var = nullptr;
    std::int32_t** reference_section_addresses_var = nullptr;
    std::uint32_t* section_addresses_var = nullptr;
};

// Native code the translator generated from the mod's functions (or, when
// regenerating, from hooked game functions, whose sections the runtime's own
// section table places).
class LiveZarnilerCodeHandle final : public ModCodeHandle {
public:
    using HookMap = std::unordered_map<std::uint64_t, std::uint64_t>;

    LiveZarnilerCodeHandle(const N64Zarn::Context& context, const CodeHandleInputs& inputs, const HookMap& entry_hooks,
                           const HookMap& return_hooks, std::vector<std::uint64_t>&& game_section_indices,
                           bool regenerating);
    ~LiveZarnilerCodeHandle() override;

    bool is_good() const override { return good; }
    std::int32_t api_version() const override { return 1; }
    void set_import(std::size_t import_index, GuestFunction* func) override;
    CodeModLoadError resolve_reference_symbols(const N64Zarn::Context& context, std::string& detail) override;
    std::uint32_t base_event_index() const override { return base_event_index_; }
    void set_section_address(std::size_t section_index, std::uint32_t address) override;
    GuestFunction* function_handle(std::size_t function_index) const override;

private:
    std::uint32_t base_event_index_ = 0;
    N64Zarn::LiveGeneratorOutput output;
    bool good = false;
    // One address per section of the mod; empty when regenerating game code.
    std::vector<std::int32_t> local_section_addresses;
};

// The detail of a game function that does not exist: "section: <hex> func
// offset: 0x<hex>".
std::string reference_symbol_detail(std::uint16_t section_index, std::uint32_t offset);

} // namespace zarn::mods
