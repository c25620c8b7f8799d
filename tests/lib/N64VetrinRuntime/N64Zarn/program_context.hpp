#pragma once

// A translator context over an assembled program: section 0 is the whole
// program at program_base, not relocatable, and every label with a matching
// <label>_end is a function of it.

#include "mips_program.hpp"

#include "n64zarn/context.hpp"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace n64zarn_test {

inline bool has_symbol(const MipsProgram& program, std::string_view name) {
    for (const MipsSymbol& symbol : program.symbols) {
        if (name == symbol.name) {
            return true;
        }
    }
    return false;
}

inline N64Zarn::Context program_context(const MipsProgram& program) {
    N64Zarn::Context context;
    context.rom.assign(program.image.begin(), program.image.end());
    N64Zarn::SectionEntry section;
    section.rom = 0;
    section.vram = program_base;
    section.size = static_cast<std::uint32_t>(program.image.size());
    section.name = ".text";
    context.sections.push_back(section);
    for (const MipsSymbol& symbol : program.symbols) {
        std::string name = symbol.name;
        if (name.ends_with("_end") || !has_symbol(program, name + "_end")) {
            continue;
        }
        N64Zarn::FunctionEntry function;
        function.vram = symbol.address;
        function.rom = symbol.address - program_base;
        function.words = program.stored_words(name, name + "_end");
        function.name = name;
        function.section_index = 0;
        context.functions_by_vram[function.vram].push_back(context.functions.size());
        context.functions.push_back(std::move(function));
    }
    return context;
}

// The index of a function of the context; a name it does not have ends the test program.
inline std::size_t function_index(const N64Zarn::Context& context, std::string_view name) {
    for (std::size_t i = 0; i < context.functions.size(); i++) {
        if (context.functions[i].name == name) {
            return i;
        }
    }
    std::fprintf(stderr, "no function %.*s\n", static_cast<int>(name.size()), name.data());
    std::abort();
}

} // namespace n64zarn_test
