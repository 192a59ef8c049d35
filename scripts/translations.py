#!/usr/bin/env python3
"""Keeps the language files complete: lists every numbered text of the sources
(Translate(n, "...") and the main window's table of entries) and checks or updates a
language file against them.

  translations.py list                 every number and its English text
  translations.py check FILE.lng       exit 1 and name the numbers FILE lacks
  translations.py update FILE.lng      add the missing numbers (English text, to be translated)
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
STRING = r'"((?:[^"\\]|\\.)*)"'
# Translate(12, "text"), Translate(12, S("text")), Translate(12, QStringLiteral("text")), and
# texts split over adjacent literals ("a" "b").
TRANSLATE = re.compile(
    r'Translate\(\s*(\d+)\s*,\s*(?:QStringLiteral|QString::fromLatin1|QString::fromUtf8|QLatin1String|S)?\s*\(?\s*'
    r'((?:"(?:[^"\\]|\\.)*"\s*)+)')
# The main window's menus and its table of entries: MainMenu::X, S("name"), 12, S("text").
TABLE = re.compile(r'MainMenu::\w+\s*,\s*S\("\w+"\)\s*,\s*(\d+)\s*,\s*S\(((?:"(?:[^"\\]|\\.)*"\s*)+)\)')
PIECE = re.compile(STRING)


def unescape(literals):
    text = "".join(PIECE.findall(literals))
    text = text.replace("\\r", "")
    return (text.replace('\\"', '"').replace("\\n", "\n").replace("\\t", "\t").replace("\\\\", "\\"))


def source_texts():
    texts = {}
    for path in sorted((ROOT / "src").rglob("*.[ch]*")):
        if path.suffix not in (".cpp", ".h"):
            continue
        code = path.read_text(encoding="utf-8", errors="replace")
        for pattern in (TRANSLATE, TABLE):
            for m in pattern.finditer(code):
                number = int(m.group(1))
                if number == 0:
                    continue  # a window's own caption, looked up by its text
                texts.setdefault(number, unescape(m.group(2)))
    return texts


def read_lng(path):
    entries = {}
    section = ""
    for line in pathlib.Path(path).read_text(encoding="utf-8").splitlines():
        t = line.strip()
        if t.startswith("[") and t.endswith("]"):
            section = t[1:-1].strip().lower()
        elif section == "strings" and "=" in line and not t.startswith(";"):
            key, value = line.split("=", 1)
            if key.strip().isdigit() and value.strip():
                entries[int(key.strip())] = value
    return entries


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    texts = source_texts()
    if argv[1] == "list":
        for n in sorted(texts):
            print(f"{n}={texts[n].replace(chr(10), '||')}")
        return 0
    path = pathlib.Path(argv[2])
    have = read_lng(path)
    missing = [n for n in sorted(texts) if n not in have]
    if argv[1] == "check":
        if missing:
            print(f"{path.name} lacks {len(missing)} text(s); run scripts/translations.py update {path} "
                  "and translate the added lines:")
            for n in missing:
                print(f"  {n}={texts[n]!r}")
            return 1
        return 0
    if argv[1] == "update":
        with path.open("a", encoding="utf-8") as f:
            for n in missing:
                f.write(f"{n}={texts[n].replace(chr(10), '||')}\n")
        print(f"added {len(missing)} line(s) to {path}")
        return 0
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
