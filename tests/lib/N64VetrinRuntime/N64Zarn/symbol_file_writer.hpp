/*
 * Turns lists of records into the bytes of a symbol file. Callers fill the public lists, taking
 * ranges in the string data from name(), and bytes() writes an 8-byte magic, eleven 32-bit words,
 * the string data, the sections with their functions and relocs inline, and then the other lists
 * in header order. bytes() leaves the object unchanged, so a test can alter a record and write
 * again. patch() edits finished bytes, which lets a header disagree with the lists behind it.
 */
#pragma once

// Writes mod symbol files (version 1) for tests and fuzz seeds, from records
// given field by field; every count comes from the lists unless a test patches
// the header afterwards.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace n64zarn_test {

class SymbolFileWriter {
public:
    // A range in the string data: byte offset and length, with no terminator stored.
    struct Name {
        std::uint32_t start = 0;
        std::uint32_t size = 0;
    };
    struct Reloc {
        std::uint32_t offset;
        std::uint8_t type;
        std::uint32_t target_offset;
        std::uint32_t target_section;
    };
    struct Function {
        std::uint32_t offset;
        std::uint32_t size;
    };
    struct Section {
        std::uint32_t flags = 0;
        std::uint32_t rom = 0;
        std::uint32_t vram = 0;
        std::uint32_t size = 0;
        std::uint32_t bss_size = 0;
        std::vector<Function> functions;
        std::vector<Reloc> relocs;
    };
    struct Import {
        Name name;
        std::uint32_t dependency;
    };
    struct DependencyEvent {
        Name name;
        std::uint32_t dependency;
    };
    // Unlike in Import, the number comes before the name, here and in the written record.
    struct Export {
        std::uint32_t function;
        Name name;
    };
    struct Callback {
        std::uint32_t dependency_event;
        std::uint32_t function;
    };
    struct Patch { // a replacement or a hook
        std::uint32_t function;
        std::uint32_t section_vrom;
        std::uint32_t vram;
        std::uint32_t flags;
    };

    std::uint32_t version = 1;
    std::vector<Section> sections;
    std::vector<Name> dependencies;
    std::vector<Import> imports;
    std::vector<DependencyEvent> dependency_events;
    std::vector<Patch> replacements;
    std::vector<Export> exports;
    std::vector<Callback> callbacks;
    std::vector<Name> events;
    std::vector<Patch> hooks;

    // Appends a name to the string data.
    Name name(const std::string& text) {
        // The offset is taken before the text is appended: name("ab") then name("cde") on empty
        // string data give {0, 2} and {2, 3}. Equal texts are stored twice.
        Name result{static_cast<std::uint32_t>(strings_.size()), static_cast<std::uint32_t>(text.size())};
        strings_ += text;
        return result;
    }
    // The string data is padded to a multiple of 4 unless told otherwise.
    void set_string_data(std::string bytes) {
        // Replaces what name() has gathered, so a Name handed out earlier keeps its old range, now
        // over the new bytes.
        strings_ = std::move(bytes);
        pad_strings_ = false;
    }

    std::vector<std::uint8_t> bytes() const {
        // Padding goes into a copy and is counted in the header's string size: 5 bytes of names
        // are written as 8, with size 8.
        std::string strings = strings_;
        while (pad_strings_ && strings.size() % 4 != 0) {
            strings.push_back('\0');
        }
        const char magic[] = "N64ZSYMS";
        // The array holds nine chars; stopping at 8 leaves out the terminating zero.
        std::vector<std::uint8_t> out(magic, magic + 8);
        // The order here fixes the header_* offsets below, so moving a value means changing them
        // too.
        for (std::uint32_t value :
             {version, size(sections), size(dependencies), size(imports), size(dependency_events), size(replacements),
              size(exports), size(callbacks), size(events), size(hooks), size(strings)}) {
            put(out, value);
        }
        out.insert(out.end(), strings.begin(), strings.end());
        // A section is seven words followed at once by its own functions and relocs: two functions
        // and one reloc make 28 + 16 + 16 = 60 bytes.
        for (const Section& s : sections) {
            for (std::uint32_t value :
                 {s.flags, s.rom, s.vram, s.size, s.bss_size, size(s.functions), size(s.relocs)}) {
                put(out, value);
            }
            for (const Function& f : s.functions) {
                put(out, f.offset);
                put(out, f.size);
            }
            for (const Reloc& r : s.relocs) {
                put(out, r.offset);
                out.push_back(r.type);
                out.insert(out.end(), {0xAA, 0xBB, 0xCC}); // reserved, never read
                put(out, r.target_offset);
                put(out, r.target_section);
            }
        }
        for (const Name& d : dependencies) {
            put(out, 0xDDDDDDDDu); // reserved
            put(out, d.start);
            put(out, d.size);
        }
        for (const Import& i : imports) {
            put(out, i.name.start);
            put(out, i.name.size);
            put(out, i.dependency);
        }
        for (const DependencyEvent& e : dependency_events) {
            put(out, e.name.start);
            put(out, e.name.size);
            put(out, e.dependency);
        }
        for (const Patch& p : replacements) {
            put_patch(out, p);
        }
        for (const Export& e : exports) {
            put(out, e.function);
            put(out, e.name.start);
            put(out, e.name.size);
        }
        for (const Callback& c : callbacks) {
            put(out, c.dependency_event);
            put(out, c.function);
        }
        for (const Name& e : events) {
            put(out, e.start);
            put(out, e.size);
        }
        for (const Patch& p : hooks) {
            put_patch(out, p);
        }
        return out;
    }

    // Overwrites one little-endian field of a written file.
    static void patch(std::vector<std::uint8_t>& file, std::size_t offset, std::uint32_t value) {
        for (int i = 0; i < 4; i++) {
            file.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
        }
    }

private:
    template <class List>
    static std::uint32_t size(const List& list) {
        return static_cast<std::uint32_t>(list.size());
    }
    // Shifting makes the byte order independent of the host: 0x11223344 becomes 44 33 22 11.
    static void put(std::vector<std::uint8_t>& out, std::uint32_t value) {
        for (int i = 0; i < 4; i++) {
            out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    }
    static void put_patch(std::vector<std::uint8_t>& out, const Patch& p) {
        put(out, p.function);
        put(out, p.section_vrom);
        put(out, p.vram);
        put(out, p.flags);
    }

    std::string strings_;
    bool pad_strings_ = true;
};

// Header field offsets, for patching.
inline constexpr std::size_t header_version = 8;
// Header words are 4 bytes apart after the magic, so the hook count, the tenth word, is at 8 + 9 *
// 4 = 44.
inline constexpr std::size_t header_section_count = 12;
inline constexpr std::size_t header_dependency_count = 16;
inline constexpr std::size_t header_hook_count = 44;

} // namespace n64zarn_test
