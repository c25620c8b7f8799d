# The configuration window's per-frame update: a shown options page in an open
# tabbed modal over the real input layer and configuration model.
zarn_add_benchmark(bench_zarnui_config_menu SOURCES zarnui_config_menu_bench.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/zarnui_standins.cpp
  LIBS zarnui markup zarninput zarn vetrin)
target_include_directories(bench_zarnui_config_menu PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
