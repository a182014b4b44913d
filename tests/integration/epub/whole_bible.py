#!/usr/bin/env python3
"""A whole generated Bible as an EPUB: every verse and every note is there.

Generates the benchmark's whole-Bible source (tools/bench/make_bible.py),
converts it with /E, and parses every book document of the EPUB (which must be
well-formed XML). Each book must hold as many verse numbers as the source has
verse marks, and as many note references and footnotes as it has notes, every
reference leading to a footnote of its document. Prints the figures and the
time of the conversion beside that of the HTML format.

Usage: whole_bible.py CLI MAKE_BIBLE WORKDIR
"""
import os
import re
import shutil
import subprocess
import sys
import time
import xml.etree.ElementTree as ET
import zipfile

XHTML = "{http://www.w3.org/1999/xhtml}"
OPS_TYPE = "{http://www.idpf.org/2007/ops}type"


def source_counts(text):
    """Verse marks and notes of each book, in order."""
    body = text[:text.index("<ZZ>")]
    books = []
    for chunk in body.split("<SB")[1:]:
        name = chunk[:chunk.index(">")]
        books.append((name, len(re.findall(r"<SV[^>]*>", chunk)), chunk.count("<RF>")))
    return books


def timed(cli, work, dest, switch):
    start = time.perf_counter()
    subprocess.run([cli, "bible.mst", dest, switch], cwd=work, check=True)
    return time.perf_counter() - start


def main():
    cli, make_bible, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(os.path.join(work, "html"))
    subprocess.run([sys.executable, make_bible, os.path.join(work, "bible.mst")], check=True)
    with open(os.path.join(work, "bible.mst"), encoding="cp1252") as f:
        wanted = source_counts(f.read())

    epub_seconds = timed(cli, work, "bible.epub", "/E")
    html_seconds = timed(cli, work, "html/bible.htm", "/H")

    failures = []
    found = []
    with zipfile.ZipFile(os.path.join(work, "bible.epub")) as book:
        names = [n for n in book.namelist() if re.match(r"OEBPS/b\d+-.*\.xhtml$", n)]
        for name in names:
            root = ET.fromstring(book.read(name))  # raises on a document that is not well-formed
            verses = [e for e in root.iter(XHTML + "sup") if e.get("class") == "v"]
            refs = [e for e in root.iter(XHTML + "a") if e.get(OPS_TYPE) == "noteref"]
            notes = {e.get("id"): e for e in root.iter(XHTML + "aside") if e.get(OPS_TYPE) == "footnote"}
            for ref in refs:
                note = notes.get(ref.get("href", "")[1:])
                if note is None or not "".join(note.itertext()).strip():
                    failures.append("%s: %s leads to no footnote" % (name, ref.get("href")))
            found.append((name, len(verses), len(refs), len(notes)))

    if len(found) != len(wanted):
        failures.append("%d book documents for %d books" % (len(found), len(wanted)))
    for (book, verses, notes), (name, got_verses, got_refs, got_notes) in zip(wanted, found):
        if (verses, notes, notes) != (got_verses, got_refs, got_notes):
            failures.append("%s (%s): %d verses and %d notes in the source; %d verse numbers, %d note "
                            "references and %d footnotes in the book" %
                            (book, name, verses, notes, got_verses, got_refs, got_notes))
    total_verses = sum(v for _, v, _ in wanted)
    total_notes = sum(n for _, _, n in wanted)
    print("%d books, %d verses, %d notes; EPUB %.3f s (%d bytes), HTML %.3f s, ratio %.2f" %
          (len(found), sum(f[1] for f in found), sum(f[3] for f in found), epub_seconds,
           os.path.getsize(os.path.join(work, "bible.epub")), html_seconds, epub_seconds / html_seconds))
    print("source: %d verses, %d notes" % (total_verses, total_notes))
    for failure in failures[:20]:
        print("FAILED: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
