#!/usr/bin/env bash
# Installs what is missing, builds, and starts dianziqin on its built-in synthesizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh run
# Only the program: no tests, no benchmarks.
cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDZQ_TESTS=OFF -DDZQ_BENCH=OFF
cmake --build build/run -j "$(nproc)" --target dianziqin
export QT_MEDIA_BACKEND=gstreamer
exec build/run/src/app/dianziqin "$@"
