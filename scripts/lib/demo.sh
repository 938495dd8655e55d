# The demo of scripts/run --demo: a small news server on 127.0.0.1 with nym
# traffic for a demo nym, and a data directory of its own (build/demo/data)
# holding the nym's key and a news account. The user adds the nym's subject
# line in the program (Tools > DIZ subject lines, or Get Mail offers it), as
# a newcomer would; then Get Mail fetches mail that the Decrypt command opens.
# The nym's address lies at vell1.invalid, one of the placeholder nymservers
# a fresh nymserver list holds, so the subject line editor offers its key.
#
# The server (lib/demo_news_server.py) serves the demo's articles from a
# file and needs no root and no news system, so any user can run the demo.
#
# Sourced by scripts/run after lib/common.sh. Everything is made afresh at
# each start; nothing outside build/demo is touched.

# Both can be moved (the demo's own test does): the demo's folder and the
# program directory it uses.
FHR_DEMO_DIR="${FHR_DEMO_DIR:-$FHR_ROOT/build/demo}"
FHR_DEMO_BIN="${FHR_DEMO_BIN:-$FHR_ROOT/build/bin}"
FHR_DEMO_DATA="$FHR_DEMO_DIR/data"
FHR_DEMO_PASSPHRASE=demo
FHR_DEMO_SUBJECT="demo subject"
FHR_DEMO_ESUB_PASS="demo esub pass"
FHR_DEMO_GROUP=alt.anonymous.messages
# What the demo needs beyond the build: gpg1 for the keys, python3 for the server.
FHR_DEMO_PACKAGES=(gnupg1 python3)

# gpg1 on the demo keyrings (named by the gpg.conf that fhr-cli keyrings
# writes); TRUST is the trust model: "pgp" when making keys, because gpg1
# only makes its trust database under that model.
fhr_demo_gpg_with() {  # TRUST ARGS...
  LC_ALL=C gpg1 --homedir "$FHR_DEMO_DATA" --batch --no-tty --quiet --trust-model "$1" "${@:2}"
}
fhr_demo_gpg() { fhr_demo_gpg_with always "$@"; }

fhr_demo_cli() { "$FHR_DEMO_BIN/fhr-cli" --data-dir "$FHR_DEMO_DATA" "$@"; }

# Starts the demo's news server on the batch of articles in
# build/demo/articles; NNTP_DEMO_PORT is the port it listens on.
fhr_demo_server_start() {
  rm -f "$FHR_DEMO_DIR/server.port"
  python3 "$FHR_ROOT/scripts/lib/demo_news_server.py" "$FHR_DEMO_DIR/articles" "$FHR_DEMO_GROUP" \
    "$FHR_DEMO_DIR/server.port" 2>"$FHR_DEMO_DIR/server.log" &
  echo $! >"$FHR_DEMO_DIR/server.pid"
  local n
  for n in $(seq 100); do
    [ -s "$FHR_DEMO_DIR/server.port" ] && break
    kill -0 "$(cat "$FHR_DEMO_DIR/server.pid")" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -s "$FHR_DEMO_DIR/server.port" ]; then
    fhr_log "the demo news server did not start:"
    cat "$FHR_DEMO_DIR/server.log" >&2
    return 1
  fi
  NNTP_DEMO_PORT=$(cat "$FHR_DEMO_DIR/server.port")
}

fhr_demo_server_stop() {
  [ -f "$FHR_DEMO_DIR/server.pid" ] || return 0
  kill "$(cat "$FHR_DEMO_DIR/server.pid")" 2>/dev/null || true
  rm -f "$FHR_DEMO_DIR/server.pid"
}

# The demo nym's key (with the passphrase "demo") and its nymserver's
# signing key, on keyrings in the demo data directory.
fhr_demo_keys() {
  fhr_demo_gpg_with pgp --gen-key <<KEY
Key-Type: RSA
Key-Length: 1024
Subkey-Type: RSA
Subkey-Length: 1024
Name-Real: demo
Name-Email: demo@vell1.invalid
Passphrase: $FHR_DEMO_PASSPHRASE
Expire-Date: 0
%commit
Key-Type: RSA
Key-Length: 1024
Key-Usage: sign
Name-Real: nymserver
Name-Email: config@vell1.invalid
Expire-Date: 0
%commit
KEY
}

# One nym message, as a nymserver posts it: signed by the nymserver,
# encrypted to the nym, tagged with a fresh ESUB of the demo subject line.
fhr_demo_article() {  # NUMBER
  local tag body
  tag=$(printf '%s\n' "$FHR_DEMO_ESUB_PASS" | fhr_demo_cli tag esub "$FHR_DEMO_SUBJECT")
  body=$(printf 'From: A Friend <friend@example.org>\nTo: demo@vell1.invalid\nSubject: Demo message %s\n\nHello demo nym,\n\nthis is demo message %s, sent to you through the nymserver.\n' "$1" "$1" |
    fhr_demo_gpg --armor --local-user config@vell1.invalid --recipient demo@vell1.invalid --sign --encrypt)
  printf 'Path: vell1.invalid!not-for-mail\nFrom: Nobody <nobody@vell1.invalid>\nNewsgroups: %s\nSubject: %s\nMessage-ID: <demo.%s.%s@vell1.invalid>\nDate: %s\n\n%s\n' \
    "$FHR_DEMO_GROUP" "$tag" "$(date +%s%N)" "$1" "$(LC_ALL=C date -u '+%a, %d %b %Y %H:%M:%S GMT')" "$body"
}

# COUNT articles of other people's traffic (random hex subjects), as an
# rnews batch.
fhr_demo_noise() {  # COUNT
  awk -v n="$1" -v g="$FHR_DEMO_GROUP" -v s="$(date +%s%N)" -v seed="$RANDOM$RANDOM" 'BEGIN {
    srand(seed)
    for (i = 1; i <= n; i++) {
      subj = ""
      for (k = 0; k < 48; k++) subj = subj sprintf("%x", int(rand() * 16))
      a = sprintf("Path: demo.invalid!not-for-mail\nFrom: nobody@demo.invalid\nNewsgroups: %s\nSubject: %s\nMessage-ID: <%s.%d@demo.invalid>\nDate: Thu, 01 Jan 2026 00:00:00 GMT\n\nnoise %d\n", g, subj, s, i, i)
      printf "#! rnews %d\n%s", length(a), a
    } }'
}

# The group's articles as an rnews batch: three nym messages among noise.
fhr_demo_traffic() {
  local i article
  for i in 1 2 3; do
    fhr_demo_noise 40
    article=$(fhr_demo_article "$i")
    printf '#! rnews %d\n%s\n' "$(($(printf '%s\n' "$article" | wc -c)))" "$article"
  done
  fhr_demo_noise 40
}

fhr_demo_prepare() {
  fhr_ensure_packages "${FHR_DEMO_PACKAGES[@]}"
  fhr_demo_server_stop
  rm -rf "$FHR_DEMO_DIR"
  mkdir -p "$FHR_DEMO_DATA"
  chmod 700 "$FHR_DEMO_DATA"
  fhr_log "making the demo nym's key and account"
  fhr_demo_keys 2>"$FHR_DEMO_DIR/keys.log" || { cat "$FHR_DEMO_DIR/keys.log" >&2; return 1; }
  fhr_demo_cli keyrings --secret "$FHR_DEMO_DATA/secring.gpg" --public "$FHR_DEMO_DATA/pubring.gpg" >/dev/null
  fhr_log "writing nym traffic: 3 messages for the demo nym among 160 others"
  fhr_demo_traffic >"$FHR_DEMO_DIR/articles"
  fhr_log "starting the demo news server (127.0.0.1, no root needed)"
  fhr_demo_server_start
  fhr_demo_cli account add demo --host 127.0.0.1 --port "$NNTP_DEMO_PORT" --lastarticle 0 >/dev/null
  fhr_demo_cli account use demo >/dev/null
  fhr_log "demo ready: press Get Mail and add the nym's subject line when asked: Nym 'demo', subject" \
    "'$FHR_DEMO_SUBJECT', Encrypt-Subject with the password '$FHR_DEMO_ESUB_PASS'; then select a message" \
    "and press Decrypt; the key's passphrase is '$FHR_DEMO_PASSPHRASE'"
}

# The demo nym's subject line, made as the desktop's editor makes it (for
# the demo's own test, which has no desktop).
fhr_demo_subject_line() {
  local keyid
  keyid=0x$(fhr_demo_gpg --with-colons --list-keys demo@vell1.invalid | awk -F: '$1 == "pub" { print substr($5, 9); exit }')
  printf '%s\n%s\n' "$FHR_DEMO_SUBJECT" "$FHR_DEMO_ESUB_PASS" | fhr_demo_cli subject add --esub --keyid "$keyid" >/dev/null
}
