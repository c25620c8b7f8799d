# The SDK's cartridge, timer, thread-queue, video and device helpers.
zarn_add_test(game_sdk_device_tests
  SOURCES
    devices_world.cpp
    cartridge_test.cpp
    device_helpers_test.cpp
    os_timers_test.cpp
    thread_queues_test.cpp
    video_manager_test.cpp
  LIBS game zarn vetrin)
