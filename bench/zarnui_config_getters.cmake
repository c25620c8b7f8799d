# The general page's getters as the VI and input threads call them while the UI
# thread edits the page, against a plain atomic load.
zarn_add_benchmark(bench_zarnui_config_getters SOURCES zarnui_config_getters_bench.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/zarnui_standins.cpp
  LIBS zarnui markup zarninput zarn vetrin)
target_include_directories(bench_zarnui_config_getters PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
