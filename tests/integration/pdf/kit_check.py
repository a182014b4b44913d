#!/usr/bin/env python3
"""The TeX kit on the page, through a publish's PDF (pdftotext -bbox):

- a psalm with a title: verse 1 begins at the left edge of a poetry first line,
  as verse 2 does, and its second half-line is indented as verse 2's is;
- two note marks side by side print apart ("1,2"), not as note 12;
- a note's italic words and the words after them have the height of the
  note's other words, less than the text's;
- every character of code page 1252 in a verse prints as itself (the five that
  the code page leaves undefined as blanks), and TeX kept no log, so it
  reported no missing character.

Usage: kit_check.py CLI FIXTURE WORKDIR
"""
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pdfcheck  # noqa: E402

# Bytes that print otherwise: TeX's quotes (the writer writes the typographic
# ones as ` and '), the acute accent that the writer makes an apostrophe, the
# no-break space (a blank) and the soft hyphen (a hyphen only at a line break).
PRINTED_AS = {0x27: "\u2019", 0x60: "\u2018", 0xB4: "\u2019", 0xA0: None, 0xAD: None}
UNDEFINED = (0x81, 0x8D, 0x8F, 0x90, 0x9D)


def find(page, text):
    hits = [w for w in page if w[0] == text]
    if not hits:
        raise LookupError("%r is not on the page: %s" % (text, " ".join(w[0] for w in page)))
    return hits[0]


def height(word):
    return word[4] - word[2]


def kit_faults(cli, fixture, failures):
    shutil.copy(fixture, "kit.mst")
    rows, status, messages, _ = pdfcheck.publish(cli, "kit.mst", "kit")
    if status != 0 or pdfcheck.pages_of_row(rows.get("pdf", {"outcome": ""})) is None:
        failures.append("publish of the fixture: %d %r %s" % (status, rows.get("pdf"), messages))
        return
    pages = pdfcheck.words("kit/pdf/kit.pdf")
    genesis, psalms = pages[1], pages[2]

    # Psalm 3: "LORD," opens verse 1, the verse number "2" verse 2; "many" and
    # "There" are the second half-lines.
    first, second = find(psalms, "LORD,"), find(psalms, "2")
    if abs(first[1] - second[1]) > 0.5:
        failures.append("Psalm 3:1 begins at x=%.1f, verse 2 at x=%.1f" % (first[1], second[1]))
    if abs(find(psalms, "many")[1] - find(psalms, "There")[1]) > 0.5:
        failures.append("the second half-lines of Psalm 3:1 and 3:2 begin at x=%.1f and x=%.1f" %
                        (find(psalms, "many")[1], find(psalms, "There")[1]))

    text = " ".join(w[0] for w in genesis)
    if "prayed. 1,2 Then" not in text:
        failures.append("the two note marks after \"prayed.\" do not print apart: %s" % text)

    note, italic, after, body = find(genesis, "Second"), find(genesis, "italic"), find(genesis, "rest"), \
        find(genesis, "Then")
    if abs(height(italic) - height(note)) > 0.3 or abs(height(after) - height(note)) > 0.3:
        failures.append("in the note, \"Second\" is %.2f pt high, \"italic\" %.2f pt, \"rest\" %.2f pt" %
                        (height(note), height(italic), height(after)))
    if not height(note) < 0.85 * height(body):
        failures.append("the note (%.2f pt) is not smaller than the text (%.2f pt)" % (height(note), height(body)))


def every_letter(cli, failures):
    # "<" would open a tag.
    codes = [c for c in range(0x21, 0x7F) if c != 0x3C] + list(range(0x80, 0x100))
    line = b" ".join(bytes([c]) for c in codes)
    with open("letters.mst", "wb") as f:
        f.write(b"<H1>Letters\r\n<H000>\r\n<BO><SBGenesis><TT>Genesis<Tt><SC1><SV1>" + line + b"<CM>\r\n<ZZ>\r\n")
    rows, status, messages, _ = pdfcheck.publish(cli, "letters.mst", "letters")
    if status != 0 or pdfcheck.pages_of_row(rows.get("pdf", {"outcome": ""})) is None:
        failures.append("publish of every letter: %d %r %s" % (status, rows.get("pdf"), messages))
        return
    if os.path.exists("letters/pdf/letters.log"):
        with open("letters/pdf/letters.log", encoding="latin-1") as f:
            failures.append("TeX kept its log:\n" + "".join(l for l in f if l.startswith(("!", "Missing"))))
    page = pdfcheck.words("letters/pdf/letters.pdf")[1]
    printed = "".join(w[0] for w in page)
    lost = []
    for c in codes:
        if c in UNDEFINED:
            continue
        wanted = PRINTED_AS.get(c, bytes([c]).decode("cp1252"))
        if wanted is not None and wanted not in printed:
            lost.append("%02X %s" % (c, wanted))
    if lost:
        failures.append("not in the PDF's text: %s" % ", ".join(lost))
    # The undefined five print blanks: between the characters beside them the
    # text has no word, and more room than one blank leaves.
    gaps = sorted(b[1] - a[3] for a, b in zip(page, page[1:]) if b[2] == a[2])
    blank = gaps[len(gaps) // 2]
    for before, undefined, after in ((0x80, "81", 0x82), (0x8C, "8D", 0x8E), (0x8E, "8F 90", 0x91),
                                     (0x9C, "9D", 0x9E)):
        left, right = bytes([before]).decode("cp1252"), PRINTED_AS.get(after, bytes([after]).decode("cp1252"))
        at = [i for i, w in enumerate(page[:-1]) if w[0] == left and page[i + 1][0] == right]
        if not at or page[at[0] + 1][1] - page[at[0]][3] < 1.8 * blank:
            failures.append("%s does not print a blank between %s and %s" % (undefined, left, right))
    return len(codes)


def main():
    cli, fixture, work = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3]
    pdfcheck.need("pdftotext")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    os.chdir(work)
    failures = []
    kit_faults(cli, fixture, failures)
    count = every_letter(cli, failures)
    for failure in failures:
        print("FAIL: " + failure)
    if not failures:
        print("psalm line, note marks and note fonts as they should be; %d characters printed" % count)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
