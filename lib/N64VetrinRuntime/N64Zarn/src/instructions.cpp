/*
 * Builds the static table that describes each instruction known to this library: its printed name,
 * three flags, the Capstone id it maps to, and the fixed bits of its 32-bit encoding. Small
 * constexpr helpers turn opcode, function and register-field numbers into those bit patterns, one
 * helper per instruction format. Compile-time checks force the table to follow the order of
 * InstructionId, so an id doubles as an array index. A second table maps further Capstone ids,
 * used for shorthand forms, back to the real instructions. The tables are constant and leave here
 * through read-only spans and a bounds-checked lookup.
 */
#include "instruction_table.hpp"

#include <capstone/capstone.h>

#include <array>

namespace N64Zarn {
namespace {

using detail::AliasRow;
using detail::Encoding;
using detail::InstructionRow;
using Id = InstructionId;

// Field layouts of the CPU's instruction formats.
constexpr Encoding op(std::uint32_t opcode) {
    // The first number of an Encoding marks the bits that are fixed, the second gives their
    // values. Here only the top six bits count, so op(35) gives 0x8C000000 and the register and
    // immediate fields below stay free.
    return {0xFC000000u, opcode << 26};
}
// These instructions have a zero opcode and are told apart by the low six bits. The mask leaves
// the three register fields and the shift amount free, so special(33) gives 0x00000021 whatever
// registers the word names. The all-zero word therefore satisfies special(0) too, although it also
// has a narrower row of its own as nop.
constexpr Encoding special(std::uint32_t function) {
    return {0xFC00003Fu, function};
}
// Opcode 1 uses the rt field, bits 16 to 20, as a selector rather than as a register. With rt 17
// the value is 0x04000000 | 0x00110000 = 0x04110000; rs and the low 16 bits stay free.
constexpr Encoding regimm(std::uint32_t rt) {
    return {0xFC1F0000u, (1u << 26) | (rt << 16)};
}
// Coprocessor opcodes start at 0x10, so the unit number is added to it, and the rs field in bits
// 21 to 25 selects the transfer. For unit 1 and rs 4 this gives 0x44000000 | 0x00800000 =
// 0x44800000. The low 21 bits are not constrained.
constexpr Encoding cop_rs(std::uint32_t unit, std::uint32_t rs) {
    return {0xFFE00000u, ((0x10u + unit) << 26) | (rs << 21)};
}
// Bit 25 is part of both the mask and the value. It keeps these function-coded words apart from
// the coprocessor 0 moves and branches, whose rs values in the table (0, 1, 4, 5 and 8) all leave
// that bit clear. Function 24 gives 0x42000018.
constexpr Encoding cop0_fn(std::uint32_t function) {
    return {0xFE00003Fu, 0x42000000u | function};
}
// Coprocessor branches carry rs 8, and bits 16 and 17 choose the condition and the likely form.
// For unit 1, likely 1 and on_true 0 the value is 0x45000000 | 0x00020000 = 0x45020000. Bits 18 to
// 20 are outside the mask, so they may hold anything. Both flags must be 0 or 1, since a larger
// number would spill into neighbouring bits.
constexpr Encoding bc(std::uint32_t unit, std::uint32_t likely, std::uint32_t on_true) {
    return {0xFFE30000u, ((0x10u + unit) << 26) | (8u << 21) | (likely << 17) | (on_true << 16)};
}
// Format 16 single, 17 double, 20 word, 21 doubleword.
constexpr Encoding fpu(std::uint32_t format, std::uint32_t function) {
    // The format sits where cop_rs puts its selector, so both share the top eleven bits and differ
    // by value: the formats used here are 16 and up, the unit 1 transfers stay at 6 or below.
    // Format 17 with function 50 gives 0x46200032. The three register fields between format and
    // function stay free.
    return {0xFFE0003Fu, (0x11u << 26) | (format << 21) | function};
}

// Each row holds the id, the name with three flags, the Capstone id and the encoding. Going by the
// rows, the first flag is set where a general register is written through rd, the second where one
// is written through rt (sc and scd included), and the third for branches with a 16-bit offset,
// not for j or jal. Capstone ids repeat: add, add.s and add.d share one, so the encoding is needed
// to separate them. Encodings overlap as well: nop, b and negu at the end are narrower cases of
// sll, beq and subu.
constexpr InstructionRow rows[] = {
    {Id::Invalid, {"invalid", false, false, false}, MIPS_INS_INVALID, {0xFFFFFFFFu, 0xFFFFFFFFu}},
    {Id::J, {"j", false, false, false}, MIPS_INS_J, op(2)},
    {Id::Jal, {"jal", false, false, false}, MIPS_INS_JAL, op(3)},
    {Id::Beq, {"beq", false, false, true}, MIPS_INS_BEQ, op(4)},
    {Id::Bne, {"bne", false, false, true}, MIPS_INS_BNE, op(5)},
    {Id::Blez, {"blez", false, false, true}, MIPS_INS_BLEZ, op(6)},
    {Id::Bgtz, {"bgtz", false, false, true}, MIPS_INS_BGTZ, op(7)},
    {Id::Addi, {"addi", false, true, false}, MIPS_INS_ADDI, op(8)},
    {Id::Addiu, {"addiu", false, true, false}, MIPS_INS_ADDIU, op(9)},
    {Id::Slti, {"slti", false, true, false}, MIPS_INS_SLTI, op(10)},
    {Id::Sltiu, {"sltiu", false, true, false}, MIPS_INS_SLTIU, op(11)},
    {Id::Andi, {"andi", false, true, false}, MIPS_INS_ANDI, op(12)},
    {Id::Ori, {"ori", false, true, false}, MIPS_INS_ORI, op(13)},
    {Id::Xori, {"xori", false, true, false}, MIPS_INS_XORI, op(14)},
    {Id::Lui, {"lui", false, true, false}, MIPS_INS_LUI, op(15)},
    {Id::Beql, {"beql", false, false, true}, MIPS_INS_BEQL, op(20)},
    {Id::Bnel, {"bnel", false, false, true}, MIPS_INS_BNEL, op(21)},
    {Id::Blezl, {"blezl", false, false, true}, MIPS_INS_BLEZL, op(22)},
    {Id::Bgtzl, {"bgtzl", false, false, true}, MIPS_INS_BGTZL, op(23)},
    {Id::Daddi, {"daddi", false, true, false}, MIPS_INS_DADDI, op(24)},
    {Id::Daddiu, {"daddiu", false, true, false}, MIPS_INS_DADDIU, op(25)},
    {Id::Ldl, {"ldl", false, true, false}, MIPS_INS_LDL, op(26)},
    {Id::Ldr, {"ldr", false, true, false}, MIPS_INS_LDR, op(27)},
    {Id::Lb, {"lb", false, true, false}, MIPS_INS_LB, op(32)},
    {Id::Lh, {"lh", false, true, false}, MIPS_INS_LH, op(33)},
    {Id::Lwl, {"lwl", false, true, false}, MIPS_INS_LWL, op(34)},
    {Id::Lw, {"lw", false, true, false}, MIPS_INS_LW, op(35)},
    {Id::Lbu, {"lbu", false, true, false}, MIPS_INS_LBU, op(36)},
    {Id::Lhu, {"lhu", false, true, false}, MIPS_INS_LHU, op(37)},
    {Id::Lwr, {"lwr", false, true, false}, MIPS_INS_LWR, op(38)},
    {Id::Lwu, {"lwu", false, true, false}, MIPS_INS_LWU, op(39)},
    {Id::Sb, {"sb", false, false, false}, MIPS_INS_SB, op(40)},
    {Id::Sh, {"sh", false, false, false}, MIPS_INS_SH, op(41)},
    {Id::Swl, {"swl", false, false, false}, MIPS_INS_SWL, op(42)},
    {Id::Sw, {"sw", false, false, false}, MIPS_INS_SW, op(43)},
    {Id::Sdl, {"sdl", false, false, false}, MIPS_INS_SDL, op(44)},
    {Id::Sdr, {"sdr", false, false, false}, MIPS_INS_SDR, op(45)},
    {Id::Swr, {"swr", false, false, false}, MIPS_INS_SWR, op(46)},
    {Id::Cache, {"cache", false, false, false}, MIPS_INS_CACHE, op(47)},
    {Id::Ll, {"ll", false, true, false}, MIPS_INS_LL, op(48)},
    {Id::Lwc1, {"lwc1", false, false, false}, MIPS_INS_LWC1, op(49)},
    {Id::Lld, {"lld", false, true, false}, MIPS_INS_LLD, op(52)},
    {Id::Ldc1, {"ldc1", false, false, false}, MIPS_INS_LDC1, op(53)},
    {Id::Ld, {"ld", false, true, false}, MIPS_INS_LD, op(55)},
    {Id::Sc, {"sc", false, true, false}, MIPS_INS_SC, op(56)},
    {Id::Swc1, {"swc1", false, false, false}, MIPS_INS_SWC1, op(57)},
    {Id::Scd, {"scd", false, true, false}, MIPS_INS_SCD, op(60)},
    {Id::Sdc1, {"sdc1", false, false, false}, MIPS_INS_SDC1, op(61)},
    {Id::Sd, {"sd", false, false, false}, MIPS_INS_SD, op(63)},
    {Id::Sll, {"sll", true, false, false}, MIPS_INS_SLL, special(0)},
    {Id::Srl, {"srl", true, false, false}, MIPS_INS_SRL, special(2)},
    {Id::Sra, {"sra", true, false, false}, MIPS_INS_SRA, special(3)},
    {Id::Sllv, {"sllv", true, false, false}, MIPS_INS_SLLV, special(4)},
    {Id::Srlv, {"srlv", true, false, false}, MIPS_INS_SRLV, special(6)},
    {Id::Srav, {"srav", true, false, false}, MIPS_INS_SRAV, special(7)},
    {Id::Jr, {"jr", false, false, false}, MIPS_INS_JR, special(8)},
    {Id::Jalr, {"jalr", true, false, false}, MIPS_INS_JALR, special(9)},
    {Id::Syscall, {"syscall", false, false, false}, MIPS_INS_SYSCALL, special(12)},
    {Id::Break, {"break", false, false, false}, MIPS_INS_BREAK, special(13)},
    {Id::Sync, {"sync", false, false, false}, MIPS_INS_SYNC, special(15)},
    {Id::Mfhi, {"mfhi", true, false, false}, MIPS_INS_MFHI, special(16)},
    {Id::Mthi, {"mthi", false, false, false}, MIPS_INS_MTHI, special(17)},
    {Id::Mflo, {"mflo", true, false, false}, MIPS_INS_MFLO, special(18)},
    {Id::Mtlo, {"mtlo", false, false, false}, MIPS_INS_MTLO, special(19)},
    {Id::Dsllv, {"dsllv", true, false, false}, MIPS_INS_DSLLV, special(20)},
    {Id::Dsrlv, {"dsrlv", true, false, false}, MIPS_INS_DSRLV, special(22)},
    {Id::Dsrav, {"dsrav", true, false, false}, MIPS_INS_DSRAV, special(23)},
    {Id::Mult, {"mult", false, false, false}, MIPS_INS_MULT, special(24)},
    {Id::Multu, {"multu", false, false, false}, MIPS_INS_MULTU, special(25)},
    {Id::Div, {"div", false, false, false}, MIPS_INS_DIV, special(26)},
    {Id::Divu, {"divu", false, false, false}, MIPS_INS_DIVU, special(27)},
    {Id::Dmult, {"dmult", false, false, false}, MIPS_INS_DMULT, special(28)},
    {Id::Dmultu, {"dmultu", false, false, false}, MIPS_INS_DMULTU, special(29)},
    {Id::Ddiv, {"ddiv", false, false, false}, MIPS_INS_DDIV, special(30)},
    {Id::Ddivu, {"ddivu", false, false, false}, MIPS_INS_DDIVU, special(31)},
    {Id::Add, {"add", true, false, false}, MIPS_INS_ADD, special(32)},
    {Id::Addu, {"addu", true, false, false}, MIPS_INS_ADDU, special(33)},
    {Id::Sub, {"sub", true, false, false}, MIPS_INS_SUB, special(34)},
    {Id::Subu, {"subu", true, false, false}, MIPS_INS_SUBU, special(35)},
    {Id::And, {"and", true, false, false}, MIPS_INS_AND, special(36)},
    {Id::Or, {"or", true, false, false}, MIPS_INS_OR, special(37)},
    {Id::Xor, {"xor", true, false, false}, MIPS_INS_XOR, special(38)},
    {Id::Nor, {"nor", true, false, false}, MIPS_INS_NOR, special(39)},
    {Id::Slt, {"slt", true, false, false}, MIPS_INS_SLT, special(42)},
    {Id::Sltu, {"sltu", true, false, false}, MIPS_INS_SLTU, special(43)},
    {Id::Dadd, {"dadd", true, false, false}, MIPS_INS_DADD, special(44)},
    {Id::Daddu, {"daddu", true, false, false}, MIPS_INS_DADDU, special(45)},
    {Id::Dsub, {"dsub", true, false, false}, MIPS_INS_DSUB, special(46)},
    {Id::Dsubu, {"dsubu", true, false, false}, MIPS_INS_DSUBU, special(47)},
    {Id::Tge, {"tge", false, false, false}, MIPS_INS_TGE, special(48)},
    {Id::Tgeu, {"tgeu", false, false, false}, MIPS_INS_TGEU, special(49)},
    {Id::Tlt, {"tlt", false, false, false}, MIPS_INS_TLT, special(50)},
    {Id::Tltu, {"tltu", false, false, false}, MIPS_INS_TLTU, special(51)},
    {Id::Teq, {"teq", false, false, false}, MIPS_INS_TEQ, special(52)},
    {Id::Tne, {"tne", false, false, false}, MIPS_INS_TNE, special(54)},
    {Id::Dsll, {"dsll", true, false, false}, MIPS_INS_DSLL, special(56)},
    {Id::Dsrl, {"dsrl", true, false, false}, MIPS_INS_DSRL, special(58)},
    {Id::Dsra, {"dsra", true, false, false}, MIPS_INS_DSRA, special(59)},
    {Id::Dsll32, {"dsll32", true, false, false}, MIPS_INS_DSLL32, special(60)},
    {Id::Dsrl32, {"dsrl32", true, false, false}, MIPS_INS_DSRL32, special(62)},
    {Id::Dsra32, {"dsra32", true, false, false}, MIPS_INS_DSRA32, special(63)},
    {Id::Bltz, {"bltz", false, false, true}, MIPS_INS_BLTZ, regimm(0)},
    {Id::Bgez, {"bgez", false, false, true}, MIPS_INS_BGEZ, regimm(1)},
    {Id::Bltzl, {"bltzl", false, false, true}, MIPS_INS_BLTZL, regimm(2)},
    {Id::Bgezl, {"bgezl", false, false, true}, MIPS_INS_BGEZL, regimm(3)},
    {Id::Tgei, {"tgei", false, false, false}, MIPS_INS_TGEI, regimm(8)},
    {Id::Tgeiu, {"tgeiu", false, false, false}, MIPS_INS_TGEIU, regimm(9)},
    {Id::Tlti, {"tlti", false, false, false}, MIPS_INS_TLTI, regimm(10)},
    {Id::Tltiu, {"tltiu", false, false, false}, MIPS_INS_TLTIU, regimm(11)},
    {Id::Teqi, {"teqi", false, false, false}, MIPS_INS_TEQI, regimm(12)},
    {Id::Tnei, {"tnei", false, false, false}, MIPS_INS_TNEI, regimm(14)},
    {Id::Bltzal, {"bltzal", false, false, true}, MIPS_INS_BLTZAL, regimm(16)},
    {Id::Bgezal, {"bgezal", false, false, true}, MIPS_INS_BGEZAL, regimm(17)},
    {Id::Bltzall, {"bltzall", false, false, true}, MIPS_INS_BLTZALL, regimm(18)},
    {Id::Bgezall, {"bgezall", false, false, true}, MIPS_INS_BGEZALL, regimm(19)},
    {Id::Mfc0, {"mfc0", false, true, false}, MIPS_INS_MFC0, cop_rs(0, 0)},
    {Id::Dmfc0, {"dmfc0", false, true, false}, MIPS_INS_DMFC0, cop_rs(0, 1)},
    {Id::Mtc0, {"mtc0", false, false, false}, MIPS_INS_MTC0, cop_rs(0, 4)},
    {Id::Dmtc0, {"dmtc0", false, false, false}, MIPS_INS_DMTC0, cop_rs(0, 5)},
    {Id::Bc0f, {"bc0f", false, false, true}, MIPS_INS_BC0F, bc(0, 0, 0)},
    {Id::Bc0t, {"bc0t", false, false, true}, MIPS_INS_BC0T, bc(0, 0, 1)},
    {Id::Bc0fl, {"bc0fl", false, false, true}, MIPS_INS_BC0FL, bc(0, 1, 0)},
    {Id::Bc0tl, {"bc0tl", false, false, true}, MIPS_INS_BC0TL, bc(0, 1, 1)},
    {Id::Tlbr, {"tlbr", false, false, false}, MIPS_INS_TLBR, cop0_fn(1)},
    {Id::Tlbwi, {"tlbwi", false, false, false}, MIPS_INS_TLBWI, cop0_fn(2)},
    {Id::Tlbwr, {"tlbwr", false, false, false}, MIPS_INS_TLBWR, cop0_fn(6)},
    {Id::Tlbp, {"tlbp", false, false, false}, MIPS_INS_TLBP, cop0_fn(8)},
    {Id::Eret, {"eret", false, false, false}, MIPS_INS_ERET, cop0_fn(24)},
    {Id::Mfc1, {"mfc1", false, true, false}, MIPS_INS_MFC1, cop_rs(1, 0)},
    {Id::Dmfc1, {"dmfc1", false, true, false}, MIPS_INS_DMFC1, cop_rs(1, 1)},
    {Id::Cfc1, {"cfc1", false, true, false}, MIPS_INS_CFC1, cop_rs(1, 2)},
    {Id::Mtc1, {"mtc1", false, false, false}, MIPS_INS_MTC1, cop_rs(1, 4)},
    {Id::Dmtc1, {"dmtc1", false, false, false}, MIPS_INS_DMTC1, cop_rs(1, 5)},
    {Id::Ctc1, {"ctc1", false, false, false}, MIPS_INS_CTC1, cop_rs(1, 6)},
    {Id::Bc1f, {"bc1f", false, false, true}, MIPS_INS_BC1F, bc(1, 0, 0)},
    {Id::Bc1t, {"bc1t", false, false, true}, MIPS_INS_BC1T, bc(1, 0, 1)},
    {Id::Bc1fl, {"bc1fl", false, false, true}, MIPS_INS_BC1FL, bc(1, 1, 0)},
    {Id::Bc1tl, {"bc1tl", false, false, true}, MIPS_INS_BC1TL, bc(1, 1, 1)},
    {Id::AddS, {"add.s", false, false, false}, MIPS_INS_ADD, fpu(16, 0)},
    {Id::SubS, {"sub.s", false, false, false}, MIPS_INS_SUB, fpu(16, 1)},
    {Id::MulS, {"mul.s", false, false, false}, MIPS_INS_MUL, fpu(16, 2)},
    {Id::DivS, {"div.s", false, false, false}, MIPS_INS_DIV, fpu(16, 3)},
    {Id::SqrtS, {"sqrt.s", false, false, false}, MIPS_INS_SQRT, fpu(16, 4)},
    {Id::AbsS, {"abs.s", false, false, false}, MIPS_INS_ABS, fpu(16, 5)},
    {Id::MovS, {"mov.s", false, false, false}, MIPS_INS_MOV, fpu(16, 6)},
    {Id::NegS, {"neg.s", false, false, false}, MIPS_INS_NEG, fpu(16, 7)},
    {Id::RoundLS, {"round.l.s", false, false, false}, MIPS_INS_ROUND, fpu(16, 8)},
    {Id::TruncLS, {"trunc.l.s", false, false, false}, MIPS_INS_TRUNC, fpu(16, 9)},
    {Id::CeilLS, {"ceil.l.s", false, false, false}, MIPS_INS_CEIL, fpu(16, 10)},
    {Id::FloorLS, {"floor.l.s", false, false, false}, MIPS_INS_FLOOR, fpu(16, 11)},
    {Id::RoundWS, {"round.w.s", false, false, false}, MIPS_INS_ROUND, fpu(16, 12)},
    {Id::TruncWS, {"trunc.w.s", false, false, false}, MIPS_INS_TRUNC, fpu(16, 13)},
    {Id::CeilWS, {"ceil.w.s", false, false, false}, MIPS_INS_CEIL, fpu(16, 14)},
    {Id::FloorWS, {"floor.w.s", false, false, false}, MIPS_INS_FLOOR, fpu(16, 15)},
    {Id::CvtDS, {"cvt.d.s", false, false, false}, MIPS_INS_CVT, fpu(16, 33)},
    {Id::CvtWS, {"cvt.w.s", false, false, false}, MIPS_INS_CVT, fpu(16, 36)},
    {Id::CvtLS, {"cvt.l.s", false, false, false}, MIPS_INS_CVT, fpu(16, 37)},
    {Id::CFS, {"c.f.s", false, false, false}, MIPS_INS_C, fpu(16, 48)},
    {Id::CUnS, {"c.un.s", false, false, false}, MIPS_INS_C, fpu(16, 49)},
    {Id::CEqS, {"c.eq.s", false, false, false}, MIPS_INS_C, fpu(16, 50)},
    {Id::CUeqS, {"c.ueq.s", false, false, false}, MIPS_INS_C, fpu(16, 51)},
    {Id::COltS, {"c.olt.s", false, false, false}, MIPS_INS_C, fpu(16, 52)},
    {Id::CUltS, {"c.ult.s", false, false, false}, MIPS_INS_C, fpu(16, 53)},
    {Id::COleS, {"c.ole.s", false, false, false}, MIPS_INS_C, fpu(16, 54)},
    {Id::CUleS, {"c.ule.s", false, false, false}, MIPS_INS_C, fpu(16, 55)},
    {Id::CSfS, {"c.sf.s", false, false, false}, MIPS_INS_C, fpu(16, 56)},
    {Id::CNgleS, {"c.ngle.s", false, false, false}, MIPS_INS_C, fpu(16, 57)},
    {Id::CSeqS, {"c.seq.s", false, false, false}, MIPS_INS_C, fpu(16, 58)},
    {Id::CNglS, {"c.ngl.s", false, false, false}, MIPS_INS_C, fpu(16, 59)},
    {Id::CLtS, {"c.lt.s", false, false, false}, MIPS_INS_C, fpu(16, 60)},
    {Id::CNgeS, {"c.nge.s", false, false, false}, MIPS_INS_C, fpu(16, 61)},
    {Id::CLeS, {"c.le.s", false, false, false}, MIPS_INS_C, fpu(16, 62)},
    {Id::CNgtS, {"c.ngt.s", false, false, false}, MIPS_INS_C, fpu(16, 63)},
    {Id::AddD, {"add.d", false, false, false}, MIPS_INS_ADD, fpu(17, 0)},
    {Id::SubD, {"sub.d", false, false, false}, MIPS_INS_SUB, fpu(17, 1)},
    {Id::MulD, {"mul.d", false, false, false}, MIPS_INS_MUL, fpu(17, 2)},
    {Id::DivD, {"div.d", false, false, false}, MIPS_INS_DIV, fpu(17, 3)},
    {Id::SqrtD, {"sqrt.d", false, false, false}, MIPS_INS_SQRT, fpu(17, 4)},
    {Id::AbsD, {"abs.d", false, false, false}, MIPS_INS_ABS, fpu(17, 5)},
    {Id::MovD, {"mov.d", false, false, false}, MIPS_INS_MOV, fpu(17, 6)},
    {Id::NegD, {"neg.d", false, false, false}, MIPS_INS_NEG, fpu(17, 7)},
    {Id::RoundLD, {"round.l.d", false, false, false}, MIPS_INS_ROUND, fpu(17, 8)},
    {Id::TruncLD, {"trunc.l.d", false, false, false}, MIPS_INS_TRUNC, fpu(17, 9)},
    {Id::CeilLD, {"ceil.l.d", false, false, false}, MIPS_INS_CEIL, fpu(17, 10)},
    {Id::FloorLD, {"floor.l.d", false, false, false}, MIPS_INS_FLOOR, fpu(17, 11)},
    {Id::RoundWD, {"round.w.d", false, false, false}, MIPS_INS_ROUND, fpu(17, 12)},
    {Id::TruncWD, {"trunc.w.d", false, false, false}, MIPS_INS_TRUNC, fpu(17, 13)},
    {Id::CeilWD, {"ceil.w.d", false, false, false}, MIPS_INS_CEIL, fpu(17, 14)},
    {Id::FloorWD, {"floor.w.d", false, false, false}, MIPS_INS_FLOOR, fpu(17, 15)},
    {Id::CvtSD, {"cvt.s.d", false, false, false}, MIPS_INS_CVT, fpu(17, 32)},
    {Id::CvtWD, {"cvt.w.d", false, false, false}, MIPS_INS_CVT, fpu(17, 36)},
    {Id::CvtLD, {"cvt.l.d", false, false, false}, MIPS_INS_CVT, fpu(17, 37)},
    {Id::CFD, {"c.f.d", false, false, false}, MIPS_INS_C, fpu(17, 48)},
    {Id::CUnD, {"c.un.d", false, false, false}, MIPS_INS_C, fpu(17, 49)},
    {Id::CEqD, {"c.eq.d", false, false, false}, MIPS_INS_C, fpu(17, 50)},
    {Id::CUeqD, {"c.ueq.d", false, false, false}, MIPS_INS_C, fpu(17, 51)},
    {Id::COltD, {"c.olt.d", false, false, false}, MIPS_INS_C, fpu(17, 52)},
    {Id::CUltD, {"c.ult.d", false, false, false}, MIPS_INS_C, fpu(17, 53)},
    {Id::COleD, {"c.ole.d", false, false, false}, MIPS_INS_C, fpu(17, 54)},
    {Id::CUleD, {"c.ule.d", false, false, false}, MIPS_INS_C, fpu(17, 55)},
    {Id::CDfD, {"c.df.d", false, false, false}, MIPS_INS_C, fpu(17, 56)},
    {Id::CNgleD, {"c.ngle.d", false, false, false}, MIPS_INS_C, fpu(17, 57)},
    {Id::CDeqD, {"c.deq.d", false, false, false}, MIPS_INS_C, fpu(17, 58)},
    {Id::CNglD, {"c.ngl.d", false, false, false}, MIPS_INS_C, fpu(17, 59)},
    {Id::CLtD, {"c.lt.d", false, false, false}, MIPS_INS_C, fpu(17, 60)},
    {Id::CNgeD, {"c.nge.d", false, false, false}, MIPS_INS_C, fpu(17, 61)},
    {Id::CLeD, {"c.le.d", false, false, false}, MIPS_INS_C, fpu(17, 62)},
    {Id::CNgtD, {"c.ngt.d", false, false, false}, MIPS_INS_C, fpu(17, 63)},
    {Id::CvtSW, {"cvt.s.w", false, false, false}, MIPS_INS_CVT, fpu(20, 32)},
    {Id::CvtDW, {"cvt.d.w", false, false, false}, MIPS_INS_CVT, fpu(20, 33)},
    {Id::CvtSL, {"cvt.s.l", false, false, false}, MIPS_INS_CVT, fpu(21, 32)},
    {Id::CvtDL, {"cvt.d.l", false, false, false}, MIPS_INS_CVT, fpu(21, 33)},
    {Id::Mfc2, {"mfc2", false, true, false}, MIPS_INS_MFC2, cop_rs(2, 0)},
    {Id::Dmfc2, {"dmfc2", false, true, false}, MIPS_INS_DMFC2, cop_rs(2, 1)},
    {Id::Mtc2, {"mtc2", false, false, false}, MIPS_INS_MTC2, cop_rs(2, 4)},
    {Id::Dmtc2, {"dmtc2", false, false, false}, MIPS_INS_DMTC2, cop_rs(2, 5)},
    {Id::Nop, {"nop", false, false, false}, MIPS_INS_NOP, {0xFFFFFFFFu, 0x00000000u}},
    {Id::B, {"b", false, false, true}, MIPS_INS_B, {0xFFFF0000u, 0x10000000u}},
    {Id::Negu, {"negu", true, false, false}, MIPS_INS_NEGU, {0xFFE0003Fu, 0x00000023u}},
};

// The count is checked apart from the order because the loop below only sees rows that exist. An
// id added at the end of the enum without a row would pass the order check, yet instruction_info
// would then answer for it with the invalid row.
static_assert(std::size(rows) == instruction_id_count);
// Compares each row's id, taken as a number, with its position. Row 0 must be Invalid and row 1
// must be J with the value 1; two swapped rows, a duplicate or a gap in the middle make it return
// false. Being constexpr, it costs nothing at run time.
constexpr bool rows_in_id_order() {
    for (std::size_t i = 0; i < std::size(rows); i++) {
        if (static_cast<std::size_t>(rows[i].id) != i) {
            return false;
        }
    }
    return true;
}
// With this and the count check, rows[id] is the row of that id for every id below
// instruction_id_count. A new instruction must therefore go into the enum and into the table at
// the same place, or the build stops here.
static_assert(rows_in_id_order());

// The disassembler prints these shorthands under ids of their own.
constexpr AliasRow aliases[] = {
    {MIPS_INS_MOVE, Id::Or},
    {MIPS_INS_MOVE, Id::Addu},
    {MIPS_INS_MOVE, Id::Daddu},
    {MIPS_INS_BEQZ, Id::Beq},
    {MIPS_INS_BNEZ, Id::Bne},
    {MIPS_INS_NOT, Id::Nor},
    {MIPS_INS_BAL, Id::Bgezal},
    {MIPS_INS_NEG, Id::Sub},
    // jalr with rd zero.
    {MIPS_INS_JR, Id::Jalr},
    // sll zero,zero,n for n of 1, 3 and 5.
    {MIPS_INS_SSNOP, Id::Sll},
    {MIPS_INS_EHB, Id::Sll},
    {MIPS_INS_PAUSE, Id::Sll},
};

} // namespace

namespace detail {

// The span views an array with static storage, so it stays valid for the whole run and callers may
// keep it. Its index equals the numeric value of the id, which makes direct indexing possible as
// well as a scan.
std::span<const InstructionRow> instruction_rows() {
    return rows;
}
// This mapping is not one to one, so a search must not stop at the first hit. The Capstone id for
// move stands for or, addu and daddu, and only the instruction word can say which one it was. In
// the other direction, sll is listed under three Capstone ids. The jr id is also the main id of
// the jr row, so an alias id may occur in the main table too.
std::span<const AliasRow> alias_rows() {
    return aliases;
}

} // namespace detail

// Never fails: an id outside the table gets the information of row 0, whose name is "invalid" and
// whose flags are all false. The returned reference points into static storage, so it can be kept.
const InstructionInfo& instruction_info(InstructionId id) {
    auto index = static_cast<std::size_t>(id);
    // One comparison covers both ends of the range, because the index is unsigned and a negative
    // value would have turned into a very large one. Falling back to row 0 relies on Invalid being
    // first, which the order check guarantees.
    return index < std::size(rows) ? rows[index].info : rows[0].info;
}

} // namespace N64Zarn
