#!/usr/bin/env bash
# Installs every package the build and the tests need on a fresh Debian 12 machine.
set -euo pipefail
cd "$(dirname "$0")/.."
PKGS=(
  build-essential cmake ninja-build pkg-config git
  libgtk-4-dev libwebkitgtk-6.0-dev webkit2gtk-driver
  emscripten
  libsqlite3-dev nlohmann-json3-dev libfmt-dev libexpected-dev libbrotli-dev brotli
  libcurl4-openssl-dev libssl-dev libasio-dev libspdlog-dev libcpp-httplib-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-format clang-tidy clang libclang-rt-14-dev
  chromium xvfb xauth xdotool dbus-daemon dbus-x11 fonts-dejavu-core fonts-noto-color-emoji
  desktop-file-utils appstream file dpkg-dev
)
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# Node and npm usually come with the machine; Debian's own npm conflicts with that Node.
if ! command -v npm >/dev/null 2>&1; then
  DEBIAN_FRONTEND=noninteractive ${SUDO:-} apt-get install -y -qq --no-install-recommends nodejs npm
fi
# Build-time npm tools (the stylesheet generator), pinned by app/package-lock.json.
if [ -f app/package-lock.json ] && [ ! -x app/node_modules/.bin/tailwindcss ]; then
  npm ci --prefix app --no-audit --no-fund --loglevel=error
fi
# Browser-test driver (never a downloaded browser: the tests use Debian's chromium),
# pinned by tests/browser/package-lock.json.
if [ -f tests/browser/package-lock.json ] && [ ! -f tests/browser/node_modules/playwright-core/package.json ]; then
  npm ci --prefix tests/browser --no-audit --no-fund --loglevel=error
fi
