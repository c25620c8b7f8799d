zarn_add_benchmark(bench_markup SOURCES markup_bench.cpp LIBS markup)
# The null host interfaces the markup tests use.
target_include_directories(bench_markup PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
