# Functions for analysis_test.cpp. Each runs from its label to <label>_end; the
# jump tables it reads follow it.
.set noreorder
.set noat
.text

# A switch: the scaled index added to the table's high half, the entry loaded
# with the low half as offset.
.globl sw
sw:
  sltiu $at, $a0, 3
  beqz $at, sw_default
  sll $t6, $a0, 2
  lui $at, %hi(sw_table)
  addu $at, $at, $t6
sw_load:
  lw $t6, %lo(sw_table)($at)
sw_jump:
  jr $t6
  nop
sw_case0:
  jr $ra
  li $v0, 1
sw_case1:
  jr $ra
  li $v0, 2
sw_case2:
  jr $ra
  li $v0, 3
sw_default:
  jr $ra
  move $v0, $zero
sw_end:
sw_table:
  .word sw_case0, sw_case1, sw_case2

# The low half added first, the index added through moves, the entry loaded at offset 0.
.globl lo_first
lo_first:
  lui $t0, %hi(lo_first_table)
  addiu $t0, $t0, %lo(lo_first_table)
  sll $t1, $a0, 2
  move $t2, $t1
lo_first_add:
  addu $t3, $t2, $t0
  daddu $t4, $zero, $t3
  or $t5, $t4, $zero
lo_first_load:
  lw $t6, 0($t5)
lo_first_jump:
  jr $t6
  nop
lo_first_case0:
  jr $ra
  nop
lo_first_case1:
  jr $ra
  nop
lo_first_end:
lo_first_table:
  .word lo_first_case1, lo_first_case0

# The table address spilled to sp+16 and reloaded after its register was reused.
.globl spill
spill:
  addiu $sp, $sp, -24
  sll $t6, $a0, 2
  lui $at, %hi(spill_table)
spill_add:
  addu $t7, $t6, $at
  sw $t7, 16($sp)
  li $t7, 5
  lw $t8, 16($sp)
spill_load:
  lw $t8, %lo(spill_table)($t8)
spill_jump:
  jr $t8
  addiu $sp, $sp, 24
spill_case0:
  jr $ra
  nop
spill_end:
spill_table:
  .word spill_case0

# The same, reloaded from a slot that was never written: a plain register jump.
.globl unwritten
unwritten:
  addiu $sp, $sp, -24
  sll $t6, $a0, 2
  lui $at, %hi(spill_table)
  addu $t7, $t6, $at
  sw $t7, 16($sp)
  lw $t8, 20($sp)
  lw $t8, %lo(spill_table)($t8)
  jr $t8
  addiu $sp, $sp, 24
unwritten_end:

# A second addiu on the table address ends the tracking.
.globl second_addiu
second_addiu:
  lui $t0, %hi(lo_first_table)
  addiu $t0, $t0, %lo(lo_first_table)
  addiu $t0, $t0, 4
  sll $t1, $a0, 2
  addu $t0, $t0, $t1
  lw $t6, 0($t0)
  jr $t6
  nop
second_addiu_end:

# An entry loaded into ra and jumped through is a return, not a table.
.globl through_ra
through_ra:
  sll $t6, $a0, 2
  lui $at, %hi(sw_table)
  addu $at, $at, $t6
  lw $ra, %lo(sw_table)($at)
  jr $ra
  nop
through_ra_end:

# Another write to the loaded register breaks the chain.
.globl clobbered
clobbered:
  sll $t6, $a0, 2
  lui $at, %hi(sw_table)
  addu $at, $at, $t6
  lw $t6, %lo(sw_table)($at)
  sltu $t6, $t6, $a1
  jr $t6
  nop
clobbered_end:

# No table at all: a tail call through t9 and a return.
.globl plain
plain:
  beqz $a0, plain_return
  nop
  jr $t9
  nop
plain_return:
  jr $ra
  nop
plain_end:

# Two switches whose tables lie back to back; every word of both is a target.
.globl adjacent
adjacent:
  sll $t6, $a0, 2
  lui $at, %hi(adjacent_second)
  addu $at, $at, $t6
  lw $t6, %lo(adjacent_second)($at)
adjacent_jump2:
  jr $t6
  nop
  lui $at, %hi(adjacent_first)
  addu $at, $at, $t6
  lw $t6, %lo(adjacent_first)($at)
adjacent_jump1:
  jr $t6
  nop
adjacent_case0:
  jr $ra
  nop
adjacent_case1:
  jr $ra
  nop
adjacent_end:
adjacent_first:
  .word adjacent_case0, adjacent_case1
adjacent_second:
  .word adjacent_case1, adjacent_case0, adjacent_case1

# Two jumps through one table: the first one's table ends where it starts.
.globl same_table
same_table:
  sll $t6, $a0, 2
  lui $at, %hi(sw_table)
  addu $at, $at, $t6
  lw $t6, %lo(sw_table)($at)
same_table_jump1:
  jr $t6
  nop
  lui $at, %hi(sw_table)
  addu $at, $at, $t6
  lw $t7, %lo(sw_table)($at)
same_table_jump2:
  jr $t7
  nop
same_table_end:

# A table whose first entry points outside the function.
.globl outside
outside:
  sll $t6, $a0, 2
  lui $at, %hi(outside_table)
  addu $at, $at, $t6
  lw $t6, %lo(outside_table)($at)
outside_jump:
  jr $t6
  nop
outside_end:
outside_table:
  .word sw_case0, outside

# Stack offsets the pass cannot track.
.globl lw_unaligned
lw_unaligned:
  lw $t0, 6($sp)
lw_unaligned_end:
.globl sw_unaligned
sw_unaligned:
  sw $t0, 2($sp)
lw_negative:
  lw $t0, -8($sp)
sw_negative:
  sw $t0, -4($sp)
sw_unaligned_end:
sw_far:
  sw $t0, 0x7FFC($sp)
  lw $t1, 0x7FFC($sp)
sw_far_end:
