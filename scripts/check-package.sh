#!/usr/bin/env bash
# Builds the Debian packages from a release build tree and checks what a user would install:
#   orvane         the control fields, the file list, lintian, the desktop entry and metainfo
#                  against their validators, the man pages, and the packaged programs themselves;
#   orvane-dbgsym  the debug symbols of exactly those programs;
#   orvane-dev     lintian, every header compiling on its own, and examples/ built against the
#                  unpacked packages alone (CMake's find_package and pkg-config), and through
#                  add_subdirectory of the source tree, and run.
# Then builds the packages again from two clones of the last commit in folders of different
# names, with SOURCE_DATE_EPOCH from that commit, and requires every package byte-identical.
# Usage: scripts/check-package.sh [--apt-install] BUILD_DIR
#   --apt-install  also install the package with apt-get, run it from /usr/bin and remove it
#                  (needs root or sudo; changes the system for the length of the check)
#   ORVANE_SKIP_REPRODUCIBLE=1 in the environment leaves out the two clones' builds (a quick
#   local run; CI never sets it).
# Prints the path of the program's .deb last; exits non-zero on the first failed check.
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

# Time stamps in the packages come from the last commit, as in a release build.
SOURCE_DATE_EPOCH=$(git -C "$src" log -1 --format=%ct)
export SOURCE_DATE_EPOCH
jobs=$(nproc)
[ "$jobs" -le 8 ] || jobs=8

# Writes the packages of build tree $1 into $1/package and lists them, one per line.
make_packages() {
  cmake --build "$1" -j "$jobs" >"$1/package-build.log" 2>&1 ||
    { tail -n 40 "$1/package-build.log" >&2; fail "building $1"; }
  rm -rf "$1/package"
  cpack --config "$1/CPackConfig.cmake" -G DEB -B "$1/package" >"$1/cpack.log" 2>&1 ||
    { cat "$1/cpack.log" >&2; fail "cpack in $1"; }
  rm -rf "$1/package/_CPack_Packages"
  find "$1/package" -maxdepth 1 -type f -name '*.*deb' | LC_ALL=C sort
}

mapfile -t packages < <(make_packages "$build")
one() {
  local p matches=()
  # shellcheck disable=SC2254  # $1 is a pattern
  for p in "${packages[@]}"; do case "$(basename "$p")" in $1) matches+=("$p") ;; esac; done
  [ ${#matches[@]} -eq 1 ] || fail "expected one $1 in $build/package, found ${#matches[@]}"
  echo "${matches[0]}"
}
deb=$(one 'orvane_*.deb')
dev=$(one 'orvane-dev_*.deb')
dbgsym=$(one 'orvane-dbgsym_*.ddeb')
[ ${#packages[@]} -eq 3 ] || fail "unexpected packages: ${packages[*]}"
ok "built $(basename "$deb"), $(basename "$dev"), $(basename "$dbgsym")"

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = orvane ] || fail "Package is '$(field Package)'"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture"
version=$(field Version)
# The Debian revision follows the program's own version.
upstream=${version%-*}
[ "$upstream" != "$version" ] || fail "Version $version has no Debian revision"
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
for d in libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins qt6-translations-l10n \
  fonts-arphic-uming libc6 libstdc++6; do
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
  ./usr/share/doc/orvane/copyright
  ./usr/share/doc/orvane/changelog.Debian.gz
)
# orvane-cli's completions, and the schema of every JSON output it writes.
schemas=(chart analysis calendar terms places journal journal-list journal-show journal-stats
  journal-check)
want_files+=(./usr/share/bash-completion/completions/orvane-cli
  ./usr/share/zsh/vendor-completions/_orvane-cli
  ./usr/share/fish/vendor_completions.d/orvane-cli.fish)
for name in "${schemas[@]}"; do
  want_files+=("./usr/share/orvane/schemas/$name.schema.json")
done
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
  # lintian sees the rest of the hardening; the stack protector shows in the imports.
  grep -q ' __stack_chk_fail' <<<"$(readelf --dyn-syms -W "$root/usr/bin/$b")" ||
    fail "/usr/bin/$b is built without the stack protector"
done

# lintian: no error, no warning, no missing hardening on any package.
lintian_out=$(lintian -I --pedantic "$deb" "$dev" "$dbgsym" 2>&1) || true
grep -v 'running with root privileges' <<<"$lintian_out" || true
grep -qE '^[EW]: |hardening-no-' <<<"$lintian_out" && fail "lintian"
ok "lintian"

# The copyright file and the changelog.
for p in "$deb" "$dev"; do
  name=$(dpkg-deb -f "$p" Package)
  copyright=$(dpkg-deb --fsys-tarfile "$p" | tar -xO "./usr/share/doc/$name/copyright")
  grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' \
    <<<"$copyright" || fail "$name's copyright is not in the machine-readable format"
  changelog_version=$(dpkg-deb --fsys-tarfile "$p" | tar -xO "./usr/share/doc/$name/changelog.Debian.gz" |
    zcat | dpkg-parsechangelog -l - -S Version)
  [ "$changelog_version" = "$version" ] || fail "$name's changelog is at $changelog_version, not $version"
done
ok "copyright, changelog $version"

# The debug symbols are those of the packaged programs: one file per build ID, with the
# debug information in it.
[ "$(dpkg-deb -f "$dbgsym" Depends)" = "orvane (= $version)" ] || fail "orvane-dbgsym's Depends"
dbg_root=$(mktemp -d)
dpkg-deb -x "$dbgsym" "$dbg_root"
for b in orvane orvane-cli; do
  id=$(readelf -n "$root/usr/bin/$b" | sed -n 's/^ *Build ID: //p')
  [ -n "$id" ] || fail "/usr/bin/$b has no build ID"
  debug_file=$dbg_root/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug
  [ -f "$debug_file" ] || fail "orvane-dbgsym has no debug file for /usr/bin/$b ($id)"
  grep -q ' \.debug_info ' <<<"$(readelf -S -W "$debug_file" 2>/dev/null)" || fail "$debug_file has no .debug_info"
  # An address in main resolves to its source line, named relative to the source tree.
  main_address=$(nm "$debug_file" | awk '$3 == "main" {print $1}')
  [ -n "$main_address" ] || fail "$debug_file has no symbol main"
  line=$(addr2line -e "$debug_file" "0x$main_address")
  [[ $line =~ ^(\./)+src/(ui|cli)/main\.cpp:[0-9]+$ ]] || fail "main of $b is at '$line'"
done
rm -rf "$dbg_root"
ok "orvane-dbgsym holds the programs' debug information"

# Desktop entry and metainfo, and that they point at what the package holds.
desktop=$root/usr/share/applications/$app_id.desktop
metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
desktop-file-validate "$desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
[ "$(sed -n 's/^Exec=//p' "$desktop")" = orvane ] || fail "desktop entry's Exec is not orvane"
[ "$(sed -n 's/^Icon=//p' "$desktop")" = "$app_id" ] || fail "desktop entry's Icon is not $app_id"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
  fail "metainfo does not launch $app_id.desktop"
grep -q "<release version=\"$upstream\"" "$metainfo" || fail "metainfo has no release $upstream"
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
for cmd in chart calendar terms journal; do
  grep -q "^\.SS $cmd\$" <<<"$man_text" || fail "orvane-cli.1 has no section for $cmd"
  help_text+=$'\n'$("$cli" "$cmd" --help 2>/dev/null || true)
done
for opt in $(grep -oE -- '--[a-z][a-z-]*' <<<"$help_text" | sort -u); do
  grep -qF -- "$opt" <<<"$man_text" || fail "orvane-cli.1 does not mention $opt"
done
for code in 0 1 2 3; do
  grep -qE "^\.B $code\$" <<<"$(sed -n '/^\.SH "EXIT STATUS"/,/^\.SH/p' <<<"$man_text")" ||
    fail "orvane-cli.1 does not list exit status $code"
done
ok "man pages"

# The packaged programs run.
[ "$("$cli" --version)" = "orvane-cli $upstream" ] || fail "orvane-cli --version: '$("$cli" --version)'"
chart=$("$cli" chart --lines 411111 --date 2021-07-23 --hour 10 --minute 30) ||
  fail "orvane-cli chart"
[ -n "$chart" ] || fail "orvane-cli chart wrote nothing"
# The window must come up and keep running; the offscreen platform needs no display.
set +e
QT_QPA_PLATFORM=offscreen timeout 3 "$root/usr/bin/orvane" >"$build/orvane-start.log" 2>&1
rc=$?
set -e
[ $rc -eq 124 ] || { cat "$build/orvane-start.log" >&2; fail "orvane exited with $rc at start"; }
ok "orvane-cli --version ($upstream), orvane starts"

# Every command's JSON against the schemas as the package installs them.
/usr/bin/python3 "$src/tests/cli/json_schemas_test.py" "$cli" "$root/usr/share/orvane/schemas" \
  >"$build/package-schemas.log" 2>&1 || { cat "$build/package-schemas.log" >&2; fail "schemas"; }
ok "every JSON output against /usr/share/orvane/schemas"

# The development package: its files, every header compiling on its own, and the examples
# built against the unpacked packages alone, through CMake and through pkg-config.
dev_listing=$(dpkg-deb -c "$dev")
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
for f in ./usr/lib/$multiarch/liborvane.a ./usr/lib/$multiarch/cmake/Orvane/OrvaneConfig.cmake \
  ./usr/lib/$multiarch/pkgconfig/orvane.pc ./usr/include/orvane/chart/chart.h \
  ./usr/share/doc/orvane-dev/copyright ./usr/share/doc/orvane-dev/schemas/chart.schema.json \
  ./usr/share/doc/orvane-dev/schemas/journal-list.schema.json; do
  grep -qE " $(sed 's/[.]/[.]/g' <<<"$f")\$" <<<"$dev_listing" || fail "orvane-dev lacks $f"
done
dpkg-deb -x "$dev" "$root"
headers=("$root"/usr/include/orvane/*/*.h)
for h in "${headers[@]}" "$root/usr/include/orvane/version.h"; do
  printf '#include <%s>\n' "${h#"$root/usr/include/"}" |
    g++ -std=c++20 -Wall -Wextra -Werror -fsyntax-only -I"$root/usr/include" -x c++ - ||
    fail "${h#"$root"} does not compile on its own"
done
# Every core include inside them has the orvane/ form, so none resolves in a caller's tree.
! grep -n '#include "' "${headers[@]}" || fail "orvane-dev headers include by short names"
ok "orvane-dev: ${#headers[@]} headers compile on their own"

example_build=$root/examples-build
cmake -S "$src/examples" -B "$example_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$root/usr" >"$build/examples.log" 2>&1 &&
  cmake --build "$example_build" >>"$build/examples.log" 2>&1 ||
  { cat "$build/examples.log" >&2; fail "examples/ against the packages"; }
orvane_dir=$(sed -n 's/^Orvane_DIR:PATH=//p' "$example_build/CMakeCache.txt")
[ "$orvane_dir" = "$root/usr/lib/$multiarch/cmake/Orvane" ] ||
  fail "examples/ found Orvane in $orvane_dir, not in the unpacked package"
cmake -DEXAMPLE="$example_build/cast_chart" -DCLI="$cli" -P "$src/cmake/CheckExample.cmake" ||
  fail "examples/cast_chart built with find_package(Orvane)"
pc_flags=$(PKG_CONFIG_PATH="$root/usr/lib/$multiarch/pkgconfig" pkg-config --cflags --libs orvane)
case " $pc_flags " in *" -std="*) fail "orvane.pc sets a language standard: $pc_flags" ;; esac
# A caller's later standard stays in force: C++23 here, C++20 for the run below.
# shellcheck disable=SC2086  # pkg-config's flags are separate words
g++ -std=c++23 -fsyntax-only "$src/examples/cast_chart.cpp" $pc_flags ||
  fail "examples/cast_chart.cpp with pkg-config's orvane under C++23"
# shellcheck disable=SC2086
g++ -std=c++20 -o "$example_build/cast_chart_pc" "$src/examples/cast_chart.cpp" $pc_flags ||
  fail "examples/cast_chart.cpp with pkg-config's orvane"
cmake -DEXAMPLE="$example_build/cast_chart_pc" -DCLI="$cli" -P "$src/cmake/CheckExample.cmake" ||
  fail "examples/cast_chart built with pkg-config"
ok "examples/ builds against the packages (find_package, pkg-config) and runs"

# The same program in a project that takes Orvane in with add_subdirectory.
parent=$root/parent
mkdir -p "$parent"
cat >"$parent/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.25)
project(Parent LANGUAGES CXX)
add_subdirectory("$src" orvane)
add_subdirectory("$src/examples" examples)
EOF
cmake -S "$parent" -B "$parent/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >"$build/parent.log" 2>&1 &&
  cmake --build "$parent/build" -j "$jobs" >>"$build/parent.log" 2>&1 ||
  { cat "$build/parent.log" >&2; fail "examples/ with Orvane through add_subdirectory"; }
cmake -DEXAMPLE="$parent/build/examples/cast_chart" -DCLI="$cli" -P "$src/cmake/CheckExample.cmake" ||
  fail "examples/cast_chart built through add_subdirectory"
ok "examples/ builds with Orvane through add_subdirectory"

# Reproducible: two clones of the last commit, in folders of different names and lengths,
# configured like the release tree but without tests and benchmarks, must give every package
# byte for byte.
if [ "${ORVANE_SKIP_REPRODUCIBLE:-0}" != 1 ]; then
  rev=$(git -C "$src" rev-parse HEAD)
  twin=$(mktemp -d)
  trap 'rm -rf "$root" "$twin"' EXIT
  declare -A twin_packages=()
  for name in a orvane-second-clone; do
    git clone -q --no-hardlinks "$src" "$twin/$name"
    git -C "$twin/$name" checkout -q --detach "$rev"
    cmake -S "$twin/$name" --preset release -DBUILD_TESTING=OFF -DORVANE_BUILD_BENCH=OFF \
      >"$twin/$name.configure.log" 2>&1 || { cat "$twin/$name.configure.log" >&2; fail "configure $name"; }
    twin_packages[$name]=$(make_packages "$twin/$name/build/release")
  done
  first=${twin_packages[a]}
  second=${twin_packages[orvane-second-clone]}
  [ "$(xargs -n1 basename <<<"$first")" = "$(xargs -n1 basename <<<"$second")" ] ||
    fail "the two clones built different package sets"
  [ "$(wc -l <<<"$first")" -eq 3 ] || fail "a clone built $(wc -l <<<"$first") packages, not 3"
  differing=()
  mapfile -t first_packages <<<"$first"
  for p in "${first_packages[@]}"; do
    q=$twin/orvane-second-clone/build/release/package/$(basename "$p")
    cmp -s "$p" "$q" || differing+=("$(basename "$p")")
  done
  if [ ${#differing[@]} -gt 0 ]; then
    trap 'rm -rf "$root"' EXIT  # the two trees stay for a look, e.g. with diffoscope
    fail "${differing[*]} differ between two builds of ${rev:0:12} (in $twin/*/build/release/package)"
  fi
  rm -rf "$twin"
  ok "reproducible: $(wc -l <<<"$first") packages byte-identical from two clones of ${rev:0:12}"
fi

if [ $apt_install -eq 1 ]; then
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  dpkg-query -W -f='${Status}' orvane 2>/dev/null | grep -q 'install ok installed' &&
    fail "orvane is already installed; remove it first"
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null
  trap '"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq orvane >/dev/null; rm -rf "$root"' EXIT
  [ "$(/usr/bin/orvane-cli --version)" = "orvane-cli $upstream" ] || fail "installed orvane-cli"
  set +e
  QT_QPA_PLATFORM=offscreen timeout 3 /usr/bin/orvane >/dev/null 2>&1
  rc=$?
  set -e
  [ $rc -eq 124 ] || fail "installed orvane exited with $rc at start"
  ok "apt-get install, run, remove"
fi

echo "$deb"
