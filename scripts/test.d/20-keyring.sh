# The desktop's Secret Service for the tests of the remembered password: a keyring daemon of our
# own on the D-Bus session of the test run, unlocked with a fixed password, its files kept in the
# run's scratch folder (never the user's own keyrings). Exports KEL_SECRET_SERVICE=1 when it
# answers; the tests that need it skip otherwise.
if command -v gnome-keyring-daemon >/dev/null 2>&1 && command -v dbus-send >/dev/null 2>&1 &&
   [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  kel_keyring_dir="$KEL_RUN_DIR/keyring"
  mkdir -p "$kel_keyring_dir/data" "$kel_keyring_dir/run"
  chmod 700 "$kel_keyring_dir/run"
  printf PASS >"$kel_keyring_dir/unlock"
  kel_background keyring env XDG_DATA_HOME="$kel_keyring_dir/data" XDG_RUNTIME_DIR="$kel_keyring_dir/run" \
    sh -c 'exec gnome-keyring-daemon --foreground --unlock --components=secrets <"$1"' sh "$kel_keyring_dir/unlock"
  for _ in $(seq 1 50); do
    if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
         org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'; then
      export KEL_SECRET_SERVICE=1
      break
    fi
    sleep 0.1
  done
  [ -n "${KEL_SECRET_SERVICE:-}" ] || echo "20-keyring: the Secret Service did not start; see $KEL_RUN_DIR/keyring.log" >&2
fi
