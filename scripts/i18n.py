#!/usr/bin/env python3
"""String tables of the program.

Every interface text is looked up in the context "Tidora" with the Italian
text as its key. English translations live in i18n/en/<unit>.ts; the Italian
plural forms of counted phrases (%n) in i18n/it/<unit>.ts.

  i18n.py extract UNIT FILE...   add the texts of FILE... to i18n/en/UNIT.ts
                                 (existing translations are kept)
  i18n.py fill UNIT < PAIRS      set translations in i18n/en/UNIT.ts from lines
                                 "Italian text<TAB>English text" on standard input
  i18n.py check                  every text of the sources is translated
  i18n.py missing                print the texts that lack a translation
"""
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE_DIRS = ["platform", "core", "i18n", "system", "app", "ui", "modules", "updates", "menubar"]
EXTENSIONS = (".cpp", ".h", ".qml", ".js")
CONTEXT = "Tidora"


def lupdate():
    for candidate in (shutil.which("lupdate"), "/usr/lib/qt6/bin/lupdate"):
        if candidate and os.path.exists(candidate):
            return candidate
    sys.exit("lupdate not found (package qt6-l10n-tools)")


def source_files():
    files = []
    for top in SOURCE_DIRS:
        for dirpath, _, names in os.walk(os.path.join(ROOT, top)):
            files += [os.path.join(dirpath, n) for n in sorted(names) if n.endswith(EXTENSIONS)]
    return files


def run_lupdate(files, ts, language):
    with tempfile.NamedTemporaryFile("w", suffix=".lst", delete=False) as lst:
        lst.write("\n".join(files))
    try:
        subprocess.run([lupdate(), "-silent", "-locations", "none", "-no-obsolete",
                        "-source-language", "it", "-target-language", language,
                        "@" + lst.name, "-ts", ts], check=True)
    finally:
        os.unlink(lst.name)


def messages(ts):
    """(context, source, numerus, translations) of every message in a .ts file."""
    result = []
    if not os.path.exists(ts):
        return result
    for context in ET.parse(ts).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            translation = message.find("translation")
            numerus = message.get("numerus") == "yes"
            finished = translation is not None and translation.get("type") not in ("unfinished", "obsolete", "vanished")
            if numerus:
                forms = [f.text or "" for f in translation.iter("numerusform")] if translation is not None else []
            else:
                forms = [translation.text or ""] if translation is not None else []
            if not finished:
                forms = []
            result.append((name, message.findtext("source"), numerus, [f for f in forms if f]))
    return result


def table(language):
    """source -> list of translations, over every .ts file of a language."""
    folder = os.path.join(ROOT, "i18n", language)
    found = {}
    for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        if name.endswith(".ts"):
            for context, source, _, forms in messages(os.path.join(folder, name)):
                if forms:
                    found.setdefault(source, []).append((name, forms))
    return found


def extracted():
    with tempfile.TemporaryDirectory() as tmp:
        ts = os.path.join(tmp, "all.ts")
        run_lupdate(source_files(), ts, "en")
        return messages(ts)


def problems():
    english, italian = table("en"), table("it")
    errors = []
    for context, source, numerus, _ in extracted():
        if context != CONTEXT:
            errors.append(f'text in context "{context}" instead of "{CONTEXT}": {source!r}')
            continue
        if source not in english:
            errors.append(f"no English translation: {source!r}")
        elif len({tuple(forms) for _, forms in english[source]}) > 1:
            files = ", ".join(f for f, _ in english[source])
            errors.append(f"different English translations in {files}: {source!r}")
        if numerus and source not in italian:
            errors.append(f"counted phrase without Italian plural forms: {source!r}")
    return errors


def fill(unit, lines):
    path = os.path.join(ROOT, "i18n", "en", unit + ".ts")
    tree = ET.parse(path)
    wanted = {}
    for line in lines:
        line = line.rstrip("\n")
        if "\t" in line:
            source, translation = line.split("\t", 1)
            wanted[source.replace("\\n", "\n")] = translation.replace("\\n", "\n")
    done = 0
    for message in tree.getroot().iter("message"):
        source = message.findtext("source")
        if source in wanted and message.get("numerus") != "yes":
            translation = message.find("translation")
            translation.text = wanted[source]
            translation.attrib.pop("type", None)
            done += 1
    with open(path, "wb") as out:
        out.write(b'<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n')
        tree.write(out, encoding="utf-8", xml_declaration=False)
    print(f"{done} translation(s) set in {os.path.relpath(path, ROOT)}")


def main(argv):
    if len(argv) == 3 and argv[1] == "fill":
        fill(argv[2], sys.stdin)
        return 0
    if len(argv) >= 3 and argv[1] == "extract":
        unit, files = argv[2], [os.path.abspath(f) for f in argv[3:]]
        run_lupdate(files, os.path.join(ROOT, "i18n", "en", unit + ".ts"), "en")
        return 0
    if len(argv) == 2 and argv[1] == "check":
        errors = problems()
        for error in errors:
            print(error)
        print(f"{len(errors)} problem(s)" if errors else "every text is translated")
        return 1 if errors else 0
    if len(argv) == 2 and argv[1] == "missing":
        for error in problems():
            print(error)
        return 0
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
