#!/usr/bin/env bash
# Measures every factory preset with the renderer and prints the README's preset table as markdown: the
# impulse response of each preset with the mix at 100 % (the reverb alone), its EDT and T30 as the mean of
# both channels, and its onset after the impulse (the pre-delay as heard, with the diffuser's build-up).
#
#   scripts/preset-table.sh [BUILD_DIR]      (default build/release)
set -euo pipefail

build_dir=${1:-build/release}
render="$build_dir/tools/halcyra-render"
[[ -x $render ]] || { echo "preset-table: no $render; build the halcyra-render target first" >&2; exit 2; }

# The converter emulation's dither keeps a tail from falling the 35 dB T30 needs: presets with it on are
# measured with it off, and marked.
echo "| Preset | T30 | EDT | pre-delay (onset) | size | decay | damping | mix |"
echo "|---|---|---|---|---|---|---|---|"

# --list-presets prints fixed columns: the name in 16 characters, then 12 per setting.
column() { cut -c"$1" <<<"$line" | sed 's/ *$//'; }

"$render" --list-presets | tail -n +2 | while IFS= read -r line; do
    name=$(column 1-16)
    converter=()
    [[ $(column 78-) == On ]] && converter=(--set lowcut=off)
    "$render" --preset "$name" --set mix=100 "${converter[@]}" --impulse --analyse -q |
        awk -v name="$name${converter:+ *}" -v size="$(column 18-29)" -v decay="$(column 30-41)" \
            -v damping="$(column 42-53)" -v mix="$(column 66-77)" '
            /^(left|right) / { edt += $2; t30 += $6; n++ }
            /^onset:/        { onset = $2 }
            END { printf "| %s | %.2f s | %.2f s | %.1f ms | %s | %s | %s | %s |\n",
                         name, t30 / n, edt / n, onset, size, decay, damping, mix }'
done
