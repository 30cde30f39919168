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
