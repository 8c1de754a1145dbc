#!/usr/bin/env bash
# The Debian package on a machine without the build tree: unpacked with dpkg -x into a scratch
# root, its program is run from there with a home of its own and nothing but that home in its
# environment, so it must find its delivered data under the installation prefix and keep its
# per-user files in the XDG folders.
#
#   installed_package_test.sh PACKAGE.deb
set -euo pipefail

deb="$(realpath "$1")"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
root="$scratch/root"
home="$scratch/home"
work="$scratch/work dir"
mkdir -p "$home" "$work"

failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}
pass() { echo "ok: $*"; }
expect_file() { if [ -f "$root/$1" ]; then pass "/$1"; else fail "the package lacks /$1"; fi; }

dpkg -x "$deb" "$root"
version="$(dpkg-deb -f "$deb" Version)"
share="$root/usr/share/orlenta-workbench"
program="$root/usr/bin/orlenta-workbench"

# What the package holds.
[ -x "$program" ] && pass "the program" || fail "no executable /usr/bin/orlenta-workbench"
[ -x "$root/usr/bin/orlenta-workbench-full" ] && pass "the full program" ||
  fail "no executable /usr/bin/orlenta-workbench-full"
# The study commands start without the window's libraries.
if objdump -p "$program" | grep -q 'NEEDED.*libQt'; then
  fail "/usr/bin/orlenta-workbench loads Qt"
else
  pass "the study program loads no Qt"
fi
for scheme in FHWA AustRoads Swedish; do expect_file "usr/share/orlenta-workbench/default/$scheme.owz"; done
[ -d "$share/firmware" ] && pass "the firmware folder" || fail "no firmware folder"
expect_file usr/share/orlenta-workbench/samples/sample.owb
expect_file usr/share/icons/hicolor/scalable/apps/orlenta-workbench.svg
expect_file usr/share/applications/orlenta-workbench.desktop
if desktop-file-validate "$root/usr/share/applications/orlenta-workbench.desktop"; then
  pass "the desktop entry is valid"
else
  fail "desktop-file-validate refuses the desktop entry"
fi
grep -qx 'MimeType=application/x-orlenta-workbench-study;' \
  "$root/usr/share/applications/orlenta-workbench.desktop" || fail "the desktop entry opens no studies"

# The MIME type: ".owb" files are recognised once the database is built from the package.
expect_file usr/share/mime/packages/orlenta-workbench.xml
mkdir -p "$scratch/mime/packages"
cp "$root/usr/share/mime/packages/orlenta-workbench.xml" "$scratch/mime/packages/"
if update-mime-database "$scratch/mime" >/dev/null 2>&1 && grep -q 'application/x-orlenta-workbench-study:\*\.owb' "$scratch/mime/globs2"; then
  pass "the MIME type covers *.owb"
else
  fail "the MIME type does not cover *.owb"
fi

# The manual page lists every option of the help.
expect_file usr/share/man/man1/orlenta-workbench.1.gz
man_page="$(zcat "$root/usr/share/man/man1/orlenta-workbench.1.gz")"
grep -q '^\.TH ORLENTA\\-WORKBENCH 1 "" "Orlenta Workbench '"$version"'"' <<<"$man_page" ||
  fail "the manual page has no title line for version $version"
for option in /O /C /D /S /CLEAR /ID /E /P /L /I /ET /ETS /EF /MEASURE /LOCATION /COMMENTS \
              /LAYOUT /L1NAME /SPACING /CHANNELS /AXLES /SPEED /DWELL /SCHEME '\-\-version'; do
  grep -qxF ".B $option" <<<"$man_page" || grep -qF ".B $option " <<<"$man_page" ||
    fail "the manual page lacks $option"
done

dpkg-deb -f "$deb" Depends | grep -q libsodium || fail "the package does not depend on libsodium"

# The program from the scratch root, with only its home in the environment.
run() {
  (cd "$work" && env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 timeout 120 "$program" "$@")
}

out="$(run --version)" || fail "--version exits with $?"
[ "$out" = "Orlenta Workbench $version" ] && pass "--version" || fail "--version says '$out'"

set +e
out="$(run /HELP)"
code=$?
set -e
[ "$code" -eq 0 ] || fail "/HELP exits with $code"
grep -q '^Command-line parameter usage:' <<<"$out" && pass "/HELP" || fail "/HELP shows no help"

# A batch run of the sample: open, choose a delivered scheme, save a copy. The copy carries the
# scheme only when the program found the delivered schemes below its prefix.
if run /O "$share/samples/sample.owb" /SCHEME AustRoads /S "$work/copy of sample.owb"; then
  pass "the batch run of the sample"
else
  fail "the batch run of the sample exits with $?"
fi
[ -s "$work/copy of sample.owb" ] || fail "the batch saved no copy"
summary="$(run --summary "$work/copy of sample.owb")" || fail "--summary exits with $?"
grep -q '^Scheme: *AustRoads$' <<<"$summary" && pass "the delivered schemes are found" ||
  fail "the copy's scheme is not the delivered AustRoads: $summary"

# Per-user files in the XDG folders of the home.
for f in ".config/OrlentaWorkbench/registry.sqlite3" ".local/share/Brenmoor/OrlentaWorkbench/owb.log"; do
  [ -f "$home/$f" ] && pass "~/$f" || fail "no ~/$f"
done
for d in ".local/share/OrlentaWorkbench/schemes" "Documents/OrlentaWorkbench Data"; do
  [ -d "$home/$d" ] && pass "~/$d" || fail "no ~/$d"
done
if find "$root" -newer "$deb" -type f | grep -q .; then
  fail "the program wrote below its installation: $(find "$root" -newer "$deb" -type f)"
fi

# A study file given to the program, as the desktop entry passes it: the window opens with it
# (offscreen, no display here) and stays open until it is closed; a refused path or a missing
# piece of the installation ends the program at once with a message instead.
err="$work/window.err"
status=0
(cd "$work" && env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen \
  timeout 15 "$program" "$work/copy of sample.owb" >/dev/null 2>"$err") || status=$?
if [ "$status" -eq 124 ] && ! grep -qi "error\|cannot\|failed" "$err"; then
  pass "a study given to the program opens the window"
else
  fail "a study given to the program ended with $status: $(cat "$err")"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures package checks failed" >&2
  exit 1
fi
echo "every package check passed"
