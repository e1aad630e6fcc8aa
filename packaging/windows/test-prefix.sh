# Sourced by the installers' end-to-end tests (e2e-test, msi-test): a fresh
# Wine prefix (64-bit Windows with its 32-bit side) in a work folder that
# goes when the test ends, and the paths of an installation in it.
# WINE64 overrides /usr/lib/wine/wine64.
wine=${WINE64:-/usr/lib/wine/wine64}

fail() { echo "$test_name: FAIL: $*" >&2; exit 1; }
step() { echo "$test_name: $*"; }

work=$(mktemp -d "${TMPDIR:-/tmp}/velnara-$test_name.XXXXXX")
trap 'wineserver_stop; rm -rf "$work"' EXIT
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset WINEPATH WINEARCH
wineserver_stop() { WINEPREFIX=$work/prefix wineserver -k 2>/dev/null || true; }

step "new Wine prefix"
"$wine" wineboot -i >/dev/null 2>&1 || fail "wineboot could not make the prefix"
wineserver -w
drive=$WINEPREFIX/drive_c
[ -f "$drive/windows/syswow64/kernel32.dll" ] || fail "the prefix has no 32-bit side (is wine32:i386 installed?)"
# Windows has Tahoma, the window's face; Wine's copy plays it, as in the
# other test prefixes (wine-run).
cp /usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf "$drive/windows/Fonts/"
# Windows has C:\Users\All Users as a junction to C:\ProgramData; Wine 8
# makes no such link, and the card library's settings file is read there.
ln -sfn ../ProgramData "$drive/users/All Users"

program_dir32="$drive/Program Files (x86)/Trelvo/Velnara"
program_dir64="$drive/Program Files/Trelvo/Velnara"
data_dir="$drive/ProgramData/Trelvo/velna"
card_dir="$drive/ProgramData/santesocial/api_lec"
menu_dir="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Velnara"

# read_card FOLDER: the installed velnara-run.exe, started from another
# folder with no help to find its DLLs, reads the card through the card
# library and writes the certificate.
read_card() {
  rm -f "$data_dir/velnara.pdf"
  (cd "$work" && "$wine" "$1/velnara-run.exe" run >"$work/windows-run.txt" 2>&1) ||
    { cat "$work/windows-run.txt"; fail "velnara-run.exe exited with an error"; }
  [ -f "$data_dir/velnara.pdf" ] || { cat "$work/windows-run.txt"; fail "no certificate at ProgramData/Trelvo/velna/velnara.pdf"; }
  qpdf --check "$data_dir/velnara.pdf" >/dev/null || fail "qpdf --check refuses the certificate"
  # The log's header: the stand-in's version from its version resource.
  grep -q "^Version APILEC : 1\.0\.0\.1" "$work/windows-run.txt" || fail "no card library version 1.0.0.1 in the log"
}

# same_certificate_as_linux LINUX_BIN_DIR: the certificate just written
# holds the same text as the Linux program's on the same demo card, the
# date and time of the extraction aside.
same_certificate_as_linux() {
  local cad=$work/linux-cad
  rm -rf "$cad"
  "$1/velnara-setup" --common-data "$cad" --demo >/dev/null
  "$1/velnara-run" --common-data "$cad" run >"$work/linux-run.txt" 2>&1 ||
    { cat "$work/linux-run.txt"; fail "the Linux velnara-run exited with an error"; }
  undated "$data_dir/velnara.pdf" >"$work/windows.txt"
  undated "$cad/Trelvo/velna/velnara.pdf" >"$work/linux.txt"
  [ -s "$work/linux.txt" ] || fail "the Linux certificate has no text"
  diff -u "$work/linux.txt" "$work/windows.txt" || fail "the certificates' texts differ"
  grep -q "Attestation de droits" "$work/windows.txt" || fail "no title in the certificate"
}
undated() {
  pdftotext -layout "$1" - |
    sed -e "s#$(date +%d/%m/%Y)#<date>#g" -e 's#[0-2][0-9]:[0-5][0-9]:[0-5][0-9]#<heure>#g'
}

# only_settings_left: of ours, only the database and api_lec.ini remain on
# the disk, and nothing in the registry.
only_settings_left() {
  local left
  left=$(cd "$drive" && find "Program Files/Trelvo" "Program Files (x86)/Trelvo" ProgramData/Trelvo \
    ProgramData/santesocial "${menu_dir#"$drive/"}" 2>/dev/null | LC_ALL=C sort | tr '\n' ' ' || true)
  [ "$left" = "ProgramData/Trelvo ProgramData/Trelvo/velna ProgramData/Trelvo/velna/velna.mvd ProgramData/santesocial ProgramData/santesocial/api_lec ProgramData/santesocial/api_lec/api_lec.ini " ] ||
    fail "left after removal: $left"
  for view in 32 64; do
    if "$wine" reg query 'HKLM\Software\Trelvo' /reg:$view >/dev/null 2>&1; then
      "$wine" reg query 'HKLM\Software\Trelvo' /s /reg:$view
      fail "HKLM\\Software\\Trelvo is left in the $view-bit registry view"
    fi
  done
}
