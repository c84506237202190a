#!/usr/bin/env bash
# Installs the Debian packages the project needs, skipping those already there.
# Usage: scripts/deps.sh run|test|all
set -euo pipefail

# Each list names what the project uses directly, less what another entry already pulls in
# (qt6-base-dev brings libgl-dev and qt6-qpa-plugins, build-essential dpkg-dev, libgmock-dev
# libgtest-dev, lintian file); libclang-rt-dev follows the default clang's version.
run_pkgs=(build-essential cmake ninja-build pkg-config qt6-base-dev libxcb1-dev
  nlohmann-json3-dev libsqlite3-dev fonts-arphic-uming librsvg2-bin qt6-translations-l10n libcctz-dev
  libgeonames-dev libopencc-dev iso-codes tzdata)
test_pkgs=(libgmock-dev libbenchmark-dev liberfa-dev clang libclang-rt-dev
  xauth xvfb desktop-file-utils appstream lintian hyperfine libxcb-damage0-dev x11-utils
  git clang-format clang-tidy python3-jsonschema python3-pyatspi at-spi2-core dbus
  qt6-gtk-platformtheme gnome-themes-extra qt6ct xdotool xclip libsimdjson-dev zsh fish openbox)

case "${1:-all}" in
  run) want=("${run_pkgs[@]}") ;;
  test | all) want=("${run_pkgs[@]}" "${test_pkgs[@]}") ;;
  *) echo "usage: $0 run|test|all" >&2; exit 2 ;;
esac

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}" >&2
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
