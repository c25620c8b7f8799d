# The runtime's start, its "Game Start Thread" and shutdown; each start runs in a child process.
zarn_add_test(zarn_runtime_tests
  SOURCES runtime_test.cpp
  LIBS zarn vetrin)
