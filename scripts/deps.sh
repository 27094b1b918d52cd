#!/usr/bin/env bash
# Installs everything the build needs on Debian 12 and builds the two
# dependencies Debian 12 does not package (SDL3, Dear ImGui sources) into a
# cache prefix outside the repository. Idempotent: a second run only checks.
#
# Prints, as its last line on stdout, nothing; callers read the prefix from
#   ${XDG_CACHE_HOME:-$HOME/.cache}/cyclovane-deps
set -euo pipefail

# SDL3 of the 3.4 series. The sid index names 3.4.18, whose files the mirror
# does not serve (404); 3.4.16 is the newest 3.4 it holds. It is no longer in
# an index, so it is fetched from the mirror's pool by its pinned SHA-256.
SDL_VERSION="3.4.16+ds-1"
SDL_SUITE="sid"
SDL_ORIG="libsdl3_3.4.16+ds.orig.tar.xz"
SDL_ORIG_SHA256="c0499ff0fb7b8d5849b943b80a334c7fa4aaa3f3e58d579fe935f8dcae552865"
SDL_POOL="libs/libsdl3"
IMGUI_VERSION="1.92.2b+ds-1"
IMGUI_SUITE="sid"
IMGUI_ORIG="imgui_1.92.2b+ds.orig.tar.xz"
IMGUI_ORIG_SHA256="e7bd201d56b5ee90d24d5dac85e5c12f98bdb95410252a62d27b7f89e4566d48"
IMGUI_POOL="i/imgui"

CACHE="${XDG_CACHE_HOME:-$HOME/.cache}/cyclovane-deps"
log() { echo "[deps] $*" >&2; }

# ---------------------------------------------------------------- apt packages
PKGS=(cmake ninja-build pkg-config ccache g++ libgtest-dev libgmock-dev
  libbenchmark-dev libfreetype-dev fonts-noto-color-emoji fonts-lato fonts-noto-core fonts-noto-cjk libstb-dev libpng-dev zlib1g-dev xvfb xauth
  libgl1-mesa-dri libgl-dev libegl-dev libgles-dev cc65 nlohmann-json3-dev
  dpkg-dev xz-utils curl ca-certificates
  libx11-dev libxext-dev libxrandr-dev libxcursor-dev libxi-dev libxss-dev libxtst-dev
  libxfixes-dev libxkbcommon-dev libwayland-dev wayland-protocols libdrm-dev
  libgbm-dev libasound2-dev libpulse-dev libudev-dev libdbus-1-dev
  libdecor-0-dev)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""; [ "$(id -u)" = 0 ] || SUDO="sudo"
  log "installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# --------------------------------------------------- Debian source packages
mkdir -p "$CACHE"
SDL_PREFIX="$CACHE/sdl3-${SDL_VERSION}"
IMGUI_DIR="$CACHE/imgui-${IMGUI_VERSION}"

need_fetch=0
[ -f "$SDL_PREFIX/.built" ] || need_fetch=1
[ -f "$IMGUI_DIR/.unpacked" ] || need_fetch=1

mirror_uri() {
  # The mirror the machine already uses for Debian (deb822 or one-line form).
  local uri=""
  if ls /etc/apt/sources.list.d/*.sources >/dev/null 2>&1; then
    uri=$(awk '/^URIs:/{print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
    [ -n "$uri" ] || uri=$(grep -h '^URIs:' /etc/apt/sources.list.d/*.sources | grep -v security | awk '{print $2; exit}')
  fi
  [ -n "$uri" ] || uri=$(grep -hE '^deb ' /etc/apt/sources.list 2>/dev/null | grep -v security | awk '{print $2; exit}')
  echo "${uri:-http://deb.debian.org/debian}"
}

fetch_source() { # name version suite orig sha pool -> prints the path of the orig tarball
  # In order: the pinned version through the signed source index; the pinned
  # tarball from the mirror's pool, checked against its pinned SHA-256; the
  # newest version the index names.
  local name=$1 version=$2 suite=$3 orig=$4 sha=$5 pool=$6 dl="$CACHE/download/$1"
  mkdir -p "$dl"
  if [ -f "$dl/$orig" ] && echo "$sha  $dl/$orig" | sha256sum -c --quiet - 2>/dev/null; then
    echo "$dl/$orig"; return
  fi
  local apt="$CACHE/apt"; mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial"
  local uri; uri=$(mirror_uri)
  cat >"$apt/sources.list" <<SRC
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri trixie main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri sid main
SRC
  local opts=(-o Dir::State::Lists="$apt/lists" -o Dir::Etc::sourcelist="$apt/sources.list"
    -o Dir::Etc::sourceparts=/nonexistent -o Dir::Cache="$apt/cache"
    -o Debug::NoLocking=1 -o APT::Sandbox::User=root)
  if [ ! -f "$apt/.updated" ] || [ -n "$(find "$apt/.updated" -mmin +1440 2>/dev/null)" ]; then
    apt-get "${opts[@]}" update -qq >&2
    touch "$apt/.updated"
  fi
  (cd "$dl" && apt-get "${opts[@]}" source --download-only "$name=$version" >&2) ||
  /usr/lib/apt/apt-helper download-file "$uri/pool/main/$pool/${orig//+/%2b}" "$dl/$orig" "SHA256:$sha" >&2 || {
    local newest
    newest=$(apt-cache "${opts[@]}" showsrc "$name" 2>/dev/null | awk '/^Version:/{print $2}' | sort -V | tail -1)
    log "warning: $name $version has left the mirror; taking $newest"
    (cd "$dl" && apt-get "${opts[@]}" source --download-only "$name=$newest" >&2)
    orig=$(cd "$dl" && ls "${name}_${newest%-*}".orig.tar.* | head -1)  # the upstream version: no Debian revision
    sha=""
  }
  if [ -n "$sha" ] && ! echo "$sha  $dl/$orig" | sha256sum -c --quiet -; then
    log "error: checksum mismatch for $orig"; exit 1
  fi
  echo "$dl/$orig"
}

if ((need_fetch)); then
  if [ ! -f "$SDL_PREFIX/.built" ]; then
    tarball=$(fetch_source libsdl3 "$SDL_VERSION" "$SDL_SUITE" "$SDL_ORIG" "$SDL_ORIG_SHA256" "$SDL_POOL")
    src="$CACHE/src/sdl3"; rm -rf "$src"; mkdir -p "$src"
    tar -xf "$tarball" -C "$src" --strip-components=1
    log "building SDL3 (takes a few minutes once)"
    # Quiet unless a step fails; then its output is shown, not swallowed.
    quiet() { "$@" >"$CACHE/sdl3-build.log" 2>&1 || { cat "$CACHE/sdl3-build.log" >&2; log "error: $1 failed building SDL3"; exit 1; }; }
    quiet cmake -S "$src" -B "$src/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$SDL_PREFIX" -DSDL_TESTS=OFF -DSDL_EXAMPLES=OFF \
      -DSDL_SHARED=ON -DSDL_STATIC=OFF
    quiet cmake --build "$src/build"
    quiet cmake --install "$src/build"
    touch "$SDL_PREFIX/.built"
    rm -rf "$src"
  fi
  if [ ! -f "$IMGUI_DIR/.unpacked" ]; then
    tarball=$(fetch_source imgui "$IMGUI_VERSION" "$IMGUI_SUITE" "$IMGUI_ORIG" "$IMGUI_ORIG_SHA256" "$IMGUI_POOL")
    rm -rf "$IMGUI_DIR"; mkdir -p "$IMGUI_DIR"
    tar -xf "$tarball" -C "$IMGUI_DIR" --strip-components=1
    touch "$IMGUI_DIR/.unpacked"
  fi
fi

# Where the build finds them (read by scripts/build.sh).
cat >"$CACHE/paths.env" <<ENV
CYCLOVANE_SDL3_PREFIX=$SDL_PREFIX
CYCLOVANE_IMGUI_DIR=$IMGUI_DIR
ENV
