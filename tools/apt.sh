# Sourced by tools/setup.sh and tools/web.sh.
#
#   apt_run WHO COMMAND...   runs COMMAND (an apt-get line, with sudo if need be)
#
# A machine that has just booted runs its daily package update, which holds
# the package manager's lock for a minute or more; apt-get then fails at once.
# apt_run waits while the lock is held, saying so and by whom, and gives up
# with a clear message after MINIMART_APT_WAIT seconds (900 by default).
# Every other failure is reported as apt-get printed it.
apt_run() {
  local who=$1
  shift
  local limit=${MINIMART_APT_WAIT:-900} poll=${MINIMART_APT_POLL:-5}
  local waited=0 said=-1 rc err holder
  err=$(mktemp)
  while :; do
    rc=0
    "$@" 2>"$err" || rc=$?
    if [ "$rc" -eq 0 ] || ! grep -qE 'Could not get lock|Unable to acquire the dpkg' "$err"; then
      cat "$err" >&2
      rm -f "$err"
      return "$rc"
    fi
    holder=$(sed -n 's/.*It is held by \(process [0-9]* ([^)]*)\).*/\1/p' "$err" | head -n 1)
    if [ "$waited" -ge "$limit" ]; then
      echo "$who: the package manager is still busy after ${waited} s${holder:+ ($holder)}; run it again once that has finished" >&2
      cat "$err" >&2
      rm -f "$err"
      return "$rc"
    fi
    # One line when the wait begins, then one a minute, so a long wait shows it is alive.
    if [ "$said" -lt 0 ] || [ $((waited - said)) -ge 60 ]; then
      echo "$who: waiting for the package manager, which another program is using${holder:+ ($holder)}; ${waited} s so far, giving up after ${limit} s" >&2
      said=$waited
    fi
    sleep "$poll"
    waited=$((waited + (poll > 0 ? poll : 1)))
  done
}
