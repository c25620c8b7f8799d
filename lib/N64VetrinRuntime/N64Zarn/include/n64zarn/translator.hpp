#pragma once

// Translation of one guest function of a context into calls on a generator: the
// instructions are decoded, the branch targets and jump tables found, and every
// instruction is handed to the instruction translation in address order, with
// the labels that keep delay slots from running twice.

#include "n64zarn/context.hpp"
#include "n64zarn/generator.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

namespace N64Zarn {

// How diagnostics name a function: by its name, or by its guest address when it
// has none (a mod function nothing exports).
std::string function_label(const FunctionEntry& function);

// True when every instruction was translated and the function ended in the
// generator; false after a message on standard error, with the function left
// unfinished. function_index must name a function of the context.
bool translate_function(Generator& generator, const Context& context, std::size_t function_index);
bool translate_function_with(Generator& generator, const Context& context, std::size_t function_index);

enum class FunctionLookup : int {
    NotFound = 0,
    Found = 1,
    // The target lies inside the given section, but no function of it starts there.
    InsideSection = 2,
    Ambiguous = 3,
};

// The function of the context a jal to target calls, preferring one of the given
// section. function_index is written only for Found.
FunctionLookup find_context_function(const Context& context, std::uint32_t section_index, std::uint32_t target,
                                     std::size_t& function_index);

} // namespace N64Zarn
