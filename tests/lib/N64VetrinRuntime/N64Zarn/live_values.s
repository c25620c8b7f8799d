# Small programs for live_arithmetic_test.cpp and live_generator_test.cpp:
# arguments in a0..a3 (and f12), results in v0 and v1 or in memory.
.set noreorder
.set noat
.text

# hi to v1, lo to v0.
div_s:
  div $zero, $a0, $a1
  mfhi $v1
  jr $ra
  mflo $v0
div_s_end:
divu_s:
  divu $zero, $a0, $a1
  mfhi $v1
  jr $ra
  mflo $v0
divu_s_end:
ddiv_s:
  ddiv $zero, $a0, $a1
  mfhi $v1
  jr $ra
  mflo $v0
ddiv_s_end:
mult_s:
  mult $a0, $a1
  mfhi $v1
  jr $ra
  mflo $v0
mult_s_end:
multu_s:
  multu $a0, $a1
  mfhi $v1
  jr $ra
  mflo $v0
multu_s_end:

shift_s:
  sra $v0, $a0, 4
  jr $ra
  srl $v1, $a0, 4
shift_s_end:
# The immediate 0xFFFF.
sltiu_s:
  sltiu $v0, $a0, -1
  jr $ra
  slti $v1, $a0, -1
sltiu_s_end:

# Loads and stores at a0.
lb_s:
  lb $v0, 0($a0)
  jr $ra
  lh $v1, 0($a1)
lb_s_end:
ld_s:
  jr $ra
  ld $v0, 0($a0)
ld_s_end:
lwl_k0:
  jr $ra
  lwl $v0, 0($a0)
lwl_k0_end:
lwr_k3:
  jr $ra
  lwr $v0, 3($a0)
lwr_k3_end:
swl_k3:
  jr $ra
  swl $a1, 3($a0)
swl_k3_end:
swr_k0:
  jr $ra
  swr $a1, 0($a0)
swr_k0_end:
lwc1_odd:
  jr $ra
  lwc1 $f3, 0($a0)
lwc1_odd_end:

# The rounding mode from a1, then the conversion of f12 to v0 and FCR31 to v1.
cvt_w_mode:
  ctc1 $a1, $31
  cvt.w.s $f0, $f12
  mfc1 $v0, $f0
  jr $ra
  cfc1 $v1, $31
cvt_w_mode_end:
round_w_mode:
  ctc1 $a1, $31
  round.w.s $f0, $f12
  mfc1 $v0, $f0
  jr $ra
  cfc1 $v1, $31
round_w_mode_end:
round_w_d_mode:
  ctc1 $a1, $31
  round.w.d $f0, $f12
  mfc1 $v0, $f0
  jr $ra
  cfc1 $v1, $31
round_w_d_mode_end:
trunc_w_s:
  trunc.w.s $f0, $f12
  jr $ra
  mfc1 $v0, $f0
trunc_w_s_end:
trunc_w_d:
  trunc.w.d $f0, $f12
  jr $ra
  mfc1 $v0, $f0
trunc_w_d_end:
cvt_l_d:
  cvt.l.d $f0, $f12
  jr $ra
  dmfc1 $v0, $f0
cvt_l_d_end:
floor_w_s:
  floor.w.s $f0, $f12
  jr $ra
  mfc1 $v0, $f0
floor_w_s_end:
ceil_w_d:
  ceil.w.d $f0, $f12
  jr $ra
  mfc1 $v0, $f0
ceil_w_d_end:

# A high and a low half relocated against one section: the address to v0, the
# word there to v1.
reloc_pair:
  lui $v0, 0
  addiu $v0, $v0, 0
  lui $at, 0
  jr $ra
  lw $v1, 0($at)
reloc_pair_end:
reloc_or:
  lui $v0, 0
  jr $ra
  ori $v0, $v0, 0
reloc_or_end:
reloc_store:
  lui $at, 0
  jr $ra
  sw $a0, 0($at)
reloc_store_end:

# hi set before a call that sets its own comes back as the caller's.
keeps_hilo:
  addiu $sp, $sp, -24
  sw $ra, 20($sp)
  mthi $a0
  mtlo $a1
  jal sets_hilo
  nop
  mfhi $v0
  mflo $v1
  lw $ra, 20($sp)
  jr $ra
  addiu $sp, $sp, 24
keeps_hilo_end:
sets_hilo:
  mthi $a2
  jr $ra
  mtlo $a3
sets_hilo_end:
