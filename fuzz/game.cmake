# The game's archive decoder over compressed files.
zarn_add_fuzz_target(lzss_fuzz
  SOURCES lzss_fuzz.cpp ../tests/support/guest_machine.cpp
  LIBS game zarn vetrin
  FOLDERS lib/N64VetrinRuntime/libzarn lib/N64VetrinRuntime/vetrin platform game
  SECONDS 30
  MAX_LEN 2048)
