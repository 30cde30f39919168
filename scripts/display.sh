# Sourced by scripts: gives the program a display. Without one, starts Xvfb
# (and a compositor for translucent windows) and stops both when the
# calling script ends.
if [ -z "${DISPLAY:-}" ]; then
  exec 3< <(Xvfb -displayfd 1 -screen 0 1920x1080x24 -nolisten tcp 2>/dev/null & echo "pid $!")
  read -r _ xvfb_pid <&3
  read -r display_number <&3
  export DISPLAY=":$display_number"
  xcompmgr >/dev/null 2>&1 &
  compositor_pid=$!
  trap 'kill $compositor_pid $xvfb_pid 2>/dev/null' EXIT
  echo "display: started Xvfb on $DISPLAY"
fi
