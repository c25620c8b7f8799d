#pragma once

// The code generator the function translator drives. The translator describes
// each guest instruction as calls on this interface and never produces host code
// itself; what the calls become is the concrete generator's affair.

#include "n64zarn/analysis.hpp"
#include "n64zarn/context.hpp"
#include "n64zarn/instruction_id.hpp"
#include "n64zarn/operations.hpp"

#include <cstdint>
#include <string_view>

namespace N64Zarn {

// The decoded fields of the instruction being translated, which give the operand
// kinds of an operation their values.
struct InstructionContext {
    std::int32_t rd = 0;
    std::int32_t rs = 0;
    std::int32_t rt = 0;
    std::int32_t sa = 0;
    std::int32_t fd = 0;
    std::int32_t fs = 0;
    std::int32_t ft = 0;
    std::int32_t fp_control = 0;
    std::uint16_t immediate = 0;
    // 1: the relocation refers to a section of the base game, 0: to one of the
    // code being translated.
    std::uint8_t reloc_uses_reference_table = 0;
    std::uint8_t reloc_kind = 0; // MIPS ELF relocation type; 0 none
    std::uint32_t reloc_section = 0;
    std::uint32_t reloc_offset = 0;
};

// Label names are chosen by the translator ("L_80100010", "skip_0", "after_0")
// and compared exactly. Operations report nothing: a generator that cannot
// express a call records that itself and says so when its output is collected.
class Generator {
public:
    virtual void emit_binary_op(const BinaryOp& op, const InstructionContext& instruction) = 0;
    virtual void emit_unary_op(const UnaryOp& op, const InstructionContext& instruction) = 0;
    virtual void emit_store_op(const StoreOp& op, const InstructionContext& instruction) = 0;
    virtual void emit_function_start(std::string_view name, std::uint64_t function_index) = 0;
    // Every label a goto of the function named has been emitted by now.
    virtual void emit_function_end() = 0;
    virtual void emit_call_by_lookup(std::uint32_t vram) = 0;
    virtual void emit_call_by_register(int reg) = 0;
    // Section import_section: the symbol index is an import number; otherwise the
    // target is the base-game function at that offset of that section.
    virtual void emit_call_reference_symbol(const Context& context, std::uint16_t section_index,
                                            std::uint64_t symbol_index, std::uint32_t target_offset) = 0;
    // May name a function that is started later.
    virtual void emit_call_local(const Context& context, std::uint64_t function_index) = 0;
    virtual void emit_call_named(std::string_view name) = 0;
    virtual void emit_goto(std::string_view label) = 0;
    virtual void emit_label(std::string_view label) = 0;
    virtual void emit_jump_table_addend(const JumpTable& table, int reg) = 0;
    // Opens a block that runs only when the comparison holds; blocks do not nest.
    virtual void emit_branch_condition(const ConditionalBranchOp& op, const InstructionContext& instruction) = 0;
    virtual void emit_branch_close() = 0;
    // reg holds the guest address of the table entry to use.
    virtual void emit_switch(const Context& context, const JumpTable& table, int reg) = 0;
    virtual void emit_switch_case(std::int32_t case_index, std::string_view label) = 0;
    virtual void emit_switch_error(std::uint32_t jr_vram, std::uint32_t table_vram) = 0;
    virtual void emit_switch_close() = 0;
    virtual void emit_return(const Context& context, std::uint64_t function_index) = 0;
    virtual void emit_fpr_mode_check(int fpr) = 0;
    virtual void emit_nan_check(int fpr, bool is_double) = 0;
    virtual void emit_cop0_status_read(int reg) = 0;
    virtual void emit_cop0_status_write(int reg) = 0;
    virtual void emit_fcr31_read(int reg) = 0;
    virtual void emit_fcr31_write(int reg) = 0;
    // Mult, Multu, Dmult, Dmultu, Div, Divu, Ddiv and Ddivu into hi and lo; any
    // other id emits nothing.
    virtual void emit_mul_div(InstructionId id, int rs, int rt) = 0;
    virtual void emit_syscall(std::uint32_t vram) = 0;
    virtual void emit_break(std::uint32_t vram) = 0;
    // An idle loop: control does not come back.
    virtual void emit_pause_self() = 0;
    // The event number is local to the translated code.
    virtual void emit_trigger_event(std::uint32_t event_index) = 0;
    virtual void emit_comment(std::string_view text) = 0;

protected:
    // Whoever makes a generator destroys it through its own type.
    Generator() = default;
    Generator(const Generator&) = default;
    Generator& operator=(const Generator&) = default;
    ~Generator() = default;
};

} // namespace N64Zarn
