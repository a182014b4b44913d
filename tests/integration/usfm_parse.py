#!/usr/bin/env python3
"""Converts editions to USFM with the console program and hands every file to an
independent USFM 3 parser, the npm package usfm-grammar (pinned in usfm/).

usage: usfm_parse.py parse CLI NPM_DIR WORKDIR SOURCE...
       usfm_parse.py count CLI WORKDIR SOURCE

"parse": each source is converted without options and with /A /D. Every file
must be accepted (books without chapters, such as the helps, at the parser's
relaxed level) with no warning but the parser's note on CR LF line ends, and
its JSON must hold every verse of the source with its text (compared without
blanks) and every footnote. The expected verses and notes come from reading the
source here, not from the converter.

"count": the parser needs seconds and about 1 GB for one large book, so a whole
generated Bible is only counted: every verse and every note of the source must
be in the USFM files.

A missing parser (npm ci not run in NPM_DIR) ends the test with status 77 (skipped).
"""
import codecs
import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys

SKIPPED = 77
PARALLEL = 6
TAG = re.compile(r"<[^>]*>?")
# Characters that the writer replaces because USFM reads them as markup.
REPLACED = {"\\": "\u2216", "|": "\u00a6", "~": "\u223c"}
# The parser's warning for CR LF line ends ("\r\n" reads as an empty line to it).
ACCEPTED_WARNINGS = {"Empty lines present. ", "No chapters in the file."}


def _c1_controls(error):
    # The five bytes that code page 1252 leaves undefined stand for the C1 controls.
    return "".join(chr(b) for b in error.object[error.start:error.end]), error.end


codecs.register_error("c1-controls", _c1_controls)


def decode(raw):
    return raw.decode("cp1252", errors="c1-controls")


def mark_number(argument, current):
    if argument == "":
        return (current + 1) % 256
    try:
        value = int(argument)
    except ValueError:
        return None
    return value if 0 <= value <= 255 else None


class Book:
    def __init__(self, title):
        self.title = title
        self.verses = []  # [chapter, verse, text]
        self.notes = 0


def read_source(path, apocrypha):
    """The books that the conversion writes: title, verses with their text, notes."""
    with open(path, "rb") as handle:
        text = decode(handle.read())
    lines = text.replace("\r\n", "\n").split("\n")
    books = []
    book = None
    printing = False
    in_header = True
    title = ""
    blocks = set()  # open title blocks and left-out blocks
    in_note = False
    chapter = verse = 0
    current = None  # the verse that takes text
    for line in lines:
        position = 0
        for match in list(TAG.finditer(line)) + [None]:
            end = match.start() if match else len(line)
            words = line[position:end]
            if words and not in_header:
                if "TT" in blocks:
                    title += words
                elif (current is not None and printing and book is not None and not in_note
                      and not blocks & {"TN", "TB", "TH", "TS", "TC", "RN"}):
                    current[2] += words
            if match is None:
                break
            position = match.end()
            tag = match.group(0)
            if not tag.endswith(">"):
                tag += ">"
            if in_header:
                in_header = not (tag.startswith("<H") and len(tag) > 2 and tag[2] == "0")
                continue
            if tag in ("<BO>", "<BN>"):
                printing = True
            elif tag == "<BA>":
                printing = apocrypha
            elif tag == "<BI>":
                printing = True
                book = Book(None)
                books.append(book)
                current = None
            elif tag.startswith("<SB"):
                book = None
                current = None
            elif tag == "<TT>":
                title = ""
                blocks.add("TT")
            elif tag == "<Tt>":
                blocks.discard("TT")
                if printing:
                    book = Book(" ".join(title.split()))
                    books.append(book)
                    current = None
            elif tag[:2] == "<T" and len(tag) == 4 and tag[2].isupper():
                blocks.add("T" + tag[2])
            elif tag[:2] == "<T" and len(tag) == 4:
                blocks.discard("T" + tag[2].upper())
            elif tag == "<RN>":
                blocks.add("RN")
            elif tag == "<Rn>":
                blocks.discard("RN")
            elif tag == "<RF>":
                in_note = True
                if printing and book is not None and not blocks & {"TC", "RN"}:
                    book.notes += 1
            elif tag == "<Rf>":
                in_note = False
            elif tag.startswith("<SC") and printing and book is not None:
                number = mark_number(tag[3:-1], chapter)
                if number is not None:
                    chapter, verse = number, 0
            elif tag.startswith("<SV") and printing and book is not None:
                number = mark_number(tag[3:-1], verse)
                if number is not None:
                    verse = number
                    current = [chapter, verse, ""]
                    book.verses.append(current)
        if line is not None and "<ZZ>" in line:
            break
        if current is not None:
            current[2] += " "
    return books


def squeeze(text):
    for old, new in REPLACED.items():
        text = text.replace(old, new)
    text = text.replace("\u2060", "")
    return "".join(ch for ch in text if not ch.isspace() and ord(ch) >= 32)


def footnotes(node):
    if isinstance(node, dict):
        return sum(footnotes(v) for v in node.values()) + (1 if "footnote" in node else 0)
    if isinstance(node, list):
        return sum(footnotes(v) for v in node)
    return 0


def meta_value(meta, key):
    for entry in meta:
        if isinstance(entry, dict) and key in entry:
            value = entry[key]
            return value[0] if isinstance(value, list) else value
    return None


def parse_file(npm_dir, path):
    """Runs the parser; returns (json, problems)."""
    with open(path, "rb") as handle:
        raw = handle.read()
    problems = []
    if raw.startswith(b"\xef\xbb\xbf"):
        problems.append("byte-order mark")
    try:
        raw.decode("utf-8")
    except UnicodeDecodeError as error:
        problems.append("not UTF-8: %s" % error)
    command = ["npx", "--prefix", npm_dir, "--no-install", "usfm-grammar"]
    if not re.search(rb"^\\c ", raw, re.M):
        command += ["--level", "relaxed"]
    run = subprocess.run(command + [path], capture_output=True, text=True)
    if run.returncode != 0:
        problems.append("parser exit %d: %s" % (run.returncode, run.stderr.strip()[:600]))
        return None, problems
    try:
        parsed = json.loads(run.stdout)
    except ValueError as error:
        problems.append("parser printed no JSON: %s" % error)
        return None, problems
    warnings = set(parsed.get("_messages", {}).get("_warnings", [])) - ACCEPTED_WARNINGS
    if warnings:
        problems.append("parser warnings: %s" % sorted(warnings))
    return parsed, problems


def convert(cli, source, folder, switches):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    run = subprocess.run([cli, source, os.path.join(folder, "out.txt"), "/U"] + switches,
                         capture_output=True, text=True)
    if run.returncode != 0:
        raise SystemExit("%s %s: exit %d: %s" % (source, switches, run.returncode, run.stderr))
    return sorted(name for name in os.listdir(folder) if name.endswith(".usfm"))


def check_parse(cli, npm_dir, workdir, sources):
    if not os.path.exists(os.path.join(npm_dir, "node_modules", "usfm-grammar", "cli.js")):
        print("usfm-grammar is not installed: run npm ci in %s" % npm_dir)
        return SKIPPED
    failures = 0
    verses_seen = notes_seen = files_seen = 0
    for source in sources:
        for switches in ([], ["/A", "/D"]):
            label = "%s %s" % (os.path.basename(source), " ".join(switches) or "(no options)")
            folder = os.path.join(workdir, "usfm-%s-%d" % (os.path.basename(source), len(switches)))
            names = convert(cli, source, folder, switches)
            expected = read_source(source, apocrypha="/A" in switches)
            by_title = {book.title: book for book in expected if book.title is not None}
            untitled = [book for book in expected if book.title is None]
            if len(names) != len(expected):
                print("%s: %d files for %d books: %s" % (label, len(names), len(expected), names))
                failures += 1
            # One parser process a file, a few at a time: each takes about a second to start.
            with concurrent.futures.ThreadPoolExecutor(max_workers=PARALLEL) as pool:
                results = list(pool.map(lambda n: parse_file(npm_dir, os.path.join(folder, n)), names))
            for name, (parsed, problems) in zip(names, results):
                files_seen += 1
                if parsed is not None:
                    meta = parsed["book"].get("meta", [])
                    title = meta_value(meta, "toc1")
                    book = by_title.get(title) if title else (untitled.pop(0) if untitled else None)
                    remarks = [r for e in meta if isinstance(e, dict) and "rem" in e
                               for r in (e["rem"] if isinstance(e["rem"], list) else [e["rem"]])]
                    notice = any(r.startswith("DRAFT") for r in remarks)
                    if notice != ("/D" in switches):
                        problems.append("draft notice %s" % ("missing" if "/D" in switches else "written"))
                    if parsed["book"]["bookCode"] != name[:-5]:
                        problems.append("\\id %s in %s" % (parsed["book"]["bookCode"], name))
                    if book is None:
                        problems.append("no book of the source has the title %r" % title)
                    else:
                        got = []
                        for chapter in parsed.get("chapters", []):
                            for item in chapter["contents"]:
                                if isinstance(item, dict) and "verseNumber" in item:
                                    got.append((int(chapter["chapterNumber"]), int(item["verseNumber"]),
                                                squeeze(item["verseText"])))
                        want = [(c, v, squeeze(t)) for c, v, t in book.verses]
                        if got != want:
                            for index, (g, w) in enumerate(zip(got + [None] * len(want), want + [None] * len(got))):
                                if g != w:
                                    problems.append("verse %d differs: got %r, source %r" % (index, g, w))
                                    break
                        count = footnotes(parsed)
                        if count != book.notes:
                            problems.append("%d footnotes, source %d" % (count, book.notes))
                        verses_seen += len(got)
                        notes_seen += count
                for problem in problems:
                    print("%s: %s: %s" % (label, name, problem))
                failures += bool(problems)
    print("%d files parsed, %d verses and %d footnotes checked, %d with problems"
          % (files_seen, verses_seen, notes_seen, failures))
    return 1 if failures or files_seen == 0 else 0


def check_count(cli, workdir, source):
    folder = os.path.join(workdir, "usfm-count")
    names = convert(cli, source, folder, [])
    expected = read_source(source, apocrypha=False)
    verses = sum(len(book.verses) for book in expected)
    notes = sum(book.notes for book in expected)
    got_verses = got_notes = 0
    for name in names:
        with open(os.path.join(folder, name), "rb") as handle:
            raw = handle.read()
        got_verses += len(re.findall(rb"(?:^|[ \n])\\v \d+ ", raw))
        got_notes += raw.count(b"\\f + ")
        if raw.count(b"\\f + ") != raw.count(b"\\f*"):
            print("%s: notes not closed" % name)
            return 1
    print("%d books, %d files; verses %d of %d, notes %d of %d"
          % (len(expected), len(names), got_verses, verses, got_notes, notes))
    return 0 if (got_verses, got_notes, len(names)) == (verses, notes, len(expected)) and verses > 0 else 1


def main(argv):
    if len(argv) >= 5 and argv[1] == "parse":
        return check_parse(argv[2], argv[3], argv[4], argv[5:])
    if len(argv) == 5 and argv[1] == "count":
        return check_count(argv[2], argv[3], argv[4])
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
