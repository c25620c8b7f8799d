# A slider dragged across its track: the work of one pointer event.
zarn_add_benchmark(bench_zarnui_slider SOURCES zarnui_slider_bench.cpp ${CMAKE_SOURCE_DIR}/tests/support/zarnui_standins.cpp
  LIBS zarnui markup)
target_include_directories(bench_zarnui_slider PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
