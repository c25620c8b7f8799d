# Kernels as compiled code has them, for live_bench.cpp; live_bench.cpp holds
# the same kernels in C.
.set noreorder
.set noat
.text

# v0 = FNV-1a over the a1 words at a0, a word at a time.
checksum:
  lui $v0, 0x811C
  ori $v0, $v0, 0x9DC5
  lui $t1, 0x0100
  beqz $a1, 2f
  ori $t1, $t1, 0x0193
1:
  lw $t0, 0($a0)
  addiu $a1, $a1, -1
  xor $v0, $v0, $t0
  multu $v0, $t1
  mflo $v0
  bnez $a1, 1b
  addiu $a0, $a0, 4
2:
  jr $ra
  nop
checksum_end:

# Copies a2 words (a multiple of 4) from a1 to a0.
copy_words:
  srl $t9, $a2, 2
  beqz $t9, 2f
  nop
1:
  lw $t0, 0($a1)
  lw $t1, 4($a1)
  lw $t2, 8($a1)
  lw $t3, 12($a1)
  sw $t0, 0($a0)
  sw $t1, 4($a0)
  sw $t2, 8($a0)
  sw $t3, 12($a0)
  addiu $t9, $t9, -1
  addiu $a1, $a1, 16
  bnez $t9, 1b
  addiu $a0, $a0, 16
2:
  jr $ra
  nop
copy_words_end:

# a0 = a1 x a2 for 4x4 single-precision matrices, a3 times over.
matmul4:
  blez $a3, 7f
  nop
3:
  or $t0, $zero, $zero
4:
  or $t1, $zero, $zero
5:
  mtc1 $zero, $f0
  or $t2, $zero, $zero
  addu $t4, $a1, $t0
  addu $t5, $a2, $t1
6:
  lwc1 $f2, 0($t4)
  lwc1 $f4, 0($t5)
  addiu $t2, $t2, 1
  mul.s $f6, $f2, $f4
  addiu $t4, $t4, 4
  addiu $t5, $t5, 16
  slti $at, $t2, 4
  bnez $at, 6b
  add.s $f0, $f0, $f6
  addu $t6, $a0, $t0
  addu $t6, $t6, $t1
  swc1 $f0, 0($t6)
  addiu $t1, $t1, 4
  slti $at, $t1, 16
  bnez $at, 5b
  nop
  addiu $t0, $t0, 16
  slti $at, $t0, 64
  bnez $at, 4b
  nop
  addiu $a3, $a3, -1
  bnez $a3, 3b
  nop
7:
  jr $ra
  nop
matmul4_end:
