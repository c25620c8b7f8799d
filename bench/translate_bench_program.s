# 100 functions of ordinary compiled code, 100 instructions each (10,000 in all): a frame, loads
# and stores, arithmetic, float work, branches (likely ones too), calls, and a
# switch through a jump table of four cases.
.set noreorder
.set noat
.altmacro
.text

.macro function n
.globl func_\n
func_\n:
  addiu $sp, $sp, -40
  sw $ra, 36($sp)
  sw $s0, 32($sp)
  sw $s1, 28($sp)
  move $s0, $a0
  move $s1, $a1
  lw $t0, 0($a0)
  lw $t1, 4($a0)
  addu $t2, $t0, $t1
  subu $t3, $t0, $t1
  sll $t4, $t2, 3
  sra $t5, $t3, 2
  and $t6, $t4, $t5
  or $t7, $t4, $t5
  xor $t8, $t6, $t7
  sltu $t9, $t6, $t7
  sw $t8, 8($a0)
  sw $t9, 12($a0)
  lh $t0, 16($a0)
  lbu $t1, 18($a0)
  beqz $t0, 1f
  addiu $v0, $zero, 0
  mult $t0, $t1
  mflo $t2
  mfhi $t3
  addu $v0, $t2, $t3
1:
  lwc1 $f0, 20($a0)
  lwc1 $f2, 24($a0)
  add.s $f4, $f0, $f2
  mul.s $f6, $f4, $f0
  c.lt.s $f4, $f6
  bc1tl 2f
  sub.s $f6, $f6, $f4
  div.s $f6, $f6, $f2
2:
  swc1 $f6, 28($a0)
  trunc.w.s $f8, $f6
  mfc1 $t4, $f8
  addu $v0, $v0, $t4
  jal func_0
  move $a0, $s1
  addu $v0, $v0, $s0
  sltiu $at, $a1, 4
  beqz $at, 5f
  sll $t6, $a1, 2
  lui $at, %hi(table_\n)
  addu $at, $at, $t6
  lw $t6, %lo(table_\n)($at)
  jr $t6
  nop
3:
  addiu $v0, $v0, 1
  b 4f
  nop
  addiu $v0, $v0, 2
  b 4f
  nop
  addiu $v0, $v0, 3
  b 4f
  nop
  addiu $v0, $v0, 4
4:
  lw $t0, 32($s0)
  lw $t1, 36($s0)
  bnel $t0, $t1, 6f
  addu $v0, $v0, $t0
  subu $v0, $v0, $t1
6:
  slt $t2, $t0, $t1
  beq $t2, $zero, 7f
  nop
  jal func_1
  addiu $a0, $s0, 40
7:
  lw $t3, 40($s0)
  lw $t4, 44($s0)
  daddu $t5, $t3, $t4
  dsll32 $t6, $t5, 0
  dsrl $t7, $t6, 3
  sd $t7, 48($s0)
  ld $t8, 56($s0)
  or $v1, $t8, $zero
  andi $v1, $v1, 0xFF
  ori $v1, $v1, 0x100
  sb $v1, 64($s0)
  sh $v1, 66($s0)
  xori $v1, $v1, 0x55
  nor $v1, $v1, $zero
  addu $v0, $v0, $v1
  lw $t0, 68($s0)
  lw $t1, 72($s0)
  srl $t2, $t0, 7
  sllv $t3, $t1, $t2
  srav $t4, $t3, $t0
  slti $t5, $t4, -3
  addu $v0, $v0, $t5
  sw $t3, 76($s0)
  lui $t6, 0x8012
  addiu $t6, $t6, 0x3456
  sw $v0, 0($t6)
5:
  lw $ra, 36($sp)
  lw $s0, 32($sp)
  lw $s1, 28($sp)
  jr $ra
  addiu $sp, $sp, 40
func_\n\()_end:
table_\n:
  .word 3b, 3b + 12, 3b + 24, 3b + 36
.endm

.set i, 0
.rept 100
  function %i
  .set i, i + 1
.endr
