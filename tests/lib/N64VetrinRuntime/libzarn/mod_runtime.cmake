# What mod code calls while the game runs: hooks, events and the exports. Where
# the mod code translator is built, imports are also bound through its shims.
zarn_add_test(zarn_mod_runtime_tests
  SOURCES mod_hooks_test.cpp mod_events_test.cpp mod_exports_test.cpp
  LIBS zarn vetrin)
if(TARGET n64zarn)
  target_link_libraries(zarn_mod_runtime_tests PRIVATE n64zarn)
  target_compile_definitions(zarn_mod_runtime_tests PRIVATE ZARN_TEST_SHIMS=1)
endif()
