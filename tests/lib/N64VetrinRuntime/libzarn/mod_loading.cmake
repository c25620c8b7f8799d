# Loading mods at game start: selection, ROM patches, dependencies, code,
# replacing and hooking game functions and undoing a failed load, over real
# folder and zip mods. Needs the translator and the zip library.
if(ZARN_HAS_TRANSLATOR AND ZARN_HAS_ZIP)
  # A mod's code, real MIPS assembled at build time.
  include(ZarnMipsAssemble)
  set(zarn_mod_load_generated ${CMAKE_CURRENT_BINARY_DIR}/mod_load_generated)
  zarn_assemble_mips(relocating_mod OUTPUT_DIR ${zarn_mod_load_generated} HEADERS zarn_mod_load_programs
    SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR})
  zarn_add_test(zarn_mod_load_tests
    SOURCES mod_patching_test.cpp mod_loading_test.cpp mod_patch_targets.cpp ${zarn_mod_load_programs}
    LIBS zarn vetrin)
  target_include_directories(zarn_mod_load_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/lib/N64VetrinRuntime/N64Zarn
    ${zarn_mod_load_generated})
  target_link_libraries(zarn_mod_load_tests PRIVATE PkgConfig::LIBZSTD PkgConfig::ZLIB_PC)
  target_compile_definitions(zarn_mod_load_tests PRIVATE ZARN_TEST_MOD_LIBRARIES="${zarn_mod_library_dir}")
  # The functions mods patch are built as the translated game is.
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/mod_patch_targets.cpp PROPERTIES
    COMPILE_OPTIONS "${ZARN_GAME_CODE_FLAGS}")
endif()
