# Programs run both as generated code and in the reference interpreter
# (live_differential_test.cpp). Each case reads what its start state gives
# (a0-a3 and t0-t3 integers, s0 an aligned and s1 an unaligned data address,
# f12 and f14 singles, f16 and f18 doubles, f20 a single and f22 a double NaN)
# and leaves its results in registers and data memory. A case starts with a
# known condition flag, hi and lo, and ends by storing them and FCR31 at
# 0x80300000: generated code keeps them in host registers of its own.
.set noreorder
.set noat
.text

.macro begin name
\name:
  c.f.s $f0, $f0
  mthi $zero
  mtlo $zero
.endm

.macro finish name
  lui $at, 0x8030
  mfhi $k0
  sd $k0, 0($at)
  mflo $k0
  sd $k0, 8($at)
  cfc1 $k0, $31
  sw $k0, 16($at)
  bc1f 91f
  addiu $k0, $zero, 0
  addiu $k0, $zero, 1
91:
  sw $k0, 20($at)
  jr $ra
  nop
\name\()_end:
.endm

# One bit of hit when the delay slot ran, the same bit of miss when the branch
# fell through.
.macro br2 op, r1, r2, bit, hit=$v0, miss=$v1
  \op \r1, \r2, 93f
  ori \hit, \hit, \bit
  ori \miss, \miss, \bit
93:
.endm
.macro br1 op, r1, bit, hit=$v0, miss=$v1
  \op \r1, 93f
  ori \hit, \hit, \bit
  ori \miss, \miss, \bit
93:
.endm
.macro br0 op, bit, hit=$t4, miss=$t5
  \op 93f
  ori \hit, \hit, \bit
  ori \miss, \miss, \bit
93:
.endm

# One bit per compare, shifted into reg: 1 when the condition held.
.macro cond c, fmt, a, b, reg
  c.\c\().\fmt \a, \b
  bc1f 92f
  sll \reg, \reg, 1
  ori \reg, \reg, 1
92:
.endm
.macro all_conds fmt, a, b, reg
  or \reg, $zero, $zero
  cond f, \fmt, \a, \b, \reg
  cond un, \fmt, \a, \b, \reg
  cond eq, \fmt, \a, \b, \reg
  cond ueq, \fmt, \a, \b, \reg
  cond olt, \fmt, \a, \b, \reg
  cond ult, \fmt, \a, \b, \reg
  cond ole, \fmt, \a, \b, \reg
  cond ule, \fmt, \a, \b, \reg
  cond sf, \fmt, \a, \b, \reg
  cond ngle, \fmt, \a, \b, \reg
  cond seq, \fmt, \a, \b, \reg
  cond ngl, \fmt, \a, \b, \reg
  cond lt, \fmt, \a, \b, \reg
  cond nge, \fmt, \a, \b, \reg
  cond le, \fmt, \a, \b, \reg
  cond ngt, \fmt, \a, \b, \reg
.endm

# ---- Integer arithmetic ----

begin int_arith
  addu $v0, $a0, $a1
  subu $v1, $a0, $a1
  negu $t4, $a1
  daddu $t5, $a0, $a2
  dsubu $t6, $a2, $a3
  addiu $t7, $a3, -5
  daddiu $t8, $a2, 0x7FFF
  addu $zero, $a0, $a1
  addu $t9, $a3, $zero
  daddiu $s3, $a3, -0x8000
finish int_arith

# The forms that trap on overflow; starts that overflow are not compared.
begin int_trapping
  add $v0, $a0, $t0
  addi $v1, $a0, 100
  sub $t4, $a0, $t0
  dadd $t5, $a0, $t1
  daddi $t6, $a0, -100
  dsub $t7, $a0, $t1
finish int_trapping

begin logic
  and $v0, $a2, $a3
  or $v1, $a2, $a3
  nor $t4, $a2, $a3
  xor $t5, $a2, $a3
  andi $t6, $a3, 0xF0F0
  ori $t7, $a2, 0x8001
  xori $t8, $a3, 0xFFFF
  lui $t9, 0x8001
  lui $s3, 0x7FFF
  or $s4, $a3, $zero
finish logic

begin shifts32
  sll $v0, $a2, 4
  srl $v1, $a2, 4
  sra $t4, $a2, 4
  sra $t5, $a3, 31
  sll $t6, $a3, 0
  sllv $t7, $a2, $t1
  srlv $t8, $a2, $t1
  srav $t9, $a3, $t1
  srav $s3, $a0, $t0
  srl $s4, $a0, 4
finish shifts32

begin shifts64
  dsll $v0, $a2, 5
  dsll32 $v1, $a2, 3
  dsrl $t4, $a2, 7
  dsrl32 $t5, $a2, 1
  dsra $t6, $a3, 9
  dsra32 $t7, $a3, 2
  dsllv $t8, $a2, $t1
  dsrlv $t9, $a2, $t1
  dsrav $s3, $a3, $t1
  dsra32 $s4, $a2, 31
finish shifts64

begin set_less
  slt $v0, $a0, $a1
  sltu $v1, $a0, $a1
  slti $t4, $a0, -1
  sltiu $t5, $a0, -1
  slti $t6, $a3, 5
  sltiu $t7, $a3, 5
  slt $t8, $a2, $a3
  sltu $t9, $a2, $a3
  sltiu $s3, $zero, 1
finish set_less

begin muldiv
  mult $a0, $a1
  mfhi $v0
  mflo $v1
  multu $a0, $a1
  mfhi $t4
  mflo $t5
  dmult $a2, $a3
  mfhi $t6
  mflo $t7
  dmultu $a2, $a3
  mfhi $t8
  mflo $t9
  div $zero, $a0, $a1
  mfhi $s3
  mflo $s4
  divu $zero, $a0, $a1
  mfhi $s5
  mflo $s6
  ddiv $zero, $a2, $a1
  mfhi $s7
  mflo $fp
  ddivu $zero, $a2, $a3
  mfhi $gp
  mflo $t0
  ddiv $zero, $a0, $t2
  mfhi $t1
  mflo $t2
finish muldiv

begin hilo_moves
  mthi $a2
  mtlo $a3
  mfhi $v0
  mflo $v1
  mult $zero, $zero
  mfhi $zero
finish hilo_moves

# ---- Loads and stores ----

begin loads
  lb $v0, 0($s0)
  lb $v1, 5($s0)
  lbu $t4, 7($s0)
  lh $t5, 2($s0)
  lhu $t6, 6($s0)
  lw $t7, 4($s0)
  lwu $t8, 8($s0)
  ld $t9, 16($s0)
  lw $s3, -4($s0)
  ld $s4, 0($s0)
  lh $s5, 0x7FFE($s0)
  lw $zero, 0($s0)
finish loads

begin unaligned_loads
  lwl $v0, 0($s1)
  lwr $v0, 3($s1)
  ldl $v1, 0($s1)
  ldr $v1, 7($s1)
  lwl $t4, 0($s0)
  lwr $t5, 3($s0)
  lwl $t6, 1($s0)
  lwr $t7, 1($s0)
  lwl $t8, 2($s0)
  lwr $t9, 2($s0)
  ldl $s3, 5($s0)
  ldr $s4, 5($s0)
  ldl $s5, 0($s0)
  ldr $s6, 7($s0)
  lwr $s7, 0($s0)
  lwl $fp, 3($s0)
finish unaligned_loads

begin stores
  sb $a2, 0($s0)
  sb $a3, 0x43($s0)
  sh $a2, 0x12($s0)
  sh $a3, 0x16($s0)
  sw $a2, 0x20($s0)
  sd $a2, 0x28($s0)
  sd $a3, 0x30($s0)
  sw $zero, 0x38($s0)
  sd $zero, -8($s0)
finish stores

begin unaligned_stores
  swl $a2, 0x40($s0)
  swl $a2, 0x45($s0)
  swl $a3, 0x4B($s0)
  swr $a2, 0x50($s0)
  swr $a3, 0x56($s0)
  swr $a2, 0x5B($s0)
  sdl $a2, 0x60($s0)
  sdl $a3, 0x6B($s0)
  sdl $a2, 0x77($s0)
  sdr $a2, 0x80($s0)
  sdr $a3, 0x8C($s0)
  sdr $a2, 0x9F($s0)
  swl $a2, 0($s1)
  swr $a2, 3($s1)
  sdl $a3, 0x10($s1)
  sdr $a3, 0x17($s1)
finish unaligned_stores

begin fpu_memory
  lwc1 $f0, 0($s0)
  lwc1 $f1, 4($s0)
  lwc1 $f3, 8($s0)
  ldc1 $f4, 16($s0)
  ldc1 $f6, 24($s0)
  swc1 $f12, 0x100($s0)
  swc1 $f1, 0x104($s0)
  swc1 $f7, 0x108($s0)
  sdc1 $f16, 0x110($s0)
  sdc1 $f18, 0x118($s0)
  sdc1 $f4, 0x120($s0)
finish fpu_memory

# ---- Floating point ----

begin fpu_single
  add.s $f0, $f12, $f14
  sub.s $f2, $f12, $f14
  mul.s $f4, $f12, $f14
  div.s $f6, $f12, $f14
  sqrt.s $f8, $f12
  abs.s $f10, $f12
  neg.s $f24, $f14
  mov.s $f26, $f12
  sqrt.s $f28, $f14
  mov.s $f1, $f14
finish fpu_single

begin fpu_double
  add.d $f0, $f16, $f18
  sub.d $f2, $f16, $f18
  mul.d $f4, $f16, $f18
  div.d $f6, $f16, $f18
  sqrt.d $f8, $f16
  abs.d $f10, $f18
  neg.d $f24, $f16
  mov.d $f26, $f18
  sqrt.d $f28, $f18
finish fpu_double

begin fpu_convert
  cvt.d.s $f0, $f12
  cvt.s.d $f2, $f16
  mtc1 $a0, $f4
  cvt.s.w $f6, $f4
  cvt.d.w $f8, $f4
  dmtc1 $a2, $f10
  cvt.s.l $f24, $f10
  cvt.d.l $f26, $f10
  mfc1 $v0, $f12
  dmfc1 $v1, $f16
  mtc1 $a3, $f5
  mfc1 $t4, $f5
  cvt.s.w $f28, $f5
  dmtc1 $zero, $f30
  mtc1 $zero, $f31
finish fpu_convert

begin fpu_to_int_s
  cvt.w.s $f0, $f12
  trunc.w.s $f2, $f12
  round.w.s $f4, $f12
  ceil.w.s $f6, $f12
  floor.w.s $f8, $f12
  cvt.l.s $f10, $f12
  cvt.w.s $f24, $f14
  trunc.w.s $f26, $f14
  round.w.s $f28, $f14
  ceil.w.s $f30, $f14
  floor.w.s $f1, $f14
  cvt.l.s $f3, $f14
finish fpu_to_int_s

begin fpu_to_int_d
  cvt.w.d $f0, $f16
  trunc.w.d $f2, $f16
  round.w.d $f4, $f16
  ceil.w.d $f6, $f16
  floor.w.d $f8, $f16
  cvt.l.d $f10, $f16
  cvt.w.d $f24, $f18
  trunc.w.d $f26, $f18
  round.w.d $f28, $f18
  ceil.w.d $f30, $f18
  floor.w.d $f1, $f18
  cvt.l.d $f3, $f18
finish fpu_to_int_d

begin compare_single
  all_conds s, $f12, $f14, $v0
  all_conds s, $f14, $f12, $v1
  all_conds s, $f12, $f12, $t4
finish compare_single

begin compare_double
  all_conds d, $f16, $f18, $v0
  all_conds d, $f18, $f16, $v1
  all_conds d, $f18, $f18, $t4
finish compare_double

# With a NaN operand the ordered compares fail; arithmetic passes the NaN on
# and conversions give the largest integer.
begin nan_operands
  or $v0, $zero, $zero
  cond eq, s, $f20, $f12, $v0
  cond olt, s, $f20, $f12, $v0
  cond ole, s, $f12, $f20, $v0
  cond eq, d, $f22, $f16, $v0
  cond lt, d, $f16, $f22, $v0
  cond le, d, $f22, $f22, $v0
  add.s $f0, $f20, $f12
  mul.d $f2, $f16, $f22
  cvt.w.s $f4, $f20
  trunc.w.d $f6, $f22
  cvt.d.s $f8, $f20
  cvt.l.d $f10, $f22
  round.w.s $f24, $f20
  floor.w.d $f26, $f22
  neg.s $f28, $f20
  abs.d $f30, $f22
finish nan_operands

# ---- Control flow ----

begin branches
  or $v0, $zero, $zero
  or $v1, $zero, $zero
  or $t4, $zero, $zero
  or $t5, $zero, $zero
  br2 beq, $a0, $a1, 0x1
  br2 beq, $a0, $a0, 0x2
  br2 bne, $a0, $a1, 0x4
  br2 bne, $a2, $a2, 0x8
  br2 beql, $a0, $a1, 0x10
  br2 beql, $t0, $t0, 0x20
  br2 bnel, $a0, $a1, 0x40
  br2 bnel, $a1, $a1, 0x80
  br1 bgez, $a0, 0x100
  br1 bgez, $a3, 0x200
  br1 bgezl, $a0, 0x400
  br1 bgezl, $a3, 0x800
  br1 bgtz, $a0, 0x1000
  br1 bgtz, $zero, 0x2000
  br1 bgtzl, $a3, 0x4000
  br1 bgtzl, $a0, 0x8000
  c.lt.s $f12, $f14
  br0 bc1f, 0x1
  br0 bc1t, 0x2
  br0 bc1fl, 0x4
  br0 bc1tl, 0x8
  or $s4, $zero, $zero
  or $s5, $zero, $zero
  br1 blez, $a0, 0x1, $s4, $s5
  br1 blez, $zero, 0x2, $s4, $s5
  br1 blezl, $a0, 0x4, $s4, $s5
  br1 blezl, $a3, 0x8, $s4, $s5
  br1 bltz, $a0, 0x10, $s4, $s5
  br1 bltz, $a3, 0x20, $s4, $s5
  br1 bltzl, $a0, 0x40, $s4, $s5
  br1 bltzl, $a3, 0x80, $s4, $s5
  br1 bltz, $a2, 0x100, $s4, $s5
  br2 beq, $a3, $t3, 0x200, $s4, $s5
  br2 bne, $a2, $t3, 0x400, $s4, $s5
  c.eq.d $f16, $f16
  br0 bc1f, 0x10
  br0 bc1t, 0x20
  br0 bc1fl, 0x40
  br0 bc1tl, 0x80
  # The comparison reads the registers before the delay slot changes them.
  beq $a0, $a1, 1f
  addiu $a0, $a0, 1
  addiu $t6, $zero, 7
1:
  # A loop: the delay slot runs on every pass.
  or $t7, $zero, $zero
  addiu $t8, $zero, 5
2:
  addiu $t8, $t8, -1
  bnez $t8, 2b
  addiu $t7, $t7, 3
  b 3f
  addiu $t9, $zero, 1
  addiu $t9, $zero, 100
3:
  j 4f
  addiu $s3, $zero, 2
  addiu $s3, $zero, 200
4:
  nop
finish branches

leaf_add:
  jr $ra
  addiu $v1, $v1, 16
leaf_add_end:

leaf_mul:
  dsll $v1, $v1, 1
  jr $ra
  nop
leaf_mul_end:

leaf_tail:
  addiu $v1, $v1, 100
  j leaf_add
  nop
leaf_tail_end:

begin link_branches
  addiu $sp, $sp, -24
  sw $ra, 20($sp)
  or $v0, $zero, $zero
  or $v1, $zero, $zero
  bgezal $a0, leaf_add
  addiu $v0, $v0, 1
  bltzal $a0, leaf_add
  addiu $v0, $v0, 2
  bgezall $a3, leaf_add
  addiu $v0, $v0, 4
  bltzall $a3, leaf_add
  addiu $v0, $v0, 8
  lw $ra, 20($sp)
  addiu $sp, $sp, 24
finish link_branches

begin calls
  addiu $sp, $sp, -24
  sw $ra, 20($sp)
  or $v1, $zero, $zero
  jal leaf_add
  addiu $v1, $zero, 1
  lui $t9, %hi(leaf_mul)
  addiu $t9, $t9, %lo(leaf_mul)
  jalr $t9
  addiu $v1, $v1, 5
  jal leaf_tail
  nop
  lw $ra, 20($sp)
  addiu $sp, $sp, 24
finish calls

begin switch_case
  or $v0, $zero, $zero
  sltiu $at, $t0, 3
  beqz $at, switch_default
  sll $t6, $t0, 2
  lui $at, %hi(switch_table)
  addu $at, $at, $t6
  lw $t6, %lo(switch_table)($at)
  jr $t6
  nop
switch_case0:
  b switch_default
  addiu $v0, $zero, 10
switch_case1:
  b switch_default
  addiu $v0, $zero, 11
switch_case2:
  addiu $v0, $zero, 12
switch_default:
  # Generated code leaves the entry's address where the table load put the
  # case's: dead once the jump is taken, as in compiled code.
  or $t6, $zero, $zero
  addiu $v1, $v0, 1
finish switch_case
switch_table:
  .word switch_case0, switch_case1, switch_case2

# ---- Status and floating-point control registers ----

# Word moves and loads reach odd registers through the FR mode's view.
begin fr_modes
  mfc0 $t4, $12
  lwc1 $f1, 0($s0)
  lwc1 $f3, 4($s0)
  mtc1 $a0, $f5
  mfc1 $v0, $f7
  swc1 $f3, 0x100($s0)
  swc1 $f9, 0x104($s0)
  cvt.s.w $f11, $f5
  cvt.w.s $f13, $f12
  lui $at, 0x0400
  xor $t5, $t4, $at
  mtc0 $t5, $12
  mfc0 $t6, $12
  lwc1 $f15, 8($s0)
  mtc1 $a1, $f17
  mfc1 $v1, $f19
  swc1 $f15, 0x108($s0)
  cvt.w.s $f21, $f14
  mtc0 $t4, $12
finish fr_modes

begin rounding
  cfc1 $t4, $31
  ctc1 $t0, $31
  cfc1 $t5, $31
  cvt.w.s $f0, $f12
  cvt.w.d $f2, $f16
  round.w.s $f4, $f12
  add.s $f6, $f12, $f14
  div.d $f8, $f18, $f16
  cvt.l.s $f10, $f12
  cvt.s.d $f24, $f18
  sqrt.s $f26, $f14
  cvt.s.w $f28, $f30
finish rounding
