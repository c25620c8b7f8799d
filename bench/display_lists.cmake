find_package(PkgConfig REQUIRED)
pkg_check_modules(LANTH_BENCH_XXHASH REQUIRED IMPORTED_TARGET libxxhash)
zarn_add_benchmark(bench_display_lists SOURCES display_list_bench.cpp LIBS lanth)
# The frame is built with the tests' renderer-core fixture.
target_include_directories(bench_display_lists PRIVATE ${CMAKE_SOURCE_DIR}/tests/renderer/core)
target_link_libraries(bench_display_lists PRIVATE PkgConfig::LANTH_BENCH_XXHASH)
