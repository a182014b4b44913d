"""What the PDF checks share: a publish and its table, the PDF read back with
Poppler's tools (pdfinfo, pdffonts, pdftotext -bbox), and the verses of a
source as a reader finds them on the page."""
import html
import os
import re
import shutil
import subprocess
import sys
import time
import unicodedata

SKIP = 77


def need(*programs):
    """Exits as skipped when a program the check reads the PDF with is missing."""
    for program in programs:
        if shutil.which(program) is None:
            print("skipped: %s is not installed (Debian package poppler-utils)" % program)
            sys.exit(SKIP)


def publish(cli, source, folder, *switches, env=None):
    """Publishes source into folder (both relative to the current folder);
    returns the table's rows by folder, the exit status, the messages and the
    seconds it took."""
    start = time.perf_counter()
    run = subprocess.run([cli, "publish", source, folder] + list(switches), capture_output=True, env=env)
    seconds = time.perf_counter() - start
    rows = {}
    for line in run.stdout.decode("cp1252").splitlines()[1:]:
        if line.startswith("total"):
            break
        fields = line[15:].split(None, 3)
        rows[fields[0]] = {"name": line[:14].strip(), "files": int(fields[1]), "bytes": int(fields[2]),
                           "outcome": fields[3]}
    return rows, run.returncode, run.stderr.decode("cp1252"), seconds


def pages_of_row(row):
    match = re.fullmatch(r"done, (\d+) pages?", row["outcome"])
    return int(match.group(1)) if match else None


def pdfinfo(pdf):
    out = subprocess.run(["pdfinfo", pdf], capture_output=True, check=True).stdout.decode("utf-8")
    return {k.strip(): v.strip() for k, _, v in (line.partition(":") for line in out.splitlines())}


def unembedded_fonts(pdf):
    """The fonts that pdffonts does not show embedded."""
    lines = subprocess.run(["pdffonts", pdf], capture_output=True, check=True).stdout.decode("utf-8").splitlines()
    fonts = []
    for line in lines[2:]:
        # name, type (may hold blanks), encoding, emb, sub, uni, object, generation
        fields = line.split()
        if len(fields) < 7 or fields[-5] != "yes":
            fonts.append(line)
    return fonts, len(lines) - 2


WORD = re.compile(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*?)</word>')


def words(pdf):
    """Every page's words as (text, xMin, yMin, xMax, yMax), from pdftotext -raw -bbox (the order TeX set them in)."""
    out = subprocess.run(["pdftotext", "-raw", "-bbox", pdf, "-"], capture_output=True, check=True).stdout.decode("utf-8")
    pages = []
    for page in out.split("<page ")[1:]:
        pages.append([(html.unescape(m.group(5)), float(m.group(1)), float(m.group(2)), float(m.group(3)),
                       float(m.group(4))) for m in WORD.finditer(page)])
    return pages


def letters(text):
    """The letters of a text, lower case, ligatures and accents kept as letters:
    what stays of a word whatever the line breaks, hyphens and quotes."""
    text = unicodedata.normalize("NFKC", text)
    return "".join(c for c in text.casefold() if c.isalpha())


# The body text of a page: words of the text's size (10 pt Latin Modern gives
# boxes 8.85 pt high; notes and verse numbers 7 pt, headings 12 pt and more)
# below the running head.
def body_letters(page):
    return "".join(letters(w[0]) for w in page if 8.0 <= w[4] - w[2] <= 9.8 and w[2] > 68)


def source_verses(path, apocrypha=False):
    """The verses of a source in order: (book mark, chapter, verse, text). Text
    of notes, titles, left-out and note-only spans and of the parts not printed
    is left out, as it is on the page's body."""
    with open(path, "rb") as f:
        text = f.read().decode("cp1252")
    text = text[text.index("<H000>"):] if "<H000>" in text else text
    if "<ZZ>" in text:
        text = text[:text.index("<ZZ>")]
    hidden_opens = {"RF": "Rf", "TT": "Tt", "TN": "Tn", "TB": "Tb", "TH": "Th", "TS": "Ts", "TC": "Tc", "RN": "Rn"}
    hidden = set()
    printing = True
    book, chapter, verse = "", 0, 0
    verses = []
    current = None
    for piece in re.split(r"(<[^>]*>)", text):
        if not piece.startswith("<"):
            if current is not None and not hidden and printing:
                current[3].append(piece)
            continue
        tag = piece[1:-1]
        if tag in hidden_opens:
            hidden.add(tag)
        elif tag in hidden_opens.values():
            hidden.discard({v: k for k, v in hidden_opens.items()}[tag])
        elif tag in ("BO", "BN", "BI"):
            printing = True
        elif tag == "BA":
            printing = apocrypha
        elif tag.startswith("SB"):
            book, chapter, verse, current = tag[2:], 0, 0, None
        elif tag.startswith("SC") and printing:
            chapter = int(tag[2:]) if tag[2:].isdigit() else chapter + 1
            verse, current = 0, None
        elif tag.startswith("SV") and printing:
            verse = int(tag[2:]) if tag[2:].isdigit() else verse + 1
            current = (book, chapter, verse, [])
            verses.append(current)
    return [(b, c, v, " ".join("".join(t).split())) for b, c, v, t in verses]


def first_words_in_order(pages, verses, count=3):
    """The verses whose first words the body text does not have after the
    verse before them (text and place), and the page index of each verse found."""
    stream, starts = "", []
    for page in pages:
        starts.append(len(stream))
        stream += body_letters(page)
    missing, found_at = [], []
    position = 0
    for book, chapter, verse, text in verses:
        wanted = letters(" ".join(text.split()[:count]))
        if not wanted:
            found_at.append(None)
            continue
        at = stream.find(wanted, position)
        if at < 0:
            missing.append("%s %d:%d %r" % (book, chapter, verse, " ".join(text.split()[:count])))
            found_at.append(None)
            continue
        position = at + len(wanted)
        found_at.append(max(i for i, s in enumerate(starts) if s <= at))
    return missing, found_at


def on_one_page(pages, text):
    """The index of the page whose body holds the whole text, or None."""
    wanted = letters(text)
    for i, page in enumerate(pages):
        if wanted in body_letters(page):
            return i
    return None
