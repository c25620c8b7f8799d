# Save-memory write stalls, mode overlay switches and ROM reads into guest memory.
zarn_add_benchmark(bench_cart_dma SOURCES cart_dma_bench.cpp LIBS game zarn vetrin)
