/*
 * Gives mod code functions for reading its settings, version, paths and dependency state, and for
 * switching the save file. Arguments arrive in the guest registers a0 to a2, or as a mod index
 * supplied with the call, and results go back in v0, f0 or guest memory. Strings cross the border
 * as zero-terminated bytes, and returned ones sit in blocks taken from the guest heap. Most bodies
 * run inside a wrapper that logs exceptions, so a default result is set before the work begins.
 */
#include "zarn/mods/mod_exports.hpp"

#include "zarn/config/config.hpp"
#include "zarn/guest.hpp"
#include "zarn/guest_memory.hpp"
#include "zarn/core/heap.hpp"
#include "zarn/mods/mods.hpp"
#include "zarn/core/save.hpp"
#include "zarn/sections.hpp"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <system_error>
#include <variant>

namespace zarn::mods {

namespace {

// Runs an export's work; an exception must not unwind into mod code, which
// has no frames to unwind through.
template <typename Work>
void shielded(const char* export_name, Work&& work) noexcept {
    try {
        work();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "[qzv][mods] %s failed: %s\n", export_name, error.what());
    } catch (...) {
        std::fprintf(stderr, "[qzv][mods] %s failed\n", export_name);
    }
}

// Returns the guest address of the absolute path, or 0 when it cannot be made absolute. The
// error_code overload reports that failure without throwing, so the message can name the path.
std::uint32_t write_path_string(std::uint8_t* rdram, const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) {
        std::fprintf(stderr, "[qzv][mods] path \"%s\" cannot be made absolute: %s\n", path.string().c_str(),
                     error.message().c_str());
        return 0;
    }
    const std::u8string utf8 = absolute.u8string();
    // u8string yields char8_t, so its bytes are viewed as plain char for the guest copy; neither
    // the bytes nor their count change.
    return write_guest_string(rdram, std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size()));
}

// Sets v0 to 0 first, so a failed export leaves 0.
template <typename Work>
void string_result(const char* export_name, std::uint8_t* rdram, guest_context* ctx, Work&& work) {
    guest::set_reg(ctx, guest::v0, 0);
    // The work finishes before v0 is written again, so if it throws, the 0 set above stays. It may
    // still read its arguments, since setting v0 leaves a0 alone.
    shielded(export_name, [&] { guest::set_reg(ctx, guest::v0, work(rdram)); });
}

} // namespace

std::string read_guest_string(const std::uint8_t* rdram, std::uint32_t address) {
    std::string text;
    // Each address is checked before its byte is read, so a string without a terminator ends at
    // the limit of guest memory instead of running past it. An address already outside gives an
    // empty string.
    for (std::uint32_t at = address; guest::host_offset(at) < guest_rw_size; at++) {
        const char c = static_cast<char>(guest::read_u8(rdram, at));
        if (c == '\0') {
            break;
        }
        text.push_back(c);
    }
    return text;
}

std::string read_guest_string(const std::uint8_t* rdram, const guest_context* ctx) {
    return read_guest_string(rdram, guest::reg_u32(ctx, guest::a0));
}

// Copies the text into a new guest heap block and returns its address, or 0 when the block has no
// address. The caller owns the block; for config strings, mods hand it back through
// zarn_free_config_string.
std::uint32_t write_guest_string(std::uint8_t* rdram, std::string_view text) {
    // Rounds down to a multiple of 16 and adds 16, which leaves room for the terminator at every
    // length: 15 bytes take a 16-byte block, while 16 bytes take 32.
    const std::size_t block_size = (text.size() & ~std::size_t{15}) + 16;
    const std::uint32_t address = heap_block_address(rdram, heap_alloc(rdram, block_size));
    if (address != 0) {
        guest::copy_to_guest(rdram, address, text.data(), text.size());
        // The terminator is written separately because a string_view need not have one after its
        // last character.
        guest::write_u8(rdram, static_cast<std::uint32_t>(address + text.size()), 0);
    }
    return address;
}

// Callback exports receive the index of a mod as a third argument, and plain exports do not. A
// function whose answer depends on the mod must therefore be registered with
// register_mod_callback_export.
void register_config_exports() {
    register_mod_callback_export("zarn_get_config_u32", zarn_get_config_u32);
    register_mod_callback_export("zarn_get_config_double", zarn_get_config_double);
    register_mod_callback_export("zarn_get_config_string", zarn_get_config_string);
    register_mod_export("zarn_free_config_string", zarn_free_config_string);
    register_mod_callback_export("zarn_get_mod_version", zarn_get_mod_version);
    register_mod_callback_export("zarn_change_save_file", zarn_change_save_file);
    register_mod_export("zarn_get_save_file_path", zarn_get_save_file_path);
    register_mod_export("zarn_get_mod_folder_path", zarn_get_mod_folder_path);
    register_mod_callback_export("zarn_get_mod_file_path", zarn_get_mod_file_path);
    register_mod_callback_export("zarn_is_dependency_met", zarn_is_dependency_met);
}

} // namespace zarn::mods

using zarn::mods::shielded;

void zarn_get_config_u32(std::uint8_t* rdram, guest_context* ctx, std::size_t mod_index) {
    guest::set_reg(ctx, guest::v0, 0);
    shielded("zarn_get_config_u32", [&] {
        const zarn::config::ConfigValue value =
            zarn::mods::get_mod_config_value(mod_index, zarn::mods::read_guest_string(rdram, ctx));
        // Stays 0 when the setting holds none of the three types tested below, such as a string.
        std::uint32_t result = 0;
        if (const auto* index = std::get_if<std::uint32_t>(&value)) {
            result = *index;
        } else if (const auto* number = std::get_if<double>(&value)) {
            // The number goes through a signed 32-bit integer first, because converting a negative
            // double straight to an unsigned type is undefined. A truncated value of -1 becomes
            // 0xFFFFFFFF in the result.
            result = static_cast<std::uint32_t>(zarn::config::truncate_to_i32(*number));
        } else if (const auto* flag = std::get_if<bool>(&value)) {
            result = *flag ? 1 : 0;
        }
        guest::set_reg(ctx, guest::v0, result);
    });
}

void zarn_get_config_double(std::uint8_t* rdram, guest_context* ctx, std::size_t mod_index) {
    // The result travels in floating-point register 0 rather than v0, so that is the register
    // given a default before anything can throw.
    guest::set_f64(ctx, 0, 0.0);
    shielded("zarn_get_config_double", [&] {
        const zarn::config::ConfigValue value =
            zarn::mods::get_mod_config_value(mod_index, zarn::mods::read_guest_string(rdram, ctx));
        double result = 0.0;
        if (const auto* index = std::get_if<std::uint32_t>(&value)) {
            // An unsigned 32-bit value fits a double exactly, so this conversion loses nothing.
            result = *index;
        } else if (const auto* number = std::get_if<double>(&value)) {
            result = *number;
        } else if (const auto* flag = std::get_if<bool>(&value)) {
            result = *flag ? 1.0 : 0.0;
        }
        guest::set_f64(ctx, 0, result);
    });
}

void zarn_get_config_string(std::uint8_t* rdram, guest_context* ctx, std::size_t mod_index) {
    zarn::mods::string_result("zarn_get_config_string", rdram, ctx, [&](std::uint8_t* memory) -> std::uint32_t {
        const zarn::config::ConfigValue value =
            zarn::mods::get_mod_config_value(mod_index, zarn::mods::read_guest_string(memory, ctx));
        const auto* text = std::get_if<std::string>(&value);
        // A setting that is not text gives 0, while an empty text still gets a 16-byte block
        // holding just the terminator. A mod can thus tell the two apart by the address.
        return text == nullptr ? 0 : zarn::mods::write_guest_string(memory, *text);
    });
}

void zarn_free_config_string(std::uint8_t* rdram, guest_context* ctx) {
    // The context is passed on unchanged, so zarn_free finds the pointer in the same argument
    // register the mod put it in.
    zarn_free(rdram, ctx);
}

void zarn_get_mod_version(std::uint8_t* rdram, guest_context* ctx, std::size_t mod_index) {
    shielded("zarn_get_mod_version", [&] {
        // The version is fetched before the first write, so a lookup that throws leaves all three
        // guest variables as they were. The registers a0, a1 and a2 hold the addresses of major,
        // minor and patch, and v0 is not set.
        const zarn::ProjectVersion version = zarn::mods::get_mod_version(mod_index);
        guest::write_u32(rdram, guest::reg_u32(ctx, guest::a0), static_cast<std::uint32_t>(version.major));
        guest::write_u32(rdram, guest::reg_u32(ctx, guest::a1), static_cast<std::uint32_t>(version.minor));
        guest::write_u32(rdram, guest::reg_u32(ctx, guest::a2), static_cast<std::uint32_t>(version.patch));
    });
}

void zarn_change_save_file(std::uint8_t* rdram, guest_context* ctx, std::size_t mod_index) {
    // The mod's id, not its index, is what selects the save file, and it is looked up inside the
    // wrapper so that a failed lookup is logged too.
    shielded("zarn_change_save_file",
             [&] { zarn::change_save_file_for_mod(rdram, ctx, zarn::mods::get_mod_id(mod_index)); });
}

void zarn_get_save_file_path(std::uint8_t* rdram, guest_context* ctx) {
    zarn::mods::string_result("zarn_get_save_file_path", rdram, ctx, [](std::uint8_t* memory) {
        return zarn::mods::write_path_string(memory, zarn::get_save_file_path());
    });
}

void zarn_get_mod_folder_path(std::uint8_t* rdram, guest_context* ctx) {
    zarn::mods::string_result("zarn_get_mod_folder_path", rdram, ctx, [](std::uint8_t* memory) {
        return zarn::mods::write_path_string(memory, zarn::get_mods_folder());
    });
}

void zarn_get_mod_file_path(std::uint8_t* rdram, guest_context* ctx, std::size_t mod_index) {
    zarn::mods::string_result("zarn_get_mod_file_path", rdram, ctx, [&](std::uint8_t* memory) {
        return zarn::mods::write_path_string(memory, zarn::mods::get_mod_path(mod_index));
    });
}

void zarn_is_dependency_met(std::uint8_t* rdram, guest_context* ctx, std::size_t mod_index) {
    guest::set_reg(ctx, guest::v0, 0);
    shielded("zarn_is_dependency_met", [&] {
        const std::int32_t state = zarn::mods::is_dependency_met(mod_index, zarn::mods::read_guest_string(rdram, ctx));
        // The state is signed, and the cast keeps its bits: a state of -1 would reach the mod as
        // 0xFFFFFFFF, which it reads back as a signed value.
        guest::set_reg(ctx, guest::v0, static_cast<std::uint32_t>(state));
    });
}
