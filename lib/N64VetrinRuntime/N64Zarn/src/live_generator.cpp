// The live generator's frames, calls, control flow, switches, status and
// control registers, traps and events. Arithmetic and memory operations are in
// live_arithmetic.cpp, finish() and its output in live_generator_output.cpp.

#include "n64zarn/live_generator.hpp"

#include "n64zarn/live_helpers.hpp"
#include "n64zarn/translator.hpp"

#include "live_compiler.hpp"

#include <fmt/core.h>

#include <limits>

namespace N64Zarn {

using namespace live;

namespace {

using Kind = Place::Kind;

Place gpr_place(x86::Assembler& a, int reg) {
    InstructionContext fields;
    fields.rs = reg;
    return load_operand(a, OperandKind::Rs, fields);
}

std::string case_label(std::uint32_t target) {
    return fmt::format("L_{:08X}", target);
}

} // namespace

LiveGenerator::LiveGenerator(std::size_t function_count, const LiveGeneratorInputs& inputs)
    : compiler_(std::make_unique<LiveCompiler>()), inputs_(inputs), context_(std::make_unique<LiveGeneratorContext>()) {
    context_->function_starts.resize(function_count);
    context_->started.resize(function_count, false);
}

LiveGenerator::~LiveGenerator() = default;

// ---- Function frames ----

void LiveGenerator::emit_function_start(std::string_view name, std::uint64_t function_index) {
    LiveGeneratorContext& state = *context_;
    if (function_index >= state.function_starts.size() || state.started[function_index] || state.function_open) {
        errored_ = true;
        return;
    }
    x86::Assembler& a = compiler_->a;
    state.function_name.assign(name);
    state.function_open = true;
    asmjit::Label& entry = state.function_starts[function_index];
    if (!entry.isValid()) {
        entry = a.newLabel();
    }
    a.align(asmjit::AlignMode::kCode, 16);
    a.bind(entry);
    state.started[function_index] = true;
    compiler_->emit_prolog();

    emit_hook(inputs_.entry_hooks, function_index);
}

void LiveGenerator::emit_return(const Context&, std::uint64_t function_index) {
    emit_hook(inputs_.return_hooks, function_index);
    compiler_->emit_epilog();
}

void LiveGenerator::emit_hook(const std::unordered_map<std::uint64_t, std::uint64_t>& hooks,
                              std::uint64_t function_index) {
    auto hook = hooks.find(function_index);
    if (hook == hooks.end()) {
        return;
    }
    if (inputs_.run_hook == nullptr) {
        errored_ = true;
        return;
    }
    compiler_->load_guest_arguments();
    compiler_->a.mov(compiler_->abi.args[2], asmjit::imm(hook->second));
    compiler_->call_host(inputs_.run_hook);
}

void LiveGenerator::emit_function_end() {
    LiveGeneratorContext& state = *context_;
    if (!state.function_open) {
        errored_ = true;
        return;
    }
    // Code that runs off the end of its function returns; it must not run into
    // the next function's entry with this function's frame.
    compiler_->emit_epilog();
    if (!state.pending_gotos.empty() || state.open_branch.isValid()) {
        errored_ = true;
    }
    for (std::size_t s = 0; s < state.switch_label_names.size(); s++) {
        std::vector<asmjit::Label> cases;
        cases.reserve(state.switch_label_names[s].size());
        for (const std::string& name : state.switch_label_names[s]) {
            auto found = state.labels.find(name);
            if (found == state.labels.end()) {
                errored_ = true;
                cases.push_back(asmjit::Label());
            } else {
                cases.push_back(found->second);
            }
        }
        state.resolved_jump_tables.emplace_back(std::move(cases), std::move(state.pending_jump_tables[s]));
    }
    state.switch_label_names.clear();
    state.pending_jump_tables.clear();
    state.labels.clear();
    state.pending_gotos.clear();
    state.open_branch = asmjit::Label();
    state.function_open = false;
}

// ---- Calls ----

void LiveGenerator::emit_call_by_lookup(std::uint32_t vram) {
    if (inputs_.get_function == nullptr) {
        errored_ = true;
        return;
    }
    x86::Assembler& a = compiler_->a;
    a.mov(compiler_->abi.args[0].r32(), asmjit::imm(vram));
    compiler_->call_host(inputs_.get_function);
    compiler_->load_guest_arguments();
    a.call(x86::rax);
}

void LiveGenerator::emit_call_by_register(int reg) {
    if (inputs_.get_function == nullptr) {
        errored_ = true;
        return;
    }
    x86::Assembler& a = compiler_->a;
    load32(a, compiler_->abi.args[0], gpr_place(a, reg));
    compiler_->call_host(inputs_.get_function);
    compiler_->load_guest_arguments();
    a.call(x86::rax);
}

void LiveGenerator::emit_call_reference_symbol(const Context& context, std::uint16_t section_index,
                                               std::uint64_t symbol_index, std::uint32_t target_offset) {
    // Only the imports the context declares are ever bound; a call through
    // any other slot would jump through a pointer nobody set.
    if (section_index == import_section && symbol_index >= context.imports.size()) {
        errored_ = true;
        return;
    }
    x86::Assembler& a = compiler_->a;
    const asmjit::Label slot = a.newLabel();
    if (section_index == import_section) {
        context_->import_calls.emplace_back(symbol_index, slot);
    } else {
        const std::uint64_t key = std::uint64_t{section_index} | (std::uint64_t{target_offset} << 32);
        context_->reference_symbol_calls.emplace_back(key, slot);
    }
    compiler_->load_guest_arguments();
    a.call(x86::qword_ptr(slot));
}

void LiveGenerator::emit_call_local(const Context&, std::uint64_t function_index) {
    LiveGeneratorContext& state = *context_;
    if (function_index >= state.function_starts.size()) {
        errored_ = true;
        return;
    }
    x86::Assembler& a = compiler_->a;
    asmjit::Label& entry = state.function_starts[function_index];
    if (!entry.isValid()) {
        entry = a.newLabel();
    }
    state.pending_local_calls.push_back(function_index);
    compiler_->load_guest_arguments();
    a.call(entry);
}

void LiveGenerator::emit_call_named(std::string_view) {
    errored_ = true;
}

// ---- Gotos and labels ----

void LiveGenerator::emit_goto(std::string_view name) {
    LiveGeneratorContext& state = *context_;
    x86::Assembler& a = compiler_->a;
    auto placed = state.labels.find(name);
    if (placed != state.labels.end()) {
        a.jmp(placed->second);
        return;
    }
    auto pending = state.pending_gotos.find(name);
    if (pending == state.pending_gotos.end()) {
        pending = state.pending_gotos.emplace(std::string(name), a.newLabel()).first;
    }
    a.jmp(pending->second);
}

void LiveGenerator::emit_label(std::string_view name) {
    LiveGeneratorContext& state = *context_;
    if (state.labels.find(name) != state.labels.end()) {
        return; // the first label of a name wins
    }
    x86::Assembler& a = compiler_->a;
    auto pending = state.pending_gotos.find(name);
    asmjit::Label label;
    if (pending != state.pending_gotos.end()) {
        label = pending->second;
        state.pending_gotos.erase(pending);
    } else {
        label = a.newLabel();
    }
    a.bind(label);
    state.labels.emplace(std::string(name), label);
}

void LiveGenerator::emit_jump_table_addend(const JumpTable&, int) {}

// ---- Conditional blocks ----

void LiveGenerator::emit_branch_condition(const ConditionalBranchOp& op, const InstructionContext& instruction) {
    LiveGeneratorContext& state = *context_;
    const UnaryOpKind first = op.conversions[0];
    if (state.open_branch.isValid() || (first != UnaryOpKind::Copy && first != UnaryOpKind::ToS64) ||
        op.conversions[1] != UnaryOpKind::Copy || is_word_kind(op.inputs[0]) || is_word_kind(op.inputs[1]) ||
        instruction.reloc_kind != 0) {
        errored_ = true;
        return;
    }
    const bool is_signed = first == UnaryOpKind::ToS64;
    // The jump over the block, taken when the comparison fails.
    x86::CondCode skip;
    switch (op.comparison) {
    case BinaryOpKind::Eq: skip = x86::CondCode::kNE; break;
    case BinaryOpKind::Ne: skip = x86::CondCode::kE; break;
    case BinaryOpKind::Lt: skip = is_signed ? x86::CondCode::kGE : x86::CondCode::kAE; break;
    case BinaryOpKind::Le: skip = is_signed ? x86::CondCode::kG : x86::CondCode::kA; break;
    case BinaryOpKind::Gt: skip = is_signed ? x86::CondCode::kLE : x86::CondCode::kBE; break;
    case BinaryOpKind::Ge: skip = is_signed ? x86::CondCode::kL : x86::CondCode::kB; break;
    default: errored_ = true; return;
    }
    x86::Assembler& a = compiler_->a;
    const Place left = load_operand(a, op.inputs[0], instruction);
    const Place right = load_operand(a, op.inputs[1], instruction);
    if (!left.is(Kind::Immediate) && !left.is(Kind::Memory) && !left.is(Kind::Register)) {
        errored_ = true;
        return;
    }
    if (!right.is(Kind::Immediate) && !right.is(Kind::Memory) && !right.is(Kind::Register)) {
        errored_ = true;
        return;
    }
    if (left.is(Kind::Register)) {
        a.emit(x86::Inst::kIdCmp, left.reg, operand64(right));
    } else if (left.is(Kind::Memory) && right.is(Kind::Immediate)) {
        a.emit(x86::Inst::kIdCmp, operand64(left), operand64(right));
    } else {
        load64(a, x86::rax, left);
        a.emit(x86::Inst::kIdCmp, x86::rax, operand64(right));
    }
    state.open_branch = a.newLabel();
    a.j(skip, state.open_branch);
}

void LiveGenerator::emit_branch_close() {
    LiveGeneratorContext& state = *context_;
    if (!state.open_branch.isValid()) {
        errored_ = true;
        return;
    }
    compiler_->a.bind(state.open_branch);
    state.open_branch = asmjit::Label();
}

// ---- Switches ----

void LiveGenerator::emit_switch(const Context& context, const JumpTable& table, int reg) {
    LiveGeneratorContext& state = *context_;
    std::vector<std::string> names;
    names.reserve(table.targets.size());
    for (std::uint32_t target : table.targets) {
        names.push_back(case_label(target));
    }
    state.switch_label_names.push_back(std::move(names));
    state.pending_jump_tables.emplace_back(table.targets.size(), 0);
    const std::uintptr_t* entries = state.pending_jump_tables.back().data();

    if (inputs_.switch_error == nullptr || table.section_index >= context.sections.size()) {
        errored_ = true;
        return;
    }
    x86::Assembler& a = compiler_->a;
    load64(a, x86::rax, gpr_place(a, reg));
    const SectionEntry& section = context.sections[table.section_index];
    if (section.relocatable) {
        std::uint64_t index = table.section_index;
        if (!inputs_.game_section_indices.empty()) {
            if (index >= inputs_.game_section_indices.size()) {
                errored_ = true;
                return;
            }
            index = inputs_.game_section_indices[index] & 0xFFFF;
        }
        if (inputs_.local_section_addresses == nullptr || index >= inputs_.local_section_count) {
            errored_ = true;
            return;
        }
        a.mov(table_pointer, asmjit::imm(reinterpret_cast<std::uintptr_t>(inputs_.local_section_addresses + index)));
        a.movsxd(x86::rcx, x86::dword_ptr(table_pointer));
        add_u32(a, x86::rcx, table.table_vram - section.vram);
        a.sub(x86::rax, x86::rcx);
    } else {
        a.sub(x86::rax, asmjit::imm(static_cast<std::int32_t>(table.table_vram)));
    }
    // Below the table's address the difference wraps to a huge unsigned value.
    const std::uint64_t span = 4 * std::uint64_t{table.targets.size()};
    if (span <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
        a.cmp(x86::rax, asmjit::imm(span));
    } else {
        a.mov(x86::rcx, asmjit::imm(span));
        a.cmp(x86::rax, x86::rcx);
    }
    const asmjit::Label out_of_range = a.newLabel();
    a.j(x86::CondCode::kAE, out_of_range);
    a.shr(x86::rax, 2);
    a.mov(table_pointer, asmjit::imm(reinterpret_cast<std::uintptr_t>(entries)));
    a.jmp(x86::qword_ptr(table_pointer, x86::rax, 3));
    state.switch_error_stubs.push_back({table.jump_vram, table.table_vram, out_of_range, state.function_name});
}

void LiveGenerator::emit_switch_case(std::int32_t, std::string_view) {}
void LiveGenerator::emit_switch_error(std::uint32_t, std::uint32_t) {}
void LiveGenerator::emit_switch_close() {}

void LiveGenerator::emit_fpr_mode_check(int) {}
void LiveGenerator::emit_nan_check(int, bool) {}
void LiveGenerator::emit_comment(std::string_view) {}

// ---- Status and floating-point control registers ----

void LiveGenerator::emit_cop0_status_read(int reg) {
    if (reg == 0) {
        return;
    }
    if (inputs_.cop0_status_read == nullptr) {
        errored_ = true;
        return;
    }
    x86::Assembler& a = compiler_->a;
    a.mov(compiler_->abi.args[0], context_reg);
    compiler_->call_host(inputs_.cop0_status_read);
    store64(a, gpr_place(a, reg), x86::rax);
}

void LiveGenerator::emit_cop0_status_write(int reg) {
    if (inputs_.cop0_status_write == nullptr) {
        errored_ = true;
        return;
    }
    x86::Assembler& a = compiler_->a;
    a.mov(compiler_->abi.args[0], context_reg);
    load32(a, compiler_->abi.args[1], gpr_place(a, reg));
    compiler_->call_host(inputs_.cop0_status_write);
}

void LiveGenerator::emit_fcr31_read(int reg) {
    if (reg == 0) {
        return;
    }
    x86::Assembler& a = compiler_->a;
    compiler_->call_host(&read_rounding_mode);
    a.movsxd(x86::rax, x86::eax);
    store64(a, gpr_place(a, reg), x86::rax);
}

void LiveGenerator::emit_fcr31_write(int reg) {
    x86::Assembler& a = compiler_->a;
    load32(a, compiler_->abi.args[0], gpr_place(a, reg));
    compiler_->call_host(&write_rounding_mode);
}

// ---- Traps, idle loops and events ----

// No handler is given for mod code; generated code never calls an absent one.
void LiveGenerator::emit_syscall(std::uint32_t vram) {
    if (inputs_.syscall_handler == nullptr) {
        errored_ = true;
        return;
    }
    compiler_->load_guest_arguments();
    compiler_->a.mov(compiler_->abi.args[2].r32(), asmjit::imm(vram));
    compiler_->call_host(inputs_.syscall_handler);
}

void LiveGenerator::emit_break(std::uint32_t vram) {
    if (inputs_.do_break == nullptr) {
        errored_ = true;
        return;
    }
    compiler_->a.mov(compiler_->abi.args[0].r32(), asmjit::imm(vram));
    compiler_->call_host(inputs_.do_break);
}

void LiveGenerator::emit_pause_self() {
    if (inputs_.pause_self == nullptr) {
        errored_ = true;
        return;
    }
    compiler_->load_guest_arguments();
    compiler_->call_host(inputs_.pause_self);
}

void LiveGenerator::emit_trigger_event(std::uint32_t event_index) {
    if (inputs_.trigger_event == nullptr) {
        errored_ = true;
        return;
    }
    compiler_->load_guest_arguments();
    compiler_->a.mov(compiler_->abi.args[2].r32(), asmjit::imm(event_index + inputs_.base_event_index));
    compiler_->call_host(inputs_.trigger_event);
}

bool translate_function_live(LiveGenerator& generator, const Context& context, std::size_t function_index) {
    return translate_function(generator, context, function_index);
}

} // namespace N64Zarn
