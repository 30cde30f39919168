# Sourced by scripts: `step NAME COMMAND...` runs one step of a long run and names it on the terminal before
# and after, with the time it took, so that a step that is quiet for minutes does not look hung. The lines
# begin with $step_tool (the script's name).
step() {
  local name=$1 started=$SECONDS
  shift
  echo "${step_tool:-$(basename "$0")}: $name…"
  "$@"
  echo "${step_tool:-$(basename "$0")}: $name: done in $((SECONDS - started)) s"
}

# `quiet COMMAND...` runs a command of a step with what it prints going to this run's log (one file a run, made
# on first use, kept in $step_log): the terminal keeps the steps. When the command fails, the log is named and
# its last lines shown, and the command's status returned.
quiet() {
  [ -n "${step_log:-}" ] || {
    step_log=$(mktemp "${TMPDIR:-/tmp}/corvane-${step_tool:-$(basename "$0")}.XXXXXX.log")
    export step_log
  }
  # The command runs under errexit of its own, which a caller's `||` or `&&` would switch off inside it.
  local status=0 errexit=0
  [[ $- == *e* ]] && errexit=1
  set +e
  (
    set -e
    "$@"
  ) >>"$step_log" 2>&1
  status=$?
  ((errexit)) && set -e
  if ((status != 0)); then
    echo "${step_tool:-$(basename "$0")}: failed (exit $status); all it printed is in $step_log, which ends:" >&2
    tail -n 40 "$step_log" >&2
  fi
  return "$status"
}
