#!/usr/bin/env bash
# What a package is made of, checked without making one (scripts/test-arm64 makes and
# installs the real thing):
#   tst_package.sh metadata SOURCE BUILD     the desktop entry and the metainfo pass their validators
#   tst_package.sh install SOURCE BUILD      an install holds the app, its data and the stand-in, and
#                                            debian/ puts each file in one package
#   tst_package.sh dev-ca SOURCE BUILD       scripts/package refuses a release that trusts the
#                                            development CA, and lets an operator's own CA through
set -uo pipefail
what=$1 src=$2 build=$3
id=$(sed -n 's/^set(BRIMWALL_APP_ID \(.*\))$/\1/p' "$src/CMakeLists.txt")
failed=0
fail() { echo "FAIL: $*"; failed=1; }
tmp=$(mktemp -d)
trap 'rm -rf -- "$tmp"' EXIT

case "$what" in
metadata)
  desktop-file-validate "$build/data/$id.desktop" || fail "desktop-file-validate"
  out=$(appstreamcli validate --no-net "$build/data/$id.metainfo.xml" 2>&1) || fail "appstreamcli validate"
  echo "$out"
  # Warnings do not fail the validator; they are not let through here either.
  grep -qE '^(E|W):' <<<"$out" && fail "the metainfo has errors or warnings"
  for key in 'X-Purism-FormFactor=Workstation;Mobile;' 'X-KDE-FormFactor=desktop;tablet;handset;' "Icon=$id"; do
    grep -qxF "$key" "$build/data/$id.desktop" || fail "the desktop entry lacks $key"
  done
  for tag in '<display_length compare="ge">360</display_length>' '<control>touch</control>' \
             "<launchable type=\"desktop-id\">$id.desktop</launchable>" '<content_rating type="oars-1.1"/>'; do
    grep -qF "$tag" "$build/data/$id.metainfo.xml" || fail "the metainfo lacks $tag"
  done
  ;;
install)
  DESTDIR=$tmp/staged cmake --install "$build" --prefix /usr >/dev/null || fail "cmake --install"
  got=$(cd "$tmp/staged" && find . -type f | sed 's|^\./||' | sort)
  want=$(
    {
      echo usr/bin/brimwall
      echo usr/bin/brimwall-standin
      echo "usr/share/applications/$id.desktop"
      echo "usr/share/metainfo/$id.metainfo.xml"
      echo "usr/share/icons/hicolor/scalable/apps/$id.svg"
      for s in 32 48 64 128 256 512; do echo "usr/share/icons/hicolor/${s}x$s/apps/$id.png"; done
    } | sort
  )
  [ "$got" = "$want" ] || fail "installed files differ: $(diff <(echo "$want") <(echo "$got") | grep '^[<>]' | tr '\n' ' ')"
  # A PNG's width and height are the big-endian words at bytes 16 and 20.
  for s in 32 48 64 128 256 512; do
    png=$tmp/staged/usr/share/icons/hicolor/${s}x$s/apps/$id.png
    [ -f "$png" ] || continue
    size=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')
    [ "$size" = "${s}x$s" ] || fail "the ${s}x$s icon is $size"
  done
  # Each installed file in exactly one package (debian/*.install list paths and folders).
  while IFS= read -r f; do
    n=0
    for list in "$src"/debian/*.install; do
      while IFS= read -r entry; do
        [ -n "$entry" ] || continue
        case "$f" in "$entry" | "$entry"/*) n=$((n + 1)) ;; esac
      done <"$list"
    done
    [ "$n" = 1 ] || fail "$f is in $n packages"
  done <<<"$got"
  ;;
dev-ca)
  "$src/scripts/make-dev-certs" "$tmp/dev" >/dev/null || fail "make-dev-certs"
  own() { # DIR ORG: a CA of the operator's own
    mkdir -p "$1"
    openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout "$1/ca.key" -out "$1/ca.pem" \
      -days 30 -subj "/O=$2/CN=$2 CA" -addext basicConstraints=critical,CA:TRUE 2>/dev/null || fail "openssl req"
  }
  own "$tmp/own" "Example Hosting"
  own "$tmp/alike" "Brimwall developments Ltd"
  cat "$tmp/own/ca.pem" "$tmp/dev/ca.pem" >"$tmp/bundle.pem"
  echo "not a certificate" >"$tmp/junk.pem"
  # case | arguments | exit status | a line of its output
  rows=(
    "the development CA in a release|-DBRIMWALL_EXTRA_CA_FILE=$tmp/dev/ca.pem|3|refusing to make a release package that trusts the development CA"
    "the development CA in a demo build|--demo -DBRIMWALL_EXTRA_CA_FILE=$tmp/dev/ca.pem|0|a demo build"
    "a server certificate the development CA signed|-DBRIMWALL_EXTRA_CA_FILE=$tmp/dev/server.pem|3|refusing"
    "the development CA behind an own one|-DBRIMWALL_EXTRA_CA_FILE=$tmp/bundle.pem|3|refusing"
    "the development CA for arm64|--arch arm64 -DBRIMWALL_EXTRA_CA_FILE=$tmp/dev/ca.pem|3|refusing"
    "the operator's own CA|-DBRIMWALL_EXTRA_CA_FILE=$tmp/own/ca.pem|0|would make brimwall_"
    "an own CA of a like name|-DBRIMWALL_EXTRA_CA_FILE=$tmp/alike/ca.pem|0|would make brimwall_"
    "no extra CA|-DBRIMWALL_BACKEND_BASE_URL=https://backend.example/Brimwall/|0|BRIMWALL_BACKEND_BASE_URL=https://backend.example/Brimwall/"
    "a file without a certificate|-DBRIMWALL_EXTRA_CA_FILE=$tmp/junk.pem|2|holds no PEM certificate"
    "a missing file|-DBRIMWALL_EXTRA_CA_FILE=$tmp/none.pem|2|does not exist"
    "a name that is no setting|-DBRIMWALL_NOT_A_SETTING=1|2|is not a build-time setting"
  )
  for row in "${rows[@]}"; do
    IFS='|' read -r name args status line <<<"$row"
    # shellcheck disable=SC2086
    out=$("$src/scripts/package" --dry-run --out "$tmp/out" $args 2>&1)
    rc=$?
    [ "$rc" = "$status" ] || fail "$name: exit $rc, not $status: $out"
    grep -qF -- "$line" <<<"$out" || fail "$name: no '$line' in: $out"
  done
  [ -z "$(ls -A "$tmp/out" 2>/dev/null)" ] || fail "a dry run wrote into --out"
  ;;
*)
  echo "unknown check: $what" >&2
  exit 2
  ;;
esac
[ "$failed" = 0 ] && echo "PASS: $what"
exit "$failed"
