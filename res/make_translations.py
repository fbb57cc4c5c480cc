#!/usr/bin/env python3
"""Turns res/translations.txt into the compact table the program reads.

    make_translations.py IN OUT [--omit TAG]...

OUT is the table packed (see pack()); OUT.plain beside it, the same
unpacked, is for the tests. The table is UTF-8 with every field ended by a
NUL byte: first the texts' names, ended by an empty field; then per
language its tags (its own first, joined by ","), its Windows language ids
(decimal, joined by ","), its character set, its direction ("ltr" or
"rtl"), its name in Inno Setup's script wizard, its English name and its
texts in the order of the names. A line break in a text is one line feed.
--omit leaves a language out (the program carries English in its code).

It refuses (exit code 1, one line per fault) a table in which a language
lacks a text, a text has another number of lines than the English, or its
first line, its {programs} line or its button's access key differs from what
the English has; and one in which a tag, an id or a wizard name chooses two
languages.
"""
import os
import re
import sys

PLACEHOLDER = "{programs}"


def unescape(text, where, faults):
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        if c == "\\":
            nxt = text[i + 1:i + 2]
            if nxt == "n":
                out.append("\n")
            elif nxt == "\\":
                out.append("\\")
            else:
                faults.append(f"{where}: a backslash that is neither \\n nor \\\\")
            i += 2
            continue
        out.append(c)
        i += 1
    return "".join(out)


def read(path):
    faults = []
    languages = []  # (tags, ids, charset, direction, wizard, name)
    texts = {}  # name -> {tag: text}
    order = []
    section = None
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.rstrip("\n").rstrip("\r")
            where = f"{path}:{number}"
            if not line.strip() or line.startswith("#"):
                continue
            heading = re.fullmatch(r"\[([a-z_]+)\]\s*", line)
            if heading:
                section = heading.group(1)
                if section != "languages":
                    if section in texts:
                        faults.append(f"{where}: [{section}] again")
                    texts[section] = {}
                    order.append(section)
                continue
            if section == "languages":
                fields = line.split(None, 5)
                if len(fields) != 6 or not re.fullmatch(r"[A-Za-z0-9-]+(,[A-Za-z0-9-]+)*", fields[0]) \
                        or not re.fullmatch(r"[0-9]+(,[0-9]+)*", fields[1]) \
                        or not fields[2].isdigit() or fields[3] not in ("ltr", "rtl") \
                        or not re.fullmatch(r"[a-z]+", fields[4]):
                    faults.append(f"{where}: a language is TAGS IDS CHARSET DIRECTION WIZARD NAME")
                    continue
                languages.append(tuple(fields))
            elif section is not None:
                tag, sep, text = line.partition(": ")
                if not sep:
                    faults.append(f"{where}: a text is TAG: text")
                    continue
                if tag in texts[section]:
                    faults.append(f"{where}: {tag} twice in [{section}]")
                texts[section][tag] = unescape(text, where, faults)
            else:
                faults.append(f"{where}: a line before the first [section]")
    return languages, texts, order, faults


def check(languages, texts, order, faults):
    tags = [language[0].split(",")[0] for language in languages]
    seen = {}
    for language in languages:
        for key in language[0].lower().split(",") + language[1].split(",") + [language[4]]:
            if key in seen:
                faults.append(f"[languages]: {key} chooses both {seen[key]} and {language[0]}")
            seen[key] = language[0]
    if not tags or tags[0] != "en":
        faults.append("the first language must be en, the fallback")
        return
    for name in order:
        english = texts[name].get("en")
        if english is None:
            faults.append(f"[{name}]: no en text")
            continue
        english_lines = english.split("\n")
        for tag in tags:
            text = texts[name].get(tag)
            if text is None:
                faults.append(f"[{name}]: no {tag} text")
                continue
            lines = text.split("\n")
            if len(lines) != len(english_lines):
                faults.append(f"[{name}] {tag}: {len(lines)} lines, the English has {len(english_lines)}")
                continue
            for english_line, line in zip(english_lines, lines):
                if (english_line == "") != (line == "") and english_line in ("", PLACEHOLDER):
                    faults.append(f"[{name}] {tag}: an empty line where the English has none, or none where it has one")
                if (english_line == PLACEHOLDER) != (line == PLACEHOLDER):
                    faults.append(f"[{name}] {tag}: {PLACEHOLDER} not on the English's line")
            if ("&" in english) and not re.fullmatch(r"[^&]*&[^&\s][^&]*", text):
                faults.append(f"[{name}] {tag}: one & before the access key's letter")
        for tag in texts[name]:
            if tag not in tags:
                faults.append(f"[{name}]: {tag} is not in [languages]")


MIN_MATCH = 3
MAX_MATCH = 0x7F + MIN_MATCH
MAX_LITERALS = 0x80
MAX_DISTANCE = 0xFFFF


def pack(data):
    """A plain LZ77 packing that the program undoes in a few lines
    (src/flow/translations.cpp, Unpack): a byte below 0x80 is followed by
    that many plus one bytes taken as they are; a byte from 0x80 on copies
    its low seven bits plus 3 bytes from as far back in the unpacked table
    as the two bytes after it (little-endian) say. The same phrases recur
    in every message of a language, so the table packs to about half."""
    out = bytearray()
    literals = bytearray()
    starts = {}
    i = 0

    def flush():
        for at in range(0, len(literals), MAX_LITERALS):
            chunk = literals[at:at + MAX_LITERALS]
            out.append(len(chunk) - 1)
            out.extend(chunk)
        literals.clear()

    while i < len(data):
        best_length, best_distance = 0, 0
        for start in reversed(starts.get(data[i:i + MIN_MATCH], [])):
            if i - start > MAX_DISTANCE:
                break
            length = 0
            while length < MAX_MATCH and i + length < len(data) and data[start + length] == data[i + length]:
                length += 1
            if length > best_length:
                best_length, best_distance = length, i - start
        step = best_length if best_length >= MIN_MATCH else 1
        for at in range(i, i + step):
            starts.setdefault(data[at:at + MIN_MATCH], []).append(at)
        if best_length >= MIN_MATCH:
            flush()
            out.append(0x80 | (best_length - MIN_MATCH))
            out.extend(best_distance.to_bytes(2, "little"))
        else:
            literals.append(data[i])
        i += step
    flush()
    return bytes(out)


def main(argv):
    if len(argv) < 3:
        print("usage: make_translations.py IN OUT [--omit TAG]...", file=sys.stderr)
        return 2
    source, target = argv[1], argv[2]
    omit = set()
    rest = argv[3:]
    while rest:
        if rest[0] != "--omit" or len(rest) < 2:
            print("usage: make_translations.py IN OUT [--omit TAG]...", file=sys.stderr)
            return 2
        omit.add(rest[1])
        rest = rest[2:]
    languages, texts, order, faults = read(source)
    check(languages, texts, order, faults)
    if faults:
        for fault in faults:
            print(f"translations: {fault}", file=sys.stderr)
        return 1
    fields = list(order) + [""]
    for language in languages:
        tag = language[0].split(",")[0]
        if tag in omit:
            continue
        fields += list(language) + [texts[key][tag] for key in order]
    data = "".join(field + "\0" for field in fields).encode("utf-8")
    os.makedirs(os.path.dirname(os.path.abspath(target)), exist_ok=True)
    with open(target, "wb") as f:
        f.write(pack(data))
    with open(target + ".plain", "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
