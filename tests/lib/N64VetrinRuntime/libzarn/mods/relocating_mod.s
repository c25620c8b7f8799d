# Code of a mod for mod_loading_test.cpp. Each function runs from its label to
# <label>_end; the relocations the test writes give the address halves and the
# call their targets.
.set noreorder
.set noat
.text

# Returns the word its pair of address halves names.
load_word:
  lui $t0, 0
  lw $v0, 0($t0)
  jr $ra
  nop
load_word_end:

# Calls what the relocation on its jal names.
call_out:
  addiu $sp, $sp, -24
  sw $ra, 16($sp)
  .word 0x0C000000 # jal, its target from the relocation
  nop
  lw $ra, 16($sp)
  jr $ra
  addiu $sp, $sp, 24
call_out_end:
