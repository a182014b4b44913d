#!/usr/bin/env python3
"""Writes a whole-Bible-sized Marked Scripture Text source for the benchmark.

66 books with the usual chapter and verse counts (about 1,189 chapters and
31,100 verses, about 5 MB), with paragraphs, poetry, footnotes, italics, red
letters in the gospels and psalm titles. The words are pseudo-random but the
same on every run (fixed seed). --scale N gives every verse N times the text,
for a source N times the size with the same books, chapters and verses (so the
same output files, each N times larger): the benchmark's "ten Bibles".
--repeat N writes the books N times in a row: a source for the check, since a
conversion ends at the first book given again.

--markdown PATH also writes the source's Markdown twin for timing cmark on the
same text: UTF-8, "# " and the book's name per book, "## Chapter N" per
chapter, one paragraph per verse beginning "**V** ", italics as "*...*"; notes,
titles and every other mark are dropped.
"""
import argparse
import random
import re

# Book name and the verse count of each chapter (a realistic shape, not exact).
OT = [
    ("Genesis", 50), ("Exodus", 40), ("Leviticus", 27), ("Numbers", 36),
    ("Deuteronomy", 34), ("Joshua", 24), ("Judges", 21), ("Ruth", 4),
    ("1 Samuel", 31), ("2 Samuel", 24), ("1 Kings", 22), ("2 Kings", 25),
    ("1 Chronicles", 29), ("2 Chronicles", 36), ("Ezra", 10), ("Nehemiah", 13),
    ("Esther", 10), ("Job", 42), ("Psalms", 150), ("Proverbs", 31),
    ("Ecclesiastes", 12), ("Song of Solomon", 8), ("Isaiah", 66),
    ("Jeremiah", 52), ("Lamentations", 5), ("Ezekiel", 48), ("Daniel", 12),
    ("Hosea", 14), ("Joel", 3), ("Amos", 9), ("Obadiah", 1), ("Jonah", 4),
    ("Micah", 7), ("Nahum", 3), ("Habakkuk", 3), ("Zephaniah", 3),
    ("Haggai", 2), ("Zechariah", 14), ("Malachi", 4),
]
NT = [
    ("Matthew", 28), ("Mark", 16), ("Luke", 24), ("John", 21), ("Acts", 28),
    ("Romans", 16), ("1 Corinthians", 16), ("2 Corinthians", 13),
    ("Galatians", 6), ("Ephesians", 6), ("Philippians", 4), ("Colossians", 4),
    ("1 Thessalonians", 5), ("2 Thessalonians", 3), ("1 Timothy", 6),
    ("2 Timothy", 4), ("Titus", 3), ("Philemon", 1), ("Hebrews", 13),
    ("James", 5), ("1 Peter", 5), ("2 Peter", 3), ("1 John", 5), ("2 John", 1),
    ("3 John", 1), ("Jude", 1), ("Revelation", 22),
]
POETRY = {"Job", "Psalms", "Proverbs", "Ecclesiastes", "Song of Solomon", "Lamentations"}
GOSPELS = {"Matthew", "Mark", "Luke", "John"}
TOTAL_VERSES = 31102

WORDS = ("and the of to that in he shall unto for his a they be is him not them it with "
         "all thou thy was which my me said but ye their have will thee from as are when "
         "this out were upon man by you Israel king son up there hath went people came had "
         "house into her LORD God before one also children land day men against shalt "
         "saying hand even great because well-known brought father among mother Jerusalem "
         "righteousness covenant wilderness mountain offering testimony").split()


def verse_text(rng, words):
    out = []
    for i in range(words):
        w = rng.choice(WORDS)
        if i == 0:
            w = w[0].upper() + w[1:]
        out.append(w)
        r = rng.random()
        if r < 0.06:
            out[-1] += ","
        elif r < 0.08:
            out[-1] += ";"
        elif r < 0.085:
            out[-1] = "\"" + out[-1] + "\""
        elif r < 0.09:
            out[-1] += "'s"
    return " ".join(out) + rng.choice([".", ".", ".", ":", "!", "?"])


def decorate(rng, text, book):
    """Adds italics, a footnote now and then, red letters in the gospels."""
    words = text.split(" ")
    if len(words) > 6 and rng.random() < 0.25:
        i = rng.randrange(1, len(words) - 2)
        words[i] = "<FI>" + words[i] + "<Fi>"
    if len(words) > 4 and rng.random() < 0.12:
        i = rng.randrange(1, len(words) - 1)
        words[i] = ("<RB>" + words[i] + "<RF>Or, " + rng.choice(WORDS) + " "
                    + rng.choice(WORDS) + "; Heb. " + rng.choice(WORDS) + "<Rf>")
    text = " ".join(words)
    if book in GOSPELS and rng.random() < 0.3:
        head, _, tail = text.partition(" ")
        text = head + " said, <FR>" + tail + "<Fr>"
    return text


def chapter_verse_counts(rng):
    """Verse counts of every chapter, scaled so that the whole has TOTAL_VERSES."""
    chapters = sum(n for _, n in OT + NT)
    mean = TOTAL_VERSES / chapters
    counts = [max(1, int(rng.gauss(mean, mean / 3))) for _ in range(chapters)]
    scale = TOTAL_VERSES / sum(counts)
    counts = [min(176, max(1, round(c * scale))) for c in counts]
    return counts


def write_books(out, rng, counts, scale):
    pos = 0
    for part, books in (("<BO>", OT), ("<BN>", NT)):
        out.append(part + "\n")
        for book, chapters in books:
            out.append("<SB" + book + "><TT>THE BOOK OF " + book.upper()
                       + "<Tt><TN>" + book + "<Tn>\n")
            poetry = book in POETRY
            for c in range(1, chapters + 1):
                verses = counts[pos]
                pos += 1
                out.append("<SC" + str(c) + ">")
                if book == "Psalms":
                    if c in (1, 42, 73, 90, 107):
                        out.append("<TB>BOOK " + str([1, 42, 73, 90, 107].index(c) + 1) + "<Tb>")
                    out.append("<TH>A Psalm of David, " + verse_text(rng, 5) + "<Th>")
                if poetry:
                    out.append("<PP>")
                out.append("\n")
                for v in range(1, verses + 1):
                    text = " ".join(decorate(rng, verse_text(rng, rng.randint(19, 35)), book)
                                    for _ in range(scale))
                    line = "<SV" + str(v) + ">" + text
                    if poetry:
                        # Poetry: two half-lines per verse.
                        words = line.split(" ")
                        half = len(words) // 2
                        line = " ".join(words[:half]) + "<CL>\n" + " ".join(words[half:]) + "<CL>"
                    elif v == verses or rng.random() < 0.15:
                        line += "<CM>"
                    out.append(line + "\n")
                if poetry:
                    out.append("<Pp><CM>\n")


TAG = re.compile(r"(<[^>]*>)")


def markdown_twin(source):
    """The Markdown twin of a generated source (the text of the MST file)."""
    blocks = []
    verse = None  # the words of the open verse paragraph
    hidden = 0  # inside a title block or a note: the text is dropped

    def close_verse():
        nonlocal verse
        if verse is not None:
            blocks.append(re.sub(r"\s+", " ", "".join(verse)).strip())
            verse = None

    for piece in TAG.split(source):
        if not piece:
            continue
        if not piece.startswith("<"):
            if verse is not None and not hidden:
                verse.append(piece.replace("\n", " "))
            continue
        tag = piece[1:-1]
        if tag.startswith("SB"):
            close_verse()
            blocks.append("# " + tag[2:])
        elif tag.startswith("SC"):
            close_verse()
            blocks.append("## Chapter " + tag[2:])
        elif tag.startswith("SV"):
            close_verse()
            verse = ["**" + tag[2:] + "** "]
        elif tag in ("TT", "TN", "TB", "TH", "RF"):
            hidden += 1
        elif tag in ("Tt", "Tn", "Tb", "Th", "Rf"):
            hidden -= 1
        elif tag in ("FI", "Fi") and verse is not None and not hidden:
            verse.append("*")
        elif tag == "ZZ":
            close_verse()
    close_verse()
    return "\n\n".join(blocks) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("output")
    parser.add_argument("--scale", type=int, default=1)
    parser.add_argument("--repeat", type=int, default=1)
    parser.add_argument("--markdown", metavar="PATH", help="also write the Markdown twin here")
    args = parser.parse_args()
    rng = random.Random(1611)
    counts = chapter_verse_counts(rng)
    out = ["<H1>Benchmark Bible\n<H2>BENCH\n<H3>A generated text for measuring the converter\n",
           "<H4>This is a generated draft. It is not a translation and must not be quoted.\n",
           "<HU>Psalm\n<H000>\n"]
    books = []
    write_books(books, rng, counts, args.scale)
    out += books * args.repeat
    out.append("<ZZ>\n")
    source = "".join(out)
    with open(args.output, "w", encoding="cp1252", newline="\r\n") as f:
        f.write(source)
    if args.markdown:
        with open(args.markdown, "w", encoding="utf-8", newline="\n") as f:
            f.write(markdown_twin(source))


if __name__ == "__main__":
    main()
