#!/usr/bin/env python3
"""A published edition's PDF as a reader takes it: publishes an edition (or
the generated whole Bible) and reads the PDF back with Poppler's tools. The PDF
row says "done, N pages" and pdfinfo finds N pages, the source's title and
subject and the converter as creator; pdffonts shows every font embedded; the
body text holds the first words of every verse in the source's order, and
John 3:16 whole on one page when the edition has it; TeX kept no log (it
keeps one only when it reported an error, an overfull box or a lost
character). Prints the times of the publish and of the PDF row, the row's time
measured as the publish's time less that of a publish without TeX.

Usage: publish_check.py CLI WORKDIR (SOURCE | --generate MAKE_BIBLE) [/A]
"""
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pdfcheck  # noqa: E402


def main():
    cli, work = os.path.abspath(sys.argv[1]), sys.argv[2]
    args = sys.argv[3:]
    pdfcheck.need("pdfinfo", "pdffonts", "pdftotext")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    if args[0] == "--generate":
        subprocess.run([sys.executable, args[1], os.path.join(work, "bible.mst")], check=True)
        name, switches = "bible", args[2:]
    else:
        if not os.path.isfile(args[0]):
            print("skipped: %s is missing" % args[0])
            return pdfcheck.SKIP
        name, switches = os.path.splitext(os.path.basename(args[0]))[0], args[1:]
        shutil.copy(args[0], os.path.join(work, name + ".mst"))
    os.chdir(work)
    source = name + ".mst"

    rows, status, messages, seconds = pdfcheck.publish(cli, source, "ed", *switches)
    failures = []
    if status != 0:
        failures.append("publish exited with %d: %s" % (status, messages))
    row = rows.get("pdf")
    pages = pdfcheck.pages_of_row(row) if row else None
    pdf = os.path.join("ed", "pdf", name + ".pdf")
    if pages is None or not os.path.isfile(pdf):
        print("FAIL: the PDF row is %r" % row)
        return 1
    if os.path.exists(os.path.join("ed", "pdf", name + ".log")):
        with open(os.path.join("ed", "pdf", name + ".log"), encoding="latin-1") as f:
            failures.append("TeX's log was kept:\n" + "".join(l for l in f if l.startswith(("!", "Overfull", "Missing"))))
    if row["files"] != 1 or row["bytes"] != os.path.getsize(pdf):
        failures.append("the row counts %d files of %d bytes; the PDF has %d" % (row["files"], row["bytes"],
                                                                                  os.path.getsize(pdf)))
    with open(os.path.join("ed", "publish.lst"), encoding="cp1252") as f:
        if "pdf/%s.pdf" % name not in f.read().splitlines():
            failures.append("publish.lst does not list pdf/%s.pdf" % name)

    info = pdfcheck.pdfinfo(pdf)
    header = {}
    with open(source, "rb") as f:
        for line in f.read().decode("cp1252").split("<H000>")[0].splitlines():
            for tag in ("<H1>", "<H3>"):
                if tag in line:
                    header[tag] = line.split(tag, 1)[1].split("<")[0].strip()
    if info.get("Pages") != str(pages):
        failures.append("pdfinfo finds %s pages, the row says %d" % (info.get("Pages"), pages))
    for key, wanted in (("Title", header.get("<H1>", "")), ("Subject", header.get("<H3>", "")),
                        ("Creator", "MST Converter")):
        if info.get(key, "") != wanted:
            failures.append("%s is %r, not %r" % (key, info.get(key), wanted))
    if not info.get("CreationDate"):
        failures.append("no CreationDate")

    unembedded, fonts = pdfcheck.unembedded_fonts(pdf)
    if unembedded or fonts == 0:
        failures.append("fonts not embedded (of %d):\n%s" % (fonts, "\n".join(unembedded)))

    pages_text = pdfcheck.words(pdf)
    verses = pdfcheck.source_verses(source, apocrypha="/A" in switches)
    missing, found_at = pdfcheck.first_words_in_order(pages_text, verses)
    if missing or not verses:
        failures.append("%d of %d verses not found in order, the first: %s" %
                        (len(missing), len(verses), "; ".join(missing[:5])))
    john = [v for v in verses if v[0] in ("John", "43", "64") and v[1:3] == (3, 16)]
    john_page = None
    if john:
        john_page = pdfcheck.on_one_page(pages_text, john[0][3])
        if john_page is None:
            failures.append("John 3:16 is not whole on one page: %r" % john[0][3])

    # The PDF row's own time: a publish without TeX on the PATH leaves it out.
    quiet = dict(os.environ, PATH="/nonexistent")
    _, _, _, without = pdfcheck.publish(cli, source, "ed-without-tex", *switches, env=quiet)
    print("%s: %d pages, %d fonts embedded, %d verses in order%s; publish %.2f s, without the PDF %.2f s, "
          "the PDF row %.2f s" % (name, pages, fonts, len(verses) - len(missing),
                                  "" if john_page is None else ", John 3:16 on page %d" % (john_page + 1),
                                  seconds, without, seconds - without))
    for failure in failures:
        print("FAIL %s: %s" % (name, failure))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
