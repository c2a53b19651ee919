#!/usr/bin/env bash
# cmake --install into a temporary prefix and cpack -G DEB: both hold the
# program, the type metadata table and the manual page; man shows the page
# without a warning; the installed program reorganizes a sample directory.
#
#   install_test.sh BUILD_DIR MAKE_SAMPLE
set -euo pipefail
build=$1
make_sample=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/menu-install-XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

files=(bin/menu share/tzreorg/_sdtdata.dbf share/man/man1/menu.1)

timeout 120 cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
  fail "cmake --install: $(cat "$work/install.log")"
for f in "${files[@]}"; do
  [ -f "$work/prefix/$f" ] || fail "cmake --install left out $f"
done
[ -x "$work/prefix/bin/menu" ] || fail "bin/menu is not executable"
cmp -s "$work/prefix/share/tzreorg/_sdtdata.dbf" "$build/data/_sdtdata.dbf" ||
  fail "the installed _sdtdata.dbf is not the one the build wrote"

# The page, as man shows it, with groff's warnings on.
MANWIDTH=80 timeout 60 man --warnings -l "$work/prefix/share/man/man1/menu.1" \
  >"$work/page.txt" 2>"$work/man.err" || fail "man -l: $(cat "$work/man.err")"
[ ! -s "$work/man.err" ] || fail "man -l warns: $(cat "$work/man.err")"
for heading in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES ENVIRONMENT; do
  grep -q "^$heading" "$work/page.txt" || fail "the page has no $heading section"
done
grep -q -- "-NOGUI" "$work/page.txt" || fail "the page does not name -NOGUI"

# The installed program, away from the build tree, on a sample.
"$make_sample" "$work/sample" >/dev/null || fail "make_sample"
set +e
(cd "$work/sample" && timeout 120 "$work/prefix/bin/menu" -NOGUI) >"$work/out.txt" 2>"$work/err.txt"
code=$?
set -e
[ "$code" -eq 0 ] || fail "installed menu -NOGUI: exit $code: $(tail -5 "$work/out.txt") $(cat "$work/err.txt")"
[ "$(tail -n 1 "$work/out.txt")" = "Reorganizacion completa" ] || fail "no success line: $(tail -3 "$work/out.txt")"
[ ! -s "$work/err.txt" ] || fail "standard error: $(cat "$work/err.txt")"
[ -f "$work/sample/CPYMDL.DAT" ] || fail "no model copy CPYMDL.DAT"

# The Debian package.
timeout 300 cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >"$work/cpack.log" 2>&1 ||
  fail "cpack: $(tail -20 "$work/cpack.log")"
deb=$(ls "$work"/deb/*.deb)
dpkg-deb -c "$deb" >"$work/contents.txt"
for f in "${files[@]}"; do
  grep -q " \./usr/$f\$" "$work/contents.txt" || fail "the package lacks /usr/$f: $(cat "$work/contents.txt")"
done
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libssl3 libcurl4 libqrencode4 libc6; do
  [[ "$depends" == *"$lib "* ]] || fail "Depends does not name $lib: $depends"
done
echo "installed, shown, run and packaged"
