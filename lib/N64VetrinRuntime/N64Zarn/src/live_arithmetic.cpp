// The live generator's operations that compute values and touch guest memory.
// A guest address is the low 32 bits of base plus offset, sign-extended: every
// such value lands inside the 4 GiB guest reservation around S0, whatever the
// registers hold. Scratch use: rax, rcx, rdx, r8, r9, xmm0; r10 for section
// tables; r11 for the odd-register view.

#include "n64zarn/live_generator.hpp"

#include "n64zarn/live_helpers.hpp"

#include "live_compiler.hpp"

namespace N64Zarn {

using namespace live;

namespace {

using Kind = Place::Kind;
using B = BinaryOpKind;
using U = UnaryOpKind;
using O = OperandKind;
using Cc = x86::CondCode;
namespace helpers = float_to_int_helpers;

// Accepts the places the emitters below know how to read. Outputs need a further test, since an
// immediate passes here but cannot be written to.
bool usable(const Place& place) {
    return place.is(Kind::Immediate) || place.is(Kind::Memory) || place.is(Kind::Register);
}

// Guest register 0 is constant, so a result aimed at it is dropped. The emitters ask this before
// anything else, which means that such an operation emits no code at all: a load into r0 does not
// even touch memory. Only the general register kinds are looked at, not the float ones.
bool names_r0(OperandKind kind, const InstructionContext& instruction) {
    return (kind == O::Rd && instruction.rd == 0) || (kind == O::Rs && instruction.rs == 0) ||
           (kind == O::Rt && instruction.rt == 0);
}

bool is_immediate_kind(OperandKind kind) {
    return kind == O::ImmU16 || kind == O::ImmS16;
}

// Relies on the order of BinaryOpKind: the loads must form one unbroken run from Ld to Lwr. A kind
// placed between them would be accepted with a lo16 relocation as if it were a load.
bool is_load(BinaryOpKind kind) {
    return kind >= B::Ld && kind <= B::Lwr;
}

// Wraps a host register that already holds a value, so that it can stand in for an instruction
// operand in the same code paths. It emits nothing; the caller must keep the register intact until
// the operand is used.
Place in_register(const x86::Gp& reg) {
    Place place;
    place.kind = Kind::Register;
    place.reg = reg;
    return place;
}

// dst (rax or rcx) = the current address of the relocation's section plus its
// offset, as 64 bits; false when the instruction's table was not given or has
// no entry for the section (an import or an event has none).
bool load_section_address(LiveCompiler& compiler, const LiveGeneratorInputs& inputs,
                          const InstructionContext& instruction, const x86::Gp& dst) {
    const bool reference = instruction.reloc_uses_reference_table != 0;
    const std::int32_t* table = reference ? inputs.reference_section_addresses : inputs.local_section_addresses;
    const std::size_t count = reference ? inputs.reference_section_count : inputs.local_section_count;
    // Fails before any code is emitted. The section number is compared with the count of the
    // chosen table, so the pointer arithmetic below stays inside it.
    if (table == nullptr || instruction.reloc_section >= count) {
        return false;
    }
    x86::Assembler& a = compiler.a;
    // The address of the table entry is baked into the generated code, while its value is read
    // each time that code runs. A section can therefore move without new code, but the table
    // itself must stay where it is for as long as the code can run. Section 3 means 12 bytes past
    // the start, as the entries are 32 bits wide.
    a.mov(table_pointer, asmjit::imm(reinterpret_cast<std::uintptr_t>(table + instruction.reloc_section)));
    a.movsxd(dst, x86::dword_ptr(table_pointer));
    add_u32(a, dst, instruction.reloc_offset);
    return true;
}

// eax = the low 32 bits of base plus offset.
void address_low_word(x86::Assembler& a, const Place& base, const Place& offset) {
    load32(a, x86::rax, base);
    // An offset whose low 32 bits are zero needs no add. Otherwise the addition is done on 32 bits
    // and wraps: base 0x80001000 with offset -4 gives 0x80000FFC, and the upper half of the base
    // register plays no part.
    if (!(offset.is(Kind::Immediate) && static_cast<std::int32_t>(offset.immediate) == 0)) {
        a.emit(x86::Inst::kIdAdd, x86::eax, operand32(offset));
    }
}

// The access of size bytes at the guest address in eax: bytes lie at the
// address XOR 3, halfwords at XOR 2. rax becomes the sign-extended address.
x86::Mem natural_access(x86::Assembler& a, std::uint32_t size) {
    // 4 - size yields the XOR value for both small sizes: 3 for a byte, 2 for a halfword. A byte
    // at 0x80000001 is thus found at 0x80000002. Words and doublewords keep their address. The
    // change is made in eax itself, so this may run only once per computed address.
    if (size < 4) {
        a.xor_(x86::eax, asmjit::imm(4 - size));
    }
    // The sign extension has to follow the XOR, because writing eax clears the upper half of rax.
    // The result is then a signed distance from memory_base.
    a.movsxd(x86::rax, x86::eax);
    return x86::ptr(memory_base, x86::rax, 0, 0, size);
}

// rax = the aligned unit's address; ecx = the shift of an unaligned access:
// 8 k for the left forms, 8 (m - k) for the right ones (k = address AND m).
void split_unaligned(x86::Assembler& a, std::uint32_t m, bool left) {
    // ecx takes its copy of the address before the low bits are cleared from eax. The mask m is
    // the unit size less one, 3 or 7, and must be all ones for the XOR below to work.
    a.mov(x86::ecx, x86::eax);
    a.and_(x86::ecx, asmjit::imm(m));
    a.and_(x86::eax, asmjit::imm(~m));
    a.movsxd(x86::rax, x86::eax);
    // Since k never exceeds m and m is all ones, k XOR m equals m - k. For a word with k = 1 the
    // left form shifts by 8 bits and the right form by (3 - 1) * 8 = 16.
    if (!left) {
        a.xor_(x86::ecx, asmjit::imm(m));
    }
    a.shl(x86::ecx, 3);
}

// r8 = the mask of an unaligned access: all ones of the unit shifted by cl;
// the word mask of a load is sign-extended.
void unaligned_mask(x86::Assembler& a, std::uint32_t width, bool shift_left, bool sign_extend_word) {
    // The mask marks the bits that come from the shifted value; the rest are kept from the old
    // one. It must be shifted the same way and by the same cl as the value, otherwise merge_masked
    // would mix in bits that the shift filled.
    if (width == 8) {
        a.mov(x86::r8, asmjit::imm(-1));
        if (shift_left) {
            a.shl(x86::r8, x86::cl);
        } else {
            a.shr(x86::r8, x86::cl);
        }
        return;
    }
    a.mov(x86::r8d, asmjit::imm(0xFFFFFFFFu));
    if (shift_left) {
        a.shl(x86::r8d, x86::cl);
    } else {
        a.shr(x86::r8d, x86::cl);
    }
    // With a shift of 8 to the left the word mask is 0xFFFFFF00, which extends to ones throughout
    // the upper half, so the result's sign fills it. A right shift of 16 leaves 0x0000FFFF, whose
    // extension is zero, and the upper half of the old register survives. An unshifted mask
    // replaces the whole register.
    if (sign_extend_word) {
        a.movsxd(x86::r8, x86::r8d);
    }
}

// rdx = (rdx AND r8) OR (r9 AND NOT r8).
void merge_masked(x86::Assembler& a) {
    // rdx is the new value, r9 the old one. New 0x22334400 with mask 0xFFFFFF00 and old 0xAABBCCDD
    // gives 0x223344DD in the low word. The mask is inverted in place, so r8 and r9 cannot be used
    // again afterwards.
    a.and_(x86::rdx, x86::r8);
    a.not_(x86::r8);
    a.and_(x86::r9, x86::r8);
    a.or_(x86::rdx, x86::r9);
}

// The unit at the aligned address rax: a word sign-extended, or a doubleword
// with its halves in register order.
void load_unit(x86::Assembler& a, const x86::Gp& dst, std::uint32_t width) {
    if (width == 8) {
        a.mov(dst, x86::qword_ptr(memory_base, x86::rax));
        // Each guest word is kept in host order at its own address, and the word at the lower
        // address is the high half of the doubleword. A little-endian 64-bit read puts that word
        // in the low half, so the halves are swapped.
        a.rol(dst, 32);
    } else {
        a.movsxd(dst, x86::dword_ptr(memory_base, x86::rax));
    }
}

void store_float(x86::Assembler& a, const Place& out, bool is_double) {
    x86::Mem mem = out.memory;
    // The size is set on a copy of the operand. It has to match the instruction: a single writes
    // only four bytes and leaves the rest of the register's slot alone. The caller has already
    // made sure that the place is in memory.
    mem.setSize(is_double ? 8 : 4);
    if (is_double) {
        a.movsd(mem, x86::xmm0);
    } else {
        a.movss(mem, x86::xmm0);
    }
}

// Where an operation's result is before it is written: integers in rdx (a
// 32-bit word sign-extended), floats in xmm0.
enum class Result { Integer, Word, Single, Double };

// Writes the result to the output, which is resolved only now: its
// odd-register view would not survive a call made for the result. A word
// goes whole into a 64-bit place and as its low 32 bits into a word or single.
bool write_result(x86::Assembler& a, OperandKind output, const InstructionContext& instruction, Result result) {
    const Place out = load_operand(a, output, instruction);
    // An immediate can be read but not written. On false the caller sets errored_; the
    // instructions emitted up to then are not taken back here.
    if (!usable(out) || out.is(Kind::Immediate)) {
        return false;
    }
    switch (result) {
    case Result::Integer: store64(a, out, x86::rdx); break;
    case Result::Word:
        // A narrow output shares its slot with other data, so only 32 bits may be written there. A
        // general register takes all 64 bits of rdx, which is why a word headed for one must
        // arrive sign-extended.
        if (is_word_kind(output) || is_single_kind(output)) {
            store32(a, out, x86::rdx);
        } else {
            store64(a, out, x86::rdx);
        }
        break;
    case Result::Single:
    case Result::Double:
        if (!out.is(Kind::Memory)) {
            return false;
        }
        store_float(a, out, result == Result::Double);
        break;
    }
    return true;
}

// Returns a sized copy, because the assembler picks the operand width from the memory operand when
// instructions are emitted by id.
x86::Mem float_memory(const Place& place, bool is_double) {
    x86::Mem mem = place.memory;
    mem.setSize(is_double ? 8 : 4);
    return mem;
}

} // namespace

// ---- Binary operations ----

void LiveGenerator::emit_binary_op(const BinaryOp& op, const InstructionContext& instruction) {
    if (names_r0(op.output, instruction)) {
        return;
    }
    // Word kinds are refused as inputs, and as outputs they are accepted for Lw alone, whose case
    // below then writes just 32 bits.
    if (is_word_kind(op.inputs[0]) || is_word_kind(op.inputs[1]) || (is_word_kind(op.output) && op.kind != B::Lw)) {
        errored_ = true;
        return;
    }
    const U first = op.conversions[0];
    const U second = op.conversions[1];
    // No code is emitted for these conversions as such. The accepted ones are already covered by
    // the way each operation loads its operands, by the masking of shift counts, or, for ToS64 on
    // the first input, by the choice of signed conditions. Any other conversion would be silently
    // lost, so it is refused.
    if ((first != U::Copy && first != U::ToU32 && first != U::ToS64 && first != U::ToU64) ||
        (second != U::Copy && second != U::ToS64 && second != U::ToU64 && second != U::Mask5 && second != U::Mask6)) {
        errored_ = true;
        return;
    }
    x86::Assembler& a = compiler_->a;
    Place in1 = load_operand(a, op.inputs[0], instruction);
    Place in2 = load_operand(a, op.inputs[1], instruction);
    if (!usable(in1) || !usable(in2)) {
        errored_ = true;
        return;
    }
    if (instruction.reloc_kind != 0) {
        // A low-half relocation replaces the immediate operand, so it makes sense only where that
        // operand is added to a register: the two additions and the loads. The checks come first,
        // so a refused instruction emits no address code.
        const bool accepted = instruction.reloc_kind == reloc_mips_lo16 && is_immediate_kind(op.inputs[1]) &&
                              (op.kind == B::Add32 || op.kind == B::Add64 || is_load(op.kind));
        if (!accepted || !load_section_address(*compiler_, inputs_, instruction, x86::rcx)) {
            errored_ = true;
            return;
        }
        // The low half is taken as a signed number, as the guest does with a 16-bit immediate. For
        // address 0x80128000 it is -0x8000, which fits the upper half 0x80130000 that
        // emit_unary_op produces for the matching lui.
        a.movsx(x86::rcx, x86::cx);
        in2 = in_register(x86::rcx);
    }
    const bool is_signed = first == U::ToS64;

    Result result = Result::Integer;
    // An immediate count is masked while generating. A count in cl needs no masking when the
    // value's width matches the operation, because x86 itself uses five bits for 32-bit shifts and
    // six for 64-bit ones: a count of 33 shifts a word by 1, as on the guest.
    auto shift = [&](x86::Inst::Id id, const x86::Gp& value, std::uint32_t mask) {
        if (in2.is(Kind::Immediate)) {
            a.emit(id, value, asmjit::imm(static_cast<std::uint32_t>(in2.immediate) & mask));
        } else {
            load32(a, x86::rcx, in2);
            a.emit(id, value, x86::cl);
        }
    };
    // Leaves 0 or 1 in the whole of rdx, since writing edx clears the upper half. Both operands
    // are compared as 64-bit values; the signed condition is used only if the first input was to
    // be converted with ToS64.
    auto compare = [&](Cc signed_cc, Cc unsigned_cc) {
        load64(a, x86::rax, in1);
        a.emit(x86::Inst::kIdCmp, x86::rax, operand64(in2));
        a.set(is_signed ? signed_cc : unsigned_cc, x86::dl);
        a.movzx(x86::edx, x86::dl);
    };
    auto float_inputs = [&]() { return in1.is(Kind::Memory) && in2.is(Kind::Memory); };
    // The order of the operands matters for subtraction and division: in1 is loaded into xmm0 and
    // in2 is the right-hand side. The result kind is changed only on success, and it tells
    // write_result to look in xmm0 instead of rdx.
    auto float_arithmetic = [&](x86::Inst::Id single_id, x86::Inst::Id double_id, bool is_double) {
        if (!float_inputs()) {
            return false;
        }
        if (is_double) {
            a.movsd(x86::xmm0, float_memory(in1, true));
        } else {
            a.movss(x86::xmm0, float_memory(in1, false));
        }
        a.emit(is_double ? double_id : single_id, x86::xmm0, float_memory(in2, is_double));
        result = is_double ? Result::Double : Result::Single;
        return true;
    };
    // Unordered compares fail: equal needs ZF without PF; less and less-or-equal
    // are read as above and above-or-equal with the operands swapped.
    auto float_compare = [&](B kind, bool is_double) {
        if (!float_inputs()) {
            return false;
        }
        const x86::Inst::Id load = is_double ? x86::Inst::kIdMovsd : x86::Inst::kIdMovss;
        const x86::Inst::Id ucomi = is_double ? x86::Inst::kIdUcomisd : x86::Inst::kIdUcomiss;
        const bool equal = kind == B::EqS || kind == B::EqD;
        // For less-than, in2 goes into xmm0 and is tested for being above in1. A NaN on either
        // side makes the compare set ZF, PF and CF together, so above and above-or-equal are both
        // false. Without the swap the test would be below, which reads CF and would report true
        // for a NaN.
        a.emit(load, x86::xmm0, float_memory(equal ? in1 : in2, is_double));
        a.emit(ucomi, x86::xmm0, float_memory(equal ? in2 : in1, is_double));
        // A NaN also sets ZF, so sete alone would call it equal; setnp supplies the missing
        // condition. cl is free as scratch here because both inputs are in memory.
        if (equal) {
            a.sete(x86::dl);
            a.setnp(x86::cl);
            a.and_(x86::dl, x86::cl);
        } else {
            a.set(kind == B::LtS || kind == B::LtD ? Cc::kA : Cc::kAE, x86::dl);
        }
        a.movzx(x86::edx, x86::dl);
        return true;
    };

    bool ok = true;
    switch (op.kind) {
    case B::Add32:
    case B::Sub32:
        // The sum is formed on 32 bits and then extended, whatever the upper halves held.
        // 0x7FFFFFFF + 1 becomes 0x80000000 and is stored as 0xFFFFFFFF80000000; an overflow wraps
        // and raises nothing.
        load32(a, x86::rdx, in1);
        a.emit(op.kind == B::Add32 ? x86::Inst::kIdAdd : x86::Inst::kIdSub, x86::edx, operand32(in2));
        a.movsxd(x86::rdx, x86::edx);
        break;
    case B::Add64:
    case B::Sub64:
    case B::And:
    case B::Or:
    case B::Xor:
    case B::Nor: {
        static constexpr x86::Inst::Id ids[] = {x86::Inst::kIdAdd, x86::Inst::kIdSub, x86::Inst::kIdAnd,
                                                x86::Inst::kIdOr,  x86::Inst::kIdXor, x86::Inst::kIdOr};
        // The two arrays run in parallel, so entry k of one belongs to entry k of the other. The
        // search has no bound of its own and ends only because the case labels name the same six
        // kinds; a new label needs an entry in both arrays. Nor uses the or instruction and is
        // inverted afterwards.
        const B kinds[] = {B::Add64, B::Sub64, B::And, B::Or, B::Xor, B::Nor};
        std::size_t k = 0;
        while (kinds[k] != op.kind) {
            k++;
        }
        load64(a, x86::rdx, in1);
        a.emit(ids[k], x86::rdx, operand64(in2));
        if (op.kind == B::Nor) {
            a.not_(x86::rdx);
        }
        break;
    }
    case B::Sll32:
    case B::Srl32:
        load32(a, x86::rdx, in1);
        shift(op.kind == B::Sll32 ? x86::Inst::kIdShl : x86::Inst::kIdShr, x86::edx, 31);
        // The extension also matters for the logical right shift, namely for a count of zero:
        // 0x80000000 shifted by 0 must still come out as a negative word, while any other count
        // clears bit 31.
        a.movsxd(x86::rdx, x86::edx);
        break;
    case B::Sra32:
        // The whole register shifts; its low word is the result.
        load64(a, x86::rdx, in1);
        // This shift works on a 64-bit register, for which x86 would use six bits of cl. A count
        // of 33 has to act as 1, so it is cut to five bits first. Bits from the upper half do
        // reach the result: 0x0000000100000000 shifted by 4 gives the low word 0x10000000.
        if (!in2.is(Kind::Immediate)) {
            load32(a, x86::rcx, in2);
            a.and_(x86::ecx, 31);
            in2 = in_register(x86::rcx);
        }
        shift(x86::Inst::kIdSar, x86::rdx, 31);
        a.movsxd(x86::rdx, x86::edx);
        break;
    case B::Sll64:
    case B::Srl64:
    case B::Sra64: {
        const x86::Inst::Id id = op.kind == B::Sll64   ? x86::Inst::kIdShl
                                 : op.kind == B::Srl64 ? x86::Inst::kIdShr
                                                       : x86::Inst::kIdSar;
        load64(a, x86::rdx, in1);
        shift(id, x86::rdx, 63);
        break;
    }
    case B::Eq: compare(Cc::kE, Cc::kE); break;
    case B::Ne: compare(Cc::kNE, Cc::kNE); break;
    case B::Lt: compare(Cc::kL, Cc::kB); break;
    case B::Le: compare(Cc::kLE, Cc::kBE); break;
    case B::Gt: compare(Cc::kG, Cc::kA); break;
    case B::Ge: compare(Cc::kGE, Cc::kAE); break;
    case B::AddS: ok = float_arithmetic(x86::Inst::kIdAddss, x86::Inst::kIdAddsd, false); break;
    case B::SubS: ok = float_arithmetic(x86::Inst::kIdSubss, x86::Inst::kIdSubsd, false); break;
    case B::MulS: ok = float_arithmetic(x86::Inst::kIdMulss, x86::Inst::kIdMulsd, false); break;
    case B::DivS: ok = float_arithmetic(x86::Inst::kIdDivss, x86::Inst::kIdDivsd, false); break;
    case B::AddD: ok = float_arithmetic(x86::Inst::kIdAddss, x86::Inst::kIdAddsd, true); break;
    case B::SubD: ok = float_arithmetic(x86::Inst::kIdSubss, x86::Inst::kIdSubsd, true); break;
    case B::MulD: ok = float_arithmetic(x86::Inst::kIdMulss, x86::Inst::kIdMulsd, true); break;
    case B::DivD: ok = float_arithmetic(x86::Inst::kIdDivss, x86::Inst::kIdDivsd, true); break;
    case B::EqS:
    case B::LtS:
    case B::LeS: ok = float_compare(op.kind, false); break;
    case B::EqD:
    case B::LtD:
    case B::LeD: ok = float_compare(op.kind, true); break;
    case B::AlwaysFalse: a.xor_(x86::edx, x86::edx); break;
    case B::Ld:
        address_low_word(a, in1, in2);
        // natural_access emits its own instructions while the argument is being evaluated, so they
        // come before the mov that uses the address. The rotation then puts the two words into
        // register order.
        a.mov(x86::rdx, natural_access(a, 8));
        a.rol(x86::rdx, 32);
        break;
    case B::Lw:
    case B::Lwu: {
        address_low_word(a, in1, in2);
        const x86::Mem word = natural_access(a, 4);
        // lw into a general register is sign-extended. lwu zero-extends, since writing edx clears
        // the upper half, and an lw into a word output uses the same plain load but passes on only
        // its 32 bits.
        if (op.kind == B::Lw && !is_word_kind(op.output)) {
            a.movsxd(x86::rdx, word);
        } else {
            a.mov(x86::edx, word);
            result = is_word_kind(op.output) ? Result::Word : Result::Integer;
        }
        break;
    }
    case B::Lh:
    case B::Lhu:
    case B::Lb:
    case B::Lbu: {
        address_low_word(a, in1, in2);
        const x86::Mem unit = natural_access(a, op.kind == B::Lh || op.kind == B::Lhu ? 2 : 1);
        if (op.kind == B::Lh || op.kind == B::Lb) {
            a.movsx(x86::rdx, unit);
        } else {
            a.movzx(x86::edx, unit);
        }
        break;
    }
    case B::Ldl:
    case B::Ldr:
    case B::Lwl:
    case B::Lwr: {
        // The steps depend on each other: split_unaligned leaves the address in rax and the shift
        // in cl, and load_unit, the mask and the value's shift all use them. For lwl with k = 1,
        // memory word 0x11223344 and old register word 0xAABBCCDD, the value becomes 0x22334400
        // and merges to 0x223344DD. For lwr at the same address the shift is 16 and the result is
        // 0xAABB1122.
        const std::uint32_t width = op.kind == B::Ldl || op.kind == B::Ldr ? 8 : 4;
        const bool left = op.kind == B::Ldl || op.kind == B::Lwl;
        address_low_word(a, in1, in2);
        split_unaligned(a, width - 1, left);
        load_unit(a, x86::rdx, width);
        unaligned_mask(a, width, left, true);
        if (left) {
            a.shl(x86::rdx, x86::cl);
        } else {
            a.shr(x86::rdx, x86::cl);
        }
        // The 64-bit left shift has pushed word bits into the upper half. They are replaced by
        // copies of bit 31, because the mask of a left load lets the upper half through. For lwr
        // the mask removes such stray bits instead.
        if (op.kind == B::Lwl) {
            a.movsxd(x86::rdx, x86::edx);
        }
        // The output register is an input too, as the bytes not loaded keep their old value. It is
        // read before write_result replaces it.
        const Place old = load_operand(a, op.output, instruction);
        load64(a, x86::r9, old);
        merge_masked(a);
        break;
    }
    case B::AlwaysTrue:
    default: ok = false; break;
    }
    // The result is written only if the operation was generated. Either failure ends in errored_,
    // so the cases above need only clear ok.
    if (!ok || !write_result(a, op.output, instruction, result)) {
        errored_ = true;
    }
}

// ---- Unary operations ----

namespace {

// The helper of a float-to-integer kind that has one, and whether its result
// is 64 bits wide and its input a double.
struct Conversion {
    // Zero means that the kind has no helper, which is how emit_unary_op recognises an operation
    // it cannot generate.
    std::uintptr_t helper = 0;
    // Decides whether the result is taken from rax or from eax.
    bool wide = false;
    bool from_double = false;
    bool truncates = false; // done inline; the helper is the slow path
};

// Gives a function's address as an integer, the form stored in Conversion and passed to
// call_address.
template <class Function>
std::uintptr_t address_of(Function* function) {
    return reinterpret_cast<std::uintptr_t>(function);
}

// The W and L in a kind are the result width, S and D the input width, and the two flags follow
// from them. Kinds not listed come back with a zero helper. Only the four truncations set the last
// flag, because the host has a truncating instruction that does not depend on the rounding mode.
Conversion conversion_of(U kind) {
    switch (kind) {
    case U::CvtWFromS: return {address_of(&helpers::cvt_w_s), false, false};
    case U::CvtWFromD: return {address_of(&helpers::cvt_w_d), false, true};
    case U::CvtLFromS: return {address_of(&helpers::cvt_l_s), true, false};
    case U::CvtLFromD: return {address_of(&helpers::cvt_l_d), true, true};
    case U::RoundWFromS: return {address_of(&helpers::round_w_s), false, false};
    case U::RoundWFromD: return {address_of(&helpers::round_w_d), false, true};
    case U::RoundLFromS: return {address_of(&helpers::round_l_s), true, false};
    case U::RoundLFromD: return {address_of(&helpers::round_l_d), true, true};
    case U::CeilWFromS: return {address_of(&helpers::ceil_w_s), false, false};
    case U::CeilWFromD: return {address_of(&helpers::ceil_w_d), false, true};
    case U::CeilLFromS: return {address_of(&helpers::ceil_l_s), true, false};
    case U::CeilLFromD: return {address_of(&helpers::ceil_l_d), true, true};
    case U::FloorWFromS: return {address_of(&helpers::floor_w_s), false, false};
    case U::FloorWFromD: return {address_of(&helpers::floor_w_d), false, true};
    case U::FloorLFromS: return {address_of(&helpers::floor_l_s), true, false};
    case U::FloorLFromD: return {address_of(&helpers::floor_l_d), true, true};
    case U::TruncWFromS: return {address_of(&helpers::trunc_w_s), false, false, true};
    case U::TruncWFromD: return {address_of(&helpers::trunc_w_d), false, true, true};
    case U::TruncLFromS: return {address_of(&helpers::trunc_l_s), true, false, true};
    case U::TruncLFromD: return {address_of(&helpers::trunc_l_d), true, true, true};
    default: return {};
    }
}

} // namespace

void LiveGenerator::emit_unary_op(const UnaryOp& op, const InstructionContext& instruction) {
    if (names_r0(op.output, instruction)) {
        return;
    }
    if (is_word_kind(op.output) && is_word_kind(op.input)) {
        errored_ = true;
        return;
    }
    x86::Assembler& a = compiler_->a;
    if (instruction.reloc_kind != 0) {
        // The high half that, added to the sign-extended low half, gives the address.
        if (op.kind != U::Lui || op.input != O::ImmU16 || instruction.reloc_kind != reloc_mips_hi16 ||
            !load_section_address(*compiler_, inputs_, instruction, x86::rax)) {
            errored_ = true;
            return;
        }
        // For address 0x80129ABC the low half is negative, -0x6544, so subtracting it gives
        // 0x80130000. Adding the same signed low half later leads back to the address. Simply
        // clearing the low 16 bits would be 0x10000 too low whenever bit 15 is set.
        a.movsx(x86::rcx, x86::ax);
        a.sub(x86::rax, x86::rcx);
        const Place out = load_operand(a, op.output, instruction);
        if (!usable(out) || out.is(Kind::Immediate)) {
            errored_ = true;
            return;
        }
        store64(a, out, x86::rax);
        return;
    }
    const Place in = load_operand(a, op.input, instruction);
    if (!usable(in)) {
        errored_ = true;
        return;
    }

    Result result = Result::Integer;
    const bool narrow_output = is_word_kind(op.output) || is_single_kind(op.output);
    // Loads the input into xmm0, which is also where the x86-64 calling conventions pass a first
    // floating-point argument, so a helper can be called right after it.
    auto float_input = [&](bool is_double) {
        if (!in.is(Kind::Memory)) {
            return false;
        }
        if (is_double) {
            a.movsd(x86::xmm0, float_memory(in, true));
        } else {
            a.movss(x86::xmm0, float_memory(in, false));
        }
        return true;
    };
    // The memory operand's size selects a 32-bit or 64-bit signed source. xmm0 is cleared first
    // because the conversion writes only its low part and would otherwise depend on the old
    // contents. Where the value is not exact, the host's current rounding mode decides.
    auto integer_to_float = [&](x86::Inst::Id id, bool wide_input, bool is_double) {
        if (!in.is(Kind::Memory)) {
            return false;
        }
        x86::Mem mem = in.memory;
        mem.setSize(wide_input ? 8 : 4);
        a.xorps(x86::xmm0, x86::xmm0);
        a.emit(id, x86::xmm0, mem);
        result = is_double ? Result::Double : Result::Single;
        return true;
    };

    bool ok = true;
    switch (op.kind) {
    case U::Copy:
        // A word or a single is its register's low 32 bits; the rest of the slot stays.
        if (narrow_output) {
            load32(a, x86::rdx, in);
            result = Result::Word;
        } else {
            load64(a, x86::rdx, in);
        }
        break;
    case U::ToS32:
    case U::ToInt32: load32_signed(a, x86::rdx, in); break;
    case U::Lui:
        if (!in.is(Kind::Immediate)) {
            ok = false;
            break;
        }
        // The shift is done on 32 unsigned bits and the cast makes the mov extend the sign: 0x8012
        // gives 0x80120000 and lands in the register as 0xFFFFFFFF80120000.
        a.mov(x86::rdx, asmjit::imm(static_cast<std::int32_t>(static_cast<std::uint32_t>(in.immediate) << 16)));
        break;
    case U::NegS:
    case U::AbsS:
        // Negation and absolute value touch only the sign bit of the integer image, so NaN
        // payloads survive and 0x00000000 negates to 0x80000000, which is minus zero.
        load32(a, x86::rdx, in);
        if (op.kind == U::NegS) {
            a.xor_(x86::edx, asmjit::imm(0x80000000u));
        } else {
            a.and_(x86::edx, asmjit::imm(0x7FFFFFFFu));
        }
        result = Result::Word;
        break;
    case U::NegD:
    case U::AbsD:
        load64(a, x86::rdx, in);
        // Bit 63 is changed with a bit instruction because x86 has no 64-bit immediate for xor or
        // and.
        if (op.kind == U::NegD) {
            a.btc(x86::rdx, 63);
        } else {
            a.btr(x86::rdx, 63);
        }
        break;
    case U::SqrtS:
        ok = float_input(false);
        a.sqrtss(x86::xmm0, x86::xmm0);
        result = Result::Single;
        break;
    case U::SqrtD:
        ok = float_input(true);
        a.sqrtsd(x86::xmm0, x86::xmm0);
        result = Result::Double;
        break;
    case U::CvtSFromW: ok = integer_to_float(x86::Inst::kIdCvtsi2ss, false, false); break;
    case U::CvtDFromW: ok = integer_to_float(x86::Inst::kIdCvtsi2sd, false, true); break;
    case U::CvtSFromL: ok = integer_to_float(x86::Inst::kIdCvtsi2ss, true, false); break;
    case U::CvtDFromL: ok = integer_to_float(x86::Inst::kIdCvtsi2sd, true, true); break;
    case U::CvtDFromS:
        ok = float_input(false);
        a.cvtss2sd(x86::xmm0, x86::xmm0);
        result = Result::Double;
        break;
    case U::CvtSFromD:
        ok = float_input(true);
        a.cvtsd2ss(x86::xmm0, x86::xmm0);
        result = Result::Single;
        break;
    default: {
        const Conversion conversion = conversion_of(op.kind);
        if (conversion.helper == 0 || !float_input(conversion.from_double)) {
            ok = false;
            break;
        }
        const x86::Gp value = conversion.wide ? x86::Gp(x86::rax) : x86::Gp(x86::eax);
        if (conversion.truncates) {
            // The host's invalid result (the lowest integer) also stands for
            // that integer itself: the slow path tells them apart.
            const asmjit::Label done = a.newLabel();
            a.emit(conversion.from_double ? x86::Inst::kIdCvttsd2si : x86::Inst::kIdCvttss2si, value, x86::xmm0);
            // Subtracting 1 overflows for the lowest integer alone, so this short compare detects
            // it for either width. With any other value the jump skips the helper. Truncation has
            // not changed xmm0, so the helper still finds its argument there.
            a.cmp(value, 1);
            a.j(Cc::kNO, done);
            compiler_->call_address(conversion.helper);
            a.bind(done);
        } else {
            compiler_->call_address(conversion.helper);
        }
        // Both paths leave the result in rax or eax, but write_result expects it in rdx. A 32-bit
        // result is extended here and marked as a word, so a single's slot receives just its low
        // half.
        if (conversion.wide) {
            a.mov(x86::rdx, x86::rax);
        } else {
            a.movsxd(x86::rdx, x86::eax);
            result = Result::Word;
        }
        break;
    }
    }
    if (!ok || !write_result(a, op.output, instruction, result)) {
        errored_ = true;
    }
}

// ---- Stores ----

void LiveGenerator::emit_store_op(const StoreOp& op, const InstructionContext& instruction) {
    // A store has only one field that can be relocated, its 16-bit offset, so the low-half kind is
    // the only one accepted.
    if (instruction.reloc_kind != 0 && instruction.reloc_kind != reloc_mips_lo16) {
        errored_ = true;
        return;
    }
    x86::Assembler& a = compiler_->a;
    Place offset;
    offset.kind = Kind::Immediate;
    // The cast restores the sign of the offset: 0xFFFC means -4.
    offset.immediate = static_cast<std::int16_t>(instruction.immediate);
    if (instruction.reloc_kind != 0) {
        if (!load_section_address(*compiler_, inputs_, instruction, x86::rcx)) {
            errored_ = true;
            return;
        }
        a.movsx(x86::rcx, x86::cx);
        offset = in_register(x86::rcx);
    }
    // Only rs is filled in, so the base register is resolved without the relocation or the other
    // fields of the instruction.
    InstructionContext base_fields;
    base_fields.rs = instruction.rs;
    // The offset may be in rcx, so the address is formed before any step below reuses that
    // register. From here on eax holds it and must survive until the store.
    address_low_word(a, load_operand(a, O::Rs, base_fields), offset);
    const Place value = load_operand(a, op.value, instruction);
    if (!usable(value)) {
        errored_ = true;
        return;
    }

    switch (op.kind) {
    case StoreOpKind::Sd:
    case StoreOpKind::Sdc1: {
        const x86::Mem unit = natural_access(a, 8);
        load64(a, x86::rdx, value);
        // The reverse of the swap on loading: the high half must end up at the lower address.
        a.rol(x86::rdx, 32);
        a.mov(unit, x86::rdx);
        break;
    }
    case StoreOpKind::Sw:
    case StoreOpKind::Swc1:
    case StoreOpKind::Sh:
    case StoreOpKind::Sb: {
        const std::uint32_t size = op.kind == StoreOpKind::Sh ? 2 : op.kind == StoreOpKind::Sb ? 1 : 4;
        const x86::Mem unit = natural_access(a, size);
        load32(a, x86::rdx, value);
        // The register's width sets the size of the store, so it has to agree with the size given
        // to natural_access. Bits above it are ignored.
        a.mov(unit, size == 4 ? x86::Gp(x86::edx) : size == 2 ? x86::Gp(x86::dx) : x86::Gp(x86::dl));
        break;
    }
    case StoreOpKind::Swl:
    case StoreOpKind::Swr:
    case StoreOpKind::Sdl:
    case StoreOpKind::Sdr: {
        const std::uint32_t width = op.kind == StoreOpKind::Sdl || op.kind == StoreOpKind::Sdr ? 8 : 4;
        const bool left = op.kind == StoreOpKind::Swl || op.kind == StoreOpKind::Sdl;
        // An unaligned store reads the whole aligned unit, replaces part of it and writes it back.
        // For swl with k = 1, register word 0xAABBCCDD and memory word 0x11223344, the value is
        // shifted right by 8, the mask is 0x00FFFFFF and memory becomes 0x11AABBCC. swr at the
        // same address shifts left by 16 and leaves 0xCCDD3344.
        split_unaligned(a, width - 1, left);
        load_unit(a, x86::r9, width);
        load64(a, x86::rdx, value);
        // The register's bytes move the other way than a load's.
        if (left) {
            a.shr(x86::rdx, x86::cl);
        } else {
            a.shl(x86::rdx, x86::cl);
        }
        // The mask follows the value's direction, hence the negated flag. It needs no sign
        // extension, since a word store writes only edx and whatever the upper half holds is
        // dropped.
        unaligned_mask(a, width, !left, false);
        merge_masked(a);
        if (width == 8) {
            a.rol(x86::rdx, 32);
            a.mov(x86::qword_ptr(memory_base, x86::rax), x86::rdx);
        } else {
            a.mov(x86::dword_ptr(memory_base, x86::rax), x86::edx);
        }
        break;
    }
    default: break;
    }
}

// ---- Multiply and divide ----

void LiveGenerator::emit_mul_div(InstructionId id, int rs, int rt) {
    using Op = InstructionId;
    // Results go to the host registers lo and hi, with rax, rcx and rdx as scratch. The
    // multiplications return early; the divisions run on to the shared code at the end, where both
    // labels are bound.
    x86::Assembler& a = compiler_->a;
    InstructionContext fields;
    fields.rs = rs;
    fields.rt = rt;
    const Place left = load_operand(a, O::Rs, fields);
    const Place right = load_operand(a, O::Rt, fields);
    const asmjit::Label zero = a.newLabel();
    const asmjit::Label done = a.newLabel();

    switch (id) {
    case Op::Mult:
    case Op::Multu:
        if (id == Op::Mult) {
            load32_signed(a, x86::rax, left);
            load32_signed(a, x86::rcx, right);
        } else {
            load32(a, x86::rax, left);
            load32(a, x86::rcx, right);
        }
        // One multiply serves both forms, because the extended operands give a product that fits
        // 64 bits and the low 64 bits do not depend on signedness. 0xFFFFFFFF times 2 is -2 when
        // signed, giving hi -1, and 0x1FFFFFFFE when unsigned, giving hi 1; lo is -2 in both
        // cases.
        a.imul(x86::rax, x86::rcx);
        // lo is taken first, since the shift destroys the low half. The arithmetic shift leaves hi
        // already sign-extended.
        a.movsxd(lo, x86::eax);
        a.sar(x86::rax, 32);
        a.mov(hi, x86::rax);
        return;
    case Op::Dmult:
    case Op::Dmultu:
        load64(a, x86::rax, left);
        load64(a, x86::rcx, right);
        if (id == Op::Dmult) {
            // The one-operand forms yield the full 128-bit product in rdx and rax. Here the
            // signedness does change the upper half, so two instructions are needed.
            a.imul(x86::rcx);
        } else {
            a.mul(x86::rcx);
        }
        a.mov(lo, x86::rax);
        a.mov(hi, x86::rdx);
        return;
    case Op::Div:
    case Op::Divu:
    case Op::Ddiv:
    case Op::Ddivu: {
        // Words arrive sign- or zero-extended and divide as 64-bit values
        // without overflow; only ddiv can overflow, by -1.
        const bool wide = id == Op::Ddiv || id == Op::Ddivu;
        const bool is_signed = id == Op::Div || id == Op::Ddiv;
        if (wide) {
            load64(a, x86::rax, left);
            load64(a, x86::rcx, right);
        } else if (is_signed) {
            load32_signed(a, x86::rax, left);
            load32_signed(a, x86::rcx, right);
        } else {
            load32(a, x86::rax, left);
            load32(a, x86::rcx, right);
        }
        // The host traps on a zero divisor, so that case branches away before the division. At the
        // jump rax still holds the untouched dividend, which the code at the zero label relies on.
        a.test(x86::rcx, x86::rcx);
        a.jz(zero);
        if (id == Op::Ddiv) {
            // By -1 the quotient is the negation (-2^63 stays itself) and
            // nothing remains; the host would trap on -2^63.
            const asmjit::Label divide = a.newLabel();
            a.cmp(x86::rcx, -1);
            a.jne(divide);
            a.mov(lo, x86::rax);
            a.neg(lo);
            a.xor_(hi.r32(), hi.r32());
            a.jmp(done);
            a.bind(divide);
        }
        if (is_signed) {
            // The host divides the pair rdx:rax, so rdx must hold the dividend's sign for idiv and
            // zero for div. A leftover value there could make the quotient too large and trap.
            a.cqo();
            a.idiv(x86::rcx);
        } else {
            a.xor_(x86::edx, x86::edx);
            a.div(wide ? x86::Gp(x86::rcx) : x86::Gp(x86::ecx));
        }
        if (wide) {
            a.mov(lo, x86::rax);
            a.mov(hi, x86::rdx);
        } else {
            // The results are cut to words and extended. -2^31 divided by -1 gives 2^31 in rax,
            // whose low word extends to -2^31, with a remainder of 0.
            a.movsxd(lo, x86::eax);
            a.movsxd(hi, x86::edx);
        }
        break;
    }
    default: return;
    }
    a.jmp(done);

    // Divisor 0: hi is the dividend (rax, already sign-extended for the word
    // forms); lo is -1, or 1 for a negative signed dividend.
    a.bind(zero);
    // divu loaded its dividend zero-extended, so it is the one form that still needs the sign
    // extension for hi.
    if (id == Op::Divu) {
        a.movsxd(hi, x86::eax);
    } else {
        a.mov(hi, x86::rax);
    }
    a.mov(lo, -1);
    if (id == Op::Div || id == Op::Ddiv) {
        // rcx is known to be zero on this path and can be reused for the 1. Dividing -5 by 0
        // leaves hi -5 and lo 1; dividing 5 by 0 leaves hi 5 and lo -1. The unsigned forms keep -1
        // for every dividend.
        a.mov(x86::ecx, 1);
        a.test(x86::rax, x86::rax);
        a.cmovs(lo, x86::rcx);
    }
    a.bind(done);
}

} // namespace N64Zarn
