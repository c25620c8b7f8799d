/*
 * Translates one MIPS instruction into calls on a Generator. process_instruction creates an
 * InstructionTranslation, which emits a comment, reads the relocation and register fields, then
 * tries the special cases and after them the operation tables. Jumps, calls and branches translate
 * their delay slot by calling process_instruction again for the next index, before emitting the
 * transfer itself. What the caller must know for the following instructions comes back in
 * InstructionFlags. A false result means failure, and part of the output may already have been
 * emitted by then.
 */
#include "n64zarn/instruction_translation.hpp"

#include "n64zarn/operations.hpp"
#include "n64zarn/translator.hpp"

#include <fmt/core.h>

#include <cstdio>
#include <string>

namespace N64Zarn {
namespace {

using Id = InstructionId;

constexpr int link_reg = 31;
constexpr std::uint32_t cop0_status = 12;
constexpr std::int32_t fcr31 = 31;
// Section indices from here on name no section a jal could be looked up in.
constexpr std::uint32_t first_reserved_section = 0xFFDC;

// What the relocation on one instruction means for its translation.
struct RelocationView {
    // True when an entry sits at this address, even if kind and offset are left at zero.
    bool present = false;
    bool reference = false; // names a base-game section, an import or an event
    std::uint8_t kind = 0;
    std::uint32_t section = 0;
    std::uint32_t offset = 0;
    std::uint32_t symbol_index = 0;
};

bool local_section_relocatable(const Context& context, std::uint32_t section) {
    return section < context.sections.size() && context.sections[section].relocatable;
}

bool reference_section_relocatable(const Context& context, std::uint32_t section) {
    return section < context.reference_sections.size() && context.reference_sections[section].relocatable;
}

std::uint32_t remapped(const Context& context, std::uint16_t section) {
    // A section without an entry in the map keeps its own number.
    auto found = context.section_remap.find(section);
    return found != context.section_remap.end() ? found->second : section;
}

RelocationView relocation_view(const Context& context, const FunctionEntry& function, std::uint32_t vram,
                               std::size_t reloc_index) {
    RelocationView view;
    if (function.section_index >= context.sections.size()) {
        return view;
    }
    const std::vector<RelocEntry>& relocs = context.sections[function.section_index].relocs;
    // The index is the caller's position in the relocation list, not a search result: the entry
    // counts only if it belongs to exactly this address.
    if (reloc_index >= relocs.size() || relocs[reloc_index].address != vram) {
        return view;
    }
    const RelocEntry& reloc = relocs[reloc_index];
    const std::uint16_t target = reloc.target_section;
    view.present = true;
    if (!reloc.reference_symbol) {
        // A section that never moves needs no run-time address: the word is final.
        view.section = target;
        // For a target that stays put, present and section are still set, because process_jal uses
        // them to choose where to look up the function.
        if (local_section_relocatable(context, target)) {
            view.kind = reloc.type;
            view.offset = reloc.target_section_offset;
            view.section = remapped(context, target);
        }
        return view;
    }
    view.kind = reloc.type;
    view.offset = reloc.target_section_offset;
    view.section = remapped(context, target);
    view.symbol_index = reloc.symbol_index;
    // Other relocation kinds keep their kind and offset but are not treated as references.
    if (view.kind == reloc_mips_26 || view.kind == reloc_mips_hi16 || view.kind == reloc_mips_lo16) {
        view.reference = true;
        bool address_half = view.kind == reloc_mips_hi16 || view.kind == reloc_mips_lo16;
        // The halves of an address in a fixed reference section are already right in the word, so
        // the relocation is dropped. A jal keeps its reference, since the call still has to be
        // emitted by symbol. Events and imports are kept whatever the flags say. The test uses the
        // section number from before remapping.
        if (address_half && target != event_section && target != import_section &&
            !context.all_reference_sections_relocatable && !reference_section_relocatable(context, target)) {
            view.reference = false;
            view.kind = 0;
        }
    }
    return view;
}

InstructionContext instruction_context(const Instruction& instruction, const RelocationView& view) {
    InstructionContext context;
    context.rd = instruction.rd();
    context.rs = instruction.rs();
    context.rt = instruction.rt();
    context.sa = instruction.sa();
    context.fd = instruction.fd();
    context.fs = instruction.fs();
    context.ft = instruction.ft();
    context.fp_control = instruction.fp_control();
    context.immediate = instruction.immediate();
    context.reloc_uses_reference_table = view.reference ? 1 : 0;
    context.reloc_kind = view.kind;
    context.reloc_section = view.section;
    context.reloc_offset = view.offset;
    return context;
}

// The floating-point register an operand kind names, or -1 for other kinds.
int fpr_of(OperandKind kind, const InstructionContext& instruction) {
    auto value = static_cast<std::uint32_t>(kind);
    if (value < static_cast<std::uint32_t>(OperandKind::FdSingle) ||
        value > static_cast<std::uint32_t>(OperandKind::FtDword)) {
        return -1;
    }
    // Relies on the kinds being declared in repeating groups of fd, fs, ft. An offset of 4 from
    // FdSingle leaves remainder 1, so the register is fs.
    switch ((value - static_cast<std::uint32_t>(OperandKind::FdSingle)) % 3) {
    case 0: return instruction.fd;
    case 1: return instruction.fs;
    default: return instruction.ft;
    }
}

// Tells which instructions own a delay slot, so that translate_delay_slot can refuse one inside
// another.
bool transfers_control(const Instruction& instruction) {
    switch (instruction.id) {
    case Id::J:
    case Id::Jal:
    case Id::Jr:
    case Id::Jalr: return true;
    default: return instruction.is_branch();
    }
}

bool nan_checked_kind(OperandKind kind) {
    // This range and the one in double_kind depend on the declaration order of OperandKind: single
    // kinds first, then double.
    return kind >= OperandKind::FdSingle && kind <= OperandKind::FtDouble;
}

bool double_kind(OperandKind kind) {
    return kind >= OperandKind::FdDouble && kind <= OperandKind::FtDouble;
}

// The disassembler's text, with the target of a branch or j written as its
// label and that of a jal as an address.
std::string comment_text(Decoder& decoder, const Instruction& instruction) {
    std::string text = decoder.text(instruction);
    const bool branch = instruction.is_branch() || instruction.id == Id::J;
    if (branch || instruction.id == Id::Jal) {
        std::size_t at = text.rfind("0x");
        // The target is the last operand and follows a space, so a hexadecimal offset such as the
        // one in "-0x8" is left alone. With a target of 0x80001010, "beq $t0, $t1, 0x80001010"
        // becomes "beq $t0, $t1, L_80001010", the same spelling as the labels used by the gotos.
        if (at != std::string::npos && at > 0 && text[at - 1] == ' ') {
            if (branch) {
                std::uint32_t target =
                    instruction.id == Id::J ? instruction.jump_target() : instruction.branch_target();
                text.replace(at, std::string::npos, fmt::format("L_{:08X}", target));
            } else {
                text.replace(at, std::string::npos, fmt::format("0x{:08X}", instruction.jump_target()));
            }
        }
    }
    return fmt::format("0x{:08X}: {}", instruction.vram, text);
}

// The mnemonic of an instruction without a translation; for a word without an
// id, the disassembler's.
std::string unhandled_mnemonic(Decoder& decoder, const Instruction& instruction) {
    if (instruction.id == Id::Invalid) {
        std::string text = decoder.text(instruction);
        // A leading parenthesis marks the decoder's placeholder for a word it can't disassemble;
        // such a word falls through to the name of the Invalid id.
        if (!text.empty() && text.front() != '(') {
            return text.substr(0, text.find(' '));
        }
    }
    return std::string(mnemonic(instruction.id));
}

// The state for translating a single instruction. It keeps references to the walk and to the
// caller's flags, so it must not outlive them; a delay slot gets an object and flags of its own.
class InstructionTranslation {
public:
    InstructionTranslation(const FunctionWalk& walk, std::size_t index, std::size_t link_index, std::size_t reloc_index,
                           InstructionFlags& flags)
        : walk_(walk), generator_(walk.generator), function_(walk.function), index_(index),
          instruction_(walk.instructions[index]), link_index_(link_index), reloc_index_(reloc_index), flags_(flags) {}

    bool translate(bool link_pending) {
        // Cleared first, so nothing left from an earlier instruction reaches the caller.
        flags_ = {};
        generator_.emit_comment(comment_text(walk_.decoder, instruction_));
        // The entry's address, not the entry: the switch works from it.
        id_ = walk_.table_load_vrams.contains(instruction_.vram) ? Id::Addiu : instruction_.id;
        // Both must be ready before the dispatch below, since the jumps and the operation tables
        // read them.
        view_ = relocation_view(walk_.context, function_, instruction_.vram, reloc_index_);
        fields_ = instruction_context(instruction_, view_);

        // Two separate answers: a false return is a failure that has been reported, while handled
        // being false only means that the next stage should try.
        bool handled = false;
        if (!translate_special(handled)) {
            return false;
        }
        if (!handled) {
            if (!translate_table_operation(handled)) {
                return false;
            }
        }
        if (!handled) {
            fmt::print(stderr, "Unhandled instruction: {}\n", unhandled_mnemonic(walk_.decoder, instruction_));
            return false;
        }
        // The label goes behind this instruction. A call has already run its delay slot inline, so
        // the goto after the call lands here and passes over the copy of the slot emitted in its
        // own turn.
        if (link_pending) {
            generator_.emit_label(fmt::format("after_{}", link_index_));
        }
        return true;
    }

private:
    std::uint32_t vram() const { return instruction_.vram; }

    bool inside_function(std::uint32_t target) const {
        // Computed in 64 bits so that the end can't wrap at the top of the address space. A
        // function of 4 words at 0x80001000 contains 0x8000100C but not 0x80001010.
        const std::uint64_t start = function_.vram;
        return target >= start && target < start + 4 * std::uint64_t{function_.words.size()};
    }

    bool starts_a_function(std::uint32_t target) const {
        auto found = walk_.context.functions_by_vram.find(target);
        // An address may be present with an empty list, which counts as no function.
        return found != walk_.context.functions_by_vram.end() && !found->second.empty();
    }

    const std::vector<RelocEntry>* section_relocs() const {
        if (function_.section_index >= walk_.context.sections.size()) {
            return nullptr;
        }
        return &walk_.context.sections[function_.section_index].relocs;
    }

    // Translates the next instruction in place, ahead of the transfer that owns it. At the end of
    // the function there is no slot, and that is a success with nothing emitted.
    bool translate_delay_slot() {
        if (index_ + 1 >= walk_.instructions.size()) {
            return true;
        }
        // Its own delay slot would be translated inside it, and so on without end.
        const Instruction& slot = walk_.instructions[index_ + 1];
        if (transfers_control(slot)) {
            fmt::print(stderr, "Branch or jump in the delay slot at 0x{:08X} in {}\n", slot.vram,
                       function_label(function_));
            return false;
        }
        std::size_t reloc_index = reloc_index_;
        const std::vector<RelocEntry>* relocs = section_relocs();
        // Steps past an entry at or before this instruction, so that the slot sees its own. For a
        // jal at 0x80001000 whose relocation has index 7, the slot at 0x80001004 is tried with
        // index 8; if entry 7 is already the slot's, the index stays 7.
        if (relocs != nullptr && reloc_index + 1 < relocs->size() &&
            std::uint64_t{(*relocs)[reloc_index].address} < std::uint64_t{vram()} + 4) {
            reloc_index++;
        }
        // process_instruction clears the flags it is given, so the slot gets throwaway ones;
        // passing flags_ would lose the link_pending set for the call.
        InstructionFlags dropped;
        return process_instruction(walk_, index_ + 1, false, link_index_, reloc_index, dropped);
    }

    void emit_link_goto() {
        // Clear for a tail call, which is followed by a return and needs no way past the slot.
        if (flags_.link_pending) {
            generator_.emit_goto(fmt::format("after_{}", link_index_));
        }
    }

    // Shared by jalr and the indirect tail call. The caller sets link_pending beforehand if
    // execution continues after the call, because emit_link_goto reads it here.
    bool emit_register_call(int reg) {
        if (!translate_delay_slot()) {
            return false;
        }
        generator_.emit_call_by_register(reg);
        emit_link_goto();
        return true;
    }

    void emit_return() { generator_.emit_return(walk_.context, walk_.function_index); }

    // Emits a call to a fixed address, for jal, linking branches and tail calls. The route is
    // chosen first, so an unknown target fails before any of the slot is emitted; then come the
    // slot, the call and the goto past the slot's second copy. A tail call leaves out that goto,
    // and its caller emits the return.
    bool process_jal(std::uint32_t target, bool tail_call) {
        const Context& context = walk_.context;
        // An event is triggered by its symbol index and has no function to look up, so it is dealt
        // with before the target address is considered.
        if (view_.section == event_section) {
            flags_.link_pending = !tail_call;
            if (!translate_delay_slot()) {
                return false;
            }
            generator_.emit_trigger_event(view_.symbol_index);
            emit_link_goto();
            return true;
        }

        enum class Call { Local, Named, Lookup, Reference } call = Call::Reference;
        std::size_t local_index = 0;
        std::string name;
        // The lookup setting applies only to calls without a relocation; a relocated call is still
        // resolved through its section or symbol.
        if (!view_.present && context.use_lookup_for_all_function_calls) {
            call = Call::Lookup;
        } else if (!view_.reference) {
            // An ordinary relocation names the section to search. Without one, or with a reserved
            // section number, the search uses the section of the calling function.
            std::uint32_t section =
                view_.present && view_.section < first_reserved_section ? view_.section : function_.section_index;
            switch (find_context_function(context, section, target, local_index)) {
            case FunctionLookup::Found: call = Call::Local; break;
            case FunctionLookup::InsideSection:
                call = Call::Named;
                // The call goes out under a name made from the caller's section and the target:
                // section 3 and 0x80001234 give static_3_80001234.
                name = fmt::format("static_{}_{:08X}", function_.section_index, target);
                break;
            case FunctionLookup::Ambiguous:
                // Several matches are no failure: the choice is left to a lookup by address at run
                // time.
                fmt::print(stderr,
                           "[Info] Ambiguous jal target 0x{:08X} in function {}, falling back to function lookup\n",
                           target, function_label(function_));
                call = Call::Lookup;
                break;
            case FunctionLookup::NotFound:
                fmt::print(stderr, "No function found for jal target: 0x{:08X}\n", target);
                return false;
            }
        } else if (view_.kind != reloc_mips_26) {
            fmt::print(stderr, "Unsupported reloc type {} on jal instruction in {}\n", view_.kind,
                       function_label(function_));
            return false;
        }

        flags_.link_pending = !tail_call;
        if (!translate_delay_slot()) {
            return false;
        }
        switch (call) {
        case Call::Reference:
            generator_.emit_call_reference_symbol(context, static_cast<std::uint16_t>(view_.section),
                                                  view_.symbol_index, view_.offset);
            break;
        case Call::Lookup: generator_.emit_call_by_lookup(target); break;
        case Call::Named: generator_.emit_call_named(name); break;
        case Call::Local: generator_.emit_call_local(context, local_index); break;
        }
        emit_link_goto();
        return true;
    }

    // The taken path of a conditional branch. A target outside the function that
    // starts no function fails: there is no label to reach it by.
    bool process_branch_target(std::uint32_t target) {
        // A branch to the start of another function acts as a call followed by a return.
        // process_jal has translated the slot by then, so this path must not go on to the code
        // below.
        if (!inside_function(target)) {
            if (starts_a_function(target)) {
                fmt::print("Tail call in {} to 0x{:08X}\n", function_label(function_), target);
                if (!process_jal(target, true)) {
                    return false;
                }
                emit_return();
                return true;
            }
            fmt::print(stderr, "[Warn] Function {} is branching outside of the function (to 0x{:08X})\n",
                       function_label(function_), target);
            return false;
        }
        // Placed inside the taken path, so the slot runs before the goto leaves the block.
        if (!translate_delay_slot()) {
            return false;
        }
        generator_.emit_goto(fmt::format("L_{:08X}", target));
        return true;
    }

    bool translate_jump(std::uint32_t target) {
        // A jump to itself is an idle loop. It becomes a pause instead of a goto, and its delay
        // slot is not translated here.
        if (target == vram()) {
            generator_.emit_pause_self();
            return true;
        }
        // Leaving the function is possible only to the start of another one, as a tail call; any
        // other outside address has no label and fails.
        if (!inside_function(target)) {
            if (!starts_a_function(target)) {
                fmt::print(stderr, "Unhandled branch in {} at 0x{:08X} to 0x{:08X}\n", function_label(function_),
                           vram(), target);
                return false;
            }
            fmt::print("[Info] Tail call in {} to 0x{:08X}\n", function_label(function_), target);
            if (!process_jal(target, true)) {
                return false;
            }
            emit_return();
            return true;
        }
        if (!translate_delay_slot()) {
            return false;
        }
        generator_.emit_goto(fmt::format("L_{:08X}", target));
        return true;
    }

    // The member pointer selects the address to compare, so one search finds a table by its jr or
    // by its add. Null means that this instruction belongs to no table.
    const JumpTable* table_where(std::uint32_t JumpTable::*field) const {
        for (const JumpTable& table : walk_.jump_tables) {
            if (table.*field == vram()) {
                return &table;
            }
        }
        return nullptr;
    }

    bool translate_jr() {
        const int rs = fields_.rs;
        // A jump through the link register is the function's return; the slot has to come first
        // because nothing after the return would run.
        if (rs == link_reg) {
            if (!translate_delay_slot()) {
                return false;
            }
            emit_return();
            return true;
        }
        // The recorded jump of a jump table becomes a switch. Case k goes to the label of
        // targets[k], so a third target of 0x80001040 gives case 2 a goto to L_80001040. The error
        // branch follows the cases, before the switch is closed.
        if (const JumpTable* table = table_where(&JumpTable::jump_vram)) {
            if (!translate_delay_slot()) {
                return false;
            }
            generator_.emit_switch(walk_.context, *table, rs);
            for (std::size_t k = 0; k < table->targets.size(); k++) {
                generator_.emit_switch_case(static_cast<std::int32_t>(k), fmt::format("L_{:08X}", table->targets[k]));
            }
            generator_.emit_switch_error(vram(), table->table_vram);
            generator_.emit_switch_close();
            return true;
        }
        // Any other register jump is taken to leave the function: a call through the register,
        // then a return.
        fmt::print("[Info] Indirect tail call in {}\n", function_label(function_));
        if (!emit_register_call(rs)) {
            return false;
        }
        emit_return();
        return true;
    }

    // Handles what the operation tables can't express. handled starts out true, and the paths that
    // leave work for the tables clear it.
    bool translate_special(bool& handled) {
        handled = true;
        switch (id_) {
        case Id::Mult:
        case Id::Multu:
        case Id::Dmult:
        case Id::Dmultu:
        case Id::Div:
        case Id::Divu:
        case Id::Ddiv:
        case Id::Ddivu: generator_.emit_mul_div(id_, fields_.rs, fields_.rt); return true;
        case Id::Add:
        case Id::Addu:
            // Emitted ahead of the addition itself, whose result may overwrite the index register.
            if (const JumpTable* table = table_where(&JumpTable::add_vram)) {
                generator_.emit_jump_table_addend(*table, table->index_reg);
            }
            handled = false; // on to the operation tables
            return true;
        case Id::J: return translate_jump(instruction_.jump_target());
        case Id::B: return translate_jump(instruction_.branch_target());
        case Id::Jal: return process_jal(instruction_.jump_target(), false);
        case Id::Jr: return translate_jr();
        case Id::Jalr:
            // Only a link into register 31 is supported; any other destination is a failure.
            if (fields_.rd != link_reg) {
                fmt::print(stderr, "Invalid return address reg for jalr: f{}\n", fields_.rd);
                return false;
            }
            // Set before the call is emitted, since emit_register_call decides on the goto from
            // this flag.
            flags_.link_pending = true;
            return emit_register_call(fields_.rs);
        case Id::Syscall:
            generator_.emit_syscall(vram());
            // Nothing after a syscall is reached in the generated function, as a return follows
            // it.
            emit_return();
            return true;
        case Id::Break: generator_.emit_break(vram()); return true;
        case Id::Nop: return true;
        case Id::Mfc0:
        case Id::Mtc0: {
            const bool read = id_ == Id::Mfc0;
            // Status is the one coprocessor 0 register with a translation; reading or writing
            // another one fails.
            if (static_cast<std::uint32_t>(fields_.rd) != cop0_status) {
                fmt::print(stderr, "Unhandled cop0 register in {}: {}\n", read ? "mfc0" : "mtc0", fields_.rd);
                return false;
            }
            if (read) {
                generator_.emit_cop0_status_read(fields_.rt);
            } else {
                generator_.emit_cop0_status_write(fields_.rt);
            }
            return true;
        }
        case Id::Cfc1:
        case Id::Ctc1: {
            const bool read = id_ == Id::Cfc1;
            // Likewise for the floating-point control registers, where only number 31 is accepted.
            if (fields_.fp_control != fcr31) {
                fmt::print(stderr, "Invalid FP control register for {}: {}\n", read ? "cfc1" : "ctc1",
                           fields_.fp_control);
                return false;
            }
            if (read) {
                generator_.emit_fcr31_read(fields_.rt);
            } else {
                generator_.emit_fcr31_write(fields_.rt);
            }
            return true;
        }
        default: handled = false; return true;
        }
    }

    void emit_fr_checks(std::initializer_list<OperandKind> operands) {
        for (OperandKind kind : operands) {
            // Operands that are not floating-point registers give -1 and need no mode check.
            int fpr = fpr_of(kind, fields_);
            if (fpr >= 0) {
                generator_.emit_fpr_mode_check(fpr);
            }
        }
    }

    void emit_nan_checks(std::initializer_list<OperandKind> inputs) {
        for (OperandKind kind : inputs) {
            // Only single and double inputs are checked; integer values in floating-point
            // registers can't be NaN.
            if (nan_checked_kind(kind)) {
                generator_.emit_nan_check(fpr_of(kind, fields_), double_kind(kind));
            }
        }
    }

    // Looks the id up in the binary, unary, branch and store tables in turn, and the first hit
    // decides. Checks are emitted ahead of the operation, so they see the registers before it
    // changes them.
    bool translate_table_operation(bool& handled) {
        handled = true;
        if (const BinaryOp* op = binary_ops.find(id_)) {
            if (op->fr_check) {
                emit_fr_checks({op->output, op->inputs[0], op->inputs[1]});
            }
            if (op->nan_check) {
                emit_nan_checks({op->inputs[0], op->inputs[1]});
            }
            generator_.emit_binary_op(*op, fields_);
            return true;
        }
        if (const UnaryOp* op = unary_ops.find(id_)) {
            if (op->fr_check) {
                emit_fr_checks({op->output, op->input});
            }
            if (op->nan_check) {
                emit_nan_checks({op->input});
            }
            generator_.emit_unary_op(*op, fields_);
            return true;
        }
        if (const ConditionalBranchOp* op = conditional_branch_ops.find(id_)) {
            // Opens a conditional block, which the target's code fills and emit_branch_close ends.
            // The delay slot and the goto must therefore be emitted between the two.
            generator_.emit_branch_condition(*op, fields_);
            const std::uint32_t target = instruction_.branch_target();
            if (!(op->is_link ? process_jal(target, false) : process_branch_target(target))) {
                return false;
            }
            generator_.emit_branch_close();
            // A likely branch runs its delay slot only when taken, and this flag lets the caller
            // treat the slot's own copy accordingly.
            flags_.branch_likely = op->is_likely;
            return true;
        }
        if (const StoreOp* op = store_ops.find(id_)) {
            if (op->kind == StoreOpKind::Sdc1) {
                emit_fr_checks({op->value});
            }
            generator_.emit_store_op(*op, fields_);
            return true;
        }
        // In no table either, so translate reports the instruction as unhandled.
        handled = false;
        return true;
    }

    const FunctionWalk& walk_;
    Generator& generator_;
    const FunctionEntry& function_;
    std::size_t index_;
    const Instruction& instruction_;
    // The number in the after_ label; the goto and the label must be given the same one to meet.
    std::size_t link_index_;
    // Position in the section's relocation list, only read here; moving it forward is left to the
    // caller.
    std::size_t reloc_index_;
    InstructionFlags& flags_;
    Id id_ = Id::Invalid;
    RelocationView view_;
    InstructionContext fields_;
};

} // namespace

bool process_instruction(const FunctionWalk& walk, std::size_t index, bool link_pending, std::size_t link_index,
                         std::size_t reloc_index, InstructionFlags& flags) {
    InstructionTranslation translation(walk, index, link_index, reloc_index, flags);
    // The nesting ends after one level, because a delay slot that is itself a jump or branch is
    // refused.
    return translation.translate(link_pending);
}

} // namespace N64Zarn
