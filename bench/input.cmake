# The game's controller read of the input layer over four virtual SDL pads.
zarn_add_benchmark(bench_input SOURCES input_bench.cpp LIBS zarninput zarn vetrin)
