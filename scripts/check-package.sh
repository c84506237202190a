#!/usr/bin/env bash
# Builds the Debian package from a release build tree and checks what a user would install:
# the control fields, the file list, the desktop entry and metainfo against their validators,
# the man pages, and the packaged programs themselves.
# Usage: scripts/check-package.sh [--apt-install] BUILD_DIR
#   --apt-install  also install the package with apt-get, run it from /usr/bin and remove it
#                  (needs root or sudo; changes the system for the length of the check)
# Prints the path of the .deb last; exits non-zero on the first failed check.
set -euo pipefail

apt_install=0
if [ "${1:-}" = "--apt-install" ]; then
  apt_install=1
  shift
fi
if [ $# -ne 1 ]; then
  echo "usage: $0 [--apt-install] BUILD_DIR" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
src=$(cd "$(dirname "$0")/.." && pwd)
app_id=io.github.orvane.Orvane

fail() {
  echo "check-package: FAIL: $*" >&2
  exit 1
}
ok() { echo "check-package: ok: $*"; }

[ -f "$build/CPackConfig.cmake" ] || fail "$build is not a configured build tree"
cache() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
# A sanitizer build links libasan and would drag it into Depends.
[ "$(cache ORVANE_SANITIZE)" != "ON" ] || fail "$build is a sanitizer build; package a release tree"
[ "$(cache CMAKE_BUILD_TYPE)" = "Release" ] || fail "$build is not a Release build"

cmake --build "$build"
out=$build/package
rm -rf "$out"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$build/cpack.log" 2>&1 ||
  { cat "$build/cpack.log" >&2; fail "cpack"; }
debs=("$out"/orvane_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one orvane_*.deb in $out"
deb=${debs[0]}
ok "built $(basename "$deb")"

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = orvane ] || fail "Package is '$(field Package)'"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture"
version=$(field Version)
[ -n "$(field Maintainer)" ] && [ -n "$(field Description)" ] || fail "Maintainer or Description"
depends=$(field Depends)
echo "Depends: $depends"
# One relation per element, without its version, so that libqt6gui6 does not match inside
# libqt6gui6-gles or similar.
mapfile -t dep_names < <(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//; /^$/d')
has_dep() {
  local d
  for d in "${dep_names[@]}"; do [ "$d" = "$1" ] && return 0; done
  return 1
}
for d in libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins fonts-arphic-uming libc6 \
  libstdc++6; do
  has_dep "$d" || fail "Depends lacks $d"
done
for d in "${dep_names[@]}"; do
  case "$d" in *-dev | libasan* | libubsan*) fail "Depends names the build-time package $d" ;; esac
done
# Every dependency must be a package apt can get on this system's release.
apt-cache show "${dep_names[@]}" >/dev/null 2>&1 || fail "a dependency is unknown to apt"
ok "Depends"

# File list: ownership, modes, places.
listing=$(dpkg-deb -c "$deb")
want_files=(
  ./usr/bin/orvane
  ./usr/bin/orvane-cli
  ./usr/share/applications/$app_id.desktop
  ./usr/share/metainfo/$app_id.metainfo.xml
  ./usr/share/icons/hicolor/scalable/apps/$app_id.svg
  ./usr/share/icons/hicolor/48x48/apps/$app_id.png
  ./usr/share/icons/hicolor/256x256/apps/$app_id.png
  ./usr/share/man/man1/orvane.1.gz
  ./usr/share/man/man1/orvane-cli.1.gz
)
for f in "${want_files[@]}"; do
  grep -qE " $(sed 's/[.]/[.]/g' <<<"$f")\$" <<<"$listing" || fail "package lacks $f"
done
awk '{print $2}' <<<"$listing" | grep -qv '^root/root$' && fail "a file not owned by root/root"
awk '{print $6}' <<<"$listing" | grep -qv '^\./usr/' && fail "a file outside /usr"
grep -q ' \./usr/local/' <<<"$listing" && fail "a file under /usr/local"
for b in orvane orvane-cli; do
  grep -qE '^-rwxr-xr-x .* \./usr/bin/'"$b"'$' <<<"$listing" || fail "/usr/bin/$b is not 0755"
done
awk '$1 ~ /^-/ && $6 !~ /^\.\/usr\/bin\// && $1 != "-rw-r--r--" {bad=1} END {exit bad}' \
  <<<"$listing" || fail "a data file is not 0644"
ok "file list"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"

for b in orvane orvane-cli; do
  file -b "$root/usr/bin/$b" | grep -q '^ELF .*, stripped$' || fail "/usr/bin/$b is not a stripped ELF"
done

# Desktop entry and metainfo, and that they point at what the package holds.
desktop=$root/usr/share/applications/$app_id.desktop
metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
desktop-file-validate "$desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
[ "$(sed -n 's/^Exec=//p' "$desktop")" = orvane ] || fail "desktop entry's Exec is not orvane"
[ "$(sed -n 's/^Icon=//p' "$desktop")" = "$app_id" ] || fail "desktop entry's Icon is not $app_id"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
  fail "metainfo does not launch $app_id.desktop"
grep -q "<release version=\"$version\"" "$metainfo" || fail "metainfo has no release $version"
for png in "$root"/usr/share/icons/hicolor/*x*/apps/$app_id.png; do
  size=$(basename "$(dirname "$(dirname "$png")")")
  file -b "$png" | grep -q "^PNG image data, ${size/x/ x }," || fail "$png is not a $size PNG"
done
ok "desktop entry, metainfo, icons"

# Man pages: they decompress, render without warnings where groff is at hand, and the CLI's
# page names every command and option the program's own help lists.
cli=$root/usr/bin/orvane-cli
for page in orvane orvane-cli; do
  gzip -t "$root/usr/share/man/man1/$page.1.gz" || fail "$page.1.gz"
  if command -v groff >/dev/null; then
    warnings=$(zcat "$root/usr/share/man/man1/$page.1.gz" |
      LC_ALL=C.UTF-8 groff -K utf8 -Tutf8 -man -ww -z 2>&1)
    [ -z "$warnings" ] || fail "$page.1: $warnings"
  fi
done
man_text=$(zcat "$root/usr/share/man/man1/orvane-cli.1.gz" | sed 's/\\-/-/g')
help_text=$("$cli" --help)
for cmd in chart calendar terms; do
  grep -q "^\.SS $cmd\$" <<<"$man_text" || fail "orvane-cli.1 has no section for $cmd"
  help_text+=$'\n'$("$cli" "$cmd" --help 2>/dev/null || true)
done
for opt in $(grep -oE -- '--[a-z][a-z-]*' <<<"$help_text" | sort -u); do
  grep -qF -- "$opt" <<<"$man_text" || fail "orvane-cli.1 does not mention $opt"
done
for code in 0 1 2; do
  grep -qE "^\.B $code\$" <<<"$(sed -n '/^\.SH "EXIT STATUS"/,/^\.SH/p' <<<"$man_text")" ||
    fail "orvane-cli.1 does not list exit status $code"
done
ok "man pages"

# The packaged programs run.
[ "$("$cli" --version)" = "orvane-cli $version" ] || fail "orvane-cli --version: '$("$cli" --version)'"
chart=$("$cli" chart --lines 411111 --date 2021-07-23 --hour 10 --minute 30) ||
  fail "orvane-cli chart"
[ -n "$chart" ] || fail "orvane-cli chart wrote nothing"
# The window must come up and keep running; the offscreen platform needs no display.
set +e
QT_QPA_PLATFORM=offscreen timeout 3 "$root/usr/bin/orvane" >"$build/orvane-start.log" 2>&1
rc=$?
set -e
[ $rc -eq 124 ] || { cat "$build/orvane-start.log" >&2; fail "orvane exited with $rc at start"; }
ok "orvane-cli --version ($version), orvane starts"

if [ $apt_install -eq 1 ]; then
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  dpkg-query -W -f='${Status}' orvane 2>/dev/null | grep -q 'install ok installed' &&
    fail "orvane is already installed; remove it first"
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null
  trap '"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq orvane >/dev/null; rm -rf "$root"' EXIT
  [ "$(/usr/bin/orvane-cli --version)" = "orvane-cli $version" ] || fail "installed orvane-cli"
  set +e
  QT_QPA_PLATFORM=offscreen timeout 3 /usr/bin/orvane >/dev/null 2>&1
  rc=$?
  set -e
  [ $rc -eq 124 ] || fail "installed orvane exited with $rc at start"
  ok "apt-get install, run, remove"
fi

echo "$deb"
