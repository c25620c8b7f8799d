#pragma once

// A generator that writes every call it receives as one line of text, so tests
// can compare what the translator asked for. Table operations are named by the
// mnemonic of the table row they were handed (the translator passes the rows
// themselves) and show the operand fields their kinds use.

#include "n64zarn/generator.hpp"
#include "n64zarn/operations.hpp"

#include <fmt/core.h>

#include <string>
#include <string_view>
#include <vector>

namespace n64zarn_test {

class RecordingGenerator final : public N64Zarn::Generator {
public:
    std::vector<std::string> lines;

    // The lines without the comments.
    std::vector<std::string> calls() const {
        std::vector<std::string> result;
        for (const std::string& line : lines) {
            if (!line.starts_with("comment ")) {
                result.push_back(line);
            }
        }
        return result;
    }

    void emit_binary_op(const N64Zarn::BinaryOp& op, const N64Zarn::InstructionContext& in) override {
        lines.push_back(fmt::format("binary {}{}{}{}{}", row_name(N64Zarn::binary_ops, op), operand(op.output, in),
                                    operand(op.inputs[0], in), operand(op.inputs[1], in), reloc(in)));
    }
    void emit_unary_op(const N64Zarn::UnaryOp& op, const N64Zarn::InstructionContext& in) override {
        lines.push_back(fmt::format("unary {}{}{}{}", row_name(N64Zarn::unary_ops, op), operand(op.output, in),
                                    operand(op.input, in), reloc(in)));
    }
    void emit_store_op(const N64Zarn::StoreOp& op, const N64Zarn::InstructionContext& in) override {
        lines.push_back(fmt::format("store {}{} rs={} imm=0x{:04X}{}", row_name(N64Zarn::store_ops, op),
                                    operand(op.value, in), in.rs, in.immediate, reloc(in)));
    }
    void emit_function_start(std::string_view name, std::uint64_t index) override {
        lines.push_back(fmt::format("start {} {}", name, index));
    }
    void emit_function_end() override { lines.push_back("end"); }
    void emit_call_by_lookup(std::uint32_t vram) override {
        lines.push_back(fmt::format("call_by_lookup 0x{:08X}", vram));
    }
    void emit_call_by_register(int reg) override { lines.push_back(fmt::format("call_by_register {}", reg)); }
    void emit_call_reference_symbol(const N64Zarn::Context&, std::uint16_t section, std::uint64_t symbol,
                                    std::uint32_t offset) override {
        lines.push_back(fmt::format("call_reference_symbol 0x{:04X} {} 0x{:X}", section, symbol, offset));
    }
    void emit_call_local(const N64Zarn::Context&, std::uint64_t index) override {
        lines.push_back(fmt::format("call_local {}", index));
    }
    void emit_call_named(std::string_view name) override { lines.push_back(fmt::format("call_named {}", name)); }
    void emit_goto(std::string_view label) override { lines.push_back(fmt::format("goto {}", label)); }
    void emit_label(std::string_view label) override { lines.push_back(fmt::format("label {}", label)); }
    void emit_jump_table_addend(const N64Zarn::JumpTable& table, int reg) override {
        lines.push_back(fmt::format("jump_table_addend 0x{:08X} {}", table.table_vram, reg));
    }
    void emit_branch_condition(const N64Zarn::ConditionalBranchOp& op, const N64Zarn::InstructionContext& in) override {
        lines.push_back(fmt::format("branch_condition {}{}{}{}", row_name(N64Zarn::conditional_branch_ops, op),
                                    operand(op.inputs[0], in), operand(op.inputs[1], in), reloc(in)));
    }
    void emit_branch_close() override { lines.push_back("branch_close"); }
    void emit_switch(const N64Zarn::Context&, const N64Zarn::JumpTable& table, int reg) override {
        lines.push_back(fmt::format("switch 0x{:08X} {}", table.table_vram, reg));
    }
    void emit_switch_case(std::int32_t index, std::string_view label) override {
        lines.push_back(fmt::format("switch_case {} {}", index, label));
    }
    void emit_switch_error(std::uint32_t jr_vram, std::uint32_t table_vram) override {
        lines.push_back(fmt::format("switch_error 0x{:08X} 0x{:08X}", jr_vram, table_vram));
    }
    void emit_switch_close() override { lines.push_back("switch_close"); }
    void emit_return(const N64Zarn::Context&, std::uint64_t index) override {
        lines.push_back(fmt::format("return {}", index));
    }
    void emit_fpr_mode_check(int fpr) override { lines.push_back(fmt::format("fpr_mode_check {}", fpr)); }
    void emit_nan_check(int fpr, bool is_double) override {
        lines.push_back(fmt::format("nan_check {} {}", fpr, is_double ? "double" : "single"));
    }
    void emit_cop0_status_read(int reg) override { lines.push_back(fmt::format("cop0_status_read {}", reg)); }
    void emit_cop0_status_write(int reg) override { lines.push_back(fmt::format("cop0_status_write {}", reg)); }
    void emit_fcr31_read(int reg) override { lines.push_back(fmt::format("fcr31_read {}", reg)); }
    void emit_fcr31_write(int reg) override { lines.push_back(fmt::format("fcr31_write {}", reg)); }
    void emit_mul_div(N64Zarn::InstructionId id, int rs, int rt) override {
        lines.push_back(fmt::format("mul_div {} {} {}", N64Zarn::mnemonic(id), rs, rt));
    }
    void emit_syscall(std::uint32_t vram) override { lines.push_back(fmt::format("syscall 0x{:08X}", vram)); }
    void emit_break(std::uint32_t vram) override { lines.push_back(fmt::format("break 0x{:08X}", vram)); }
    void emit_pause_self() override { lines.push_back("pause_self"); }
    void emit_trigger_event(std::uint32_t event) override { lines.push_back(fmt::format("trigger_event {}", event)); }
    void emit_comment(std::string_view text) override { lines.push_back(fmt::format("comment {}", text)); }

private:
    template <class Table, class Record>
    static std::string row_name(const Table& table, const Record& op) {
        for (const auto& row : table.rows()) {
            if (&row.op == &op) {
                return std::string(N64Zarn::mnemonic(row.id));
            }
        }
        return "(not a table row)";
    }

    static std::string operand(N64Zarn::OperandKind kind, const N64Zarn::InstructionContext& in) {
        using K = N64Zarn::OperandKind;
        switch (kind) {
        case K::Rd: return fmt::format(" rd={}", in.rd);
        case K::Rs: return fmt::format(" rs={}", in.rs);
        case K::Rt: return fmt::format(" rt={}", in.rt);
        case K::ImmU16:
        case K::ImmS16: return fmt::format(" imm=0x{:04X}", in.immediate);
        case K::Sa: return fmt::format(" sa={}", in.sa);
        case K::Sa32: return fmt::format(" sa32={}", in.sa);
        case K::FpCond: return " cond";
        case K::Hi: return " hi";
        case K::Lo: return " lo";
        case K::Zero: return " zero";
        default: break;
        }
        auto value = static_cast<int>(kind) - static_cast<int>(K::FdSingle);
        const char* names[] = {"fd", "fs", "ft"};
        const int regs[] = {in.fd, in.fs, in.ft};
        return fmt::format(" {}={}", names[value % 3], regs[value % 3]);
    }

    static std::string reloc(const N64Zarn::InstructionContext& in) {
        if (in.reloc_kind == 0 && in.reloc_section == 0 && in.reloc_offset == 0 && in.reloc_uses_reference_table == 0) {
            return "";
        }
        return fmt::format(" reloc={} section={} offset=0x{:X}{}", in.reloc_kind, in.reloc_section, in.reloc_offset,
                           in.reloc_uses_reference_table != 0 ? " ref" : "");
    }
};

} // namespace n64zarn_test
