# The match overlay's helper library: distances, zone radii and angle
# differences of four actors through the guest call helper, against the same
# maths in host code.
zarn_add_benchmark(bench_overlay_b_helpers SOURCES overlay_b_helpers_bench.cpp LIBS game zarn vetrin)
