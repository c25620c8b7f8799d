# Programs for mips_interpreter_test.cpp: arguments in a0..a3, results in v0 and
# v1 (or memory, or the interpreter's hi, lo and condition flag).
.set noreorder
.set noat
.text

# Multiply and divide: hi to v1, lo to v0 (read in the delay slot of the return).
div_s:
  div $zero, $a0, $a1
  mfhi $v1
  jr $ra
  mflo $v0
divu_s:
  divu $zero, $a0, $a1
  mfhi $v1
  jr $ra
  mflo $v0
ddiv_s:
  ddiv $zero, $a0, $a1
  mfhi $v1
  jr $ra
  mflo $v0
ddivu_s:
  ddivu $zero, $a0, $a1
  mfhi $v1
  jr $ra
  mflo $v0
mult_s:
  mult $a0, $a1
  mfhi $v1
  jr $ra
  mflo $v0
multu_s:
  multu $a0, $a1
  mfhi $v1
  jr $ra
  mflo $v0
dmult_s:
  dmult $a0, $a1
  mfhi $v1
  jr $ra
  mflo $v0
dmultu_s:
  dmultu $a0, $a1
  mfhi $v1
  jr $ra
  mflo $v0

# Integer operations on a0 and a1.
addu_s:
  jr $ra
  addu $v0, $a0, $a1
add_s:
  add $v0, $a0, $a1
  jr $ra
  nop
daddi_s:
  daddi $v0, $a0, 1
  jr $ra
  nop
sra_s:
  sra $v0, $a0, 4
  jr $ra
  srl $v1, $a0, 4
srav_s:
  srav $v0, $a0, $a1
  jr $ra
  dsra32 $v1, $a0, 4
sltiu_s:
  sltiu $v0, $a0, -1
  jr $ra
  slti $v1, $a0, -1
lui_s:
  lui $v0, 0x8001
  jr $ra
  ori $v1, $v0, 0xFFFF

# Loads from and stores to a0.
lwl0:
  jr $ra
  lwl $v0, 0($a0)
lwr3:
  jr $ra
  lwr $v0, 3($a0)
lwl1:
  jr $ra
  lwl $v0, 1($a0)
lwr1:
  jr $ra
  lwr $v0, 1($a0)
ulw2:
  lwl $v0, 2($a0)
  jr $ra
  lwr $v0, 5($a0)
uld3:
  ldl $v0, 3($a0)
  jr $ra
  ldr $v0, 10($a0)
bytes:
  lb $v0, 0($a0)
  lbu $v1, 0($a0)
  lb $t0, 1($a0)
  lh $t1, 0($a0)
  lhu $t2, 0($a0)
  lh $t3, 2($a0)
  jr $ra
  ld $t4, 0($a0)
swl3:
  jr $ra
  swl $a1, 3($a0)
swr0:
  jr $ra
  swr $a1, 0($a0)
usd1:
  sdl $a1, 1($a0)
  jr $ra
  sdr $a1, 8($a0)
stores:
  sb $a1, 1($a0)
  sh $a1, 6($a0)
  jr $ra
  sd $a1, 8($a0)
unaligned_lw:
  jr $ra
  lw $v0, 2($a0)

# Floating point. a0, a1: single bits; a2: the rounding mode.
round_w:
  mtc1 $a0, $f2
  round.w.s $f0, $f2
  jr $ra
  mfc1 $v0, $f0
cvt_w:
  ctc1 $a2, $31
  mtc1 $a0, $f2
  cvt.w.s $f0, $f2
  mfc1 $v0, $f0
  jr $ra
  cfc1 $v1, $31
cvt_w_only:
  mtc1 $a0, $f2
  cvt.w.s $f0, $f2
  jr $ra
  mfc1 $v0, $f0
trunc_floor_ceil:
  mtc1 $a0, $f2
  trunc.w.s $f0, $f2
  floor.w.s $f4, $f2
  ceil.w.s $f6, $f2
  mfc1 $v0, $f0
  mfc1 $v1, $f4
  jr $ra
  mfc1 $t0, $f6
add_s_rounded:
  ctc1 $a2, $31
  mtc1 $a0, $f2
  mtc1 $a1, $f4
  add.s $f0, $f2, $f4
  jr $ra
  mfc1 $v0, $f0
cvt_d:
  mtc1 $a0, $f2
  cvt.d.s $f4, $f2
  cvt.s.w $f6, $f2
  dmfc1 $v0, $f4
  jr $ra
  mfc1 $v1, $f6
c_eq:
  mtc1 $a0, $f2
  mtc1 $a1, $f4
  jr $ra
  c.eq.s $f2, $f4
c_lt:
  mtc1 $a0, $f2
  mtc1 $a1, $f4
  jr $ra
  c.lt.s $f2, $f4
c_un:
  mtc1 $a0, $f2
  mtc1 $a1, $f4
  jr $ra
  c.un.s $f2, $f4
c_ule:
  mtc1 $a0, $f2
  mtc1 $a1, $f4
  jr $ra
  c.ule.s $f2, $f4
# v0 = 1 when a0 < a1 as singles, through the condition flag.
less_than:
  mtc1 $a0, $f2
  mtc1 $a1, $f4
  c.lt.s $f2, $f4
  bc1tl less_than_yes
  addiu $v0, $zero, 1
  addiu $v0, $zero, 0
less_than_yes:
  jr $ra
  nop
# lwc1 into f1 with the FR bit taken from a1; ldc1 into f2.
fr_loads:
  mtc0 $a1, $12
  lwc1 $f1, 0($a0)
  jr $ra
  ldc1 $f2, 8($a0)

# Control flow.
likely_slot:
  beql $a0, $zero, likely_slot_taken
  addiu $v0, $zero, 1
  jr $ra
  nop
likely_slot_taken:
  jr $ra
  addiu $v1, $zero, 2
plain_slot:
  beq $a0, $zero, plain_slot_taken
  addiu $v0, $zero, 1
  jr $ra
  nop
plain_slot_taken:
  jr $ra
  addiu $v1, $zero, 2
link_branch:
  move $t0, $ra
  bgezal $a0, link_branch_taken
link_branch_slot:
  nop
link_branch_after:
  jr $t0
  move $v0, $ra
link_branch_taken:
  jr $t0
  move $v1, $ra
caller:
  addiu $sp, $sp, -8
  sw $ra, 0($sp)
  jal callee
  addiu $a0, $a0, 1
  jalr $t9
  nop
  lw $ra, 0($sp)
  jr $ra
  addiu $sp, $sp, 8
callee:
  jr $ra
  addu $v0, $v0, $a0
switch:
  sll $t6, $a0, 2
  lui $at, %hi(switch_table)
  addu $at, $at, $t6
  lw $t6, %lo(switch_table)($at)
  jr $t6
  nop
switch_case0:
  jr $ra
  addiu $v0, $zero, 10
switch_case1:
  jr $ra
  addiu $v0, $zero, 11
switch_table:
  .word switch_case0, switch_case1

# Runs that end without returning.
idle:
  addiu $v0, $zero, 1
idle_loop:
  j idle_loop
  addiu $v0, $zero, 2
spin:
  addiu $v0, $v0, 1
  b spin
  nop
stop_syscall:
  syscall
stop_break:
  break
stop_trap:
  teq $a0, $a1
  jr $ra
  nop
slot_branch:
  j stop_break
  b stop_break
  nop
jump_out:
  jr $a0
  nop
end:
