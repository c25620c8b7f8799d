# The UI core's slot map against a hash map of the same keys, and an arrow
# press among 1,000 focusables. Both link the stand-ins of the UI state.
set(zarnui_standins ${CMAKE_SOURCE_DIR}/tests/support/zarnui_standins.cpp)
zarn_add_benchmark(bench_zarnui SOURCES zarnui_bench.cpp ${zarnui_standins} LIBS zarnui markup)
target_include_directories(bench_zarnui PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
zarn_add_benchmark(bench_zarnui_navigation SOURCES zarnui_navigation_bench.cpp ${zarnui_standins} LIBS zarnui markup)
target_include_directories(bench_zarnui_navigation PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
