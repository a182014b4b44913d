#!/bin/sh
# Writes a large Marked Scripture Text source for timing conversions:
#   tools/make-large-source.sh OUTPUT [MEGABYTES]   (default 5)
# Every Old and New Testament book, each with titles, chapters of 25 verses,
# footnotes with ranges, italics, words of Jesus, poetry in Psalms, and code
# page 1252 quotes and dashes. Each book is given once (a book given again ends
# a conversion): the books have as many chapters as the size needs.
set -eu
out=$1
megabytes=${2:-5}
LC_ALL=C awk -v limit=$((megabytes * 1024 * 1024)) 'BEGIN {
  lq = sprintf("%c", 147); rq = sprintf("%c", 148); dash = sprintf("%c", 151)
  printf "<H1>Large Test Edition\n<H2>LTE\n<H4>Generated text for timing, not a Bible text.\n<H000>\n"
  size = 0
  # 66 books of about 3,500 bytes a chapter; the text ends at the size.
  chapters = int((limit + 232319) / 232320)
  for (book = 1; book <= 90 && size < limit; book++) {
    if (book >= 40 && book < 64) continue
    if (book == 1) line = "<BO>"; else if (book == 64) line = "<BN>"; else line = ""
    line = line "<SB" book "><TT>The Book Number " book "<Tt>"
    print line; size += length(line) + 1
    for (chapter = 1; chapter <= chapters && size < limit; chapter++) {
      if (book == 19) { line = "<SC" chapter "><TH>A psalm for the test.<Th><PP>" }
      else line = "<SC" chapter ">"
      print line; size += length(line) + 1
      for (verse = 1; verse <= 25; verse++) {
        if (book == 19)
          line = "<SV" verse ">The Lord is my shepherd; I shall not want" dash "he makes me lie down.<CL>"
        else if (book >= 64 && verse % 3 == 0)
          line = "<SV" verse ">And he said, " lq "<FR>Follow me, and I will make you fishers of men.<Fr>" rq \
                 " And they <FI>straightway<Fi> left their nets.<CM>"
        else
          line = "<SV" verse ">And God saw <RB>the light<RF>Or, " lq "brightness" rq " & glory.<Rf>, that it was" \
                 " good: and God divided the light from the darkness; 50% of it.<CM>"
        print line; size += length(line) + 1
      }
      if (book == 19) { print "<Pp><CM>"; size += 9 }
    }
  }
}' > "$out"
