zarn_add_benchmark(bench_kernel_assets SOURCES kernel_assets_bench.cpp LIBS game zarn vetrin)
# The classic encoder the asset tests check the decoder against makes the input;
# the plain decoder the fuzz target checks it against is the floor.
target_include_directories(bench_kernel_assets PRIVATE ${PROJECT_SOURCE_DIR}/tests/game/kernel/assets
  ${PROJECT_SOURCE_DIR}/tests/support)
