# The mod system: result codes, manifests and option schemas, folder and zip mods, ROM patches.
set(zarn_mod_test_sources mod_errors_test.cpp mod_manifest_test.cpp mod_config_schema_test.cpp
    mod_file_handle_test.cpp mod_rom_patch_test.cpp)
if(ZARN_HAS_ZIP)
  list(APPEND zarn_mod_test_sources mod_file_handle_zip_test.cpp)
endif()
zarn_add_test(zarn_mod_tests SOURCES ${zarn_mod_test_sources} LIBS zarn vetrin)
if(ZARN_HAS_ZIP)
  target_link_libraries(zarn_mod_tests PRIVATE PkgConfig::LIBZSTD PkgConfig::ZLIB_PC)
endif()

# The mod context, "mods.json" and its save thread, enabling, order and queries.
set(zarn_mod_context_test_sources mod_context_test.cpp mod_config_file_test.cpp mod_enable_test.cpp
    mod_queries_test.cpp)
if(ZARN_HAS_ZIP)
  list(APPEND zarn_mod_context_test_sources mod_context_zip_test.cpp)
endif()
zarn_add_test(zarn_mod_context_tests SOURCES ${zarn_mod_context_test_sources} LIBS zarn vetrin)
if(ZARN_HAS_ZIP)
  target_link_libraries(zarn_mod_context_tests PRIVATE PkgConfig::LIBZSTD PkgConfig::ZLIB_PC)
endif()

# The locked entry points over the process-wide context: a program of their own.
zarn_add_test(zarn_mods_api_tests SOURCES mods_test.cpp LIBS zarn vetrin)

# Opening mods, the folder scan and the installer, over real zips in a scratch data folder.
if(ZARN_HAS_ZIP)
  zarn_add_test(zarn_mod_install_tests
    SOURCES mod_open_test.cpp mod_installer_test.cpp ${PROJECT_SOURCE_DIR}/tests/support/scoped_mount.cpp
    LIBS zarn vetrin)
  target_link_libraries(zarn_mod_install_tests PRIVATE PkgConfig::LIBZSTD PkgConfig::ZLIB_PC)
endif()
