# A virtual display for the tests that open a real window (KEL_XVFB_DISPLAY).
if command -v Xvfb >/dev/null 2>&1; then
  for n in $(seq 90 130); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
      kel_background xvfb Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp
      for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
      [ -e "/tmp/.X11-unix/X$n" ] && export KEL_XVFB_DISPLAY=":$n"
      break
    fi
  done
fi
