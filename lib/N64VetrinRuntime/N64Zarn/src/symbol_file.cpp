#include "n64zarn/symbol_file.hpp"

#include <fmt/core.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace N64Zarn {
namespace {

constexpr char magic[8] = {'N', '6', '4', 'Z', 'S', 'Y', 'M', 'S'};
constexpr std::uint32_t supported_version = 1;

constexpr std::size_t section_header_size = 28;
constexpr std::size_t function_record_size = 8;
constexpr std::size_t reloc_record_size = 16;
constexpr std::size_t dependency_record_size = 12;
constexpr std::size_t import_record_size = 12;
constexpr std::size_t dependency_event_record_size = 12;
constexpr std::size_t replacement_record_size = 16;
constexpr std::size_t export_record_size = 12;
constexpr std::size_t callback_record_size = 8;
constexpr std::size_t event_record_size = 8;
constexpr std::size_t hook_record_size = 16;

constexpr std::uint32_t target_event = 0xFFFFFFFDu;
constexpr std::uint32_t target_import = 0xFFFFFFFEu;
constexpr std::uint32_t target_local_section = 0x80000000u;

constexpr std::uint32_t section_fixed_address = 1u << 0;
constexpr std::uint32_t section_globally_loaded = 1u << 1;

// A record index that was dropped (a dependency event of an unknown dependency).
constexpr std::size_t not_recorded = std::numeric_limits<std::size_t>::max();

std::uint32_t le32(const std::uint8_t* bytes) {
    return std::uint32_t{bytes[0]} | (std::uint32_t{bytes[1]} << 8) | (std::uint32_t{bytes[2]} << 16) |
           (std::uint32_t{bytes[3]} << 24);
}

// Reads the file front to back; every take is checked by the caller first.
class Cursor {
public:
    Cursor(std::span<const std::uint8_t> file, std::size_t position) : file_(file), position_(position) {}

    std::size_t remaining() const { return file_.size() - position_; }
    bool has(std::uint64_t count, std::size_t record_size) const { return count * record_size <= remaining(); }
    const std::uint8_t* take(std::size_t bytes) {
        const std::uint8_t* start = file_.data() + position_;
        position_ += bytes;
        return start;
    }

private:
    std::span<const std::uint8_t> file_;
    std::size_t position_;
};

class StringData {
public:
    explicit StringData(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t size() const { return bytes_.size(); }
    bool holds(std::uint32_t start, std::uint32_t size) const { return std::uint64_t{start} + size <= bytes_.size(); }
    std::string text(std::uint32_t start, std::uint32_t size) const {
        return std::string(reinterpret_cast<const char*>(bytes_.data()) + start, size);
    }

private:
    std::span<const std::uint8_t> bytes_;
};

struct Counts {
    std::uint32_t sections;
    std::uint32_t dependencies;
    std::uint32_t imports;
    std::uint32_t dependency_events;
    std::uint32_t replacements;
    std::uint32_t exports;
    std::uint32_t callbacks;
    std::uint32_t events;
    std::uint32_t hooks;
};

class V1Reader {
public:
    V1Reader(std::span<const std::uint8_t> file, std::size_t image_size, const zarn::SectionMap& game_sections,
             Context& context)
        : file_(file), image_size_(image_size), game_sections_(game_sections), context_(context), strings_({}),
          cursor_(file, 0) {}

    ModSymbolsError read() {
        if (file_.size() < symbol_file_header_size) {
            return ModSymbolsError::ParseFailed;
        }
        const std::uint8_t* header = file_.data();
        std::uint32_t string_size = le32(header + 48);
        if (string_size % 4 != 0) {
            fmt::print("String data size of {} is not a multiple of 4\n", string_size);
            return ModSymbolsError::ParseFailed;
        }
        if (file_.size() - symbol_file_header_size < string_size) {
            return ModSymbolsError::ParseFailed;
        }
        strings_ = StringData(file_.subspan(symbol_file_header_size, string_size));
        cursor_ = Cursor(file_, symbol_file_header_size + string_size);
        counts_ = {le32(header + 12), le32(header + 16), le32(header + 20), le32(header + 24), le32(header + 28),
                   le32(header + 32), le32(header + 36), le32(header + 40), le32(header + 44)};

        if (!counts_fit()) {
            return ModSymbolsError::ParseFailed;
        }
        context_.sections.resize(counts_.sections);
        context_.dependencies.reserve(counts_.dependencies);
        context_.imports.reserve(counts_.imports);
        context_.dependency_events.reserve(counts_.dependency_events);
        context_.replacements.resize(counts_.replacements);
        context_.exported_funcs.resize(counts_.exports);
        context_.callbacks.reserve(counts_.callbacks);
        context_.event_symbols.reserve(counts_.events);

        for (std::size_t i = 0; i < counts_.sections; i++) {
            if (ModSymbolsError result = read_section(i); result != ModSymbolsError::Ok) {
                return result;
            }
        }
        bool body_read = read_dependencies() && read_imports() && read_dependency_events() && read_replacements() &&
                         read_exports() && read_callbacks() && read_events() && read_hooks();
        // The file ends exactly where the hooks end.
        if (!body_read || cursor_.remaining() != 0) {
            return ModSymbolsError::ParseFailed;
        }
        return ModSymbolsError::Ok;
    }

private:
    // Every declared count must fit in what is left of the file before any list
    // is sized from it.
    bool counts_fit() const {
        if (!cursor_.has(counts_.sections, section_header_size)) {
            return false;
        }
        struct Block {
            const char* name;
            std::uint32_t count;
            std::size_t record_size;
        };
        const Block blocks[] = {
            {"dependencies", counts_.dependencies, dependency_record_size},
            {"imports", counts_.imports, import_record_size},
            {"dependency events", counts_.dependency_events, dependency_event_record_size},
            {"replacements", counts_.replacements, replacement_record_size},
            {"exports", counts_.exports, export_record_size},
            {"callbacks", counts_.callbacks, callback_record_size},
            {"events", counts_.events, event_record_size},
            {"hooks", counts_.hooks, hook_record_size},
        };
        for (const Block& block : blocks) {
            if (!block_fits(block.name, block.count, block.record_size)) {
                return false;
            }
        }
        return true;
    }

    ModSymbolsError read_section(std::size_t index) {
        if (!cursor_.has(1, section_header_size)) {
            return ModSymbolsError::ParseFailed;
        }
        const std::uint8_t* header = cursor_.take(section_header_size);
        std::uint32_t flags = le32(header);
        SectionEntry& section = context_.sections[index];
        section.rom = le32(header + 4);
        section.vram = le32(header + 8);
        section.size = le32(header + 12);
        section.bss_size = le32(header + 16);
        std::uint32_t function_count = le32(header + 20);
        std::uint32_t reloc_count = le32(header + 24);
        section.name = "mod_section_" + std::to_string(index);
        section.relocatable = true;
        section.fixed_address = (flags & section_fixed_address) != 0;
        section.globally_loaded = (flags & section_globally_loaded) != 0;

        if (section.fixed_address && !section.globally_loaded) {
            fmt::print("Fixed address sections that aren't globally loaded aren't currently supported\n");
            return ModSymbolsError::ParseFailed;
        }
        if (section.globally_loaded && !section.fixed_address) {
            fmt::print("A globally loaded section must have a fixed address\n");
            return ModSymbolsError::ParseFailed;
        }
        if (std::uint64_t{section.rom} + section.size > image_size_) {
            fmt::print("Section {} data (file offset 0x{:X}, size 0x{:X}) extends beyond the code image's size of "
                       "0x{:X}\n",
                       index, section.rom, section.size, image_size_);
            return ModSymbolsError::FunctionDataOutOfBounds;
        }
        if (!cursor_.has(function_count, function_record_size)) {
            fmt::print("Failed to read funcs (count: {})\n", function_count);
            return ModSymbolsError::ParseFailed;
        }
        const std::uint8_t* function_records = cursor_.take(std::size_t{function_count} * function_record_size);
        if (!cursor_.has(reloc_count, reloc_record_size)) {
            fmt::print("Failed to read relocs (count: {})\n", reloc_count);
            return ModSymbolsError::ParseFailed;
        }
        const std::uint8_t* reloc_records = cursor_.take(std::size_t{reloc_count} * reloc_record_size);

        for (std::size_t k = 0; k < function_count; k++) {
            const std::uint8_t* record = function_records + k * function_record_size;
            if (!add_function(index, k, le32(record), le32(record + 4))) {
                return ModSymbolsError::ParseFailed;
            }
        }
        section.relocs.reserve(reloc_count);
        for (std::size_t j = 0; j < reloc_count; j++) {
            if (!add_reloc(index, j, reloc_records + j * reloc_record_size)) {
                return ModSymbolsError::ParseFailed;
            }
        }
        return ModSymbolsError::Ok;
    }

    bool add_function(std::size_t section_index, std::size_t k, std::uint32_t offset, std::uint32_t size) {
        const SectionEntry& section = context_.sections[section_index];
        if ((section.rom + offset) % 4 != 0) {
            fmt::print("Function {} in section {} file offset is not a multiple of 4\n", k, section_index);
            return false;
        }
        if (size % 4 != 0) {
            fmt::print("Function {} in section {} size is not a multiple of 4\n", k, section_index);
            return false;
        }
        if (std::uint64_t{offset} + size > section.size) {
            fmt::print("Function {} in section {} (offset 0x{:X}, size 0x{:X}) extends beyond the section's size "
                       "of 0x{:X}\n",
                       k, section_index, offset, size, section.size);
            return false;
        }
        FunctionEntry function;
        function.vram = section.vram + offset;
        function.rom = section.rom + offset;
        function.words.resize(size / 4);
        function.section_index = static_cast<std::uint16_t>(section_index);
        context_.functions_by_vram[function.vram].push_back(context_.functions.size());
        context_.functions.push_back(std::move(function));
        return true;
    }

    bool add_reloc(std::size_t section_index, std::size_t j, const std::uint8_t* record) {
        SectionEntry& section = context_.sections[section_index];
        std::uint32_t offset = le32(record);
        std::uint32_t target_offset = le32(record + 8);
        std::uint32_t target_section = le32(record + 12);
        if (std::uint64_t{offset} + 4 > section.size) {
            fmt::print("Reloc {} in section {} has an offset of 0x{:X}, which lies outside the section's size of "
                       "0x{:X}\n",
                       j, section_index, offset, section.size);
            return false;
        }
        RelocEntry reloc;
        reloc.address = section.vram + offset;
        reloc.type = record[4];
        if (target_section == target_event || target_section == target_import) {
            reloc.target_section = target_section == target_event ? event_section : import_section;
            reloc.symbol_index = target_offset;
            reloc.target_section_offset = 0;
            reloc.reference_symbol = true;
        } else if ((target_section & target_local_section) != 0) {
            auto local = static_cast<std::uint16_t>(target_section & 0xFFFF);
            if (local >= counts_.sections) {
                fmt::print("Reloc {} in section {} references local section {}, but only {} exist\n", j, section_index,
                           local, counts_.sections);
                return false;
            }
            reloc.target_section = local;
            reloc.target_section_offset = target_offset;
            reloc.reference_symbol = false;
        } else {
            auto found = game_sections_.find(target_section);
            if (found == game_sections_.end()) {
                fmt::print("Reloc {} in section {} has a target section vrom ({:08X}) that doesn't match any "
                           "original section\n",
                           j, section_index, target_section);
                return false;
            }
            reloc.target_section = found->second;
            reloc.target_section_offset = target_offset;
            reloc.reference_symbol = true;
        }
        section.relocs.push_back(reloc);
        return true;
    }

    bool block_fits(const char* name, std::uint32_t count, std::size_t record_size) const {
        if (cursor_.has(count, record_size)) {
            return true;
        }
        fmt::print("Failed to read {} (count: {})\n", name, count);
        return false;
    }

    // A name outside the string data is reported as "<what> <n> has a name start ...".
    bool name_in_strings(const char* what, std::size_t n, std::uint32_t start, std::uint32_t size) const {
        if (strings_.holds(start, size)) {
            return true;
        }
        fmt::print("{} {} has a name start of {} and size of {}, which extend beyond the string data's total size "
                   "of {}\n",
                   what, n, start, size, strings_.size());
        return false;
    }

    bool function_index_known(const char* what, std::size_t n, std::uint32_t function_index) const {
        if (function_index < context_.functions.size()) {
            return true;
        }
        fmt::print("{} {} has a function index of {}, but the symbol file only has {} functions\n", what, n,
                   function_index, context_.functions.size());
        return false;
    }

    // File dependency records map to recorded dependencies: a repeated id is
    // recorded once and its later records name the first.
    bool read_dependencies() {
        if (!block_fits("dependencies", counts_.dependencies, dependency_record_size)) {
            return false;
        }
        dependency_of_record_.assign(counts_.dependencies, 0);
        for (std::size_t n = 0; n < counts_.dependencies; n++) {
            const std::uint8_t* record = cursor_.take(dependency_record_size);
            std::uint32_t start = le32(record + 4);
            std::uint32_t size = le32(record + 8);
            if (!name_in_strings("Dependency", n, start, size)) {
                return false;
            }
            std::string id = strings_.text(start, size);
            if (context_.add_dependency(id)) {
                dependency_of_record_[n] = context_.dependencies.size() - 1;
            } else if (auto earlier = context_.dependencies_by_name.find(id);
                       earlier != context_.dependencies_by_name.end()) {
                dependency_of_record_[n] = earlier->second;
            }
        }
        return true;
    }

    bool read_imports() {
        if (!block_fits("imports", counts_.imports, import_record_size)) {
            return false;
        }
        for (std::size_t n = 0; n < counts_.imports; n++) {
            const std::uint8_t* record = cursor_.take(import_record_size);
            std::uint32_t start = le32(record);
            std::uint32_t size = le32(record + 4);
            std::uint32_t dependency = le32(record + 8);
            if (!name_in_strings("Import", n, start, size)) {
                return false;
            }
            if (dependency >= counts_.dependencies) {
                fmt::print("Import {} belongs to dependency {}, but only {} dependencies were specified\n", n,
                           dependency, counts_.dependencies);
                return false;
            }
            context_.add_import(strings_.text(start, size), dependency_of_record_[dependency]);
        }
        return true;
    }

    // Merged events map to the earlier one; events of an unknown dependency are
    // dropped, and no callback may name them.
    bool read_dependency_events() {
        if (!block_fits("dependency events", counts_.dependency_events, dependency_event_record_size)) {
            return false;
        }
        event_of_record_.assign(counts_.dependency_events, not_recorded);
        for (std::size_t n = 0; n < counts_.dependency_events; n++) {
            const std::uint8_t* record = cursor_.take(dependency_event_record_size);
            std::uint32_t start = le32(record);
            std::uint32_t size = le32(record + 4);
            std::uint32_t dependency = le32(record + 8);
            if (!name_in_strings("Dependency event", n, start, size)) {
                return false;
            }
            if (dependency >= counts_.dependencies) {
                continue;
            }
            std::size_t recorded = 0;
            if (context_.add_dependency_event(strings_.text(start, size), dependency_of_record_[dependency],
                                              recorded)) {
                event_of_record_[n] = recorded;
            }
        }
        return true;
    }

    bool read_replacements() {
        if (!block_fits("replacements", counts_.replacements, replacement_record_size)) {
            return false;
        }
        for (std::size_t n = 0; n < counts_.replacements; n++) {
            const std::uint8_t* record = cursor_.take(replacement_record_size);
            ReplacementEntry& entry = context_.replacements[n];
            entry = {le32(record), le32(record + 4), le32(record + 8), le32(record + 12)};
            if (!function_index_known("Replacement", n, entry.func_index)) {
                return false;
            }
        }
        return true;
    }

    bool read_exports() {
        if (!block_fits("exports", counts_.exports, export_record_size)) {
            return false;
        }
        for (std::size_t n = 0; n < counts_.exports; n++) {
            const std::uint8_t* record = cursor_.take(export_record_size);
            std::uint32_t function_index = le32(record);
            std::uint32_t start = le32(record + 4);
            std::uint32_t size = le32(record + 8);
            if (!function_index_known("Export", n, function_index) || !name_in_strings("Export", n, start, size)) {
                return false;
            }
            FunctionEntry& function = context_.functions[function_index];
            std::string name = strings_.text(start, size);
            if (!function.name.empty()) {
                fmt::print("Function {} is exported twice ({} and {})\n", function_index, function.name, name);
                return false;
            }
            context_.exported_funcs[n] = function_index;
            function.name = std::move(name);
        }
        return true;
    }

    bool read_callbacks() {
        if (!block_fits("callbacks", counts_.callbacks, callback_record_size)) {
            return false;
        }
        for (std::size_t n = 0; n < counts_.callbacks; n++) {
            const std::uint8_t* record = cursor_.take(callback_record_size);
            std::uint32_t event = le32(record);
            std::uint32_t function_index = le32(record + 4);
            if (event >= counts_.dependency_events) {
                fmt::print("Callback {} is connected to dependency event {}, but only {} dependency events were "
                           "specified\n",
                           n, event, counts_.dependency_events);
                return false;
            }
            if (function_index >= context_.functions.size()) {
                fmt::print("Callback {} uses function {}, but only {} functions were specified\n", n, function_index,
                           context_.functions.size());
                return false;
            }
            if (event_of_record_[event] == not_recorded) {
                fmt::print("Callback {} is connected to dependency event {}, whose dependency is not one of the "
                           "file's dependencies\n",
                           n, event);
                return false;
            }
            context_.add_callback(event_of_record_[event], function_index);
        }
        return true;
    }

    bool read_events() {
        if (!block_fits("events", counts_.events, event_record_size)) {
            return false;
        }
        for (std::size_t n = 0; n < counts_.events; n++) {
            const std::uint8_t* record = cursor_.take(event_record_size);
            std::uint32_t start = le32(record);
            std::uint32_t size = le32(record + 4);
            if (!name_in_strings("Event", n, start, size)) {
                return false;
            }
            context_.add_event_symbol(strings_.text(start, size));
        }
        return true;
    }

    bool read_hooks() {
        if (!block_fits("hooks", counts_.hooks, hook_record_size)) {
            return false;
        }
        context_.hooks.reserve(counts_.hooks);
        for (std::size_t n = 0; n < counts_.hooks; n++) {
            const std::uint8_t* record = cursor_.take(hook_record_size);
            FunctionHookEntry entry{le32(record), le32(record + 4), le32(record + 8), le32(record + 12)};
            if (!function_index_known("Hook", n, entry.func_index)) {
                return false;
            }
            context_.hooks.push_back(entry);
        }
        return true;
    }

    std::span<const std::uint8_t> file_;
    std::size_t image_size_;
    const zarn::SectionMap& game_sections_;
    Context& context_;
    StringData strings_;
    Cursor cursor_;
    Counts counts_{};
    std::vector<std::size_t> dependency_of_record_;
    std::vector<std::size_t> event_of_record_;
};

} // namespace

bool read_mod_symbols_v1(std::span<const std::uint8_t> symbol_file, std::size_t code_image_size,
                         const zarn::SectionMap& game_sections, Context& context) {
    return V1Reader(symbol_file, code_image_size, game_sections, context).read() == ModSymbolsError::Ok;
}

ModSymbolsError read_mod_symbol_file(std::span<const std::uint8_t> symbol_file,
                                     std::span<const std::uint8_t> code_image, const zarn::SectionMap& game_sections,
                                     Context& context) {
    context = Context{};
    if (symbol_file.size() < 12 || std::memcmp(symbol_file.data(), magic, sizeof(magic)) != 0) {
        return ModSymbolsError::NotSymbolFile;
    }
    if (le32(symbol_file.data() + 8) != supported_version) {
        return ModSymbolsError::UnknownVersion;
    }
    ModSymbolsError result = V1Reader(symbol_file, code_image.size(), game_sections, context).read();
    if (result != ModSymbolsError::Ok) {
        context = Context{};
        return result;
    }
    for (FunctionEntry& function : context.functions) {
        std::uint64_t bytes = std::uint64_t{function.words.size()} * 4;
        if (function.rom + bytes > code_image.size()) {
            context = Context{};
            return ModSymbolsError::FunctionDataOutOfBounds;
        }
        if (bytes != 0) {
            std::memcpy(function.words.data(), code_image.data() + function.rom, bytes);
        }
    }
    return ModSymbolsError::Ok;
}

} // namespace N64Zarn
