#!/usr/bin/env bash
# Builds Ragbox for the browser and, with --serve, serves it.
#
#   bash scripts/web.sh                     # build into build-web/
#   bash scripts/web.sh --serve             # build, then serve on http://127.0.0.1:8080/
#   bash scripts/web.sh --serve --host 0.0.0.0 --port 8080   # open it from a phone on the same network
#   bash scripts/web.sh --deps-only         # only the libraries (CI warms its cache with this)
#
# Uses Debian's emscripten. Emscripten's own ports download from the internet,
# so the libraries (SDL2, SDL2_image, SDL2_ttf with FreeType and HarfBuzz,
# Box2D, nlohmann-json) are built from Debian's source packages instead, once,
# into a cache folder that later builds reuse:
#   RAGBOX_WEB_CACHE   the cache (default ~/.cache/ragbox-web)
#   BUILD_DIR          the game's build folder (default build-web/)
#   BUILD_TYPE         Release (default) or Debug
#   JOBS               parallel jobs (default: all cores)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

serve=0 host=127.0.0.1 port=8080 depsOnly=0
while [ $# -gt 0 ]; do
  case "$1" in
    --serve) serve=1 ;;
    --host) host="$2"; shift ;;
    --port) port="$2"; shift ;;
    --deps-only) depsOnly=1 ;;
    -h|--help) sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
  esac
  shift
done

CACHE="${RAGBOX_WEB_CACHE:-${HOME:-/tmp}/.cache/ragbox-web}"
BUILD_DIR="${BUILD_DIR:-$ROOT/build-web}"
BUILD_TYPE="${BUILD_TYPE:-Release}"
JOBS="${JOBS:-$(nproc)}"
SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"

# --- tools ---------------------------------------------------------------
PKGS=(emscripten ninja-build cmake dpkg-dev python3 fonts-dejavu-core)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "${missing[@]}"
fi
# Emscripten's JavaScript tools need Debian's node modules (acorn, ...), which
# a node from another vendor earlier on PATH does not look for by itself.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

# --- libraries from Debian source packages ---------------------------------
# The versions of Debian 12; a change here, or in the flags below, rebuilds them.
SOURCES=(libsdl2=2.26.5+dfsg-1 libsdl2-image=2.6.3+dfsg-1 libsdl2-ttf=2.20.1+dfsg-2
         freetype=2.12.1+dfsg-5+deb12u4 harfbuzz=6.0.0+dfsg-3 box2d=2.4.1-3 nlohmann-json3=3.11.2-2)
DEP_FLAGS="-O2"
PREFIX="$CACHE/prefix"
stamp="$(printf '%s\n' "${SOURCES[@]}" "$DEP_FLAGS" "$(emcc --version | head -1)" "$(sed -n '/^# --- libraries/,/^# --- end of libraries/p' "$0")" | sha1sum | cut -c1-12)"

fetch_sources() {
  # A private apt configuration with deb-src entries for the mirror the
  # machine already uses; the system's own sources stay untouched.
  local apt="$CACHE/apt" mirror security
  local listed
  listed="$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources 2>/dev/null || true)"
  mirror="$(grep -oE 'https?://[^ ]+/debian/?( |$)' <<<"$listed" | head -1 | tr -d ' ' || true)"
  security="$(grep -oE 'https?://[^ ]+/debian-security/?( |$)' <<<"$listed" | head -1 | tr -d ' ' || true)"
  mirror="${mirror:-http://deb.debian.org/debian}"
  security="${security:-http://deb.debian.org/debian-security}"
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$CACHE/src"
  {
    echo "deb-src $mirror bookworm main"
    echo "deb-src $mirror bookworm-updates main"
    echo "deb-src $security bookworm-security main"
  } > "$apt/sources.list"
  local opts=(-o "Dir::Etc::SourceList=$apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
              -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o APT::Sandbox::User=root -q)
  apt-get "${opts[@]}" update >/dev/null
  local s
  for s in "${SOURCES[@]}"; do
    # The mirror keeps only a package's newest version: when a security update
    # has replaced the pinned one, the newer one is taken.
    (cd "$CACHE/src" && apt-get "${opts[@]}" source --download-only "$s" >/dev/null 2>&1) ||
      { echo "-- $s is gone from the mirror; taking its newest version"
        (cd "$CACHE/src" && apt-get "${opts[@]}" source --download-only "${s%%=*}" >/dev/null); }
  done
}

unpack() {  # unpack PACKAGE=VERSION -> prints the unpacked folder
  local name="${1%%=*}" version="${1#*=}" dsc dir="$CACHE/src/${1%%=*}"
  dsc="$CACHE/src/${name}_${version#*:}.dsc"
  [ -f "$dsc" ] || dsc="$(ls -1 "$CACHE/src/${name}_"*.dsc | sort -V | tail -1)"
  rm -rf "$dir"
  dpkg-source --no-check -x "$dsc" "$dir" >/dev/null
  echo "$dir"
}

cmake_dep() {  # cmake_dep SRC_DIR NAME [cmake args...]
  local src="$1" name="$2"; shift 2
  echo "-- building $name"
  emcmake cmake -S "$src" -B "$CACHE/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" \
    -DCMAKE_C_FLAGS="$DEP_FLAGS" -DCMAKE_CXX_FLAGS="$DEP_FLAGS" -DBUILD_SHARED_LIBS=OFF \
    -Wno-dev "$@" >"$CACHE/build/$name.log" 2>&1 || { tail -30 "$CACHE/build/$name.log"; return 1; }
  cmake --build "$CACHE/build/$name" -j "$JOBS" >>"$CACHE/build/$name.log" 2>&1 || { tail -30 "$CACHE/build/$name.log"; return 1; }
  cmake --install "$CACHE/build/$name" >>"$CACHE/build/$name.log" 2>&1
}

build_deps() {
  local t0=$SECONDS
  rm -rf "$PREFIX" "$CACHE/build"
  mkdir -p "$CACHE/build"
  fetch_sources
  local s
  declare -A dir
  for s in "${SOURCES[@]}"; do dir[${s%%=*}]="$(unpack "$s")"; done
  cmake_dep "${dir[libsdl2]}" SDL2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
  cmake_dep "${dir[libsdl2-image]}" SDL2_image -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_PNG=ON \
    -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
    -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF
  cmake_dep "${dir[freetype]}" freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  cmake_dep "${dir[harfbuzz]}" harfbuzz -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_HAVE_GLIB=OFF \
    -DHB_HAVE_GOBJECT=OFF -DHB_HAVE_ICU=OFF -DHB_BUILD_UTILS=OFF -DHB_BUILD_TESTS=OFF
  cmake_dep "${dir[libsdl2-ttf]}" SDL2_ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF
  cmake_dep "${dir[box2d]}" box2d -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
  cmake_dep "${dir[nlohmann-json3]}" nlohmann_json -DJSON_BuildTests=OFF -DJSON_Install=ON
  echo "$stamp" > "$PREFIX/.stamp"
  echo "-- libraries built in $((SECONDS - t0)) s into $PREFIX"
}
# --- end of libraries ------------------------------------------------------

mkdir -p "$CACHE"
if [ "$(cat "$PREFIX/.stamp" 2>/dev/null)" != "$stamp" ]; then
  build_deps
else
  echo "-- libraries: cached in $PREFIX"
fi
[ "$depsOnly" = 1 ] && exit 0

# --- the game --------------------------------------------------------------
t0=$SECONDS
emcmake cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE" \
  -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" \
  -DRAGBOX_TESTS=OFF -DRAGBOX_BENCH=OFF ${CMAKE_EXTRA:-} >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS" --target ragbox
# The input scripts beside the page, for ragbox.html?input=scripts/NAME.json.
mkdir -p "$BUILD_DIR/app/scripts"
cp "$ROOT"/tests/game/sandbox/scripts/*.json "$ROOT"/tests/game/ui/scripts/*.json "$BUILD_DIR/app/scripts/"
echo "-- game built in $((SECONDS - t0)) s: $BUILD_DIR/app/ragbox.html"

if [ "$serve" = 1 ]; then
  echo "Ragbox is at http://$host:$port/ragbox.html (Ctrl+C stops)"
  exec python3 -m http.server --bind "$host" --directory "$BUILD_DIR/app" "$port"
fi
