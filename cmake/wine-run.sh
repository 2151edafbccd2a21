#!/usr/bin/env bash
# Runs a Windows program under Wine without a display and without Wine's own messages;
# the program's exit status is Wine's. Wine keeps its prefix under $WINEPREFIX (default
# ~/.wine), made on the first run.
export WINEDEBUG=-all
# No Mono or Gecko to install, and no debugger started when a program crashes.
export WINEDLLOVERRIDES="mscoree,mshtml,winedbg.exe=${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"
unset DISPLAY WAYLAND_DISPLAY
exec wine "$@"
