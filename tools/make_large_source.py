#!/usr/bin/env python3
"""Writes a large, valid Marked Scripture Text source for timing conversions.

Usage: make_large_source.py OUTPUT.mst [MEGABYTES]   (default 5)
Thirty-nine books with titles, chapters of thirty verses, paragraphs, poetry
and footnotes now and then; lines end with CR LF.
"""
import sys


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    target = int(float(sys.argv[2] if len(sys.argv) > 2 else 5) * 1024 * 1024)
    per_book = target // 39 + 1
    parts = ["<H1>Large Test Text\r\n<H2>LTT\r\n<H4>This is a draft.\r\n<H000>\r\n<BO>\r\n"]
    for book in range(1, 40):
        size = 0
        head = "<SB><TT>Book number %d<Tt>\r\n" % book
        parts.append(head)
        size += len(head)
        chapter = 1
        while size < per_book and chapter < 250:
            chunk = ["<SC%d>" % chapter]
            for verse in range(1, 31):
                line = "<SV%d>" % verse
                if verse % 10 == 1:
                    line += "<PP>"
                line += 'And God said, "Let there be light," and there was light; it was good.'
                if verse % 7 == 0:
                    line += "<RF>A note on the light of day %d.<Rf>" % verse
                if verse % 10 == 1:
                    line += "<Pp>"
                line += "<CM>\r\n" if verse % 5 == 0 else "\r\n"
                chunk.append(line)
            text = "".join(chunk)
            parts.append(text)
            size += len(text)
            chapter += 1
    parts.append("<ZZ>\r\n")
    with open(sys.argv[1], "wb") as out:
        out.write("".join(parts).encode("cp1252"))


if __name__ == "__main__":
    main()
