#!/usr/bin/env bash
# Sets up the machine, builds the VST 3 bundle and the offline renderer, and renders the built-in demo
# signal through Halcyra into build/demo.wav, then its impulse response with the measured decay beside
# the plug-in's own estimate (build/demo-impulse.wav, build/demo-decay.png).
# Arguments replace the renderer's default ones, e.g.:
#   scripts/render-demo.sh my-mix.wav -o my-mix-verb.wav --set mix=35 --set Size=80
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/prepare-build.sh
build="$build_root/release"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${juce_args[@]}" -DCMAKE_MESSAGE_LOG_LEVEL=WARNING
cmake --build "$build" --target Halcyra_VST3 halcyra-render -j "$jobs"

render="$build/tools/halcyra-render"
if [ $# -gt 0 ]; then
    "$render" "$@"
else
    "$render" -o "$build_root/demo.wav" --set mix=40
    "$render" --impulse --analyse --plot "$build_root/demo-decay.png" -o "$build_root/demo-impulse.wav" --set mix=100
fi
echo "The bundle is $build/Halcyra_artefacts/Release/VST3/Halcyra.vst3 (install: cmake --install $build)"
