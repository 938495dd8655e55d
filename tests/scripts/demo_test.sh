#!/usr/bin/env bash
# The demo of scripts/run --demo works for a user who is not root: its news
# server starts, no subject line is made for the user, and once the nym's
# subject line is added fhr-cli fetches the demo nym's three messages.
# Run as root, the demo runs as "nobody"; otherwise as the user running it.
#
#   demo_test.sh SOURCE_DIR PROGRAM_DIR
set -euo pipefail
source_dir=$1 program_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The demo's scripts and programs are copied into the work folder: the
# checkout may lie in a folder the other user cannot enter.
mkdir -p "$work/src" "$work/bin"
cp -r "$source_dir/scripts" "$work/src/"
cp "$program_dir/fhr-cli" "$program_dir/libhidtag32.so" "$program_dir/liberaser.so" "$work/bin/"
source_dir=$work/src program_dir=$work/bin
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown -R nobody "$work"
  as_user=(runuser -u nobody --)
fi
if ! "${as_user[@]}" env HOME="$work" FHR_DEMO_DIR="$work/demo" FHR_DEMO_BIN="$program_dir" bash -c '
    set -euo pipefail
    source "$1/scripts/lib/common.sh"
    source "$1/scripts/lib/demo.sh"
    trap fhr_demo_server_stop EXIT
    fhr_demo_prepare
    # The demo makes no subject line: fetching refuses until one exists.
    if fhr_demo_cli get 2>/dev/null; then echo "get ran without a subject line"; exit 1; fi
    fhr_demo_subject_line
    fhr_demo_cli get' _ "$source_dir" >"$work/out" 2>&1; then
  cat "$work/out"
  exit 1
fi
grep -q '^3 new messages stored' "$work/out" || { cat "$work/out"; exit 1; }
