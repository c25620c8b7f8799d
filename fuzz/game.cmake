# The game's archive decoder over compressed files.
zarn_add_fuzz_target(lzss_fuzz
  SOURCES lzss_fuzz.cpp ../tests/support/guest_machine.cpp
  LIBS game zarn vetrin
  FOLDERS lib/N64VetrinRuntime/guest lib/N64VetrinRuntime/libzarn lib/N64VetrinRuntime/vetrin platform game
  SECONDS 30
  MAX_LEN 2048)

# The menu's composed texts over random names, messages and numbers.
zarn_add_fuzz_target(menu_text_fuzz
  SOURCES menu_text_fuzz.cpp ../tests/support/guest_machine.cpp
  # Whole, so that the written kernel text functions stand before their traps.
  WHOLE game
  LIBS zarn vetrin
  FOLDERS lib/N64VetrinRuntime/guest lib/N64VetrinRuntime/libzarn lib/N64VetrinRuntime/vetrin platform game
  SECONDS 30
  MAX_LEN 1024)

# The computer player's control step, decision driver and decisions over
# random actors and control records, 600 frames an input.
zarn_add_fuzz_target(overlay_b_control_fuzz
  SOURCES overlay_b_control_fuzz.cpp ../tests/support/guest_machine.cpp
  # Whole, so that the written routines stand before their traps.
  WHOLE game
  LIBS zarn vetrin
  FOLDERS lib/N64VetrinRuntime/guest lib/N64VetrinRuntime/libzarn lib/N64VetrinRuntime/vetrin platform game
  SECONDS 30
  MAX_LEN 1024)

# The match's action table builder over random selections, lists, code tables
# and asset bytes, each build in a child process.
zarn_add_fuzz_target(action_table_fuzz
  SOURCES action_table_fuzz.cpp ../tests/support/guest_machine.cpp
  # Whole, so that the written kernel and match functions stand before their traps.
  WHOLE game
  LIBS zarn vetrin
  FOLDERS lib/N64VetrinRuntime/guest lib/N64VetrinRuntime/libzarn lib/N64VetrinRuntime/vetrin platform game
  SECONDS 30
  MAX_LEN 1024)
