# Texture packs from outside: "lanth.json" and the file names of a pack.
zarn_add_fuzz_target(texture_pack_fuzz
  SOURCES texture_pack_fuzz.cpp ../renderer/src/replacement_database.cpp ../renderer/src/replacement_map.cpp
    ../renderer/src/file_system.cpp
  LIBS zarn
  FOLDERS lib/N64VetrinRuntime/libzarn
  MAX_LEN 4096)
if(TARGET texture_pack_fuzz)
  target_include_directories(texture_pack_fuzz PRIVATE ${CMAKE_SOURCE_DIR}/renderer/include)
endif()
