# One instruction per case of decoder_test.cpp, in the same order.
.set noreorder
.set noat
.text
.globl cases
cases:
  j target
  jal target
  beq $4, $5, target
  bne $4, $5, target
  beql $4, $5, target
  bnel $4, $5, target
  blez $4, target
  bgtz $4, target
  blezl $4, target
  bgtzl $4, target
  addi $4, $5, -3
  addiu $4, $5, -3
  slti $4, $5, 7
  sltiu $4, $5, -1
  andi $4, $5, 65535
  ori $4, $5, 4660
  xori $4, $5, 17185
  daddi $4, $5, -3
  daddiu $4, $5, 100
  lui $4, 0x8001
  ldl $4, 8($5)
  ldr $4, 8($5)
  lb $4, 8($5)
  lh $4, 8($5)
  lwl $4, 8($5)
  lw $4, 8($5)
  lbu $4, 8($5)
  lhu $4, 8($5)
  lwr $4, 8($5)
  lwu $4, 8($5)
  ll $4, 8($5)
  lld $4, 8($5)
  ld $4, 8($5)
  sb $4, -8($5)
  sh $4, -8($5)
  swl $4, -8($5)
  sw $4, -8($5)
  sdl $4, -8($5)
  sdr $4, -8($5)
  swr $4, -8($5)
  sd $4, -8($5)
  sc $4, 8($5)
  scd $4, 8($5)
  cache 0x10, 8($5)
  lwc1 $f4, 12($5)
  ldc1 $f4, 12($5)
  swc1 $f4, 12($5)
  sdc1 $f4, 12($5)
  sll $4, $5, 3
  srl $4, $5, 3
  sra $4, $5, 3
  dsll $4, $5, 3
  dsrl $4, $5, 3
  dsra $4, $5, 3
  dsll32 $4, $5, 3
  dsrl32 $4, $5, 3
  dsra32 $4, $5, 3
  sllv $4, $5, $6
  srlv $4, $5, $6
  srav $4, $5, $6
  dsllv $4, $5, $6
  dsrlv $4, $5, $6
  dsrav $4, $5, $6
  jr $4
  jalr $4
  jalr $5, $4
  syscall
  break
  sync
  mfhi $4
  mflo $4
  mthi $4
  mtlo $4
  mult $4, $5
  multu $4, $5
  dmult $4, $5
  dmultu $4, $5
  div $0, $4, $5
  divu $0, $4, $5
  ddiv $0, $4, $5
  ddivu $0, $4, $5
  add $4, $5, $6
  addu $4, $5, $6
  sub $4, $5, $6
  subu $4, $5, $6
  and $4, $5, $6
  or $4, $5, $6
  xor $4, $5, $6
  nor $4, $5, $6
  slt $4, $5, $6
  sltu $4, $5, $6
  dadd $4, $5, $6
  daddu $4, $5, $6
  dsub $4, $5, $6
  dsubu $4, $5, $6
  tge $4, $5
  tgeu $4, $5
  tlt $4, $5
  tltu $4, $5
  teq $4, $5
  tne $4, $5
  bltz $4, target
  bgez $4, target
  bltzl $4, target
  bgezl $4, target
  bltzal $4, target
  bgezal $4, target
  bltzall $4, target
  bgezall $4, target
  tgei $4, 5
  tgeiu $4, 5
  tlti $4, 5
  tltiu $4, 5
  teqi $4, 5
  tnei $4, 5
  mfc0 $4, $12
  dmfc0 $4, $12
  mtc0 $4, $12
  dmtc0 $4, $12
  bc0f target
  bc0t target
  bc0fl target
  bc0tl target
  tlbr
  tlbwi
  tlbwr
  tlbp
  eret
  mfc1 $4, $f6
  dmfc1 $4, $f6
  cfc1 $4, $31
  mtc1 $4, $f6
  dmtc1 $4, $f6
  ctc1 $4, $31
  bc1f target
  bc1t target
  bc1fl target
  bc1tl target
  add.s $f2, $f4, $f6
  sub.s $f2, $f4, $f6
  mul.s $f2, $f4, $f6
  div.s $f2, $f4, $f6
  sqrt.s $f2, $f4
  abs.s $f2, $f4
  mov.s $f2, $f4
  neg.s $f2, $f4
  round.l.s $f2, $f4
  trunc.l.s $f2, $f4
  ceil.l.s $f2, $f4
  floor.l.s $f2, $f4
  round.w.s $f2, $f4
  trunc.w.s $f2, $f4
  ceil.w.s $f2, $f4
  floor.w.s $f2, $f4
  cvt.d.s $f2, $f4
  cvt.w.s $f2, $f4
  cvt.l.s $f2, $f4
  c.f.s $f4, $f6
  c.un.s $f4, $f6
  c.eq.s $f4, $f6
  c.ueq.s $f4, $f6
  c.olt.s $f4, $f6
  c.ult.s $f4, $f6
  c.ole.s $f4, $f6
  c.ule.s $f4, $f6
  c.sf.s $f4, $f6
  c.ngle.s $f4, $f6
  c.seq.s $f4, $f6
  c.ngl.s $f4, $f6
  c.lt.s $f4, $f6
  c.nge.s $f4, $f6
  c.le.s $f4, $f6
  c.ngt.s $f4, $f6
  add.d $f2, $f4, $f6
  sub.d $f2, $f4, $f6
  mul.d $f2, $f4, $f6
  div.d $f2, $f4, $f6
  sqrt.d $f2, $f4
  abs.d $f2, $f4
  mov.d $f2, $f4
  neg.d $f2, $f4
  round.l.d $f2, $f4
  trunc.l.d $f2, $f4
  ceil.l.d $f2, $f4
  floor.l.d $f2, $f4
  round.w.d $f2, $f4
  trunc.w.d $f2, $f4
  ceil.w.d $f2, $f4
  floor.w.d $f2, $f4
  cvt.s.d $f2, $f4
  cvt.w.d $f2, $f4
  cvt.l.d $f2, $f4
  c.f.d $f4, $f6
  c.un.d $f4, $f6
  c.eq.d $f4, $f6
  c.ueq.d $f4, $f6
  c.olt.d $f4, $f6
  c.ult.d $f4, $f6
  c.ole.d $f4, $f6
  c.ule.d $f4, $f6
  c.sf.d $f4, $f6
  c.ngle.d $f4, $f6
  c.seq.d $f4, $f6
  c.ngl.d $f4, $f6
  c.lt.d $f4, $f6
  c.nge.d $f4, $f6
  c.le.d $f4, $f6
  c.ngt.d $f4, $f6
  cvt.s.w $f2, $f4
  cvt.d.w $f2, $f4
  cvt.s.l $f2, $f4
  cvt.d.l $f2, $f4
  mfc2 $4, $6
  dmfc2 $4, $6
  mtc2 $4, $6
  dmtc2 $4, $6
  nop
  beq $0, $0, target
  subu $2, $0, $3
  beq $4, $0, target
  bne $4, $0, target
  beq $0, $4, target
  or $4, $5, $0
  addu $4, $5, $0
  daddu $4, $5, $0
  nor $4, $5, $0
  bgezal $0, target
  bgez $0, target
  jalr $0, $4
  sll $0, $0, 1
  sll $0, $0, 3
  sub $2, $0, $3
  dsubu $2, $0, $3
  .word 0x7c052420 # seb $4, $5
  .word 0x7ca40840 # ext $4, $5, 1, 2
  .word 0x00a6200b # movn $4, $5, $6
  .word 0x00252042 # rotr $4, $5, 1
  .word 0xc8a40008 # lwc2 decodes as another core's bbit0
  .word 0x0000000e # reserved function field
cases_end:
target:
  nop
