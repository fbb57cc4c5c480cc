#!/usr/bin/env bash
# /lang=ko on an English system: the window speaks Korean (its own character set, Hangul):
# the table's texts, each character drawn with a glyph of its font, not
# mirrored, the title above the message's size; Enter gives the
# not-found message, the next Enter ends with 2. The screenshot is
# kept as window_ko.png in the e2e work folder.
source "$(dirname "$0")/window_language_lib.sh" window_language_korean

script_window_scenario ko ko window_ko
