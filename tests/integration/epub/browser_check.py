#!/usr/bin/env python3
"""Opens a book's XHTML document from the unpacked EPUB in headless Chromium.

Converts SOURCE to an EPUB, unpacks it, and loads the first book's document
with its style sheet in a frame of a small check page. In the DOM that Chromium
built, the verse numbers must be those of the source's first book, in order,
set as superscripts by the book's style sheet and each followed by a no-break
space; the row of chapter links at the top must link every chapter, and
following its last link shows that chapter; every note reference must lead to
its footnote: following the first one shows that footnote, and following the
footnote's back link shows the reference again.

Usage: browser_check.py CLI SOURCE WORKDIR. Exit 77 (skipped) without Chromium.
"""
import html
import os
import re
import shutil
import subprocess
import sys
import zipfile

BROWSER = "/usr/bin/chromium"

CHECK_PAGE = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>check</title></head><body>
<pre id="result">not loaded</pre>
<iframe id="book" src="OEBPS/%(document)s" width="800" height="300"></iframe>
<script>
var OPS = "http://www.idpf.org/2007/ops";
// After following a link (from the top of the frame, or from where the last one
// led): the target, whether it is shown, and the one wanted.
function follow(doc, win, link, fromTop) {
  if (fromTop) win.scrollTo(0, 0);
  link.click();
  var target = doc.querySelector(":target");
  var wanted = link.getAttribute("href").slice(1);
  if (!target) return "none wanted " + wanted;
  var top = target.getBoundingClientRect().top;
  var shown = top >= -1 && top < win.innerHeight ? "shown" : "hidden at " + top;
  return target.localName + "#" + target.id + " " + shown + " wanted " + wanted;
}
document.getElementById("book").addEventListener("load", function () {
  var out = [];
  try {
    var doc = this.contentDocument, win = this.contentWindow;
    out.push("type " + doc.contentType);
    var verses = Array.from(doc.querySelectorAll("sup.v"));
    out.push("verses " + verses.map(function (v) { return v.textContent.trim(); }).join(","));
    // The number's own space, in the text that a reader takes.
    out.push("verse-spaces " + verses.filter(function (v) { return /\u00a0$/.test(v.textContent); }).length);
    var style = win.getComputedStyle(verses[0]);
    out.push("verse-style " + style.verticalAlign + " " + style.fontWeight);
    var row = Array.from(doc.querySelectorAll("nav.chapters a"));
    var chapters = Array.from(doc.querySelectorAll("span.chapter, h2.psalm"));
    out.push("row " + row.map(function (a) { return a.getAttribute("href"); }).join(",") +
             " chapters " + chapters.map(function (c) { return "#" + c.id; }).join(","));
    out.push("row-last " + follow(doc, win, row[row.length - 1], true));
    var refs = Array.from(doc.querySelectorAll("a"))
        .filter(function (a) { return a.getAttributeNS(OPS, "type") === "noteref"; });
    var reached = refs.filter(function (a) {
      var note = doc.getElementById(a.getAttribute("href").slice(1));
      return note !== null && note.localName === "aside" &&
             note.getAttributeNS(OPS, "type") === "footnote" && note.textContent.trim().length > 0;
    });
    out.push("noterefs " + refs.length + " reached " + reached.length);
    out.push("first-target " + follow(doc, win, refs[0], true));
    var back = doc.getElementById(refs[0].getAttribute("href").slice(1))
        .querySelector("a[href^='#r']");
    out.push("back-target " + follow(doc, win, back, false));
  } catch (e) {
    out.push("error " + e);
  }
  document.getElementById("result").textContent = out.join("\\n");
});
</script></body></html>
"""


def expected_verses(source_text):
    """Verse texts of the first book, as the reader numbers them."""
    start = source_text.index("<SB")
    end = source_text.find("<SB", start + 3)
    chunk = source_text[start:end if end >= 0 else len(source_text)]
    verses, verse = [], 0
    for tag in re.findall(r"<S([CV])([^>]*)>", chunk):
        kind, argument = tag
        if kind == "C":
            verse = 0
        elif argument == "":
            verse += 1
            verses.append(str(verse))
        else:
            verse = int(argument)
            verses.append(argument)
    return verses


def main():
    cli, source, work = sys.argv[1:4]
    if not os.access(BROWSER, os.X_OK):
        print("SKIPPED: no " + BROWSER)
        return 77
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    shutil.copy(source, os.path.join(work, "source.mst"))
    subprocess.run([cli, "source.mst", "book.epub", "/E"], cwd=work, check=True)
    unpacked = os.path.join(work, "unpacked")
    with zipfile.ZipFile(os.path.join(work, "book.epub")) as book:
        book.extractall(unpacked)
        documents = sorted(n for n in book.namelist() if re.match(r"OEBPS/b\d+-.*\.xhtml$", n))
    document = os.path.basename(documents[0])
    with open(os.path.join(unpacked, "check.html"), "w", encoding="utf-8") as page:
        page.write(CHECK_PAGE % {"document": document})

    flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             "--allow-file-access-from-files", "--virtual-time-budget=10000",
             "--user-data-dir=" + os.path.join(work, "profile")]
    # Chromium's sandbox refuses to run as root.
    if os.getuid() == 0:
        flags.append("--no-sandbox")
    run = subprocess.run([BROWSER] + flags + ["--dump-dom", "file://" + os.path.join(unpacked, "check.html")],
                         capture_output=True, text=True, timeout=120)
    match = re.search(r'<pre id="result">(.*?)</pre>', run.stdout, re.S)
    if not match:
        print(run.stderr[-2000:])
        print("FAILED: Chromium dumped no result")
        return 1
    result = dict(line.split(" ", 1) for line in html.unescape(match.group(1)).splitlines())
    print("\n".join(k + ": " + v for k, v in result.items()))

    failures = []
    with open(source, encoding="cp1252") as f:
        wanted = expected_verses(f.read())
    if "error" in result:
        failures.append("the check page failed: " + result["error"])
    if result.get("type") != "application/xhtml+xml":
        failures.append(document + " was not read as XHTML")
    if result.get("verses") != ",".join(wanted):
        failures.append("verse numbers %s, wanted %s" % (result.get("verses"), ",".join(wanted)))
    # Superscript is also the browser's default; bold comes from the book's style sheet.
    if result.get("verse-style") != "super 700":
        failures.append("the style sheet did not reach the verse numbers: " + result.get("verse-style", ""))
    if result.get("verse-spaces") != str(len(wanted)):
        failures.append("verse numbers followed by a no-break space: %s of %d" %
                        (result.get("verse-spaces"), len(wanted)))
    row = re.match(r"(\S*) chapters (\S*)$", result.get("row", ""))
    if not row or not row.group(1) or row.group(1) != row.group(2):
        failures.append("the chapter row does not link every chapter: " + result.get("row", "none"))
    refs = re.match(r"(\d+) reached (\d+)$", result.get("noterefs", ""))
    if not refs or int(refs.group(1)) == 0 or refs.group(1) != refs.group(2):
        failures.append("note references that reach their notes: " + result.get("noterefs", "none"))
    # Following a link makes its target the frame's target and scrolls it into view.
    for key in ("row-last", "first-target", "back-target"):
        target = result.get(key, "")
        parts = target.split(" wanted ")
        if len(parts) != 2 or not parts[0].endswith(" shown") or not parts[0].split(" ")[0].endswith("#" + parts[1]):
            failures.append("following %s: %s" % (key, target))
    for failure in failures:
        print("FAILED: " + failure)
    if not failures:
        print("%s: %d verse numbers, the chapter row and %s note references with their back links checked" %
              (document, len(wanted), refs.group(1)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
