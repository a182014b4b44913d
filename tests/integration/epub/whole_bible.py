#!/usr/bin/env python3
"""A whole generated Bible as an EPUB: every verse and every note is there.

Generates the benchmark's whole-Bible source (tools/bench/make_bible.py),
converts it with /E, and parses every book document of the EPUB (which must be
well-formed XML). Each book must hold as many verse numbers as the source has
verse marks, each followed by a no-break space, and as many note references and
footnotes as it has notes, every reference leading to a footnote of its
document that links back. The notes of a chapter follow it as one list before
the next chapter begins, their marks running a, b, c ... from each chapter's
start. The contents hold at most 100 entries, and epubcheck (when at hand)
reports nothing. Prints the figures and the time of the conversion beside that
of the HTML format.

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


def note_mark(number):
    """The mark of a chapter's note number: a to z, then aa, ab and on."""
    mark = ""
    while number > 0:
        number -= 1
        mark = chr(ord("a") + number % 26) + mark
        number //= 26
    return mark


def check_notes(name, root, failures):
    """Marks per chapter, notes after their chapter, back links; the number of notes checked."""
    pending = []  # references since the last list of notes
    chapter_notes = 0
    refs = set()
    checked = 0
    for e in root.iter():
        cls = e.get("class", "")
        if (e.tag == XHTML + "span" and cls == "chapter") or (e.tag == XHTML + "h2" and cls == "psalm"):
            if pending:
                failures.append("%s: notes %s are not listed before chapter %s" % (name, pending[:3], e.get("id")))
                pending = []
            chapter_notes = 0
        elif e.tag == XHTML + "a" and e.get(OPS_TYPE) == "noteref":
            chapter_notes += 1
            if e.text != note_mark(chapter_notes):
                failures.append("%s: note %s has the mark %r, wanted %r" %
                                (name, e.get("id"), e.text, note_mark(chapter_notes)))
            pending.append(e.get("href", "")[1:])
            refs.add(e.get("id"))
        elif e.tag == XHTML + "ol" and cls == "notes":
            listed = [a.get("id") for a in e.iter(XHTML + "aside")]
            if listed != pending:
                failures.append("%s: a list of notes holds %s, wanted %s" % (name, listed[:3], pending[:3]))
            for aside in e.iter(XHTML + "aside"):
                backs = [a.get("href", "")[1:] for a in aside.iter(XHTML + "a")]
                if not backs or backs[0] not in refs:
                    failures.append("%s: note %s has no link back to its reference" % (name, aside.get("id")))
                checked += 1
            pending = []
    if pending:
        failures.append("%s: notes %s are not listed at the book's end" % (name, pending[:3]))
    return checked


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
    checked_notes = 0
    with zipfile.ZipFile(os.path.join(work, "bible.epub")) as book:
        names = [n for n in book.namelist() if re.match(r"OEBPS/b\d+-.*\.xhtml$", n)]
        for name in names:
            root = ET.fromstring(book.read(name))  # raises on a document that is not well-formed
            verses = [e for e in root.iter(XHTML + "sup") if e.get("class") == "v"]
            # "2 And": the number's own space, and no blank of the source after it.
            spaced = [v for v in verses if re.fullmatch(r"\d+\u00a0", v.text or "") and
                      not (v.tail or "x")[0].isspace()]
            if len(spaced) != len(verses):
                failures.append("%s: %d of %d verse numbers read apart from their first word" %
                                (name, len(spaced), len(verses)))
            checked_notes += check_notes(name, root, failures)
            refs = [e for e in root.iter(XHTML + "a") if e.get(OPS_TYPE) == "noteref"]
            notes = {e.get("id"): e for e in root.iter(XHTML + "aside") if e.get(OPS_TYPE) == "footnote"}
            for ref in refs:
                note = notes.get(ref.get("href", "")[1:])
                if note is None or not "".join(note.itertext()).strip():
                    failures.append("%s: %s leads to no footnote" % (name, ref.get("href")))
            found.append((name, len(verses), len(refs), len(notes)))

        nav = ET.fromstring(book.read("OEBPS/nav.xhtml"))
        toc = [n for n in nav.iter(XHTML + "nav") if n.get(OPS_TYPE) == "toc"][0]
        entries = [e for e in toc.iter() if e.tag in (XHTML + "a", XHTML + "span")]
        if len(entries) > 100:
            failures.append("the contents have %d entries" % len(entries))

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
    print("contents: %d entries; notes checked in their chapter's list: %d" % (len(entries), checked_notes))
    if checked_notes != total_notes:
        failures.append("%d notes in the lists after their chapters, %d in the source" % (checked_notes, total_notes))
    jar = "/usr/share/java/epubcheck.jar"
    if os.path.isfile(jar) and shutil.which("java"):
        run = subprocess.run(["java", "-jar", jar, os.path.join(work, "bible.epub")],
                             capture_output=True, text=True)
        report = run.stdout + run.stderr
        print("epubcheck: " + ("no message" if run.returncode == 0 and
                               "No errors or warnings detected" in report else "messages"))
        if run.returncode != 0 or "No errors or warnings detected" not in report:
            failures.append("epubcheck reported:\n" + report[-3000:])
    else:
        print("epubcheck: not at hand")
    for failure in failures[:20]:
        print("FAILED: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
