#!/bin/sh
# Runs the compiler cache for a target with a precompiled header. The header the
# compiler writes remembers the checkout's own header paths, and one taken from
# another checkout makes every source here include those headers a second time;
# so the precompiled header itself is cached per checkout (no base folder), the
# sources that use it as before.
for arg in "$@"; do
  case "$arg" in
    *.gch) unset CCACHE_BASEDIR; break ;;
  esac
done
exec "$@"
