# The configuration model and its storage.
zarn_add_test(zarn_config_tests
  SOURCES config_test.cpp config_dependencies_test.cpp config_storage_test.cpp config_threads_test.cpp
          settings_file_test.cpp version_test.cpp
  LIBS zarn vetrin)
