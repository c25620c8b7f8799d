# The audio microcode; its list builders are shared with the tests.
zarn_add_benchmark(bench_rsp_audio SOURCES rsp_audio_bench.cpp LIBS vosk_rsp zarn vetrin)
target_include_directories(bench_rsp_audio PRIVATE ${PROJECT_SOURCE_DIR}/tests/rsp)
