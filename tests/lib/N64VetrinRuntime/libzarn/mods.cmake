# The mod system: result codes, manifests and option schemas, folder and zip mods.
set(zarn_mod_test_sources mod_errors_test.cpp mod_manifest_test.cpp mod_config_schema_test.cpp
    mod_file_handle_test.cpp)
if(ZARN_HAS_ZIP)
  list(APPEND zarn_mod_test_sources mod_file_handle_zip_test.cpp)
endif()
zarn_add_test(zarn_mod_tests SOURCES ${zarn_mod_test_sources} LIBS zarn vetrin)
if(ZARN_HAS_ZIP)
  target_link_libraries(zarn_mod_tests PRIVATE PkgConfig::LIBZSTD PkgConfig::ZLIB_PC)
endif()
