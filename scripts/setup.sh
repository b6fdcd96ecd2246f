#!/usr/bin/env bash
# Prepares a Debian 12 machine to build and test Halcyra. Idempotent: packages already present are not
# reinstalled and source trees already in the cache are never fetched again.
#
# Prints the variables the build needs (HALCYRA_JUCE_DIR, HALCYRA_VST3SDK_DIR) on its last lines, in a form
# `eval "$(scripts/setup.sh --print-env)"` understands.
#
# JUCE 8.0.6 is taken from, in this order:
#   1. HALCYRA_JUCE_DIR (a JUCE source tree the user already has);
#   2. an installed JUCE 8 CMake package (then CMake's find_package finds it and nothing is fetched);
#   3. Debian's `juce` source package from a suite that carries 8.0.x, through a private apt configuration
#      derived from this machine's own Debian sources and checked with the same archive key.
# Nothing is fetched any other way: without one of these, set-up stops and names HALCYRA_JUCE_DIR.
set -euo pipefail

JUCE_VERSION=8.0.6
JUCE_SUITES="trixie forky sid"
CACHE_DIR="${HALCYRA_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/halcyra}"
PRINT_ENV=0
[ "${1:-}" = "--print-env" ] && PRINT_ENV=1

log() { [ "$PRINT_ENV" = 1 ] && echo "setup: $*" >&2 || echo "setup: $*"; }
die() { echo "setup: error: $*" >&2; exit 1; }

PACKAGES=(build-essential cmake ninja-build pkg-config git xz-utils dpkg-dev
  libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev libxrender-dev libxtst-dev
  libfreetype-dev libfontconfig-dev zlib1g-dev libpng-dev libjpeg-dev
  libconcurrentqueue-dev libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth
  clang libclang-rt-14-dev clang-19 libclang-rt-19-dev strace fonts-league-spartan ccache
  libasound2-dev libjack-jackd2-dev lilv-utils liblilv-dev xdotool
  g++-mingw-w64-x86-64-posix wine64 googletest)

install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    log "installing ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive apt-get update -qq >&2 \
      && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2 \
      || die "apt-get could not install ${missing[*]} (see its message above)"
  else
    die "missing Debian packages; as root run: apt-get install --no-install-recommends ${missing[*]}"
  fi
}

# This machine's main Debian archive, read from its own apt configuration: the URI and, when the entry names
# one, the keyring that signs it (apt's own trusted keys otherwise). Prints "URI KEYRING".
debian_archive() {
  local entry=""
  if compgen -G "/etc/apt/sources.list.d/*.sources" >/dev/null; then
    entry=$(awk 'BEGIN { RS = "" }
      /(^|\n)Types:[^\n]*deb/ && !/security/ {
        uri = ""; key = ""
        n = split($0, lines, "\n")
        for (i = 1; i <= n; i++) {
          if (lines[i] ~ /^URIs:/)      { split(lines[i], f, /[ \t]+/); uri = f[2] }
          if (lines[i] ~ /^Signed-By:[ \t]*\//) { split(lines[i], f, /[ \t]+/); key = f[2] }
        }
        if (uri != "") { print uri, key; exit }
      }' /etc/apt/sources.list.d/*.sources)
  fi
  if [ -z "$entry" ] && [ -f /etc/apt/sources.list ]; then
    entry=$(awk '$1 == "deb" && $0 !~ /security/ {
        uri = ""; key = ""
        for (i = 2; i <= NF; i++) {
          if ($i ~ /signed-by=/) { key = $i; sub(/.*signed-by=/, "", key); sub(/[],].*/, "", key) }
          if (uri == "" && $i ~ /^[a-z]+:\/\//) uri = $i
        }
        if (uri != "") { print uri, key; exit }
      }' /etc/apt/sources.list)
  fi
  echo "$entry"
}

# Downloads a Debian source package (without unpacking) into $2 through a private apt tree. apt checks the
# suite's signature with the archive's key and every downloaded file against the signed index.
apt_source_download() {
  local pkg=$1 dest=$2 suite=$3 uri key tree options=""
  read -r uri key <<< "$(debian_archive)"
  [ -n "$uri" ] || return 1
  [ -n "$key" ] && options="[signed-by=$key] "
  tree="$CACHE_DIR/apt-$suite"
  mkdir -p "$tree/lists/partial" "$tree/cache/archives/partial" "$dest"
  # A changed entry (another key, or an older tree that skipped the checks) starts from fresh lists.
  if [ "$(cat "$tree/sources.list" 2>/dev/null)" != "deb-src $options$uri $suite main" ]; then
    rm -rf "$tree/lists"; mkdir -p "$tree/lists/partial"
    echo "deb-src $options$uri $suite main" > "$tree/sources.list"
  fi
  : > "$tree/status"
  local opts=(-o Dir::Etc::SourceList="$tree/sources.list" -o Dir::Etc::SourceParts=/dev/null
    -o Dir::State::Lists="$tree/lists" -o Dir::Cache="$tree/cache" -o Dir::State::status="$tree/status"
    -o Debug::NoLocking=1 -o APT::Sandbox::User=root -qq)
  if [ ! -s "$tree/lists/.updated" ]; then
    apt-get "${opts[@]}" update >&2 || return 1
    date > "$tree/lists/.updated"
  fi
  (cd "$dest" && apt-get "${opts[@]}" source --download-only "$pkg" >&2) || true
  compgen -G "$dest/${pkg}_*.orig.tar.*" >/dev/null
}

juce_version_of() {
  local cm="$1/CMakeLists.txt"
  [ -f "$cm" ] || return 1
  grep -oE 'project\(JUCE VERSION [0-9.]+' "$cm" | awk '{print $3}'
}

fetch_juce() {
  local target="$CACHE_DIR/juce-$JUCE_VERSION"
  if [ -n "${HALCYRA_JUCE_DIR:-}" ]; then
    [ "$(juce_version_of "$HALCYRA_JUCE_DIR")" = "$JUCE_VERSION" ] || die "HALCYRA_JUCE_DIR=$HALCYRA_JUCE_DIR is not JUCE $JUCE_VERSION"
    JUCE_DIR="$HALCYRA_JUCE_DIR"; return
  fi
  if [ -f "$target/.halcyra-ready" ]; then JUCE_DIR="$target"; return; fi
  if compgen -G "/usr/lib/cmake/JUCE-8*" >/dev/null || compgen -G "/usr/local/lib/cmake/JUCE-8*" >/dev/null; then
    log "using the installed JUCE 8 CMake package"; JUCE_DIR=""; return
  fi
  local work="$CACHE_DIR/juce-src"
  rm -rf "$work" "$target.tmp"; mkdir -p "$work"
  local suite got=0
  for suite in $JUCE_SUITES; do
    if apt_source_download juce "$work" "$suite"; then
      local orig deb
      orig=$(ls "$work"/juce_"$JUCE_VERSION"*.orig.tar.* 2>/dev/null | head -n1 || true)
      deb=$(ls "$work"/juce_"$JUCE_VERSION"*.debian.tar.* 2>/dev/null | head -n1 || true)
      if [ -n "$orig" ] && [ -n "$deb" ]; then
        log "unpacking Debian's juce source package from $suite"
        mkdir -p "$target.tmp"
        tar -xf "$orig" -C "$target.tmp" --strip-components=1
        tar -xf "$deb" -C "$target.tmp"
        # The +ds tree drops JUCE's bundled zlib/libpng/libjpeg; Debian's patch series links the system ones.
        (cd "$target.tmp" && while read -r p; do
            case "$p" in ''|\#*) continue;; esac
            patch -p1 --binary -s < "debian/patches/$p" >&2
          done < debian/patches/series)
        got=1; break
      fi
      rm -f "$work"/*
    fi
  done
  [ "$got" = 1 ] || die "no signed Debian source package of JUCE $JUCE_VERSION could be fetched (suites: $JUCE_SUITES);" \
    "download JUCE $JUCE_VERSION from its authors, check it, and set HALCYRA_JUCE_DIR to the unpacked tree"
  [ "$(juce_version_of "$target.tmp")" = "$JUCE_VERSION" ] || die "the JUCE tree obtained is not version $JUCE_VERSION"
  rm -rf "$target"; mv "$target.tmp" "$target"; rm -rf "$work"
  touch "$target/.halcyra-ready"
  JUCE_DIR="$target"
}

# juce_patched_copy NAME PATCH_DIR: a copy of the JUCE tree in $CACHE_DIR/juce-$JUCE_VERSION-NAME with
# PATCH_DIR/*.patch applied in name order, for builds that need a changed JUCE (the product builds keep the
# tree as it is). Made again only when the patches change (a checksum of them is the copy's stamp). Prints
# the copy's folder, or nothing when there is no JUCE tree to copy (an installed CMake package) or the
# patches do not apply to it (a checkout with other line endings, say): then only the builds that need the
# copy are skipped.
juce_patched_copy() {
  local name=$1 patch_dir=$2 target="$CACHE_DIR/juce-$JUCE_VERSION-$1" stamp
  [ -n "$JUCE_DIR" ] || return 0
  stamp=$(cat "$patch_dir"/*.patch | sha256sum | cut -d' ' -f1)
  if [ "$(cat "$target/.halcyra-patches" 2>/dev/null)" != "$stamp" ]; then
    log "making the JUCE copy '$name' with the patches of $patch_dir"
    rm -rf "$target" "$target.tmp"
    cp -a "$JUCE_DIR" "$target.tmp"
    local p
    for p in "$patch_dir"/*.patch; do
      if ! (cd "$target.tmp" && patch -p1 --binary -s --no-backup-if-mismatch) < "$p" >&2; then
        log "warning: $p does not apply to $JUCE_DIR; no JUCE copy '$name'"
        rm -rf "$target.tmp"
        return 0
      fi
    done
    echo "$stamp" > "$target.tmp/.halcyra-patches"
    mv "$target.tmp" "$target"
  fi
  echo "$target"
}

# Steinberg's validator sources, assembled from Debian's vst3sdk source package.
fetch_vst3sdk() {
  local target="$CACHE_DIR/vst3sdk"
  if [ -n "${HALCYRA_VST3SDK_DIR:-}" ]; then VST3SDK_DIR="$HALCYRA_VST3SDK_DIR"; return; fi
  if [ -f "$target/.halcyra-ready" ]; then VST3SDK_DIR="$target"; return; fi
  local work="$CACHE_DIR/vst3sdk-src" suite got=0
  rm -rf "$work" "$target.tmp"; mkdir -p "$work"
  for suite in $JUCE_SUITES; do
    apt_source_download vst3sdk "$work" "$suite" && { got=1; break; }
  done
  [ "$got" = 1 ] || { log "vst3sdk source package not available; the validator test will be skipped"; VST3SDK_DIR=""; return; }
  mkdir -p "$target.tmp"
  local main
  main=$(ls "$work"/vst3sdk_*.orig.tar.* | grep -vE 'orig-[a-z-]+\.tar' | head -n1)
  tar -xf "$main" -C "$target.tmp" --strip-components=1
  local comp dir
  for comp in base:base cmake:cmake pluginterfaces:pluginterfaces public-sdk:public.sdk vstgui4:vstgui4; do
    local name=${comp%%:*}; dir=${comp##*:}
    local f; f=$(ls "$work"/vst3sdk_*.orig-"$name".tar.* 2>/dev/null | head -n1 || true)
    [ -n "$f" ] || continue
    rm -rf "${target:?}.tmp/$dir"; mkdir -p "$target.tmp/$dir"
    tar -xf "$f" -C "$target.tmp/$dir" --strip-components=1
  done
  [ -d "$target.tmp/public.sdk/samples/vst-hosting/validator" ] || die "the vst3sdk tree has no validator sources"
  rm -rf "$target"; mv "$target.tmp" "$target"; rm -rf "$work"
  touch "$target/.halcyra-ready"
  VST3SDK_DIR="$target"
}

# Parallel build jobs: one per core, but no more than one per 1.5 GB of free memory, because a JUCE module
# compiled with the sanitizers takes up to 4 GB. HALCYRA_JOBS overrides it.
default_jobs() {
  local cores free_kb
  cores=$(nproc)
  free_kb=$(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo 2>/dev/null || true)
  [ -n "$free_kb" ] || { echo "$cores"; return; }
  local by_memory=$(( free_kb / 1572864 ))
  [ "$by_memory" -ge 1 ] || by_memory=1
  echo $(( by_memory < cores ? by_memory : cores ))
}

install_packages
mkdir -p "$CACHE_DIR"
fetch_juce
fetch_vst3sdk
# JUCE for the real-time sanitizer tests only: its three lock sites on the audio path go unchecked (the
# patches say why); everything done under those locks is still checked.
JUCE_RTSAN_DIR=$(juce_patched_copy rtsan "$(dirname "$0")/../patches/juce-rtsan")
log "JUCE: ${JUCE_DIR:-installed CMake package}; VST 3 SDK: ${VST3SDK_DIR:-none}"
if [ "$PRINT_ENV" = 1 ]; then
  echo "export HALCYRA_JUCE_DIR='$JUCE_DIR'"
  echo "export HALCYRA_VST3SDK_DIR='$VST3SDK_DIR'"
  echo "export HALCYRA_JUCE_RTSAN_DIR='$JUCE_RTSAN_DIR'"
  echo "export HALCYRA_JOBS='${HALCYRA_JOBS:-$(default_jobs)}'"
fi
