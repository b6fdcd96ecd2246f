# Sourced by the build commands (test.sh, fuzz.sh, render-demo.sh) from the repository's root. Sets the
# machine up, stopping with set-up's own message when that fails; loads the shared settings
# (build-settings.sh) and the stage clock (stage-clock.sh), and starts the clock unless an outer command
# runs it.
setup_env=$(scripts/setup.sh --print-env) || exit
eval "$setup_env"
source scripts/build-settings.sh
source scripts/stage-clock.sh
start_stage_clock "$build_root"
