# Functions for translator_test.cpp. Each runs from its label to <label>_end;
# the tests make every such pair a function of section 0 (the whole program).
.set noreorder
.set noat
.text

# A likely branch forward; its delay slot differs from the next instruction.
likely:
  beql $a0, $zero, likely_taken
  addiu $v0, $zero, 1
  addiu $v0, $zero, 2
likely_taken:
  jr $ra
  nop
likely_end:

callee:
  jr $ra
callee_middle:
  addiu $v0, $zero, 7
callee_end:

# A call, then a return.
calls:
  jal callee
  addiu $a0, $zero, 3
  jr $ra
  nop
calls_end:

# A linking branch.
linking:
  bgezal $a0, callee
  addiu $a0, $zero, 4
  jr $ra
  nop
linking_end:

# A jump forward inside the function.
jump:
  j jump_target
  addiu $v0, $zero, 5
  addiu $v0, $zero, 6
jump_target:
  jr $ra
  nop
jump_end:

# A switch through a table of three cases.
switch:
  sltiu $at, $a0, 3
  beqz $at, switch_default
  sll $t6, $a0, 2
  lui $at, %hi(switch_table)
switch_add:
  addu $at, $at, $t6
switch_load:
  lw $t6, %lo(switch_table)($at)
switch_jump:
  jr $t6
  nop
switch_case0:
  jr $ra
  addiu $v0, $zero, 1
switch_case1:
  jr $ra
  addiu $v0, $zero, 2
switch_case2:
  jr $ra
  addiu $v0, $zero, 3
switch_default:
  jr $ra
  move $v0, $zero
switch_end:
switch_table:
  .word switch_case0, switch_case1, switch_case2

# A jump through a register that holds no table entry.
indirect:
  jr $t9
  addiu $a0, $zero, 1
indirect_end:

# An idle loop.
idle:
  addiu $v0, $zero, 1
idle_loop:
  b idle_loop
  addiu $v0, $zero, 2
idle_end:

# Control transfers as the last word of a function: no delay slot follows.
last_j:
  addiu $v0, $zero, 1
  j last_j
last_j_end:
last_jal:
  jal callee
last_jal_end:
last_jr:
  jr $ra
last_jr_end:

# Calls whose target the tests resolve through different contexts.
call_middle:
  jal callee_middle
  addiu $a1, $zero, 1
  jr $ra
  nop
call_middle_end:
call_far:
  jal 0x80200000
  addiu $a1, $zero, 1
  jr $ra
  nop
call_far_end:

# Instructions that carry the relocations of the relocation tests.
relocs:
  lui $t0, 0x1234
  addiu $t0, $t0, 0x10
  lw $t1, 8($t0)
  sw $t1, 12($t0)
  jr $ra
  nop
relocs_end:

# Branches and jumps that leave the function.
branch_away:
  bne $a0, $zero, callee_middle
  nop
  jr $ra
  nop
branch_away_end:
tail_branch:
  bne $a0, $zero, callee
  addiu $v0, $zero, 9
  jr $ra
  nop
tail_branch_end:
tail_jump:
  j callee
  addiu $v0, $zero, 8
tail_jump_end:
jump_away:
  j callee_middle
  nop
jump_away_end:

# Instructions translated by hand, and table rows with checks.
misc:
  mult $a0, $a1
  divu $zero, $a2, $a3
  mfc0 $t0, $12
  mtc0 $t0, $12
  cfc1 $t1, $31
  ctc1 $t1, $31
  add.s $f0, $f2, $f4
  c.eq.d $f6, $f8
  sdc1 $f10, 8($sp)
  lwc1 $f1, 4($sp)
  negu $a0, $a1
  break
  syscall
misc_end:

# Instructions the translator refuses.
bad_mfc0:
  mfc0 $v0, $13
bad_mfc0_end:
bad_ctc1:
  ctc1 $v0, $30
bad_ctc1_end:
bad_jalr:
  jalr $a1, $t9
  nop
bad_jalr_end:
unhandled:
  teq $a0, $a1
unhandled_end:
slot_fails:
  j slot_fails_target
  teq $a0, $a1
slot_fails_target:
  jr $ra
  nop
slot_fails_end:
slot_branch:
  j slot_branch_target
  b slot_branch_target
  nop
slot_branch_target:
  jr $ra
  nop
slot_branch_end:
bad_stack:
  lw $t0, -4($sp)
  jr $ra
  nop
bad_stack_end:

# No words at all.
empty:
empty_end:
