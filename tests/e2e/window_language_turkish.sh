#!/usr/bin/env bash
# /lang=tr on an English system: the window speaks Turkish (its own character set):
# the table's texts, each character drawn with a glyph of its font, not
# mirrored, the title above the message's size; Enter gives the
# not-found message, the next Enter ends with 2.
source "$(dirname "$0")/window_language_lib.sh" window_language_turkish

script_window_scenario tr tr
