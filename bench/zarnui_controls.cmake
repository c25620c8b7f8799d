# The controls page's and the player assignment window's per-frame work.
zarn_add_benchmark(bench_zarnui_controls SOURCES zarnui_controls_bench.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/zarnui_standins.cpp
  LIBS zarnui markup zarninput zarn vetrin)
target_include_directories(bench_zarnui_controls PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
