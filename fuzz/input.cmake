# "controls.json" from a user's data folder.
zarn_add_fuzz_target(controls_fuzz
  SOURCES controls_fuzz.cpp
  LIBS zarninput
  FOLDERS lib/N64VetrinRuntime/guest lib/N64VetrinRuntime/libzarn lib/N64VetrinRuntime/vetrin platform lib/ZarnFrontend/input
  SECONDS 30
  MAX_LEN 4096)
