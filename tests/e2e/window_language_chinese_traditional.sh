#!/usr/bin/env bash
# /lang=zh-TW on an English system: the window speaks Traditional Chinese (Big5):
# the table's texts, each character drawn with a glyph of its font, not
# mirrored, the title above the message's size; Enter gives the
# not-found message, the next Enter ends with 2.
source "$(dirname "$0")/window_language_lib.sh" window_language_chinese_traditional

script_window_scenario zh-TW zh-TW
