# The actors' values: one frame's meter step (drift, state countdown and
# gauge tick) for four actors against a memcpy of their records; class 1 of
# the chance test (table walk and draw) against the same formula on a host
# struct.
zarn_add_benchmark(bench_overlay_b_values SOURCES overlay_b_values_bench.cpp LIBS game zarn vetrin)
