if(ZARN_HAS_ZIP)
  zarn_add_benchmark(bench_mod_package SOURCES mod_package_bench.cpp LIBS zarn vetrin)
endif()
