#!/usr/bin/env bash
# /lang=german on an English system: the window speaks German, by the name Inno Setup's script wizard gives it (/lang={language} in a generated script):
# the table's texts, each character drawn with a glyph of its font, not
# mirrored, the title above the message's size; Enter gives the
# not-found message, the next Enter ends with 2.
source "$(dirname "$0")/window_language_lib.sh" window_language_inno_name

script_window_scenario german de
