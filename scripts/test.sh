#!/usr/bin/env bash
# Installs what the tests need, builds, and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh xvfb xauth xdotool x11-utils
scripts/build.sh -DBUILD_TESTING=ON
ctest --test-dir build --output-on-failure --parallel "$(nproc)"
