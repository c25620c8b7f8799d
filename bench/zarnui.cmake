# The UI core's slot map against a hash map of the same keys.
zarn_add_benchmark(bench_zarnui SOURCES zarnui_bench.cpp LIBS zarnui markup)
# An arrow press among 1,000 focusables.
zarn_add_benchmark(bench_zarnui_navigation
  SOURCES zarnui_navigation_bench.cpp ${CMAKE_SOURCE_DIR}/tests/support/zarnui_standins.cpp
  LIBS zarnui markup)
target_include_directories(bench_zarnui_navigation PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
