#!/usr/bin/env bash
# Prepares a Debian 12 machine to build and test Halcyra. Idempotent: packages already present are not
# reinstalled and source trees already in the cache are never fetched again.
#
# Prints the variables the build needs (HALCYRA_JUCE_DIR, the JUCE tree to build with, HALCYRA_VST3SDK_DIR;
# for the Windows build HALCYRA_WINDOWS_ROOT, HALCYRA_JUCE_MINGW_DIR, HALCYRA_VST3SDK_MINGW_DIR) on its last
# lines, in a form `eval "$(scripts/setup.sh --print-env)"` understands. HALCYRA_JUCE_SOURCE_DIR names the
# tree the patched copies came from, so that set-up run again from a command that evaluated its output
# (fuzz.sh inside test.sh) copies that tree, not one of its own copies.
#
# JUCE 8.0.6 is taken from, in this order:
#   1. HALCYRA_JUCE_DIR (a JUCE source tree the user already has);
#   2. an installed JUCE 8 CMake package (then CMake's find_package finds it and nothing is fetched);
#   3. Debian's `juce` source package from a suite that carries 8.0.x, through a private apt configuration
#      derived from this machine's own Debian sources and checked with the same archive key.
# Nothing is fetched any other way: without one of these, set-up stops and names HALCYRA_JUCE_DIR.
#
# The Windows cross toolchain's own pieces (mingw-w64 12 from the next release, libpng and libjpeg built
# from this release's sources) come the same way, signed, into $HALCYRA_CACHE_DIR/windows-x64; JUCE and
# the VST 3 SDK get patched copies (patches/) for the Windows build alone.
set -euo pipefail

JUCE_VERSION=8.0.6
JUCE_SUITES="trixie forky sid"
# The Windows cross toolchain (see fetch_mingw_sysroot): mingw-w64 from the next release, the image
# libraries from this one's source packages.
MINGW_W64_SUITE=trixie
MINGW_W64_VERSION=12.0.0-5
DEBIAN_SUITE=bookworm
LIBPNG_VERSION=1.6.39
LIBJPEG_VERSION=2.1.5
PROJECT_DIR=$(cd "$(dirname "$0")/.." && pwd)
CACHE_DIR="${HALCYRA_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/halcyra}"
PRINT_ENV=0
[ "${1:-}" = "--print-env" ] && PRINT_ENV=1

log() { [ "$PRINT_ENV" = 1 ] && echo "setup: $*" >&2 || echo "setup: $*"; }
die() { echo "setup: error: $*" >&2; exit 1; }

PACKAGES=(build-essential cmake ninja-build pkg-config git xz-utils dpkg-dev ardour
  libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev libxrender-dev libxtst-dev
  libfreetype-dev libfontconfig-dev zlib1g-dev libpng-dev libjpeg-dev
  libconcurrentqueue-dev libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth
  clang libclang-rt-14-dev clang-19 libclang-rt-19-dev strace fonts-league-spartan ccache
  libasound2-dev libjack-jackd2-dev jackd2 lilv-utils liblilv-dev lv2-dev xdotool
  g++-mingw-w64-x86-64-posix wine64 googletest
  lld-19 llvm-19 binutils-mingw-w64-x86-64 libz-mingw-w64-dev zip unzip)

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

# Runs apt-get on a private apt tree in $CACHE_DIR that reads one suite of this machine's main Debian
# archive ($2: "deb" for binary packages, "deb-src" for sources), never the machine's own lists. apt checks
# the suite's signature with the archive's key and every downloaded file against the signed index.
private_apt() {
  local kind=$1 suite=$2 uri key tree options=""; shift 2
  read -r uri key <<< "$(debian_archive)"
  [ -n "$uri" ] || return 1
  [ -n "$key" ] && options="[signed-by=$key] "
  tree="$CACHE_DIR/apt-$suite"
  [ "$kind" = deb ] && tree="$tree-binary"
  mkdir -p "$tree/lists/partial" "$tree/cache/archives/partial"
  # A changed entry (another key, or an older tree that skipped the checks) starts from fresh lists.
  if [ "$(cat "$tree/sources.list" 2>/dev/null)" != "$kind $options$uri $suite main" ]; then
    rm -rf "$tree/lists"; mkdir -p "$tree/lists/partial"
    echo "$kind $options$uri $suite main" > "$tree/sources.list"
  fi
  : > "$tree/status"
  local opts=(-o Dir::Etc::SourceList="$tree/sources.list" -o Dir::Etc::SourceParts=/dev/null
    -o Dir::State::Lists="$tree/lists" -o Dir::Cache="$tree/cache" -o Dir::State::status="$tree/status"
    -o Debug::NoLocking=1 -o APT::Sandbox::User=root -qq)
  if [ ! -s "$tree/lists/.updated" ]; then
    apt-get "${opts[@]}" update >&2 || return 1
    date > "$tree/lists/.updated"
  fi
  apt-get "${opts[@]}" "$@"
}

# Downloads a Debian source package (without unpacking) into $2 from suite $3.
apt_source_download() {
  local pkg=$1 dest=$2 suite=$3
  mkdir -p "$dest"
  (cd "$dest" && private_apt deb-src "$suite" source --download-only "$pkg" >&2) || true
  compgen -G "$dest/${pkg}_*.orig.tar.*" >/dev/null
}

# Unpacks a Debian source package's upstream tarball $1 and Debian tarball $2 into $3 and applies Debian's
# patch series (JUCE's files have CRLF line endings, hence --binary).
unpack_source_package() {
  local orig=$1 deb=$2 dest=$3
  rm -rf "$dest"; mkdir -p "$dest"
  tar -xf "$orig" -C "$dest" --strip-components=1
  tar -xf "$deb" -C "$dest"
  [ -f "$dest/debian/patches/series" ] || return 0
  (cd "$dest" && while read -r p _; do
      case "$p" in ''|\#*) continue;; esac
      patch -p1 --binary -s < "debian/patches/$p" >&2
    done < debian/patches/series)
}

juce_version_of() {
  local cm="$1/CMakeLists.txt"
  [ -f "$cm" ] || return 1
  grep -oE 'project\(JUCE VERSION [0-9.]+' "$cm" | awk '{print $3}'
}

fetch_juce() {
  local target="$CACHE_DIR/juce-$JUCE_VERSION"
  if [ -n "${HALCYRA_JUCE_SOURCE_DIR:-}" ]; then JUCE_DIR="$HALCYRA_JUCE_SOURCE_DIR"; return; fi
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
        # The +ds tree drops JUCE's bundled zlib/libpng/libjpeg; Debian's patch series links the system ones.
        unpack_source_package "$orig" "$deb" "$target.tmp"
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

# A copy of tree $1 at $2 with the patches $3/*.patch applied in name order. It is made again only when the
# patches, the tree's place or the tree's own patches (a copy of a copy) change: the stamp is their
# checksum, so a cached copy serves every later run.
patched_copy() {
  local source=$1 target=$2 patches=$3 stamp
  [ "$(realpath -m "$source")" != "$(realpath -m "$target")" ] || die "$target cannot be patched from itself"
  stamp=$( (echo "$source"; cat "$source/.halcyra-patches" 2>/dev/null || true; cat "$patches"/*.patch) | sha256sum | cut -d' ' -f1)
  [ "$(cat "$target/.halcyra-patches" 2>/dev/null)" = "$stamp" ] && return 0
  log "patching a copy of $(basename "$source") with $(basename "$patches")"
  rm -rf "$target" "$target.tmp"
  cp -a "$source" "$target.tmp"
  local p
  for p in "$patches"/*.patch; do
    patch -d "$target.tmp" -p1 --binary -s --no-backup-if-mismatch < "$p" >&2 || die "$p does not apply to $source"
  done
  echo "$stamp" > "$target.tmp/.halcyra-patches"
  mv "$target.tmp" "$target"
}

# juce_patched_copy NAME PATCH_DIR: the JUCE tree set-up obtained, with PATCH_DIR's series, in
# $CACHE_DIR/juce-$JUCE_VERSION-NAME.
juce_patched_copy() {
  [ -n "$JUCE_SOURCE_DIR" ] || die "a patched JUCE ($1) needs a JUCE source tree; set HALCYRA_JUCE_DIR"
  patched_copy "$JUCE_SOURCE_DIR" "$CACHE_DIR/juce-$JUCE_VERSION-$1" "$2"
}

# The Windows x64 cross toolchain's own pieces, in $WINDOWS_ROOT. clang 19 and lld 19 (Debian 12 packages)
# target MinGW-w64 with the headers and C runtime of mingw-w64 12 (Debian 12's are 10, which lack the
# Direct2D 1.3 headers JUCE 8 compiles), and Debian 12's MinGW libstdc++. The mingw-w64 12 packages are
# `Architecture: all`: downloaded from the next release through the signed private apt tree and unpacked
# here, never installed. cmake/windows-x64.cmake reads this folder.
fetch_mingw_sysroot() {
  local sysroot="$WINDOWS_ROOT/mingw-w64"
  [ "$(cat "$sysroot/.halcyra-ready" 2>/dev/null)" = "$MINGW_W64_VERSION" ] && return 0
  log "fetching mingw-w64 $MINGW_W64_VERSION from $MINGW_W64_SUITE"
  local work="$WINDOWS_ROOT/debs" p
  rm -rf "$work" "$sysroot"; mkdir -p "$work" "$sysroot"
  (cd "$work" && private_apt deb "$MINGW_W64_SUITE" download \
      "mingw-w64-x86-64-dev=$MINGW_W64_VERSION" "mingw-w64-common=$MINGW_W64_VERSION" >&2) \
    || die "mingw-w64 $MINGW_W64_VERSION could not be downloaded from $MINGW_W64_SUITE"
  for p in "$work"/*.deb; do dpkg-deb -x "$p" "$sysroot"; done
  # clang looks for the C++ library's headers and archives under <sysroot>/lib/gcc/<triple>/<version>.
  mkdir -p "$sysroot/usr/lib"
  ln -s /usr/lib/gcc "$sysroot/usr/lib/gcc"
  rm -rf "$work"
  echo "$MINGW_W64_VERSION" > "$sysroot/.halcyra-ready"
}

# zlib, libpng and libjpeg for MinGW, static, in $WINDOWS_ROOT/deps: Debian's JUCE tree has JUCE's bundled
# copies removed. zlib is Debian 12's libz-mingw-w64-dev; libpng and libjpeg-turbo are built from Debian 12's
# source packages (with Debian's patches) by the same toolchain as the plug-in.
build_mingw_image_libraries() {
  local deps="$WINDOWS_ROOT/deps" stamp="libpng1.6 $LIBPNG_VERSION, libjpeg-turbo $LIBJPEG_VERSION"
  [ "$(cat "$deps/.halcyra-ready" 2>/dev/null)" = "$stamp" ] && return 0
  log "building $stamp for MinGW"
  local work="$WINDOWS_ROOT/deps-build" toolchain="$PROJECT_DIR/cmake/windows-x64.cmake"
  rm -rf "$work" "$deps"; mkdir -p "$work/src" "$deps/include" "$deps/lib"
  cp /usr/x86_64-w64-mingw32/include/zlib.h /usr/x86_64-w64-mingw32/include/zconf.h "$deps/include/"
  cp /usr/x86_64-w64-mingw32/lib/libz.a "$deps/lib/"
  local pkg version
  for pkg in "libpng1.6:$LIBPNG_VERSION" "libjpeg-turbo:$LIBJPEG_VERSION"; do
    version=${pkg##*:}; pkg=${pkg%%:*}
    apt_source_download "$pkg" "$work/src" "$DEBIAN_SUITE" || die "no source package $pkg in $DEBIAN_SUITE"
    [ -f "$work/src/${pkg}_$version.orig.tar.gz" ] || die "$DEBIAN_SUITE's $pkg is not version $version"
    unpack_source_package "$work/src/${pkg}_$version".orig.tar.* "$(ls "$work/src/${pkg}_$version"-*.debian.tar.*)" "$work/$pkg"
  done
  local common=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DHALCYRA_WINDOWS_ROOT="$WINDOWS_ROOT"
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps" -DCMAKE_INSTALL_MESSAGE=NEVER
    -DCMAKE_MESSAGE_LOG_LEVEL=WARNING)
  cmake -S "$work/libpng1.6" -B "$work/png" "${common[@]}" -DPNG_SHARED=OFF -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DZLIB_LIBRARY="$deps/lib/libz.a" -DZLIB_INCLUDE_DIR="$deps/include" >&2
  cmake --build "$work/png" --target install --parallel 4 >&2
  cmake -S "$work/libjpeg-turbo" -B "$work/jpeg" "${common[@]}" -DENABLE_SHARED=OFF -DWITH_SIMD=OFF \
    -DWITH_TURBOJPEG=OFF >&2
  cmake --build "$work/jpeg" --target install --parallel 4 >&2
  # JUCE's JPEG reader includes libjpeg's internal header too.
  cp "$work/libjpeg-turbo/jpegint.h" "$deps/include/"
  rm -rf "$work"
  echo "$stamp" > "$deps/.halcyra-ready"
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
# The builds for Linux use JUCE with its LV2 client mended where it breaks hosts (patches/juce-lv2 says
# how); the Windows build has a copy of its own. An installed JUCE CMake package goes without.
JUCE_SOURCE_DIR=$JUCE_DIR
if [ -n "$JUCE_SOURCE_DIR" ]; then
  juce_patched_copy lv2 "$PROJECT_DIR/patches/juce-lv2"
  JUCE_DIR="$CACHE_DIR/juce-$JUCE_VERSION-lv2"
else
  log "JUCE is an installed CMake package: the LV2 fixes of patches/juce-lv2 cannot be applied to it"
fi
fetch_vst3sdk
WINDOWS_ROOT="$CACHE_DIR/windows-x64"
fetch_mingw_sysroot
build_mingw_image_libraries
juce_patched_copy mingw "$PROJECT_DIR/patches/juce-mingw"
JUCE_MINGW_DIR="$CACHE_DIR/juce-$JUCE_VERSION-mingw"
VST3SDK_MINGW_DIR=""
if [ -n "$VST3SDK_DIR" ]; then
  VST3SDK_MINGW_DIR="$CACHE_DIR/vst3sdk-mingw"
  patched_copy "$VST3SDK_DIR" "$VST3SDK_MINGW_DIR" "$PROJECT_DIR/patches/vst3sdk-mingw"
fi
# JUCE for the real-time sanitizer tests only: the Linux builds' tree with its three lock sites on the
# audio path unchecked (the patches say why); everything done under those locks is still checked.
JUCE_RTSAN_DIR=""
if [ -n "$JUCE_DIR" ]; then
  JUCE_RTSAN_DIR="$CACHE_DIR/juce-$JUCE_VERSION-rtsan"
  patched_copy "$JUCE_DIR" "$JUCE_RTSAN_DIR" "$PROJECT_DIR/patches/juce-rtsan"
fi
log "JUCE: ${JUCE_DIR:-installed CMake package}; VST 3 SDK: ${VST3SDK_DIR:-none}; Windows: $WINDOWS_ROOT"
if [ "$PRINT_ENV" = 1 ]; then
  echo "export HALCYRA_JUCE_DIR='$JUCE_DIR'"
  echo "export HALCYRA_JUCE_SOURCE_DIR='$JUCE_SOURCE_DIR'"
  echo "export HALCYRA_VST3SDK_DIR='$VST3SDK_DIR'"
  echo "export HALCYRA_JUCE_RTSAN_DIR='$JUCE_RTSAN_DIR'"
  echo "export HALCYRA_WINDOWS_ROOT='$WINDOWS_ROOT'"
  echo "export HALCYRA_JUCE_MINGW_DIR='$JUCE_MINGW_DIR'"
  echo "export HALCYRA_VST3SDK_MINGW_DIR='$VST3SDK_MINGW_DIR'"
  echo "export HALCYRA_JOBS='${HALCYRA_JOBS:-$(default_jobs)}'"
fi
