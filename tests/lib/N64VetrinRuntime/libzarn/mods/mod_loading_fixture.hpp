#pragma once

// Loading mods as a game start does: real folder and zip mods in a scratch
// mods folder, a game section whose functions are built like translated game
// code, and a ROM image holding the MIPS code they are translated again from.

#include "mod_code_fixture.hpp"
#include "mod_install_fixture.hpp"
#include "mod_patch_targets.hpp"

#include "zarn/mods/mod_events.hpp"
#include "zarn/mods/mod_hooks.hpp"
#include "zarn/mods/mod_patching.hpp"
#include "zarn/core/rom_image.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace zarn::test {

inline constexpr std::uint32_t mips_j(std::uint32_t target) {
    return 0x08000000u | ((target >> 2) & 0x03FFFFFFu);
}

// Section 0 (ROM 0x1000 at 0x80000400): a runtime entry at its start, then A,
// B and C; C is a jump to A, marked by a relocation. In the ROM image A leaves
// 55 and B 56 in v0, where the host functions leave 77 and 78.
inline constexpr std::uint32_t code_section_rom = 0x1000;
inline constexpr std::uint32_t native_vram = 0x80000400;
inline constexpr std::uint32_t a_vram = 0x80000410;
inline constexpr std::uint32_t b_vram = 0x80000420;
inline constexpr std::uint32_t c_vram = 0x80000430;
// Section 1 (ROM 0x2000 at 0x80100000), only planned: D and E, with
// relocations inside and outside them.
inline constexpr std::uint32_t plan_section_rom = 0x2000;
inline constexpr std::uint32_t d_vram = 0x80100000;
inline constexpr std::uint32_t e_vram = 0x80100010;

inline std::vector<std::uint8_t> test_rom() {
    std::vector<std::uint8_t> rom(0x3000, 0);
    const auto put = [&](std::uint32_t offset, std::vector<std::uint32_t> words) {
        for (const std::uint32_t word : words) {
            for (int shift = 24; shift >= 0; shift -= 8) {
                rom[offset++] = static_cast<std::uint8_t>(word >> shift);
            }
        }
    };
    put(0x1010, {mips::addiu_v0(55), mips::jr_ra, mips::nop});
    put(0x1020, {mips::addiu_v0(56), mips::jr_ra, mips::nop});
    put(0x1030, {mips_j(a_vram), mips::nop});
    return rom;
}

// What hook functions of the mods record, through runtime exports
// "loading_test_log_<n>" (n 1 to 4).
std::vector<int>& hook_log();

// Function i of the mod calls import i and returns.
inline ModCode calling(const std::vector<std::string>& imports) {
    ModCode code;
    std::vector<std::uint32_t> words;
    std::vector<ModCode::Writer::Function> functions;
    std::vector<ModCode::Writer::Reloc> relocs;
    const std::uint32_t runtime = imports.empty() ? 0 : code.dependency("*");
    for (std::uint32_t i = 0; i < imports.size(); i++) {
        words.insert(words.end(), {mips::jal_zero, mips::nop, mips::jr_ra, mips::nop});
        functions.push_back({i * 16, 16});
        relocs.push_back({i * 16, N64Zarn::reloc_mips_26, i, target_import});
        code.import(imports[i], runtime);
    }
    code.add_section(0x80400000, words, functions);
    code.symbols.sections[0].relocs = relocs;
    return code;
}

// One function that leaves value in v0.
inline ModCode giving_value(std::uint16_t value) {
    ModCode code;
    code.add_section(0x80400000, {mips::addiu_v0(value), mips::jr_ra, mips::nop}, {{0, 12}});
    return code;
}

inline void replace(ModCode& code, std::uint32_t function, std::uint32_t vram,
                    std::uint32_t section = code_section_rom) {
    code.symbols.replacements.push_back({function, section, vram, 0});
}
inline void hook(ModCode& code, std::uint32_t function, std::uint32_t vram, bool at_return = false,
                 std::uint32_t section = code_section_rom) {
    code.symbols.hooks.push_back({function, section, vram, at_return ? N64Zarn::hook_at_return : 0u});
}

class ModLoadingTest : public ScratchDataFolder {
protected:
    ModLoadingTest()
        : sections({{code_section_rom,
                     native_vram,
                     0x100,
                     {{patch_target_native, 0x00, 0},
                      {patch_target_a, 0x10, 12},
                      {patch_target_b, 0x20, 12},
                      {patch_target_c, 0x30, 8}},
                     {{0x30, 0x10, N64Zarn::reloc_mips_26, 0}}},
                    {plan_section_rom,
                     d_vram,
                     0x100,
                     {{patch_target_b, 0x00, 0x10}, {patch_target_c, 0x10, 0x10}},
                     {{0x08, 0x40, N64Zarn::reloc_mips_hi16, 1},
                      {0x10, 0x44, N64Zarn::reloc_mips_lo16, 1},
                      {0x1C, 0x48, N64Zarn::reloc_mips_26, 0},
                      {0x40, 0x4C, N64Zarn::reloc_mips_26, 1}}}}) {}

    void SetUp() override {
        ScratchDataFolder::SetUp();
        sections.install();
        set_function(native_vram, patch_target_native);
        set_function(a_vram, patch_target_a);
        set_function(b_vram, patch_target_b);
        set_function(c_vram, patch_target_c);
        saved_rom = exchange_rom_image(test_rom());
        game.mod_game_id = "game";
        context.register_game("game");
        hook_log().clear();
    }
    void TearDown() override {
        context.unload_mods();
        set_rom_image(std::move(saved_rom));
        mods::resize_hook_slots(0);
        mods::resize_event_callbacks(0);
        ScratchDataFolder::TearDown();
    }

    // A folder mod, or a zip package; more manifest keys and files may be given.
    void write_mod(const std::string& id, const ModCode* code, const nlohmann::json& keys = {},
                   std::map<std::string, std::vector<std::uint8_t>> files = {}, bool zip = false) {
        nlohmann::json manifest = manifest_json(id);
        for (const auto& [key, value] : keys.items()) {
            manifest[key] = value;
        }
        files["mod.json"] = manifest_bytes(manifest);
        if (code != nullptr) {
            for (auto& [name, bytes] : code->files()) {
                files[name] = bytes;
            }
        }
        if (zip) {
            std::vector<lanth_test::ZipEntry> entries;
            for (const auto& [name, bytes] : files) {
                entries.emplace_back(name, bytes);
            }
            write_zip(mods_folder() / (id + ".nzm"), entries);
            return;
        }
        std::filesystem::create_directories(mods_folder() / id);
        for (const auto& [name, bytes] : files) {
            write_bytes(mods_folder() / id / name, bytes);
        }
    }
    void open_and_enable(const std::vector<std::string>& ids) {
        const auto failures = context.scan_mod_folder(mods_folder());
        for (const auto& failure : failures) {
            ADD_FAILURE() << failure.mod_path << ": " << mods::open_error_to_string(failure.error) << " "
                          << failure.error_param;
        }
        for (const std::string& id : ids) {
            context.enable_mod(id, true, false);
        }
    }
    std::vector<mods::ModLoadErrorDetails> load(std::uint32_t& bytes_used, const std::string& game_mode = "") {
        return context.load_mods(game, game_mode, machine.rdram(), mod_load_address, bytes_used);
    }
    std::vector<mods::ModLoadErrorDetails> load() {
        std::uint32_t bytes_used = 0;
        return load(bytes_used);
    }
    std::size_t index_of(const std::string& id) const {
        for (std::size_t i = 0; i < context.mod_count(); i++) {
            if (context.get_mod_id(i) == id) {
                return i;
            }
        }
        ADD_FAILURE() << "no mod " << id;
        return 0;
    }
    mods::ModHandle& handle(const std::string& id) { return mods::ModContextTestAccess::handle(context, index_of(id)); }
    std::uint32_t call(GuestFunction* func) { return machine.call(func); }

    GuestMachine machine;
    TestSections sections;
    mods::ModContext context;
    GameDescriptor game;
    std::vector<std::uint8_t> saved_rom;
};

// "@0" and "@1" in text become the ids of the first and second opened mod
// (the folder scan's order, which the file system decides).
inline std::string with_opened_ids(std::string text, const mods::ModContext& context) {
    for (std::size_t at; (at = text.find('@')) != std::string::npos;) {
        text.replace(at, 2, context.get_mod_id(text[at + 1] == '0' ? 0 : 1));
    }
    return text;
}

inline mods::EntryBytes entry_of(GuestFunction* func) {
    return mods::read_entry(func);
}

} // namespace zarn::test
