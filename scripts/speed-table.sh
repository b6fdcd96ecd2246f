#!/usr/bin/env bash
# Prints the README's speed tables as markdown, from the benchmarks of a Release build: the reverb core's
# paths with their ratios and callgrind instruction counts, the processor at every rate and block size
# beside the core alone, eight instances, "ADC>DAC" on and silence, and the peers through the VST 3 host.
#
#   scripts/speed-table.sh [BUILD_DIR] [--peers=DIR] [--cpus=LIST] [--repetitions=N]
#
# BUILD_DIR defaults to build/release; --peers is handed to halcyra_peer_bench (which has its own default);
# --cpus pins every run with taskset; figures are medians of N repetitions (default 5). Builds nothing:
# what the build, the machine or the peers folder lacks is skipped, saying so.
set -euo pipefail

build="$(dirname "$0")/../build/release"
peers=() pin=() repetitions=5
for argument; do
    case $argument in
        --peers=*) peers=("$argument") ;;
        --cpus=*) pin=(taskset -c "${argument#*=}") ;;
        --repetitions=*) repetitions=${argument#*=} ;;
        --*) echo "unknown option $argument" >&2; exit 2 ;;
        *) build=$argument ;;
    esac
done

bench="$build/bench"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

present() {
    [ -x "$bench/$1" ] && return 0
    printf '_Skipped: no %s in %s._\n\n' "$1" "$bench"
    return 1
}

# Runs a Google Benchmark executable with repetitions, leaving its medians in $work/<name>.csv. The
# repetitions of all its benchmarks are interleaved, so that a change of the machine's load falls on all.
gbench() {
    local name=$1
    shift
    "${pin[@]}" "$bench/$name" --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
        --benchmark_enable_random_interleaving=true --benchmark_out="$work/$name.csv" --benchmark_out_format=csv \
        "$@" > /dev/null 2>&1
}

# Prints one column of a run's median row: cell CSV RUN COLUMN (nothing when the run is missing or failed).
cell() {
    awk -F, -v run="\"$2_median\"" -v column="$3" '
        $1 == "name" { for (i = 1; i <= NF; ++i) { gsub (/"/, "", $i); at[$i] = i } }
        $1 == run && $(at["error_occurred"]) != "true" { print $(at[column]) }' "$1"
}

# ns per stereo sample of a processor benchmark run: real time per iteration over frames and instances.
perSample() {
    local csv="$work/halcyra_processor_bench.csv"
    local time frames instances
    time=$(cell "$csv" "$1" real_time) frames=$(cell "$csv" "$1" frames) instances=$(cell "$csv" "$1" instances)
    [ -n "$time" ] && awk -v t="$time" -v f="$frames" -v n="$instances" 'BEGIN { printf "%.1f", t / (f * n) }'
}

# Joins its arguments as "a / b / c", the README's way of putting four block sizes in one cell.
join() { local IFS=/ joined; joined="$*"; echo "${joined//\// / }"; }

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a != "" && b > 0) printf "%.2f", a / b; else printf "-" }'; }

echo "Release build $build; medians of $repetitions repetitions${pin:+, pinned with ${pin[*]}}."
echo

echo "### Reverb core at 48 kHz / 512 frames, both blocks"
echo
if present halcyra_reverb_bench; then
    gbench halcyra_reverb_bench --benchmark_filter='BM_DiffuserAndTank'
    counter=""
    if ! command -v valgrind > /dev/null; then
        echo "_No valgrind: no instruction counts._"
        echo
    elif [ -x "$bench/halcyra_instruction_count" ]; then
        counter="$bench/halcyra_instruction_count"
    else
        echo "_No halcyra_instruction_count: no instruction counts._"
        echo
    fi
    echo "| path | ns per stereo sample | ratio to reference | callgrind instructions per stereo sample |"
    echo "|---|---|---|---|"
    reference=$(cell "$work/halcyra_reverb_bench.csv" BM_DiffuserAndTank/path:0 per_sample)
    for path in 0 1 2; do
        label=$(echo "reference,baseline x86-64,AVX2" | cut -d, -f$((path + 1)))
        seconds=$(cell "$work/halcyra_reverb_bench.csv" "BM_DiffuserAndTank/path:$path" per_sample)
        if [ -z "$seconds" ]; then
            echo "| $label | not on this CPU | | |"
            continue
        fi
        instructions="-"
        if [ -n "$counter" ]; then
            instructions=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null \
                --toggle-collect='halcyra::bench::measuredBlocks*' "$counter" core "$path" 20 2>&1 |
                awk '/stereo samples:/ { samples = $3 } /Collected :/ { collected = $NF }
                     END { if (samples > 0) printf "%.0f", collected / samples; else printf "-" }') ||
                instructions="-"
        fi
        echo "| $label | $(awk -v s="$seconds" 'BEGIN { printf "%.1f", s * 1e9 }') | $(ratio "$seconds" "$reference") | $instructions |"
    done
    echo
fi

echo "### Processor (PluginProcessor::processBlock on noise, default parameters), ns per stereo sample"
echo
if present halcyra_processor_bench; then
    gbench halcyra_processor_bench
    echo "| rate | block | processor | × real time | reverb core alone | processor minus core |"
    echo "|---|---|---|---|---|---|"
    for rate in 44100 48000 96000; do
        processor=() realTime=() core=() rest=()
        for block in 32 128 512 2048; do
            p=$(perSample "BM_Processor/$rate/$block/0") c=$(perSample "BM_ReverbCore/$rate/$block")
            processor+=("${p:--}") core+=("${c:--}")
            realTime+=("$(awk -v p="$p" -v r="$rate" 'BEGIN { if (p > 0) printf "%.0f", 1e9 / (p * r); else printf "-" }')")
            rest+=("$(awk -v p="$p" -v c="$c" 'BEGIN { if (p != "" && c != "") printf "%.1f", p - c; else printf "-" }')")
        done
        echo "| $(awk -v r="$rate" 'BEGIN { printf "%g", r / 1000 }') kHz | 32 / 128 / 512 / 2048 | $(join "${processor[@]}") |" \
             "$(join "${realTime[@]}") | $(join "${core[@]}") | $(join "${rest[@]}") |"
    done
    echo
    single=$(perSample BM_Processor/48000/512/0)
    echo "| at 48 kHz / 512 frames | ns per stereo sample | × one instance with \"ADC>DAC\" off, on noise |"
    echo "|---|---|---|"
    for row in "eight instances side by side, each:BM_EightInstances/48000/512" \
               "\"ADC>DAC\" on:BM_Processor/48000/512/1" "silence long after the tail, asleep:BM_SilenceAfterTail<true>/48000/512" \
               "silence long after the tail, never sleeping:BM_SilenceAfterTail<false>/48000/512"; do
        figure=$(perSample "${row#*:}")
        echo "| ${row%%:*} | ${figure:--} | $(ratio "$figure" "$single") |"
    done
    paired=$(cell "$work/halcyra_processor_bench.csv" BM_EightInstancesAgainstOne/48000/512/iterations:40/manual_time ratio)
    echo "| eight instances against one, in alternating slices (median of the pairs' ratios) | | $(ratio "$paired" 1) |"
    echo
fi

echo "### Through the VST 3 host at 48 kHz / 512 frames (halcyra_peer_bench, medians of its rounds)"
echo
if present halcyra_peer_bench; then
    "${pin[@]}" "$bench/halcyra_peer_bench" "${peers[@]}" > "$work/peers.txt" 2> /dev/null || true
    awk '/^skipping/ { print "_" $0 "_"; print "" }' "$work/peers.txt"
    # The medians table: the contender's name, then its ns per stereo sample and real-time factor.
    awk '/ns \/ stereo sample/ { table = 1; next }
         table && NF == 0 { exit }
         table { name = $0; sub (/^ +/, "", name); sub (/ +[^ ]+ +[^ ]+ *$/, "", name)
                 print name "\t" $(NF - 1) "\t" $NF }' "$work/peers.txt" > "$work/medians.tsv"
    if [ -s "$work/medians.tsv" ]; then
        echo "| plug-in | ns per stereo sample | × real time | its cost over Halcyra's |"
        echo "|---|---|---|---|"
        halcyra=$(awk -F'\t' '$1 == "Halcyra" { print $2 }' "$work/medians.tsv")
        while IFS=$'\t' read -r name nanoseconds realTime; do
            echo "| $name | $nanoseconds | $realTime | $(ratio "$nanoseconds" "$halcyra") |"
        done < "$work/medians.tsv"
    else
        echo "_halcyra_peer_bench printed no medians:_"
        sed 's/^/    /' "$work/peers.txt"
    fi
    echo
fi
