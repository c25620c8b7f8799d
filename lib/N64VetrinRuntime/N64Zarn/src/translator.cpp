#include "n64zarn/translator.hpp"

#include "n64zarn/analysis.hpp"
#include "n64zarn/decoder.hpp"
#include "n64zarn/instruction_translation.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <cstdio>
#include <unordered_set>
#include <vector>

namespace N64Zarn {
namespace {

// A function without words is a call target only with this top address byte.
constexpr std::uint32_t wordless_function_top_byte = 0x8F;

// One disassembler session per thread, kept for every function it translates.
Decoder& thread_decoder() {
    thread_local Decoder decoder;
    return decoder;
}

// The addresses inside the function that branches, jumps and jump tables reach,
// ascending. A target outside the function gets no label: nothing may jump there
// by label.
std::vector<std::uint32_t> branch_labels(const FunctionEntry& function, std::span<const Instruction> instructions,
                                         std::span<const JumpTable> tables) {
    const std::uint64_t start = function.vram;
    const std::uint64_t end = start + 4 * std::uint64_t{function.words.size()};
    std::vector<std::uint32_t> labels;
    for (const Instruction& instruction : instructions) {
        std::uint32_t target = 0;
        if (instruction.id == InstructionId::J) {
            target = instruction.jump_target();
        } else if (instruction.is_branch()) {
            target = instruction.branch_target();
        } else {
            continue;
        }
        if (target >= start && target < end) {
            labels.push_back(target);
        }
    }
    for (const JumpTable& table : tables) {
        labels.insert(labels.end(), table.targets.begin(), table.targets.end());
    }
    std::sort(labels.begin(), labels.end());
    labels.erase(std::unique(labels.begin(), labels.end()), labels.end());
    return labels;
}

} // namespace

std::string function_label(const FunctionEntry& function) {
    return function.name.empty() ? fmt::format("func_{:08X}", function.vram) : function.name;
}

bool translate_function(Generator& generator, const Context& context, std::size_t function_index) {
    const FunctionEntry& function = context.functions[function_index];
    generator.emit_function_start(function_label(function), function_index);

    Decoder& decoder = thread_decoder();
    std::vector<Instruction> instructions;
    decoder.decode_function(function.words, function.vram, instructions);

    std::vector<JumpTable> tables;
    if (!analyze_function(context, function, instructions, tables)) {
        fmt::print(stderr, "Failed to analyze {}\n", function_label(function));
        return false;
    }
    std::unordered_set<std::uint32_t> table_load_vrams;
    for (const JumpTable& table : tables) {
        table_load_vrams.insert(table.load_vram);
    }
    const std::vector<std::uint32_t> labels = branch_labels(function, instructions, tables);

    static const std::vector<RelocEntry> no_relocs;
    const std::vector<RelocEntry>& relocs =
        function.section_index < context.sections.size() ? context.sections[function.section_index].relocs : no_relocs;

    const FunctionWalk walk{generator, context,          function,     function_index,
                            tables,    table_load_vrams, instructions, decoder};
    std::size_t next_label = 0;
    std::size_t link_index = 0;
    std::size_t skip_index = 0;
    std::size_t reloc_index = 0;
    InstructionFlags previous;
    for (std::size_t i = 0; i < instructions.size(); i++) {
        const std::uint32_t vram = instructions[i].vram;
        // A likely branch ran its delay slot inside its taken path; its second copy never runs.
        if (previous.branch_likely) {
            generator.emit_goto(fmt::format("skip_{}", skip_index));
        }
        if (next_label < labels.size() && labels[next_label] <= vram) {
            generator.emit_label(fmt::format("L_{:08X}", labels[next_label]));
            next_label++;
        }
        while (reloc_index + 1 < relocs.size() && relocs[reloc_index].address < vram) {
            reloc_index++;
        }
        InstructionFlags flags;
        if (!process_instruction(walk, i, previous.link_pending, link_index, reloc_index, flags)) {
            fmt::print(stderr, "Error in zarniling {}, clearing output file\n", function_label(function));
            return false;
        }
        if (previous.branch_likely) {
            generator.emit_label(fmt::format("skip_{}", skip_index));
            skip_index++;
        }
        if (previous.link_pending) {
            link_index++;
        }
        previous = flags;
    }
    generator.emit_function_end();
    return true;
}

bool translate_function_with(Generator& generator, const Context& context, std::size_t function_index) {
    return translate_function(generator, context, function_index);
}

FunctionLookup find_context_function(const Context& context, std::uint32_t section_index, std::uint32_t target,
                                     std::size_t& function_index) {
    bool inside = false;
    if (section_index < context.sections.size()) {
        const SectionEntry& section = context.sections[section_index];
        inside = section.vram <= target && std::uint64_t{target} < std::uint64_t{section.vram} + section.size;
    }
    thread_local std::vector<std::size_t> candidates;
    candidates.clear();
    auto listed = context.functions_by_vram.find(target);
    if (listed != context.functions_by_vram.end()) {
        for (std::size_t index : listed->second) {
            const FunctionEntry& function = context.functions[index];
            if (function.words.empty() && (function.vram >> 24) != wordless_function_top_byte) {
                continue;
            }
            if (function.section_index == section_index) {
                function_index = index;
                return FunctionLookup::Found;
            }
            if (function.section_index < context.sections.size() &&
                context.sections[function.section_index].relocatable) {
                continue;
            }
            candidates.push_back(index);
        }
    }
    if (inside) {
        return FunctionLookup::InsideSection;
    }
    if (candidates.empty()) {
        return FunctionLookup::NotFound;
    }
    if (candidates.size() == 1) {
        function_index = candidates.front();
        return FunctionLookup::Found;
    }
    return FunctionLookup::Ambiguous;
}

} // namespace N64Zarn
