# The UI render interface recording 2,000 textured quads a frame on lavapipe.
zarn_add_benchmark(bench_zarnui_render SOURCES zarnui_render_bench.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/zarnui_standins.cpp LIBS zarnui)
target_include_directories(bench_zarnui_render PRIVATE ${CMAKE_SOURCE_DIR}/tests/support ${CMAKE_CURRENT_SOURCE_DIR})
