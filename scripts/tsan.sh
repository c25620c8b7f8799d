#!/usr/bin/env bash
# Builds the OS-layer, configuration-model, SPIR-V specialisation, input-layer
# thread and render hardware interface tests with ThreadSanitizer in a build
# folder of their own and runs them. Any data race fails the run. Not part of
# scripts/test.sh.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZARN_TSAN_BUILD_DIR:-$root/build-tsan}"

"$root/scripts/setup.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread" -DCMAKE_C_FLAGS="-fsanitize=thread" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" -DZARN_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target vetrin_os_tests vetrin_events_tests zarn_config_tests lanth_spirv_tests zarninput_tests \
  kestra_rhi_tests kestra_rhi_pipeline_logic_tests kestra_rhi_lavapipe_tests kestra_rhi_pipelines_lavapipe_tests \
  lanth_raster_shader_cache_tests

# Races inside the Vulkan driver and layer are theirs, not this program's.
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 suppressions=$root/scripts/tsan-suppressions.txt ${TSAN_OPTIONS:-}"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" \
  -R '^(GuestThreads|NativeThreadPriority|ThreadQueues|Scheduling|StarvationValve|MessageQueues|BlockingQueues|TimeBase|Timers|ViRetrace|GfxThread|EventThreads|GraphicsConfig|Preinit|ConfigThreads|SpirvOptimizerFixtures\.EightThreads|InputThreads|RenderFormat|RenderTypes|Vulkan|kestra_rhi_pipelines_lavapipe$|RasterShaderCache)' "$@"
