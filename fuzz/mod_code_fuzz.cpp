// A mod's code files from outside: "mod_syms.bin" and "mod_binary.bin" read,
// parsed and placed into guest memory. Whatever the files say, nothing may be
// written outside the mod's share of the guest's RAM (the rest of the guest
// reservation faults), a placement that succeeds stays inside it, and it keeps
// only relocations its code can carry out.
//
// Input: one byte of switches (bit 0: hooks available; bits 1 and 2: the load
// address), two bytes (little-endian) of the symbol file's length, the symbol
// file, then the binary.
#include "fuzz_seeds.hpp"
#include "memory_mod_files.hpp"
#include "symbol_file_writer.hpp"

#include "n64zarn/relocation_check.hpp"
#include "zarn/guest_memory.hpp"
#include "zarn/mods/mod_context.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace zarn::mods {

// Clears what a load leaves in the context between inputs.
struct ModContextTestAccess {
    static void forget_load(ModContext& context) {
        context.hook_slots.clear();
        context.processed_hook_slots.clear();
        context.event_count = 0;
    }
    static ModHandle& handle(ModContext& context, std::size_t index) { return context.opened_mods.at(index); }
};

} // namespace zarn::mods

namespace {

using Writer = n64zarn_test::SymbolFileWriter;

constexpr std::uint32_t load_addresses[] = {0x81000000u, 0x9FFFF000u, 0x80000000u, 0x9FFFFFFCu};

std::string input(std::uint8_t switches, const std::vector<std::uint8_t>& symbols,
                  const std::vector<std::uint8_t>& binary) {
    std::string bytes;
    bytes.push_back(static_cast<char>(switches));
    bytes.push_back(static_cast<char>(symbols.size() & 0xFF));
    bytes.push_back(static_cast<char>(symbols.size() >> 8));
    bytes.append(symbols.begin(), symbols.end());
    bytes.append(binary.begin(), binary.end());
    return bytes;
}

zarn::fuzz::Seeds seeds() {
    Writer w;
    Writer::Section code;
    code.rom = 0;
    code.vram = 0x80400000;
    code.size = 0x20;
    code.bss_size = 0x10;
    code.functions = {{0, 8}, {8, 8}};
    code.relocs = {{0x10, 2, 4, 0x80000001u}, {0x14, 4, 0x40, 0x1000}, {0x18, 4, 0, 0xFFFFFFFEu}};
    Writer::Section data;
    data.rom = 0x20;
    data.vram = 0x80500000;
    data.size = 0x8;
    Writer::Section fixed;
    fixed.flags = 3;
    fixed.rom = 0x28;
    fixed.vram = 0x80600000;
    fixed.size = 8;
    w.sections = {code, data, fixed};
    w.dependencies = {w.name("*"), w.name("dep")};
    w.imports = {{w.name("f"), 1}};
    w.exports = {{0, w.name("e")}};
    w.events = {w.name("ev")};
    w.hooks = {{1, 0x1000, 0x80001040, 1}};
    std::vector<std::uint8_t> binary(0x30);
    for (std::size_t i = 0; i < binary.size(); i++) {
        binary[i] = static_cast<std::uint8_t>(i * 7);
    }
    const std::vector<std::uint8_t> symbols = w.bytes();
    zarn::fuzz::Seeds out = {input(1, symbols, binary), input(2, symbols, binary), input(6, symbols, binary),
                             input(0, symbols, {}), input(1, {}, binary)};
    // Each relocation the code cannot carry out: an address half of an import or
    // an event, a call of an import or event past those declared, an offset past
    // the end of its target section.
    const Writer::Reloc refused[] = {
        {0x0, 5, 0, 0xFFFFFFFEu},  {0x4, 6, 0, 0xFFFFFFFDu},  {0x8, 2, 0, 0xFFFFFFFEu},
        {0x18, 4, 1, 0xFFFFFFFEu}, {0x18, 4, 7, 0xFFFFFFFDu}, {0x10, 5, 0x19, 0x80000001u},
    };
    for (const Writer::Reloc& reloc : refused) {
        Writer one = w;
        one.sections[0].relocs = {reloc};
        out.push_back(input(1, one.bytes(), binary));
    }
    return out;
}

std::uint8_t* guest_memory() {
    static std::uint8_t* rdram = [] {
        std::uint8_t* block = zarn::allocate_guest_memory();
        if (block == nullptr) {
            std::abort();
        }
        // The symbol reader tells what it refuses on standard output.
        if (std::freopen("/dev/null", "w", stdout) == nullptr) {
            std::abort();
        }
        return block;
    }();
    return rdram;
}

} // namespace

ZARN_FUZZ_SEEDS(seeds)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) {
        return 0;
    }
    static zarn::mods::ModContext context;
    std::uint8_t* rdram = guest_memory();
    const std::uint8_t switches = data[0];
    const std::size_t rest = size - 3;
    const std::size_t symbol_size = std::min<std::size_t>(data[1] | (std::size_t{data[2]} << 8), rest);
    std::map<std::string, std::vector<std::uint8_t>> files;
    files["mod_syms.bin"] = {data + 3, data + 3 + symbol_size};
    files["mod_binary.bin"] = {data + 3 + symbol_size, data + size};

    zarn::mods::ModManifest manifest;
    manifest.mod_id = "m";
    manifest.mod_root_path = "/mods/m.nzm";
    manifest.file_handle = std::make_unique<zarn::test::MemoryModFiles>(std::move(files));
    manifest.dependencies.push_back({"dep", {1, 0, 0, {}}, true});
    manifest.dependencies_by_id["dep"] = 0;
    context.add_opened_mod(std::move(manifest), zarn::config::Config{}, {}, {}, {});
    zarn::mods::ModHandle& mod = zarn::mods::ModContextTestAccess::handle(context, 0);

    const std::uint32_t load_address = load_addresses[(switches >> 1) & 3];
    const zarn::SectionMap game_sections = {{0x1000, 0}};
    std::uint32_t placed = 0;
    std::string detail;
    const zarn::mods::CodeModLoadError result =
        context.load_mod_code_files(rdram, game_sections, mod, load_address, (switches & 1) != 0, placed, detail);
    if (result == zarn::mods::CodeModLoadError::Good) {
        const std::uint64_t end = std::uint64_t{load_address} + placed;
        if (end > zarn::guest_ram_base + zarn::guest_rw_size) {
            std::abort();
        }
        const N64Zarn::Context& code = *mod.code_context;
        if (std::string problem; !N64Zarn::check_relocations(code, problem)) {
            std::abort();
        }
        for (std::size_t i = 0; i < code.sections.size(); i++) {
            const std::uint64_t address = mod.section_load_addresses.at(i);
            const std::uint64_t bytes = std::uint64_t{code.sections[i].size} + code.sections[i].bss_size;
            if (!code.sections[i].fixed_address && (address < load_address || address + bytes > end)) {
                std::abort();
            }
        }
    } else if (placed != 0) {
        std::abort();
    }
    context.reset_mods();
    zarn::mods::ModContextTestAccess::forget_load(context);
    return 0;
}
