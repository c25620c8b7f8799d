# Rebuilding the mods page's list of 200 mods against a 60 Hz frame.
zarn_add_benchmark(bench_zarnui_mod_menu SOURCES zarnui_mod_menu_bench.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/zarnui_standins.cpp
  LIBS zarnui markup zarninput zarn vetrin)
target_include_directories(bench_zarnui_mod_menu PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
