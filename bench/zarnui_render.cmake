# The UI render interface recording 2,000 textured quads a frame on lavapipe.
zarn_add_benchmark(bench_zarnui_render SOURCES zarnui_render_bench.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/zarnui_standins.cpp LIBS zarnui)
target_include_directories(bench_zarnui_render PRIVATE ${CMAKE_SOURCE_DIR}/tests/support ${CMAKE_CURRENT_SOURCE_DIR})

# The UI's frame hook with a shown context of 500 elements, against a 60 Hz frame.
zarn_add_benchmark(bench_zarnui_update SOURCES zarnui_update_bench.cpp LIBS zarnui)
target_include_directories(bench_zarnui_update PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(bench_zarnui_update PRIVATE ZARN_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(bench_zarnui_update zarnui_assets)
