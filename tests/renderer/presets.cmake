# Draw-call, material, light and scene presets: keys, matching, the library's
# lookup and the JSON forms.
pkg_check_modules(LANTH_PRESET_TEST_XXHASH REQUIRED IMPORTED_TARGET libxxhash)
zarn_add_test(lanth_preset_tests
  SOURCES presets_test.cpp
  LIBS lanth)
target_link_libraries(lanth_preset_tests PRIVATE PkgConfig::LANTH_PRESET_TEST_XXHASH)
