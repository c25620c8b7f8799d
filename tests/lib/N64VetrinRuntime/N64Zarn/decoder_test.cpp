/*
 * Checks the instruction decoder against a table of cases that matches the assembled words of
 * decoder_cases.s row by row. The word of row i lies at the label cases plus 4 * i, and that
 * position is the only link between the two. The same table is then run through the decoder of the
 * reference interpreter, so that two separate implementations have to agree on ids, fields and
 * targets. The remaining tests cover what the table does not express: mnemonics, the set of
 * branches, the byte order of function words and a decoder that was moved from.
 */
#include "decoder_cases.hpp"
#include "mips_interpreter.hpp"

#include "n64zarn/decoder.hpp"
#include "n64zarn/instruction_id.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace decoder_test_cases {
namespace {

using N64Zarn::Decoder;
using N64Zarn::Instruction;
using Id = N64Zarn::InstructionId;
using n64zarn_test::decoder_cases::program;

// One row per line of decoder_cases.s, in order. -1: the field is not checked.
struct Case {
    // More than a label for failure messages: the interpreter test looks for the ending " target"
    // in it to decide which rows have a destination to check.
    const char* source;
    Id id;
    // Named after the bit positions, which floating-point instructions use for other registers:
    // there rt holds ft, rd holds fs and sa holds fd. So add.s $f2, $f4, $f6 is listed with rt 6,
    // rd 4 and sa 2.
    int rs, rt, rd, sa, immediate;
    // Checked for every row. They say whether the general register named by that field is written,
    // so they are false for lwc1, whose rt field names a floating-point register, and for bgezal,
    // whose link register is in neither field. They go by the operation and not by the register
    // number, so jalr $0, $4 still counts as writing rd.
    bool writes_rd, writes_rt;
};

// The order must stay that of the assembly source. Immediates are the raw 16 bits, so -3 is listed
// as 0xFFFD and -8 as 0xFFF8. The rows after nop pin the special forms: beq $0, $0 becomes B and
// subu from $0 becomes Negu, but beq $4, $0 stays Beq, sub from $0 stays Sub, and a shift of $0 by
// 1 or 3 is not a Nop. The last rows are words that must be refused, among them instructions of
// later MIPS processors.
const Case cases[] = {
    {"j target", Id::J, -1, -1, -1, -1, -1, false, false},
    {"jal target", Id::Jal, -1, -1, -1, -1, -1, false, false},
    {"beq $4, $5, target", Id::Beq, 4, 5, -1, -1, -1, false, false},
    {"bne $4, $5, target", Id::Bne, 4, 5, -1, -1, -1, false, false},
    {"beql $4, $5, target", Id::Beql, 4, 5, -1, -1, -1, false, false},
    {"bnel $4, $5, target", Id::Bnel, 4, 5, -1, -1, -1, false, false},
    {"blez $4, target", Id::Blez, 4, -1, -1, -1, -1, false, false},
    {"bgtz $4, target", Id::Bgtz, 4, -1, -1, -1, -1, false, false},
    {"blezl $4, target", Id::Blezl, 4, -1, -1, -1, -1, false, false},
    {"bgtzl $4, target", Id::Bgtzl, 4, -1, -1, -1, -1, false, false},
    {"addi $4, $5, -3", Id::Addi, 5, 4, -1, -1, 0xFFFD, false, true},
    {"addiu $4, $5, -3", Id::Addiu, 5, 4, -1, -1, 0xFFFD, false, true},
    {"slti $4, $5, 7", Id::Slti, 5, 4, -1, -1, 0x7, false, true},
    {"sltiu $4, $5, -1", Id::Sltiu, 5, 4, -1, -1, 0xFFFF, false, true},
    {"andi $4, $5, 65535", Id::Andi, 5, 4, -1, -1, 0xFFFF, false, true},
    {"ori $4, $5, 4660", Id::Ori, 5, 4, -1, -1, 0x1234, false, true},
    {"xori $4, $5, 17185", Id::Xori, 5, 4, -1, -1, 0x4321, false, true},
    {"daddi $4, $5, -3", Id::Daddi, 5, 4, -1, -1, 0xFFFD, false, true},
    {"daddiu $4, $5, 100", Id::Daddiu, 5, 4, -1, -1, 0x64, false, true},
    {"lui $4, 0x8001", Id::Lui, -1, 4, -1, -1, 0x8001, false, true},
    {"ldl $4, 8($5)", Id::Ldl, 5, 4, -1, -1, 0x8, false, true},
    {"ldr $4, 8($5)", Id::Ldr, 5, 4, -1, -1, 0x8, false, true},
    {"lb $4, 8($5)", Id::Lb, 5, 4, -1, -1, 0x8, false, true},
    {"lh $4, 8($5)", Id::Lh, 5, 4, -1, -1, 0x8, false, true},
    {"lwl $4, 8($5)", Id::Lwl, 5, 4, -1, -1, 0x8, false, true},
    {"lw $4, 8($5)", Id::Lw, 5, 4, -1, -1, 0x8, false, true},
    {"lbu $4, 8($5)", Id::Lbu, 5, 4, -1, -1, 0x8, false, true},
    {"lhu $4, 8($5)", Id::Lhu, 5, 4, -1, -1, 0x8, false, true},
    {"lwr $4, 8($5)", Id::Lwr, 5, 4, -1, -1, 0x8, false, true},
    {"lwu $4, 8($5)", Id::Lwu, 5, 4, -1, -1, 0x8, false, true},
    {"ll $4, 8($5)", Id::Ll, 5, 4, -1, -1, 0x8, false, true},
    {"lld $4, 8($5)", Id::Lld, 5, 4, -1, -1, 0x8, false, true},
    {"ld $4, 8($5)", Id::Ld, 5, 4, -1, -1, 0x8, false, true},
    {"sb $4, -8($5)", Id::Sb, 5, 4, -1, -1, 0xFFF8, false, false},
    {"sh $4, -8($5)", Id::Sh, 5, 4, -1, -1, 0xFFF8, false, false},
    {"swl $4, -8($5)", Id::Swl, 5, 4, -1, -1, 0xFFF8, false, false},
    {"sw $4, -8($5)", Id::Sw, 5, 4, -1, -1, 0xFFF8, false, false},
    {"sdl $4, -8($5)", Id::Sdl, 5, 4, -1, -1, 0xFFF8, false, false},
    {"sdr $4, -8($5)", Id::Sdr, 5, 4, -1, -1, 0xFFF8, false, false},
    {"swr $4, -8($5)", Id::Swr, 5, 4, -1, -1, 0xFFF8, false, false},
    {"sd $4, -8($5)", Id::Sd, 5, 4, -1, -1, 0xFFF8, false, false},
    {"sc $4, 8($5)", Id::Sc, 5, 4, -1, -1, 0x8, false, true},
    {"scd $4, 8($5)", Id::Scd, 5, 4, -1, -1, 0x8, false, true},
    {"cache 0x10, 8($5)", Id::Cache, 5, 16, -1, -1, 0x8, false, false},
    {"lwc1 $f4, 12($5)", Id::Lwc1, 5, 4, -1, -1, 0xC, false, false},
    {"ldc1 $f4, 12($5)", Id::Ldc1, 5, 4, -1, -1, 0xC, false, false},
    {"swc1 $f4, 12($5)", Id::Swc1, 5, 4, -1, -1, 0xC, false, false},
    {"sdc1 $f4, 12($5)", Id::Sdc1, 5, 4, -1, -1, 0xC, false, false},
    {"sll $4, $5, 3", Id::Sll, -1, 5, 4, 3, -1, true, false},
    {"srl $4, $5, 3", Id::Srl, -1, 5, 4, 3, -1, true, false},
    {"sra $4, $5, 3", Id::Sra, -1, 5, 4, 3, -1, true, false},
    {"dsll $4, $5, 3", Id::Dsll, -1, 5, 4, 3, -1, true, false},
    {"dsrl $4, $5, 3", Id::Dsrl, -1, 5, 4, 3, -1, true, false},
    {"dsra $4, $5, 3", Id::Dsra, -1, 5, 4, 3, -1, true, false},
    {"dsll32 $4, $5, 3", Id::Dsll32, -1, 5, 4, 3, -1, true, false},
    {"dsrl32 $4, $5, 3", Id::Dsrl32, -1, 5, 4, 3, -1, true, false},
    {"dsra32 $4, $5, 3", Id::Dsra32, -1, 5, 4, 3, -1, true, false},
    {"sllv $4, $5, $6", Id::Sllv, 6, 5, 4, -1, -1, true, false},
    {"srlv $4, $5, $6", Id::Srlv, 6, 5, 4, -1, -1, true, false},
    {"srav $4, $5, $6", Id::Srav, 6, 5, 4, -1, -1, true, false},
    {"dsllv $4, $5, $6", Id::Dsllv, 6, 5, 4, -1, -1, true, false},
    {"dsrlv $4, $5, $6", Id::Dsrlv, 6, 5, 4, -1, -1, true, false},
    {"dsrav $4, $5, $6", Id::Dsrav, 6, 5, 4, -1, -1, true, false},
    {"jr $4", Id::Jr, 4, -1, -1, -1, -1, false, false},
    {"jalr $4", Id::Jalr, 4, -1, 31, -1, -1, true, false},
    {"jalr $5, $4", Id::Jalr, 4, -1, 5, -1, -1, true, false},
    {"syscall", Id::Syscall, -1, -1, -1, -1, -1, false, false},
    {"break", Id::Break, -1, -1, -1, -1, -1, false, false},
    {"sync", Id::Sync, -1, -1, -1, -1, -1, false, false},
    {"mfhi $4", Id::Mfhi, -1, -1, 4, -1, -1, true, false},
    {"mflo $4", Id::Mflo, -1, -1, 4, -1, -1, true, false},
    {"mthi $4", Id::Mthi, 4, -1, -1, -1, -1, false, false},
    {"mtlo $4", Id::Mtlo, 4, -1, -1, -1, -1, false, false},
    {"mult $4, $5", Id::Mult, 4, 5, -1, -1, -1, false, false},
    {"multu $4, $5", Id::Multu, 4, 5, -1, -1, -1, false, false},
    {"dmult $4, $5", Id::Dmult, 4, 5, -1, -1, -1, false, false},
    {"dmultu $4, $5", Id::Dmultu, 4, 5, -1, -1, -1, false, false},
    {"div $0, $4, $5", Id::Div, 4, 5, -1, -1, -1, false, false},
    {"divu $0, $4, $5", Id::Divu, 4, 5, -1, -1, -1, false, false},
    {"ddiv $0, $4, $5", Id::Ddiv, 4, 5, -1, -1, -1, false, false},
    {"ddivu $0, $4, $5", Id::Ddivu, 4, 5, -1, -1, -1, false, false},
    {"add $4, $5, $6", Id::Add, 5, 6, 4, -1, -1, true, false},
    {"addu $4, $5, $6", Id::Addu, 5, 6, 4, -1, -1, true, false},
    {"sub $4, $5, $6", Id::Sub, 5, 6, 4, -1, -1, true, false},
    {"subu $4, $5, $6", Id::Subu, 5, 6, 4, -1, -1, true, false},
    {"and $4, $5, $6", Id::And, 5, 6, 4, -1, -1, true, false},
    {"or $4, $5, $6", Id::Or, 5, 6, 4, -1, -1, true, false},
    {"xor $4, $5, $6", Id::Xor, 5, 6, 4, -1, -1, true, false},
    {"nor $4, $5, $6", Id::Nor, 5, 6, 4, -1, -1, true, false},
    {"slt $4, $5, $6", Id::Slt, 5, 6, 4, -1, -1, true, false},
    {"sltu $4, $5, $6", Id::Sltu, 5, 6, 4, -1, -1, true, false},
    {"dadd $4, $5, $6", Id::Dadd, 5, 6, 4, -1, -1, true, false},
    {"daddu $4, $5, $6", Id::Daddu, 5, 6, 4, -1, -1, true, false},
    {"dsub $4, $5, $6", Id::Dsub, 5, 6, 4, -1, -1, true, false},
    {"dsubu $4, $5, $6", Id::Dsubu, 5, 6, 4, -1, -1, true, false},
    {"tge $4, $5", Id::Tge, 4, 5, -1, -1, -1, false, false},
    {"tgeu $4, $5", Id::Tgeu, 4, 5, -1, -1, -1, false, false},
    {"tlt $4, $5", Id::Tlt, 4, 5, -1, -1, -1, false, false},
    {"tltu $4, $5", Id::Tltu, 4, 5, -1, -1, -1, false, false},
    {"teq $4, $5", Id::Teq, 4, 5, -1, -1, -1, false, false},
    {"tne $4, $5", Id::Tne, 4, 5, -1, -1, -1, false, false},
    {"bltz $4, target", Id::Bltz, 4, -1, -1, -1, -1, false, false},
    {"bgez $4, target", Id::Bgez, 4, -1, -1, -1, -1, false, false},
    {"bltzl $4, target", Id::Bltzl, 4, -1, -1, -1, -1, false, false},
    {"bgezl $4, target", Id::Bgezl, 4, -1, -1, -1, -1, false, false},
    {"bltzal $4, target", Id::Bltzal, 4, -1, -1, -1, -1, false, false},
    {"bgezal $4, target", Id::Bgezal, 4, -1, -1, -1, -1, false, false},
    {"bltzall $4, target", Id::Bltzall, 4, -1, -1, -1, -1, false, false},
    {"bgezall $4, target", Id::Bgezall, 4, -1, -1, -1, -1, false, false},
    {"tgei $4, 5", Id::Tgei, 4, -1, -1, -1, 0x5, false, false},
    {"tgeiu $4, 5", Id::Tgeiu, 4, -1, -1, -1, 0x5, false, false},
    {"tlti $4, 5", Id::Tlti, 4, -1, -1, -1, 0x5, false, false},
    {"tltiu $4, 5", Id::Tltiu, 4, -1, -1, -1, 0x5, false, false},
    {"teqi $4, 5", Id::Teqi, 4, -1, -1, -1, 0x5, false, false},
    {"tnei $4, 5", Id::Tnei, 4, -1, -1, -1, 0x5, false, false},
    {"mfc0 $4, $12", Id::Mfc0, -1, 4, 12, -1, -1, false, true},
    {"dmfc0 $4, $12", Id::Dmfc0, -1, 4, 12, -1, -1, false, true},
    {"mtc0 $4, $12", Id::Mtc0, -1, 4, 12, -1, -1, false, false},
    {"dmtc0 $4, $12", Id::Dmtc0, -1, 4, 12, -1, -1, false, false},
    {"bc0f target", Id::Bc0f, -1, -1, -1, -1, -1, false, false},
    {"bc0t target", Id::Bc0t, -1, -1, -1, -1, -1, false, false},
    {"bc0fl target", Id::Bc0fl, -1, -1, -1, -1, -1, false, false},
    {"bc0tl target", Id::Bc0tl, -1, -1, -1, -1, -1, false, false},
    {"tlbr", Id::Tlbr, -1, -1, -1, -1, -1, false, false},
    {"tlbwi", Id::Tlbwi, -1, -1, -1, -1, -1, false, false},
    {"tlbwr", Id::Tlbwr, -1, -1, -1, -1, -1, false, false},
    {"tlbp", Id::Tlbp, -1, -1, -1, -1, -1, false, false},
    {"eret", Id::Eret, -1, -1, -1, -1, -1, false, false},
    {"mfc1 $4, $f6", Id::Mfc1, -1, 4, 6, -1, -1, false, true},
    {"dmfc1 $4, $f6", Id::Dmfc1, -1, 4, 6, -1, -1, false, true},
    {"cfc1 $4, $31", Id::Cfc1, -1, 4, 31, -1, -1, false, true},
    {"mtc1 $4, $f6", Id::Mtc1, -1, 4, 6, -1, -1, false, false},
    {"dmtc1 $4, $f6", Id::Dmtc1, -1, 4, 6, -1, -1, false, false},
    {"ctc1 $4, $31", Id::Ctc1, -1, 4, 31, -1, -1, false, false},
    {"bc1f target", Id::Bc1f, -1, -1, -1, -1, -1, false, false},
    {"bc1t target", Id::Bc1t, -1, -1, -1, -1, -1, false, false},
    {"bc1fl target", Id::Bc1fl, -1, -1, -1, -1, -1, false, false},
    {"bc1tl target", Id::Bc1tl, -1, -1, -1, -1, -1, false, false},
    {"add.s $f2, $f4, $f6", Id::AddS, -1, 6, 4, 2, -1, false, false},
    {"sub.s $f2, $f4, $f6", Id::SubS, -1, 6, 4, 2, -1, false, false},
    {"mul.s $f2, $f4, $f6", Id::MulS, -1, 6, 4, 2, -1, false, false},
    {"div.s $f2, $f4, $f6", Id::DivS, -1, 6, 4, 2, -1, false, false},
    {"sqrt.s $f2, $f4", Id::SqrtS, -1, -1, 4, 2, -1, false, false},
    {"abs.s $f2, $f4", Id::AbsS, -1, -1, 4, 2, -1, false, false},
    {"mov.s $f2, $f4", Id::MovS, -1, -1, 4, 2, -1, false, false},
    {"neg.s $f2, $f4", Id::NegS, -1, -1, 4, 2, -1, false, false},
    {"round.l.s $f2, $f4", Id::RoundLS, -1, -1, 4, 2, -1, false, false},
    {"trunc.l.s $f2, $f4", Id::TruncLS, -1, -1, 4, 2, -1, false, false},
    {"ceil.l.s $f2, $f4", Id::CeilLS, -1, -1, 4, 2, -1, false, false},
    {"floor.l.s $f2, $f4", Id::FloorLS, -1, -1, 4, 2, -1, false, false},
    {"round.w.s $f2, $f4", Id::RoundWS, -1, -1, 4, 2, -1, false, false},
    {"trunc.w.s $f2, $f4", Id::TruncWS, -1, -1, 4, 2, -1, false, false},
    {"ceil.w.s $f2, $f4", Id::CeilWS, -1, -1, 4, 2, -1, false, false},
    {"floor.w.s $f2, $f4", Id::FloorWS, -1, -1, 4, 2, -1, false, false},
    {"cvt.d.s $f2, $f4", Id::CvtDS, -1, -1, 4, 2, -1, false, false},
    {"cvt.w.s $f2, $f4", Id::CvtWS, -1, -1, 4, 2, -1, false, false},
    {"cvt.l.s $f2, $f4", Id::CvtLS, -1, -1, 4, 2, -1, false, false},
    {"c.f.s $f4, $f6", Id::CFS, -1, 6, 4, -1, -1, false, false},
    {"c.un.s $f4, $f6", Id::CUnS, -1, 6, 4, -1, -1, false, false},
    {"c.eq.s $f4, $f6", Id::CEqS, -1, 6, 4, -1, -1, false, false},
    {"c.ueq.s $f4, $f6", Id::CUeqS, -1, 6, 4, -1, -1, false, false},
    {"c.olt.s $f4, $f6", Id::COltS, -1, 6, 4, -1, -1, false, false},
    {"c.ult.s $f4, $f6", Id::CUltS, -1, 6, 4, -1, -1, false, false},
    {"c.ole.s $f4, $f6", Id::COleS, -1, 6, 4, -1, -1, false, false},
    {"c.ule.s $f4, $f6", Id::CUleS, -1, 6, 4, -1, -1, false, false},
    {"c.sf.s $f4, $f6", Id::CSfS, -1, 6, 4, -1, -1, false, false},
    {"c.ngle.s $f4, $f6", Id::CNgleS, -1, 6, 4, -1, -1, false, false},
    {"c.seq.s $f4, $f6", Id::CSeqS, -1, 6, 4, -1, -1, false, false},
    {"c.ngl.s $f4, $f6", Id::CNglS, -1, 6, 4, -1, -1, false, false},
    {"c.lt.s $f4, $f6", Id::CLtS, -1, 6, 4, -1, -1, false, false},
    {"c.nge.s $f4, $f6", Id::CNgeS, -1, 6, 4, -1, -1, false, false},
    {"c.le.s $f4, $f6", Id::CLeS, -1, 6, 4, -1, -1, false, false},
    {"c.ngt.s $f4, $f6", Id::CNgtS, -1, 6, 4, -1, -1, false, false},
    {"add.d $f2, $f4, $f6", Id::AddD, -1, 6, 4, 2, -1, false, false},
    {"sub.d $f2, $f4, $f6", Id::SubD, -1, 6, 4, 2, -1, false, false},
    {"mul.d $f2, $f4, $f6", Id::MulD, -1, 6, 4, 2, -1, false, false},
    {"div.d $f2, $f4, $f6", Id::DivD, -1, 6, 4, 2, -1, false, false},
    {"sqrt.d $f2, $f4", Id::SqrtD, -1, -1, 4, 2, -1, false, false},
    {"abs.d $f2, $f4", Id::AbsD, -1, -1, 4, 2, -1, false, false},
    {"mov.d $f2, $f4", Id::MovD, -1, -1, 4, 2, -1, false, false},
    {"neg.d $f2, $f4", Id::NegD, -1, -1, 4, 2, -1, false, false},
    {"round.l.d $f2, $f4", Id::RoundLD, -1, -1, 4, 2, -1, false, false},
    {"trunc.l.d $f2, $f4", Id::TruncLD, -1, -1, 4, 2, -1, false, false},
    {"ceil.l.d $f2, $f4", Id::CeilLD, -1, -1, 4, 2, -1, false, false},
    {"floor.l.d $f2, $f4", Id::FloorLD, -1, -1, 4, 2, -1, false, false},
    {"round.w.d $f2, $f4", Id::RoundWD, -1, -1, 4, 2, -1, false, false},
    {"trunc.w.d $f2, $f4", Id::TruncWD, -1, -1, 4, 2, -1, false, false},
    {"ceil.w.d $f2, $f4", Id::CeilWD, -1, -1, 4, 2, -1, false, false},
    {"floor.w.d $f2, $f4", Id::FloorWD, -1, -1, 4, 2, -1, false, false},
    {"cvt.s.d $f2, $f4", Id::CvtSD, -1, -1, 4, 2, -1, false, false},
    {"cvt.w.d $f2, $f4", Id::CvtWD, -1, -1, 4, 2, -1, false, false},
    {"cvt.l.d $f2, $f4", Id::CvtLD, -1, -1, 4, 2, -1, false, false},
    {"c.f.d $f4, $f6", Id::CFD, -1, 6, 4, -1, -1, false, false},
    {"c.un.d $f4, $f6", Id::CUnD, -1, 6, 4, -1, -1, false, false},
    {"c.eq.d $f4, $f6", Id::CEqD, -1, 6, 4, -1, -1, false, false},
    {"c.ueq.d $f4, $f6", Id::CUeqD, -1, 6, 4, -1, -1, false, false},
    {"c.olt.d $f4, $f6", Id::COltD, -1, 6, 4, -1, -1, false, false},
    {"c.ult.d $f4, $f6", Id::CUltD, -1, 6, 4, -1, -1, false, false},
    {"c.ole.d $f4, $f6", Id::COleD, -1, 6, 4, -1, -1, false, false},
    {"c.ule.d $f4, $f6", Id::CUleD, -1, 6, 4, -1, -1, false, false},
    {"c.sf.d $f4, $f6", Id::CDfD, -1, 6, 4, -1, -1, false, false},
    {"c.ngle.d $f4, $f6", Id::CNgleD, -1, 6, 4, -1, -1, false, false},
    {"c.seq.d $f4, $f6", Id::CDeqD, -1, 6, 4, -1, -1, false, false},
    {"c.ngl.d $f4, $f6", Id::CNglD, -1, 6, 4, -1, -1, false, false},
    {"c.lt.d $f4, $f6", Id::CLtD, -1, 6, 4, -1, -1, false, false},
    {"c.nge.d $f4, $f6", Id::CNgeD, -1, 6, 4, -1, -1, false, false},
    {"c.le.d $f4, $f6", Id::CLeD, -1, 6, 4, -1, -1, false, false},
    {"c.ngt.d $f4, $f6", Id::CNgtD, -1, 6, 4, -1, -1, false, false},
    {"cvt.s.w $f2, $f4", Id::CvtSW, -1, -1, 4, 2, -1, false, false},
    {"cvt.d.w $f2, $f4", Id::CvtDW, -1, -1, 4, 2, -1, false, false},
    {"cvt.s.l $f2, $f4", Id::CvtSL, -1, -1, 4, 2, -1, false, false},
    {"cvt.d.l $f2, $f4", Id::CvtDL, -1, -1, 4, 2, -1, false, false},
    {"mfc2 $4, $6", Id::Mfc2, -1, 4, 6, -1, -1, false, true},
    {"dmfc2 $4, $6", Id::Dmfc2, -1, 4, 6, -1, -1, false, true},
    {"mtc2 $4, $6", Id::Mtc2, -1, 4, 6, -1, -1, false, false},
    {"dmtc2 $4, $6", Id::Dmtc2, -1, 4, 6, -1, -1, false, false},
    {"nop", Id::Nop, -1, -1, -1, -1, -1, false, false},
    {"beq $0, $0, target", Id::B, 0, 0, -1, -1, -1, false, false},
    {"subu $2, $0, $3", Id::Negu, 0, 3, 2, -1, -1, true, false},
    {"beq $4, $0, target", Id::Beq, 4, 0, -1, -1, -1, false, false},
    {"bne $4, $0, target", Id::Bne, 4, 0, -1, -1, -1, false, false},
    {"beq $0, $4, target", Id::Beq, 0, 4, -1, -1, -1, false, false},
    {"or $4, $5, $0", Id::Or, 5, 0, 4, -1, -1, true, false},
    {"addu $4, $5, $0", Id::Addu, 5, 0, 4, -1, -1, true, false},
    {"daddu $4, $5, $0", Id::Daddu, 5, 0, 4, -1, -1, true, false},
    {"nor $4, $5, $0", Id::Nor, 5, 0, 4, -1, -1, true, false},
    {"bgezal $0, target", Id::Bgezal, 0, -1, -1, -1, -1, false, false},
    {"bgez $0, target", Id::Bgez, 0, -1, -1, -1, -1, false, false},
    {"jalr $0, $4", Id::Jalr, 4, -1, 0, -1, -1, true, false},
    {"sll $0, $0, 1", Id::Sll, -1, -1, -1, 1, -1, true, false},
    {"sll $0, $0, 3", Id::Sll, -1, -1, -1, 3, -1, true, false},
    {"sub $2, $0, $3", Id::Sub, 0, 3, 2, -1, -1, true, false},
    {"dsubu $2, $0, $3", Id::Dsubu, 0, 3, 2, -1, -1, true, false},
    {".word 0x7c052420 # seb $4, $5", Id::Invalid, -1, -1, -1, -1, -1, false, false},
    {".word 0x7ca40840 # ext $4, $5, 1, 2", Id::Invalid, -1, -1, -1, -1, -1, false, false},
    {".word 0x00a6200b # movn $4, $5, $6", Id::Invalid, -1, -1, -1, -1, -1, false, false},
    {".word 0x00252042 # rotr $4, $5, 1", Id::Invalid, -1, -1, -1, -1, -1, false, false},
    {".word 0xc8a40008 # lwc2 decodes as another core's bbit0", Id::Invalid, -1, -1, -1, -1, -1, false, false},
    {".word 0x0000000e # reserved function field", Id::Invalid, -1, -1, -1, -1, -1, false, false},
};

// Walks the table and the assembled words side by side. A wrong id is reported with the mnemonic
// that was decoded, next to the source text of the row.
TEST(Decoder, EveryCaseGetsItsIdFieldsAndWriteFlags) {
    Decoder decoder;
    // Without a working decoder every row would fail, so the test stops here with one clear
    // failure.
    ASSERT_TRUE(decoder.valid());
    const std::uint32_t first = program.address("cases");
    // One instruction is four bytes, so the distance between the labels gives the number of words.
    // A missing or extra line on either side would shift all rows after it, which is why this
    // stops the test.
    ASSERT_EQ((program.address("cases_end") - first) / 4, std::size(cases)) << "decoder_cases.s and the table differ";
    for (std::size_t i = 0; i < std::size(cases); i++) {
        const Case& c = cases[i];
        std::uint32_t vram = first + 4 * static_cast<std::uint32_t>(i);
        // The address is passed along with the word because branch and jump targets are computed
        // from it.
        Instruction instruction = decoder.decode(program.word_at(vram), vram);
        SCOPED_TRACE(c.source);
        EXPECT_EQ(instruction.id, c.id) << "decoded as " << N64Zarn::mnemonic(instruction.id);
        EXPECT_EQ(instruction.vram, vram);
        // The fields are compared one at a time, since a row leaves out those its instruction does
        // not use.
        if (c.rs >= 0) {
            EXPECT_EQ(instruction.rs(), c.rs);
        }
        if (c.rt >= 0) {
            EXPECT_EQ(instruction.rt(), c.rt);
        }
        if (c.rd >= 0) {
            EXPECT_EQ(instruction.rd(), c.rd);
        }
        if (c.sa >= 0) {
            EXPECT_EQ(instruction.sa(), c.sa);
        }
        if (c.immediate >= 0) {
            // Compared without sign extension, in the form in which the table lists it.
            EXPECT_EQ(instruction.immediate(), c.immediate);
        }
        EXPECT_EQ(instruction.writes_rd(), c.writes_rd);
        EXPECT_EQ(instruction.writes_rt(), c.writes_rt);
    }
}

// The differential checks rest on the reference interpreter decoding every
// word on its own: each case it runs gets the case's operation, fields and
// target; the privileged and coprocessor-2 cases, which it does not run, and
// the words the CPU lacks decode as nothing; negu is the subu it stands for.
TEST(Decoder, TheReferenceInterpreterDecodesEveryCaseOnItsOwn) {
    using zarn::test::MipsInterpreter;
    // These ids must come back as Invalid from the interpreter although the decoder knows them.
    // Mfc0, Mtc0 and Cache are not in the set, so the interpreter has to decode those three, as it
    // does the branches on the floating-point condition.
    const std::set<Id> not_run = {Id::Dmfc0, Id::Dmtc0, Id::Bc0f, Id::Bc0t, Id::Bc0fl, Id::Bc0tl, Id::Tlbr, Id::Tlbwi,
                                  Id::Tlbwr, Id::Tlbp,  Id::Eret, Id::Mfc2, Id::Dmfc2, Id::Mtc2,  Id::Dmtc2};
    const std::uint32_t first = program.address("cases");
    const std::uint32_t target = program.address("target");
    for (std::size_t i = 0; i < std::size(cases); i++) {
        const Case& c = cases[i];
        const std::uint32_t vram = first + 4 * static_cast<std::uint32_t>(i);
        // The result depends on the word and its address alone; no interpreter object or guest
        // memory is needed.
        const MipsInterpreter::Decoded decoded = MipsInterpreter::decode(program.word_at(vram), vram);
        SCOPED_TRACE(c.source);
        // The set is consulted first, then Negu is mapped to Subu. B and Nop have no such mapping,
        // so the interpreter has to recognise these two special forms itself.
        const Id expected = not_run.contains(c.id) ? Id::Invalid : c.id == Id::Negu ? Id::Subu : c.id;
        EXPECT_EQ(decoded.id, expected) << "decoded as " << N64Zarn::mnemonic(decoded.id);
        // The fields are checked even where Invalid is expected: mfc2 $4, $6 must still give rt 4
        // and rd 6, because they are cut from the word whatever the operation is.
        if (c.rs >= 0) {
            // The cast loses nothing, as the condition has already ruled out -1.
            EXPECT_EQ(decoded.rs(), static_cast<unsigned>(c.rs));
        }
        if (c.rt >= 0) {
            EXPECT_EQ(decoded.rt(), static_cast<unsigned>(c.rt));
        }
        if (c.rd >= 0) {
            EXPECT_EQ(decoded.rd(), static_cast<unsigned>(c.rd));
        }
        if (c.sa >= 0) {
            EXPECT_EQ(decoded.sa(), static_cast<unsigned>(c.sa));
        }
        if (c.immediate >= 0) {
            EXPECT_EQ(decoded.immediate(), c.immediate);
        }
        const std::string source = c.source;
        // The leading space belongs to the ending, so the operand must be the label itself. Rows
        // such as bc0f target have a label too, but are left out because the interpreter does not
        // decode them.
        if (source.ends_with(" target") && expected != Id::Invalid) {
            // The two kinds are computed differently: j and jal carry a word index within a
            // region, while branches carry a signed distance from the delay slot.
            EXPECT_EQ(c.id == Id::J || c.id == Id::Jal ? decoded.jump_target() : decoded.branch_target(), target);
        }
    }
    // Backwards, and a j keeping the region of its delay slot.
    EXPECT_EQ(MipsInterpreter::decode(0x1085FFFCu, 0x80000010u).branch_target(), 0x80000004u);
    // The index 0x10 times four is 0x40. The delay slot is at 0xA0000000, so the top four bits
    // come from there; taken from the jump's own address they would give 0x90000040.
    EXPECT_EQ(MipsInterpreter::decode(0x08000010u, 0x9FFFFFFCu).jump_target(), 0xA0000040u);
}

// Two ids with the same text could not be told apart in the failure messages of this file, which
// print mnemonics.
TEST(Decoder, EveryIdHasAMnemonicOfItsOwn) {
    std::set<std::string> seen;
    // Starts at 1, so id 0 is not required to have a text of its own.
    for (std::size_t i = 1; i < N64Zarn::instruction_id_count; i++) {
        auto name = N64Zarn::mnemonic(static_cast<Id>(i));
        EXPECT_FALSE(name.empty());
        // The insertion reports false when the text is already in the set, which is how a
        // duplicate is found.
        EXPECT_TRUE(seen.insert(std::string(name)).second) << name;
    }
    // The text follows the id and not the assembler: the table row for this id is written c.sf.d
    // in the source, yet it prints as c.df.d.
    EXPECT_EQ(N64Zarn::mnemonic(Id::CDfD), "c.df.d");
    EXPECT_EQ(N64Zarn::mnemonic(Id::Negu), "negu");
}

// Reads the floating-point fields through their own accessors; the table checks the same bits
// under the names rt, rd and sa.
TEST(Decoder, FloatingPointFieldsAndControlRegister) {
    Decoder decoder;
    // add.d $f2, $f4, $f6 and cfc1 $4, $31.
    Instruction add = decoder.decode(0x46262080u, 0x80000000u);
    EXPECT_EQ(add.id, Id::AddD);
    // In 0x46262080 the low half is 0x2080, which holds 4 in the fs bits and 2 in the fd bits; ft
    // is the 6 at the end of the high half.
    EXPECT_EQ(add.fd(), 2);
    EXPECT_EQ(add.fs(), 4);
    EXPECT_EQ(add.ft(), 6);
    Instruction cfc1 = decoder.decode(0x4444F800u, 0x80000000u);
    EXPECT_EQ(cfc1.id, Id::Cfc1);
    // The control register number is in the bits that hold fs elsewhere: the low half 0xF800 has
    // all five of them set, which is 31.
    EXPECT_EQ(cfc1.fp_control(), 31);
}

// Every branch and jump of the table goes to one label, but from a different address each time, so
// the encoded distances all differ while the computed target must stay the same.
TEST(Decoder, BranchAndJumpTargets) {
    Decoder decoder;
    const std::uint32_t first = program.address("cases");
    const std::uint32_t target = program.address("target");
    for (std::size_t i = 0; i < std::size(cases); i++) {
        std::uint32_t vram = first + 4 * static_cast<std::uint32_t>(i);
        Instruction instruction = decoder.decode(program.word_at(vram), vram);
        SCOPED_TRACE(cases[i].source);
        // Asks the decoded instruction itself and not the source text, so the coprocessor 0
        // branches are covered here, unlike in the interpreter test.
        if (instruction.is_branch()) {
            EXPECT_EQ(instruction.branch_target(), target);
        }
        // These two are not branches in the sense of is_branch and have their own way to compute
        // the target. Jumps through a register have no target in the word and are not checked.
        if (instruction.id == Id::J || instruction.id == Id::Jal) {
            EXPECT_EQ(instruction.jump_target(), target);
        }
    }
    // Backwards: beq at 0x80000010 with offset -4 lands at 0x80000004.
    EXPECT_EQ(decoder.decode(0x1085FFFCu, 0x80000010u).branch_target(), 0x80000004u);
    // j keeps the region of its delay slot.
    EXPECT_EQ(decoder.decode(0x08000010u, 0x9FFFFFFCu).jump_target(), 0xA0000040u);
}

TEST(Decoder, WhichIdsAreBranches) {
    // Includes the likely forms, the linking forms and the branches on coprocessor conditions, as
    // well as B. The jumps j, jal, jr and jalr are left out on purpose, so is_branch must be false
    // for them.
    const std::set<Id> branches = {Id::Beq,     Id::Bne,     Id::Blez,  Id::Bgtz,  Id::Beql,  Id::Bnel,   Id::Blezl,
                                   Id::Bgtzl,   Id::Bltz,    Id::Bgez,  Id::Bltzl, Id::Bgezl, Id::Bltzal, Id::Bgezal,
                                   Id::Bltzall, Id::Bgezall, Id::Bc0f,  Id::Bc0t,  Id::Bc0fl, Id::Bc0tl,  Id::Bc1f,
                                   Id::Bc1t,    Id::Bc1fl,   Id::Bc1tl, Id::B};
    // Starts at 0, unlike the mnemonic test, so the first id is also checked to be no branch.
    for (std::size_t i = 0; i < N64Zarn::instruction_id_count; i++) {
        auto id = static_cast<Id>(i);
        // Comparing both answers for each id catches a missing branch as well as an id wrongly
        // marked as one. A new branch id has to be added to the set above.
        EXPECT_EQ(N64Zarn::instruction_info(id).is_branch, branches.contains(id)) << N64Zarn::mnemonic(id);
    }
}

// A function's words are stored as they lie in the big-endian image, while decode takes a word by
// its value. decode_function therefore has to convert each word before decoding it.
TEST(Decoder, FunctionWordsAreTakenInCodeImageOrder) {
    Decoder decoder;
    // addiu $sp, $sp, -24 as the file holds it: 27 BD FF E8.
    const std::uint8_t bytes[] = {0x27, 0xBD, 0xFF, 0xE8, 0x03, 0xE0, 0x00, 0x08};
    // Copying the bytes keeps their order in memory. On a little-endian host the first word then
    // reads as 0xE8FFBD27, and word_from_image_order has to turn it into 0x27BDFFE8.
    std::uint32_t stored[2];
    std::memcpy(stored, bytes, sizeof(bytes));
    EXPECT_EQ(N64Zarn::word_from_image_order(stored[0]), 0x27BDFFE8u);
    // Starts with one leftover element. Ending with two instructions and not three shows that
    // decode_function replaces the contents of the list and does not append to them.
    std::vector<Instruction> out{Instruction{}};
    decoder.decode_function(stored, 0x80400000u, out);
    // Must hold before the elements are read below.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].id, Id::Addiu);
    // Register 29 is the stack pointer, which the text further down prints by name.
    EXPECT_EQ(out[0].rt(), 29);
    EXPECT_EQ(out[0].immediate(), 0xFFE8);
    EXPECT_EQ(out[1].id, Id::Jr);
    // Addresses advance by four bytes per word from the start address given to decode_function.
    EXPECT_EQ(out[1].vram, 0x80400004u);
    // The text gives the immediate as a signed hexadecimal number: 0xFFE8 is -24, printed as
    // -0x18.
    EXPECT_EQ(decoder.text(out[0]), "addiu $sp, $sp, -0x18");
}

// Moving hands the decoder's working state to the new object. The old one must stay usable to the
// extent that valid answers false and decode returns Invalid.
TEST(Decoder, AMovedFromDecoderDecodesNothing) {
    Decoder first;
    Decoder second = std::move(first);
    EXPECT_TRUE(second.valid());
    EXPECT_FALSE(first.valid()); // NOLINT(bugprone-use-after-move)
    // The same word is given to both objects, so the differing results come from the move and not
    // from the instruction.
    EXPECT_EQ(first.decode(0x27BDFFE8u, 0).id, Id::Invalid);
    EXPECT_EQ(second.decode(0x27BDFFE8u, 0).id, Id::Addiu);
}

} // namespace
} // namespace decoder_test_cases
