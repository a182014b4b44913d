#!/usr/bin/env python3
"""Converts editions to RTF with the console program, opens every RTF file in
LibreOffice (headless) and checks that the book's words, its verse numbers and
its footnote texts are in what LibreOffice read, that each psalm title is a
paragraph of its own, and that on the pages LibreOffice prints (PDF, read with
pdftotext -bbox) each chapter number stands over the first line of its chapter.

LibreOffice's plain-text export leaves out footnotes and framed paragraphs (the
drop capitals, and any text that shares their paragraph), so each file is
exported twice: as HTML, which holds the whole document and is checked against
the source, and as text, whose words must be the document's words less the
footnotes and frames.

Exit status: 0 passed, 1 failed, 77 skipped (no LibreOffice, or no edition).
"""
import argparse
import html.parser
import os
import re
import shutil
import subprocess
import sys
import tempfile

SKIP = 77
GAP = r"[^A-Za-z]*?"  # what may stand between two expected pieces: no letters


def parse_number(text):
    """A chapter or verse argument as the reader takes it: 0 to 255, or None."""
    if re.fullmatch(r"[+-]?\d+", text):
        value = int(text)
        if 0 <= value <= 255:
            return value
    return None


def tokens(line):
    i = 0
    while i < len(line):
        c = line[i]
        if c == "<":
            j = line.find(">", i + 1)
            end = len(line) if j < 0 else j + 1
            yield "tag", (line[i:end] if j >= 0 else line[i:] + ">")
            i = end
        elif ("A" <= c <= "Z") or ("a" <= c <= "z"):
            m = re.compile(r"[A-Za-z][A-Za-z-]*").match(line, i)
            yield "word", m.group(0)
            i = m.end()
        elif c in " \t":
            yield "space", c
            i += 1
        else:
            yield "punct", c
            i += 1
    yield "eol", " "


class Book:
    def __init__(self, title):
        self.title = title
        self.items = [("word", w) for w in re.findall(r"[A-Za-z][A-Za-z-]*", title)]
        self.notes = []


def model(path, apocrypha=True):
    """The books an RTF conversion writes: per book its title, the words and
    verse numbers of its text in order, and its footnotes."""
    with open(path, "rb") as f:
        lines = f.read().decode("latin-1").split("\n")
    books = []
    book = None
    in_header = True
    header_u = None  # collecting HeaderU
    psalm_word = ""
    printing = skipping = in_note = in_title = False
    title = ""
    chapter, chapter_str, verse, verse_str = 0, "", 0, ""
    note = None
    for raw in lines:
        line = raw[:-1] if raw.endswith("\r") else raw
        end_here = False
        for kind, text in tokens(line):
            if kind == "tag":
                second = text[1:2]
                third = text[2:3]
                if second in ("B", "H", "T", "Z"):
                    header_u = None
                if second == "H":
                    if third == "0" and in_header:
                        in_header = False
                    elif third == "U":
                        header_u = True
                    continue
                if second == "Z":
                    if third == "Z":
                        end_here = True
                    continue
                if in_header:
                    continue
                if text == "<TT>":
                    in_title, title = True, ""
                elif text in ("<BO>", "<BN>"):
                    printing = True
                elif text == "<BA>":
                    printing = apocrypha
                elif text in ("<Tt>", "<BI>"):
                    in_title = False
                    if text == "<BI>":
                        printing = True
                    book = Book(" ".join(title.split()))
                    books.append(book)
                elif text in ("<TC>", "<RN>"):
                    skipping = True
                elif text in ("<Tc>", "<Rn>"):
                    skipping = False
                elif text.startswith("<SB") and len(text) >= 4:
                    title = text[3:-1]
                    if printing:
                        book = None
                elif text.startswith("<SC") and len(text) >= 4:
                    arg = text[3:-1]
                    if arg == "":
                        chapter = (chapter + 1) % 256
                        chapter_str = str(chapter)
                    else:
                        chapter_str = arg
                        if parse_number(arg) is not None:
                            chapter = parse_number(arg)
                    verse, verse_str = 0, "0"
                    if printing and book is not None:
                        book.items.append(("heading", (psalm_word or "Psalm", chapter_str)))
                elif text.startswith("<SV") and len(text) >= 4:
                    arg = text[3:-1]
                    if arg == "":
                        verse = (verse + 1) % 256
                        verse_str = str(verse)
                    else:
                        verse_str = arg
                        if parse_number(arg) is not None:
                            verse = parse_number(arg)
                    # Verse 1 is a drop capital outside Psalms: not in the text export.
                    if printing and book is not None and verse != 1:
                        (note if in_note else book.items).append(("word", verse_str))
                elif text == "<RF>" and book is not None:
                    in_note = True
                    note = [chapter_str + ":" + verse_str]
                    book.items.append(("marker", None))
                elif text == "<Rf>" and book is not None and in_note:
                    in_note = False
                    book.notes.append(note)
                continue
            if header_u:
                psalm_word += text
                continue
            if in_header:
                continue
            if in_title:
                title += text
                continue
            if kind == "word" and book is not None and printing and not skipping:
                (note if in_note else book.items).append(("word", text))
        if end_here:
            break
    return books


def match_sequence(text, items, where, pos=0):
    """Finds the items in order from pos, only blanks, digits and punctuation
    between them. Footnote marks and psalm headings are taken when they are
    there. Returns (problem or None, end position)."""

    def try_item(item, at):
        kind, value = item
        if kind == "word":
            m = re.compile(GAP + re.escape(value)).match(text, at)
        else:  # heading
            m = re.compile(GAP + re.escape(value[0].strip()) + GAP + re.escape(value[1])).match(text, at)
        return m.end() if m else None

    for i, item in enumerate(items):
        if item[0] in ("marker", "heading"):
            following = next((it for it in items[i + 1:] if it[0] == "word"), None)
            if item[0] == "marker":
                # A footnote mark of one to three letters, maybe run into the next word.
                m = re.compile(r"[^A-Za-z\n]{0,4}?([a-z]{1,3})").match(text, pos)
                ends = [m.start(1) + k for k in range(len(m.group(1)), 0, -1)] if m else []
            else:
                ends = [e for e in [try_item(item, pos)] if e is not None]
            for end in ends:
                if following is None or try_item(following, end) is not None:
                    pos = end
                    break
            continue
        end = try_item(item, pos)
        if end is None:
            before = " ".join(str(v) for _, v in items[max(0, i - 8):i])
            return ("%s: expected %r after ...%s\n    found: %r" % (where, item[1], before, text[pos:pos + 120]),
                    pos)
        pos = end
    return None, pos


class HtmlText(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.parts = []
        self.skip = 0

    def handle_starttag(self, tag, attrs):
        if tag in ("head", "style", "script", "title"):
            self.skip += 1

    def handle_endtag(self, tag):
        if tag in ("head", "style", "script", "title") and self.skip:
            self.skip -= 1

    def handle_data(self, data):
        if not self.skip:
            self.parts.append(data)


def check_notes(text, notes, where, pos):
    """The footnotes in order after the text: each its chapter and verse, then its words."""
    for n, note in enumerate(notes):
        found = text.find(note[0], pos)
        if found < 0:
            return "%s: footnote %d (%s) not found" % (where, n + 1, note[0])
        problem, pos = match_sequence(text, note[1:], "%s, footnote %d (%s)" % (where, n + 1, note[0]),
                                      found + len(note[0]))
        if problem:
            return problem
    return None


def words_of(text):
    return re.findall(r"[A-Za-z]+", text)


def is_subsequence(short, long):
    it = iter(long)
    return all(any(w == v for v in it) for w in short)


def rtf_title(data):
    m = re.search(rb"\\kerning36 \{\r\n(.*?)\\par \}\\pard \\plain ", data, re.S)
    if not m:
        return None
    title = re.sub(rb"\\([\\{}])", rb"\1", m.group(1)).decode("latin-1")
    return " ".join(title.split())


PSALM_TITLE = re.compile(rb"\{\\pard\\plain \\s3[25]\\[^\r\n]*\r\n(.*?)(?:\\par \}|\}\r\n)", re.S)
DROP_CAPITAL = re.compile(rb"\{\\fs54\\dn4 ([^\r\n]*)\r\n\\par \}\\pard [^ ]* (.{0,400})", re.S)


def rtf_words(data):
    """The words of a piece of RTF: control words, escapes and braces left out."""
    text = re.sub(rb"\\[a-z]+-?\d* ?|\\.|[{}\r\n]", b" ", data).decode("latin-1")
    return words_of(text)


def psalm_titles(data):
    """The words of each psalm title and psalm book title of an RTF file."""
    return [w for w in (rtf_words(m.group(1)) for m in PSALM_TITLE.finditer(data)) if w]


def drop_capitals(data):
    """Each chapter number set as a drop capital, with the first word of its chapter."""
    found = []
    for m in DROP_CAPITAL.finditer(data):
        following = rtf_words(m.group(2))
        if following:
            found.append((m.group(1).decode("latin-1"), following[0]))
    return found


def check_titles_own_paragraph(text, data, where):
    """Each psalm title is a paragraph of its own: a line of the text export."""
    lines = [words_of(line) for line in text.split("\n")]
    problems = []
    for title in psalm_titles(data):
        if title not in lines:
            near = next((" ".join(l) for l in lines if is_subsequence(title, l)), None)
            problems.append("%s: the psalm title %r is not a paragraph of its own (found in: %r)"
                            % (where, " ".join(title), near))
    return problems


WORD_BOX = re.compile(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>')


def check_drop_capitals(bbox_html, data, where):
    """On the printed pages every chapter number stands over its chapter: the
    first line below the number, in its column, begins with the chapter's first word."""
    pages = []
    for page in re.split(r"<page ", bbox_html)[1:]:
        width = float(re.match(r'width="([\d.]+)"', page).group(1))
        words = [(float(a), float(b), float(c), float(d), html.unescape(t)) for a, b, c, d, t in WORD_BOX.findall(page)]
        pages.append((width, words))
    problems = []
    for number, first in drop_capitals(data):
        placed = None
        for width, words in pages:
            for x0, y0, x1, y1, t in words:
                if t == number and y1 - y0 > 25:  # the 27-point number, not a verse number
                    left = x0 < width / 2
                    # The text lines from the number's top down, in its column (beside
                    # it or below it, as the reader sets the frame).
                    below = [w for w in words if w[1] >= y0 and (w[0] < width / 2) == left
                             and w[3] - w[1] < 20 and words_of(w[4])]
                    if below:
                        top = min(w[1] for w in below)
                        line = sorted((w for w in below if abs(w[1] - top) < 3), key=lambda w: w[0])
                        placed = words_of(line[0][4])
                        if placed and placed[0] == first:
                            break
            else:
                continue
            break
        if not placed or placed[0] != first:
            problems.append("%s: chapter number %s does not stand over its chapter (%r); the line below it begins %r"
                            % (where, number, first, placed))
    return problems


def soffice_convert(soffice, profile, target, outdir, files):
    cmd = [soffice, "-env:UserInstallation=file://" + profile, "--headless", "--convert-to", target,
           "--outdir", outdir] + files
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=1800)


def check_edition(cli, soffice, source, work):
    name = os.path.splitext(os.path.basename(source))[0]
    out = os.path.join(work, name)
    os.makedirs(out)
    run = subprocess.run([cli, source, os.path.join(out, name + ".rtf"), "/R", "/A"],
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=600)
    if run.returncode != 0:
        return ["%s: the converter failed (%d): %s" % (name, run.returncode, run.stdout.decode("latin-1"))]
    rtfs = sorted(f for f in os.listdir(out) if f.endswith(".rtf"))
    if not rtfs:
        return ["%s: no RTF files written" % name]
    books = {b.title: b for b in model(source)}
    paths = [os.path.join(out, f) for f in rtfs]
    profile = os.path.join(work, "profile-" + name)
    txt_dir, html_dir = os.path.join(work, name + "-txt"), os.path.join(work, name + "-html")
    soffice_convert(soffice, profile, "txt:Text (encoded):UTF8", txt_dir, paths)
    soffice_convert(soffice, profile, "html", html_dir, paths)
    pdf_dir = os.path.join(work, name + "-pdf")
    soffice_convert(soffice, profile, "pdf", pdf_dir, paths)

    failures = []
    seen = set()
    for f in rtfs:
        stem = os.path.splitext(f)[0]
        where = "%s/%s" % (name, f)
        with open(os.path.join(out, f), "rb") as rtf:
            data = rtf.read()
        title = rtf_title(data)
        book = books.get(title)
        if book is None:
            failures.append("%s: title %r is no book of the source" % (where, title))
            continue
        seen.add(title)
        try:
            with open(os.path.join(txt_dir, stem + ".txt"), encoding="utf-8-sig") as t:
                text = t.read()
            with open(os.path.join(html_dir, stem + ".html"), encoding="utf-8", errors="replace") as h:
                parser = HtmlText()
                parser.feed(h.read())
                page = "".join(parser.parts)
        except OSError as error:
            failures.append("%s: LibreOffice did not convert it: %s" % (where, error))
            continue
        # The HTML export is the whole document as LibreOffice read it: the
        # text, the drop capitals and the footnotes after it.
        problem, end = match_sequence(page, book.items, where + " (HTML)")
        if problem is None:
            problem = check_notes(page, book.notes, where + " (HTML footnotes)", end)
        if problem:
            failures.append(problem)
        # The text export holds the same words, without footnotes and frames.
        text_words, page_words = words_of(text), words_of(page)
        if len(text_words) < len(page_words) // 2 or not is_subsequence(text_words, page_words):
            failures.append("%s (text): %d words, not the document's words less its footnotes and frames"
                            % (where, len(text_words)))
        # Where a reader looks: psalm titles as paragraphs of their own, and on
        # the printed pages each chapter number over its own chapter.
        failures += check_titles_own_paragraph(text, data, where + " (text)")
        bbox = subprocess.run(["pdftotext", "-bbox", os.path.join(pdf_dir, stem + ".pdf"), "-"],
                              stdout=subprocess.PIPE, check=True, timeout=600).stdout.decode("utf-8", "replace")
        failures += check_drop_capitals(bbox, data, where + " (PDF)")
    for title in books:
        if title not in seen:
            failures.append("%s: no RTF file holds the book %r" % (name, title))
    words = sum(len(b.items) for b in books.values())
    notes = sum(len(b.notes) for b in books.values())
    print("%s: %d RTF files, %d words and verse numbers, %d footnotes checked" % (name, len(rtfs), words, notes))
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--skip-missing", action="store_true", help="skip when an edition is missing")
    parser.add_argument("editions", nargs="+")
    args = parser.parse_args()

    soffice = shutil.which("soffice") or shutil.which("libreoffice")
    if soffice is None:
        print("LibreOffice (soffice) is not installed: skipped")
        return SKIP
    if shutil.which("pdftotext") is None:
        print("pdftotext (Debian package poppler-utils) is not installed")
        return 1
    missing = [e for e in args.editions if not os.path.isfile(e)]
    if missing:
        print("missing editions: %s" % ", ".join(missing))
        return SKIP if args.skip_missing else 1

    failures = []
    with tempfile.TemporaryDirectory(prefix="mst-rtf-lo-") as work:
        for edition in args.editions:
            failures += check_edition(os.path.abspath(args.cli), soffice, os.path.abspath(edition), work)
    for failure in failures:
        print("FAIL " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
