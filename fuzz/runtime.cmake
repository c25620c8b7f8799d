# The runtime's inputs from outside: ROM files in any byte order, the serial
# command blocks the game writes, and settings page files.
set(zarn_runtime_fuzz_folders lib/N64VetrinRuntime/guest lib/N64VetrinRuntime/libzarn lib/N64VetrinRuntime/vetrin platform)
zarn_add_fuzz_target(rom_fuzz
  SOURCES rom_fuzz.cpp
  LIBS zarn
  FOLDERS ${zarn_runtime_fuzz_folders}
  SECONDS 30
  MAX_LEN 4096)
zarn_add_fuzz_target(pif_fuzz
  SOURCES pif_fuzz.cpp ../tests/support/guest_machine.cpp
  LIBS zarn vetrin
  FOLDERS ${zarn_runtime_fuzz_folders}
  SECONDS 30
  MAX_LEN 64)
zarn_add_fuzz_target(config_page_fuzz
  SOURCES config_page_fuzz.cpp
  LIBS zarn
  FOLDERS ${zarn_runtime_fuzz_folders}
  SECONDS 30
  MAX_LEN 2048)
