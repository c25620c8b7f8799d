/*
 * Checks the tables that map instruction ids to unary, binary, conditional branch and store
 * operations. Some tests hold for whole tables: their sizes, no id in two places, and no operand
 * or kind that the generator refuses. Others compare chosen rows field by field with expected
 * operations written out here. The tests only read the tables, through size, rows and find, where
 * find gives a pointer to the operation or null for an id without a row, so they can run in any
 * order.
 */
#include "n64zarn/operations.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using namespace N64Zarn;
using Id = InstructionId;
using O = OperandKind;
using U = UnaryOpKind;
using B = BinaryOpKind;

// Adds one per row to the count of its id, on top of what earlier tables left in the map; a new id
// starts from zero. It is a template because the tables hold different operation types and share
// only rows() and the id of a row.
template <class Table>
void collect(const Table& table, std::map<Id, int>& tables_of) {
    for (const auto& row : table.rows()) {
        tables_of[row.id]++;
    }
}

TEST(OperationTables, RowCountsAndNoIdTwice) {
    EXPECT_EQ(unary_ops.size(), 35u);
    EXPECT_EQ(binary_ops.size(), 92u);
    EXPECT_EQ(conditional_branch_ops.size(), 20u);
    EXPECT_EQ(store_ops.size(), 10u);
    std::map<Id, int> tables_of;
    collect(unary_ops, tables_of);
    collect(binary_ops, tables_of);
    collect(conditional_branch_ops, tables_of);
    collect(store_ops, tables_of);
    // The map holds one entry per distinct id, so its size reaches 35 + 92 + 20 + 10 = 157 only if
    // no id occurs twice, within a table or between two. The loop after it names the id that
    // repeats. Adding a row means changing both that table's count above and this sum.
    EXPECT_EQ(tables_of.size(), 35u + 92u + 20u + 10u);
    for (auto [id, count] : tables_of) {
        EXPECT_NE(id, Id::Invalid);
        EXPECT_EQ(count, 1) << mnemonic(id);
    }
    // Every row is found under its own id.
    for (const auto& row : binary_ops.rows()) {
        // Compares addresses, not contents: find has to return the operation inside this very row,
        // so another row with equal fields would not pass.
        EXPECT_EQ(binary_ops.find(row.id), &row.op) << mnemonic(row.id);
        EXPECT_EQ(unary_ops.find(row.id), nullptr) << mnemonic(row.id);
    }
}

// These ids must be absent from all four tables, so code that gets null from each lookup has to
// deal with them in some other way. Invalid and Count are in the list as well, so find must also
// answer null for values that are not instructions.
TEST(OperationTables, HandWrittenAndUnsupportedInstructionsHaveNoRow) {
    const Id none[] = {Id::TruncLS, Id::TruncLD, Id::RoundLS, Id::RoundLD, Id::CeilLS,  Id::CeilLD,
                       Id::FloorLS, Id::FloorLD, Id::Mult,    Id::Multu,   Id::Dmult,   Id::Dmultu,
                       Id::Div,     Id::Divu,    Id::Ddiv,    Id::Ddivu,   Id::J,       Id::Jal,
                       Id::Jr,      Id::Jalr,    Id::B,       Id::Nop,     Id::Syscall, Id::Break,
                       Id::Mfc0,    Id::Mtc0,    Id::Cfc1,    Id::Ctc1,    Id::Invalid, Id::Count};
    for (Id id : none) {
        // The trace prints the number and not the mnemonic, so it needs no name for Invalid or
        // Count.
        SCOPED_TRACE(static_cast<int>(id));
        EXPECT_EQ(unary_ops.find(id), nullptr);
        EXPECT_EQ(binary_ops.find(id), nullptr);
        EXPECT_EQ(conditional_branch_ops.find(id), nullptr);
        EXPECT_EQ(store_ops.find(id), nullptr);
    }
}

// An enumerator without an explicit value is one more than the one before it, so inserting or
// removing a name shifts those that follow. Pinning a few, such as Zero at 25 and FloorLFromD at
// 40, catches a shift anywhere before them; a name added after the last pinned one still passes.
TEST(OperationTables, VocabularyKeepsItsNumbers) {
    EXPECT_EQ(static_cast<int>(O::FdReserved), 12);
    EXPECT_EQ(static_cast<int>(O::FdDword), 15);
    EXPECT_EQ(static_cast<int>(O::Zero), 25);
    EXPECT_EQ(static_cast<int>(U::ToInt32), 8);
    EXPECT_EQ(static_cast<int>(U::FloorLFromD), 40);
    EXPECT_EQ(static_cast<int>(B::Ld), 34);
    EXPECT_EQ(static_cast<int>(B::AlwaysFalse), 46);
    EXPECT_EQ(static_cast<int>(StoreOpKind::Sdc1), 8);
    EXPECT_EQ(static_cast<int>(StoreOpKind::Swc1), 9);
}

// Kinds only the generator's input conversions use, and reserved operands: no row has them.
TEST(OperationTables, NoRowCarriesAKindTheGeneratorRefuses) {
    // Rows do carry these kinds, but as conversions of an input, such as Mask5 on the shift amount
    // of sllv. Only the row's own kind is checked against this set. ToInt32 is not in it, because
    // mfc1 uses that as its operation.
    const std::set<U> conversion_only = {U::ToS32, U::ToU32, U::ToS64, U::ToU64, U::Mask5, U::Mask6};
    const std::set<O> reserved = {O::FdReserved, O::FsReserved, O::FtReserved};
    for (const auto& row : unary_ops.rows()) {
        EXPECT_FALSE(conversion_only.contains(row.op.kind)) << mnemonic(row.id);
        EXPECT_FALSE(reserved.contains(row.op.output) || reserved.contains(row.op.input)) << mnemonic(row.id);
    }
    for (const auto& row : binary_ops.rows()) {
        EXPECT_FALSE(reserved.contains(row.op.output) || reserved.contains(row.op.inputs[0]) ||
                     reserved.contains(row.op.inputs[1]))
            << mnemonic(row.id);
        // Only AlwaysTrue is ruled out. AlwaysFalse is a regular kind, used by compares such as
        // c.un.s and c.ngle.d.
        EXPECT_NE(row.op.kind, B::AlwaysTrue) << mnemonic(row.id);
    }
}

// The operation is written as kind, output, conversions, inputs, FR check and NaN check. The two
// arrays run in parallel, so in sllv, with {Copy, Mask5} and {Rt, Rs}, the mask applies to rs.
struct BinaryCase {
    Id id;
    BinaryOp op;
};

// For shifts the value comes first and the amount second, so rt precedes rs. The conversion of the
// value matters: sra uses ToS64 with a 32-bit shift, so bits from the upper word move down, and
// 0x180000000 shifted by 4 gives 0x18000000. srlv uses ToU32 and sees the low word only. In the
// rows listed here, the NaN check goes with arithmetic such as div.s, while compares have just the
// FR check.
TEST(OperationTables, BinaryRows) {
    const BinaryCase cases[] = {
        // negu is decoded with rs zero, so rs minus rt negates rt.
        {Id::Negu, {B::Sub32, O::Rd, {U::Copy, U::Copy}, {O::Rs, O::Rt}, false, false}},
        {Id::Dsubu, {B::Sub64, O::Rd, {U::Copy, U::Copy}, {O::Rs, O::Rt}, false, false}},
        {Id::Addiu, {B::Add32, O::Rt, {U::Copy, U::Copy}, {O::Rs, O::ImmS16}, false, false}},
        {Id::Daddi, {B::Add64, O::Rt, {U::Copy, U::Copy}, {O::Rs, O::ImmS16}, false, false}},
        {Id::Nor, {B::Nor, O::Rd, {U::Copy, U::Copy}, {O::Rs, O::Rt}, false, false}},
        {Id::Xori, {B::Xor, O::Rt, {U::Copy, U::Copy}, {O::Rs, O::ImmU16}, false, false}},
        {Id::Sllv, {B::Sll32, O::Rd, {U::Copy, U::Mask5}, {O::Rt, O::Rs}, false, false}},
        {Id::Srlv, {B::Srl32, O::Rd, {U::ToU32, U::Mask5}, {O::Rt, O::Rs}, false, false}},
        {Id::Dsrav, {B::Sra64, O::Rd, {U::ToS64, U::Mask6}, {O::Rt, O::Rs}, false, false}},
        {Id::Sra, {B::Sra32, O::Rd, {U::ToS64, U::Copy}, {O::Rt, O::Sa}, false, false}},
        {Id::Dsrl32, {B::Srl64, O::Rd, {U::ToU64, U::Copy}, {O::Rt, O::Sa32}, false, false}},
        {Id::Dsll, {B::Sll64, O::Rd, {U::Copy, U::Copy}, {O::Rt, O::Sa}, false, false}},
        {Id::Slt, {B::Lt, O::Rd, {U::ToS64, U::ToS64}, {O::Rs, O::Rt}, false, false}},
        // sltiu compares unsigned against the sign-extended immediate.
        {Id::Sltiu, {B::Lt, O::Rt, {U::ToU64, U::Copy}, {O::Rs, O::ImmS16}, false, false}},
        {Id::Lwu, {B::Lwu, O::Rt, {U::Copy, U::Copy}, {O::Rs, O::ImmS16}, false, false}},
        {Id::Ldr, {B::Ldr, O::Rt, {U::Copy, U::Copy}, {O::Rs, O::ImmS16}, false, false}},
        {Id::DivS, {B::DivS, O::FdSingle, {U::Copy, U::Copy}, {O::FsSingle, O::FtSingle}, true, true}},
        {Id::MulD, {B::MulD, O::FdDouble, {U::Copy, U::Copy}, {O::FsDouble, O::FtDouble}, true, true}},
        {Id::CUnS, {B::AlwaysFalse, O::FpCond, {U::Copy, U::Copy}, {O::FsSingle, O::FtSingle}, true, false}},
        {Id::CNgleD, {B::AlwaysFalse, O::FpCond, {U::Copy, U::Copy}, {O::FsDouble, O::FtDouble}, true, false}},
        {Id::CUeqS, {B::EqS, O::FpCond, {U::Copy, U::Copy}, {O::FsSingle, O::FtSingle}, true, false}},
        {Id::CNglD, {B::EqD, O::FpCond, {U::Copy, U::Copy}, {O::FsDouble, O::FtDouble}, true, false}},
        {Id::CNgeS, {B::LtS, O::FpCond, {U::Copy, U::Copy}, {O::FsSingle, O::FtSingle}, true, false}},
        {Id::CUleD, {B::LeD, O::FpCond, {U::Copy, U::Copy}, {O::FsDouble, O::FtDouble}, true, false}},
        // lwc1 writes only the low word, without an FR check; ldc1 all of ft, with one.
        {Id::Lwc1, {B::Lw, O::FtWord, {U::Copy, U::Copy}, {O::Rs, O::ImmS16}, false, false}},
        {Id::Ldc1, {B::Ld, O::FtDword, {U::Copy, U::Copy}, {O::Rs, O::ImmS16}, true, false}},
    };
    for (const BinaryCase& c : cases) {
        SCOPED_TRACE(mnemonic(c.id));
        const BinaryOp* op = binary_ops.find(c.id);
        // A missing row ends the test here, before the null pointer would be read below; the trace
        // then names the instruction.
        ASSERT_NE(op, nullptr);
        EXPECT_EQ(op->kind, c.op.kind);
        EXPECT_EQ(op->output, c.op.output);
        EXPECT_EQ(op->conversions, c.op.conversions);
        EXPECT_EQ(op->inputs, c.op.inputs);
        EXPECT_EQ(op->fr_check, c.op.fr_check);
        EXPECT_EQ(op->nan_check, c.op.nan_check);
    }
}

// The four groups of compares: the kind by the condition, the rest by the format.
TEST(OperationTables, CompareRowsByGroup) {
    // The position in the array is the condition code and serves as the index below, so the order
    // of the names is part of the test. The single and the double array must list the same
    // conditions at the same positions.
    const Id single[16] = {Id::CFS,  Id::CUnS,   Id::CEqS,  Id::CUeqS, Id::COltS, Id::CUltS, Id::COleS, Id::CUleS,
                           Id::CSfS, Id::CNgleS, Id::CSeqS, Id::CNglS, Id::CLtS,  Id::CNgeS, Id::CLeS,  Id::CNgtS};
    const Id dbl[16] = {Id::CFD,  Id::CUnD,   Id::CEqD,  Id::CUeqD, Id::COltD, Id::CUltD, Id::COleD, Id::CUleD,
                        Id::CDfD, Id::CNgleD, Id::CDeqD, Id::CNglD, Id::CLtD,  Id::CNgeD, Id::CLeD,  Id::CNgtD};
    // Condition codes 0..15 in pairs of ordered and unordered: f un eq ueq olt ult ole ule, then signalling.
    const B single_kind[8] = {B::AlwaysFalse, B::AlwaysFalse, B::EqS, B::EqS, B::LtS, B::LtS, B::LeS, B::LeS};
    const B double_kind[8] = {B::AlwaysFalse, B::AlwaysFalse, B::EqD, B::EqD, B::LtD, B::LtD, B::LeD, B::LeD};
    for (int cond = 0; cond < 16; cond++) {
        const BinaryOp* s = binary_ops.find(single[cond]);
        const BinaryOp* d = binary_ops.find(dbl[cond]);
        ASSERT_NE(s, nullptr);
        ASSERT_NE(d, nullptr);
        // The signalling codes 8 to 15 use the same kinds as 0 to 7, hence the remainder: c.nge.s
        // is code 13, 13 % 8 is 5, and entry 5 is LtS.
        EXPECT_EQ(s->kind, single_kind[cond % 8]) << mnemonic(single[cond]);
        EXPECT_EQ(d->kind, double_kind[cond % 8]) << mnemonic(dbl[cond]);
        EXPECT_EQ(s->inputs, (std::array<O, 2>{O::FsSingle, O::FtSingle}));
        EXPECT_EQ(d->inputs, (std::array<O, 2>{O::FsDouble, O::FtDouble}));
        EXPECT_TRUE(s->fr_check && d->fr_check);
        EXPECT_FALSE(s->nan_check || d->nan_check);
        EXPECT_EQ(s->output, O::FpCond);
    }
}

// The operation is written as kind, output, input, FR check and NaN check; output comes before
// input, so mthi reads as Hi from Rs.
struct UnaryCase {
    Id id;
    UnaryOp op;
};

// Plain moves share the Copy kind and differ only in their operands. mfc1 uses ToInt32 instead,
// because a 32-bit word has to be sign-extended to fill rt, whereas dmfc1 already moves 64 bits.
// Among the conversions listed, those from an integer or to a word have no NaN check, while
// cvt.s.d and cvt.l.s do.
TEST(OperationTables, UnaryRows) {
    const UnaryCase cases[] = {
        {Id::Lui, {U::Lui, O::Rt, O::ImmU16, false, false}},
        {Id::Mthi, {U::Copy, O::Hi, O::Rs, false, false}},
        {Id::Mflo, {U::Copy, O::Rd, O::Lo, false, false}},
        {Id::Mtc1, {U::Copy, O::FsWord, O::Rt, false, false}},
        {Id::Mfc1, {U::ToInt32, O::Rt, O::FsWord, false, false}},
        {Id::Dmfc1, {U::Copy, O::Rt, O::FsDword, false, false}},
        {Id::MovD, {U::Copy, O::FdDouble, O::FsDouble, true, false}},
        {Id::SqrtS, {U::SqrtS, O::FdSingle, O::FsSingle, true, true}},
        {Id::AbsD, {U::AbsD, O::FdDouble, O::FsDouble, true, true}},
        {Id::CvtSW, {U::CvtSFromW, O::FdSingle, O::FsWord, true, false}},
        {Id::CvtDL, {U::CvtDFromL, O::FdDouble, O::FsDword, true, false}},
        {Id::CvtSD, {U::CvtSFromD, O::FdSingle, O::FsDouble, true, true}},
        {Id::CvtLS, {U::CvtLFromS, O::FdDword, O::FsSingle, true, true}},
        {Id::CvtWS, {U::CvtWFromS, O::FdWord, O::FsSingle, true, false}},
        {Id::RoundWD, {U::RoundWFromD, O::FdWord, O::FsDouble, true, false}},
        {Id::FloorWS, {U::FloorWFromS, O::FdWord, O::FsSingle, true, false}},
        {Id::CeilWD, {U::CeilWFromD, O::FdWord, O::FsDouble, true, false}},
        {Id::TruncWS, {U::TruncWFromS, O::FdWord, O::FsSingle, true, false}},
    };
    for (const UnaryCase& c : cases) {
        SCOPED_TRACE(mnemonic(c.id));
        const UnaryOp* op = unary_ops.find(c.id);
        ASSERT_NE(op, nullptr);
        EXPECT_EQ(op->kind, c.op.kind);
        EXPECT_EQ(op->output, c.op.output);
        EXPECT_EQ(op->input, c.op.input);
        EXPECT_EQ(op->fr_check, c.op.fr_check);
        EXPECT_EQ(op->nan_check, c.op.nan_check);
    }
}

// Branches on one register compare it with Zero after ToS64. The sign matters there: all ones must
// count as -1, so that a less-than-zero branch is taken, and not as the largest unsigned value.
// Equality gives the same answer either way, so beq and bnel copy. bc1f is taken when the
// condition equals zero, bc1tl when it does not.
TEST(OperationTables, BranchRows) {
    struct Case {
        Id id;
        B comparison;
        O first;
        O second;
        // Applies to the first operand only; the second is expected to be copied in each case.
        U conversion;
        bool link;
        bool likely;
    };
    const Case cases[] = {
        {Id::Beq, B::Eq, O::Rs, O::Rt, U::Copy, false, false},
        {Id::Bnel, B::Ne, O::Rs, O::Rt, U::Copy, false, true},
        {Id::Bgez, B::Ge, O::Rs, O::Zero, U::ToS64, false, false},
        {Id::Bgtzl, B::Gt, O::Rs, O::Zero, U::ToS64, false, true},
        {Id::Blez, B::Le, O::Rs, O::Zero, U::ToS64, false, false},
        {Id::Bltzl, B::Lt, O::Rs, O::Zero, U::ToS64, false, true},
        {Id::Bgezal, B::Ge, O::Rs, O::Zero, U::ToS64, true, false},
        {Id::Bltzall, B::Lt, O::Rs, O::Zero, U::ToS64, true, true},
        {Id::Bc1f, B::Eq, O::FpCond, O::Zero, U::Copy, false, false},
        {Id::Bc1tl, B::Ne, O::FpCond, O::Zero, U::Copy, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(mnemonic(c.id));
        const ConditionalBranchOp* op = conditional_branch_ops.find(c.id);
        ASSERT_NE(op, nullptr);
        EXPECT_EQ(op->comparison, c.comparison);
        EXPECT_EQ(op->inputs, (std::array<O, 2>{c.first, c.second}));
        EXPECT_EQ(op->conversions, (std::array<U, 2>{c.conversion, U::Copy}));
        EXPECT_EQ(op->is_link, c.link);
        EXPECT_EQ(op->is_likely, c.likely);
    }
    // Covers the whole table and not just the cases above: an id with a row here must also be
    // marked as a branch in instruction_info, so a new branch has to be entered in both places.
    for (const auto& row : conditional_branch_ops.rows()) {
        EXPECT_TRUE(instruction_info(row.id).is_branch) << mnemonic(row.id);
    }
}

// Lists all ten store rows, the number the size test expects, so a changed row cannot go
// unnoticed. A row names just the kind of store and the operand that supplies the value: rt for
// the integer stores, the full 64 bits of ft for sdc1 and its word for swc1.
TEST(OperationTables, StoreRows) {
    const std::pair<Id, StoreOp> cases[] = {
        {Id::Sd, {StoreOpKind::Sd, O::Rt}},          {Id::Sdl, {StoreOpKind::Sdl, O::Rt}},
        {Id::Sdr, {StoreOpKind::Sdr, O::Rt}},        {Id::Sw, {StoreOpKind::Sw, O::Rt}},
        {Id::Swl, {StoreOpKind::Swl, O::Rt}},        {Id::Swr, {StoreOpKind::Swr, O::Rt}},
        {Id::Sh, {StoreOpKind::Sh, O::Rt}},          {Id::Sb, {StoreOpKind::Sb, O::Rt}},
        {Id::Sdc1, {StoreOpKind::Sdc1, O::FtDword}}, {Id::Swc1, {StoreOpKind::Swc1, O::FtWord}},
    };
    for (const auto& [id, expected] : cases) {
        const StoreOp* op = store_ops.find(id);
        ASSERT_NE(op, nullptr) << mnemonic(id);
        EXPECT_EQ(op->kind, expected.kind) << mnemonic(id);
        EXPECT_EQ(op->value, expected.value) << mnemonic(id);
    }
}

} // namespace
