# Mod packages from outside: "mod.json" bytes, and zip bytes read entry by entry.
set(zarn_mod_fuzz_folders lib/N64VetrinRuntime/guest lib/N64VetrinRuntime/libzarn lib/N64VetrinRuntime/vetrin platform)
zarn_add_fuzz_target(mod_manifest_fuzz
  SOURCES mod_manifest_fuzz.cpp
  LIBS zarn
  FOLDERS ${zarn_mod_fuzz_folders}
  MAX_LEN 4096)
zarn_add_fuzz_target(mod_zip_fuzz
  SOURCES mod_zip_fuzz.cpp
  LIBS zarn
  FOLDERS ${zarn_mod_fuzz_folders}
  MAX_LEN 8192)
zarn_add_fuzz_target(mod_install_fuzz
  SOURCES mod_install_fuzz.cpp
  LIBS zarn
  FOLDERS ${zarn_mod_fuzz_folders}
  MAX_LEN 8192)
# A mod's code files from outside: symbols parsed, sections placed and relocated.
zarn_add_fuzz_target(mod_code_fuzz
  SOURCES mod_code_fuzz.cpp
  LIBS zarn
  FOLDERS ${zarn_mod_fuzz_folders} lib/N64VetrinRuntime/N64Zarn
  MAX_LEN 8192)
if(TARGET mod_code_fuzz)
  target_include_directories(mod_code_fuzz PRIVATE ${CMAKE_SOURCE_DIR}/tests/lib/N64VetrinRuntime/N64Zarn)
endif()
# A mod's ROM patch from outside, applied to a small image.
zarn_add_fuzz_target(mod_rom_patch_fuzz
  SOURCES mod_rom_patch_fuzz.cpp
  LIBS zarn
  FOLDERS ${zarn_mod_fuzz_folders}
  MAX_LEN 4096)
if(TARGET mod_rom_patch_fuzz)
  target_include_directories(mod_rom_patch_fuzz PRIVATE ${CMAKE_SOURCE_DIR}/tests/lib/N64VetrinRuntime/libzarn/mods)
endif()
