#!/usr/bin/env bash
# tools/apt.sh: apt-get waits while another program holds the package
# manager's lock, says so, and reports every other failure as it was.
set -euo pipefail
. "$(dirname "$0")/../../tools/apt.sh"
export MINIMART_APT_POLL=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A stand-in for apt-get: refused for the lock the first $1 times, then $2.
fake() {
  local count=$work/count
  [ -f "$count" ] || echo 0 >"$count"
  local n
  n=$(($(cat "$count") + 1))
  echo "$n" >"$count"
  if [ "$n" -le "$1" ]; then
    echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2
    return 100
  fi
  [ "$2" = ok ] && { echo "installed"; return 0; }
  echo "E: Unable to locate package nosuchthing" >&2
  return 100
}

# Held twice, then free: waits, names the holder, and succeeds.
rm -f "$work/count"
out=$(apt_run setup fake 2 ok 2>"$work/err") || fail "a lock that frees should succeed"
[ "$out" = installed ] || fail "the command's output should pass through, got '$out'"
[ "$(cat "$work/count")" = 3 ] || fail "expected 3 tries, got $(cat "$work/count")"
grep -q "setup: waiting for the package manager.*process 4242 (apt-get)" "$work/err" ||
  fail "no waiting message naming the holder: $(cat "$work/err")"
[ "$(grep -c 'waiting for' "$work/err")" = 1 ] || fail "the wait should be announced once"

# Any other error is not waited on: one try, apt-get's own message, its code.
rm -f "$work/count"
rc=0
apt_run setup fake 0 missing 2>"$work/err" >/dev/null || rc=$?
[ "$rc" = 100 ] || fail "the exit code should be apt-get's, got $rc"
[ "$(cat "$work/count")" = 1 ] || fail "a plain failure should not be retried"
grep -q "Unable to locate package" "$work/err" || fail "apt-get's message should be shown"

# A lock that stays held: gives up after the limit, saying why.
rm -f "$work/count"
rc=0
MINIMART_APT_WAIT=3 apt_run setup fake 1000 ok 2>"$work/err" >/dev/null || rc=$?
[ "$rc" = 100 ] || fail "giving up should fail with apt-get's code, got $rc"
grep -q "still busy after 3 s (process 4242 (apt-get))" "$work/err" ||
  fail "no message on giving up: $(cat "$work/err")"
echo "ok"
