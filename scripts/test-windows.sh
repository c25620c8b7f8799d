#!/usr/bin/env bash
# Builds the runtime core, the RSP microcode and the render hardware interface with
# their tests for 64-bit Windows and runs them under Wine.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZARN_WINDOWS_BUILD_DIR:-$root/build-windows}"

[ -n "${ZARN_SKIP_SETUP:-}" ] || "$root/scripts/setup.sh"

# ZARN_WINDOWS_STEP=build only configures and builds, =test only runs what was built;
# unset, both (scripts/test.sh builds beside the native tests and runs these after them).
step="${ZARN_WINDOWS_STEP:-}"

# What the Windows tests need; the rest waits for libraries with mingw packages.
folders="platform;lib/N64VetrinRuntime/guest;lib/N64VetrinRuntime/libzarn;lib/N64VetrinRuntime/vetrin;rsp;renderer/rhi;game"
# Game tests that stand in for single SDK entries, which a weak fallback file here cannot allow,
# and those built on their fixtures (the scene tests share the kernel's character world, the
# menu and S6 tests overlay A's); the match overlay's world has not been run under Wine yet.
test_folders="game/kernel;game/overlay_loop;game/sdk/devices;game/sdk/serial;game/overlay_a;game/figures;game/scene;game/menu;game/s6;game/overlay_b"

if [ "$step" != test ]; then
  # The native build's optimisation, without debug information.
  cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/windows-x86_64-mingw.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DZARN_BUILD_BENCHMARKS=OFF \
    -DZARN_ONLY_FOLDERS="$folders" -DZARN_LEFT_OUT_TEST_FOLDERS="$test_folders" >/dev/null
  left_out="$(cat "$build/left-out-folders.txt")"
  if [ -n "$left_out" ]; then
    echo "test-windows: left out of the Windows build: ${left_out//;/, } (tests of ${test_folders//;/, })"
  fi
  cmake --build "$build"
fi
[ "$step" = build ] && exit 0

# Headless Wine with a prefix of its own; one server for the whole run.
wine_bin=/usr/lib/wine
export WINEPREFIX="$build/wine-prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
# Wine's own Vulkan layer makes window surfaces through an X display; the session
# gets the one on :99 when it is there (scripts/test.sh starts one).
[ -S /tmp/.X11-unix/X99 ] && export DISPLAY=:99
mkdir -p "$WINEPREFIX"
"$wine_bin/wineserver" -p
trap '"$wine_bin/wineserver" -k || true' EXIT
"$wine_bin/wine64" wineboot --init >/dev/null 2>&1
# No debugger on a crash (the named one does not exist): the process ends with its exception code.
"$wine_bin/wine64" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /t REG_SZ /d false /f \
  >/dev/null 2>&1 || true

# Wine reaches the host's Vulkan driver (lavapipe) through its own Vulkan layer.
# When no driver answers, the Vulkan tests are left out and that is said once;
# when one does, the host's validation layer, which Wine's loader cannot list,
# checks them from underneath, its synchronization checks on.
vulkan_probe="$build/tests/renderer/rhi/kestra_rhi_lavapipe_tests.exe"
if [ -e "$vulkan_probe" ]; then
  probe_runtime="$build/tests/renderer/rhi/xdg-runtime"
  if VK_ICD_FILENAMES=/usr/share/vulkan/icd.d/lvp_icd.x86_64.json XDG_RUNTIME_DIR="$probe_runtime" \
      "$wine_bin/wine64" "$vulkan_probe" --gtest_filter=VulkanInterfaceTest.StartsWithoutDiagnostics >/dev/null 2>&1; then
    export VK_INSTANCE_LAYERS=VK_LAYER_KHRONOS_validation
    export VK_LAYER_ENABLES=VK_VALIDATION_FEATURE_ENABLE_SYNCHRONIZATION_VALIDATION_EXT
  else
    echo "test-windows: no Vulkan driver answers under Wine; the Vulkan tests are skipped"
    set -- -LE lavapipe "$@"
  fi
fi

# A Wine process can die as it starts when many start at once (no output, a
# fraction of a second); a test that fails is run once more, so only a test that
# fails twice fails the run. Every test here takes seconds: one that hangs is
# stopped after five minutes instead of CTest's default 25.
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --repeat until-pass:2 --timeout 300 "$@"
