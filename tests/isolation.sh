# Sourced by the test runners. `isolate DIR` points HOME, the XDG folders
# and TMPDIR into DIR, so that what runs afterwards reads no settings of the
# machine's user and writes nothing outside DIR. The user's own macro search
# path goes too: a test names the macro folder it means.
isolate() {
  mkdir -p "$1/home" "$1/tmp" || return 1
  HOME=$1/home
  XDG_CONFIG_HOME=$1/home/.config
  XDG_STATE_HOME=$1/home/.local/state
  XDG_DATA_HOME=$1/home/.local/share
  XDG_CACHE_HOME=$1/home/.cache
  TMPDIR=$1/tmp
  export HOME XDG_CONFIG_HOME XDG_STATE_HOME XDG_DATA_HOME XDG_CACHE_HOME TMPDIR
  unset TQPATH
}
