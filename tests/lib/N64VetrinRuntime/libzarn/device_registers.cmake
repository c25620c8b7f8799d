# The register file behind the console's device addresses.
zarn_add_test(zarn_device_register_tests
  SOURCES device_registers_test.cpp
  LIBS zarn vetrin)
