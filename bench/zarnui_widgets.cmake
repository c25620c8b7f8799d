# The widgets' per-frame work: an update pass over 200 pulsing focus rings.
zarn_add_benchmark(bench_zarnui_widgets SOURCES zarnui_widgets_bench.cpp ${CMAKE_SOURCE_DIR}/tests/support/zarnui_standins.cpp
  LIBS zarnui markup)
target_include_directories(bench_zarnui_widgets PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
