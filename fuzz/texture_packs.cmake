# Texture packs from outside: "lanth.json" and the file names of a pack, and
# whole pack archives read as a load reads them.
zarn_add_fuzz_target(texture_pack_fuzz
  SOURCES texture_pack_fuzz.cpp ../renderer/src/textures/replacement_database.cpp ../renderer/src/textures/replacement_map.cpp
    ../renderer/src/textures/file_system.cpp ../renderer/src/textures/file_system_zip.cpp ../renderer/src/textures/mapped_file.cpp
    ../renderer/src/textures/pack_files.cpp ../renderer/src/textures/low_mip_cache_file.cpp ../renderer/src/textures/dds.cpp
    ../renderer/rhi/src/render_format.cpp
  LIBS platform
  FOLDERS platform
  MAX_LEN 8192)
if(TARGET texture_pack_fuzz)
  target_include_directories(texture_pack_fuzz PRIVATE ${CMAKE_SOURCE_DIR}/renderer/include
    ${CMAKE_SOURCE_DIR}/renderer/rhi/include)
endif()
