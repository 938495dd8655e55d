#!/usr/bin/env bash
# `cmake --install` into a staging folder (DESTDIR) lays out exactly the
# expected files; the staged fhr-cli runs, the staged plugins load and export
# their C names; the desktop entry, the metainfo and the manual pages pass
# their validators; the bash completion offers commands and verbs.
#
#   install_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1 build_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "install_test: $*" >&2; exit 1; }

stage=$work/stage
DESTDIR=$stage cmake --install "$build_dir" --prefix /usr >"$work/install.log" ||
  { cat "$work/install.log"; fail "cmake --install failed"; }

# The file list, links included.
(cd "$stage" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort) >"$work/files"
sort >"$work/expected" <<'LIST'
usr/bin/fhr
usr/bin/fhr-cli
usr/lib/fhr/fhr
usr/lib/fhr/fhr-cli
usr/lib/fhr/fhr.defs.txt
usr/lib/fhr/help/help.css
usr/lib/fhr/help/index.htm
usr/lib/fhr/help/keyrings.htm
usr/lib/fhr/help/nntphost.htm
usr/lib/fhr/help/nntpman.htm
usr/lib/fhr/help/nymcfgmsgs.htm
usr/lib/fhr/help/nymoptions.htm
usr/lib/fhr/help/nymservers.htm
usr/lib/fhr/help/options.htm
usr/lib/fhr/help/proxyhost.htm
usr/lib/fhr/help/proxyman.htm
usr/lib/fhr/help/start.htm
usr/lib/fhr/help/subjectlines.htm
usr/lib/fhr/help/subjectman.htm
usr/lib/fhr/help/verdict.htm
usr/lib/fhr/liberaser.so
usr/lib/fhr/libhidtag32.so
usr/share/applications/org.fernhill.fhr.desktop
usr/share/bash-completion/completions/fhr-cli
usr/share/icons/hicolor/128x128/apps/org.fernhill.fhr.png
usr/share/icons/hicolor/16x16/apps/org.fernhill.fhr.png
usr/share/icons/hicolor/24x24/apps/org.fernhill.fhr.png
usr/share/icons/hicolor/256x256/apps/org.fernhill.fhr.png
usr/share/icons/hicolor/32x32/apps/org.fernhill.fhr.png
usr/share/icons/hicolor/48x48/apps/org.fernhill.fhr.png
usr/share/icons/hicolor/64x64/apps/org.fernhill.fhr.png
usr/share/icons/hicolor/scalable/apps/org.fernhill.fhr.svg
usr/share/man/man1/fhr-cli.1
usr/share/man/man1/fhr.1
usr/share/metainfo/org.fernhill.fhr.metainfo.xml
LIST
diff -u "$work/expected" "$work/files" || fail "the installed files differ from the expected list"

# The links are relative and reach the programs.
for program in fhr fhr-cli; do
  [ "$(readlink "$stage/usr/bin/$program")" = "../lib/fhr/$program" ] || fail "usr/bin/$program is not ../lib/fhr/$program"
done
version=$(FHR_DATA_DIR="$work/data" "$stage/usr/bin/fhr-cli" --version) || fail "the staged fhr-cli did not run"
[[ $version == "fhr-cli "* ]] || fail "unexpected version line: $version"

# Each icon is the size its folder names.
for png in "$stage"/usr/share/icons/hicolor/*/apps/org.fernhill.fhr.png; do
  size=${png%/apps/*}; size=${size##*/}
  read -r w h < <(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print(*struct.unpack(">II", d[16:24]))' "$png")
  [ "${w}x${h}" = "$size" ] || fail "$png is ${w}x${h}"
done

# The plugins load from the staged program directory and export their names.
python3 - "$stage/usr/lib/fhr" <<'PY' || fail "a staged plugin did not load"
import ctypes, sys
d = sys.argv[1]
hidtag = ctypes.CDLL(d + "/libhidtag32.so")
for name in ("htEncryptSubject", "htTestSubject", "htMD5Hash", "hidtag32DLLVersion"):
    getattr(hidtag, name)
eraser = ctypes.CDLL(d + "/liberaser.so")
for name in ("eraserInit", "eraserCreateContextEx"):
    getattr(eraser, name)
PY

# Validators.
desktop-file-validate "$stage/usr/share/applications/org.fernhill.fhr.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$stage/usr/share/metainfo/org.fernhill.fhr.metainfo.xml" || fail "metainfo"
for page in fhr fhr-cli; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$stage/usr/share/man/man1/$page.1" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man page $page.1: $warnings"
done
# Every command of --help has its entry in the manual page.
"$stage/usr/bin/fhr-cli" --help | sed -n '/^Commands:/,$ { /^  [^ ]/ { s/^  //; s/ .*//; p } }' >"$work/commands"
[ -s "$work/commands" ] || fail "no commands in --help"
MANWIDTH=200 man -l "$stage/usr/share/man/man1/fhr-cli.1" 2>/dev/null >"$work/man.txt"
while read -r command; do
  grep -Eq "^ {7}$command( |$)" "$work/man.txt" || fail "fhr-cli.1 has no entry for $command"
done <"$work/commands"

# The completion offers the commands and a command's verbs.
complete_words() {
  PATH="$stage/usr/bin:$PATH" bash -c '
    source "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
    _fhr_cli; printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' _ \
    "$stage/usr/share/bash-completion/completions/fhr-cli" "$@"
}
[ "$(complete_words fhr-cli se)" = "secure settings " ] || fail "completion of 'se': $(complete_words fhr-cli se)"
[ "$(complete_words fhr-cli --yes secure '')" = "off on passphrase status " ] ||
  fail "completion of 'secure': $(complete_words fhr-cli --yes secure '')"
[ "$(complete_words fhr-cli --data-dir /tmp ac)" = "account " ] || fail "completion after --data-dir"
echo "install_test: ok"
