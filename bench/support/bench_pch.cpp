// Owner of the benchmarks' shared precompiled headers (bench/CMakeLists.txt).
