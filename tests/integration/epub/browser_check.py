#!/usr/bin/env python3
"""Opens a book's XHTML document from the unpacked EPUB in headless Chromium.

Converts SOURCE to an EPUB, unpacks it, and loads the first book's document
with its style sheet in a frame of a small check page. In the DOM that Chromium
built, the verse numbers must be those of the source's first book, in order,
set as superscripts by the book's style sheet, and every note reference must
lead to its footnote: following the first one makes that footnote the target.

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
<iframe id="book" src="OEBPS/%(document)s" width="800" height="600"></iframe>
<script>
var OPS = "http://www.idpf.org/2007/ops";
document.getElementById("book").addEventListener("load", function () {
  var out = [];
  try {
    var doc = this.contentDocument, win = this.contentWindow;
    out.push("type " + doc.contentType);
    var verses = Array.from(doc.querySelectorAll("sup.v"));
    out.push("verses " + verses.map(function (v) { return v.textContent; }).join(","));
    var style = win.getComputedStyle(verses[0]);
    out.push("verse-style " + style.verticalAlign + " " + style.fontWeight);
    var refs = Array.from(doc.querySelectorAll("a"))
        .filter(function (a) { return a.getAttributeNS(OPS, "type") === "noteref"; });
    var reached = refs.filter(function (a) {
      var note = doc.getElementById(a.getAttribute("href").slice(1));
      return note !== null && note.localName === "aside" &&
             note.getAttributeNS(OPS, "type") === "footnote" && note.textContent.trim().length > 0;
    });
    out.push("noterefs " + refs.length + " reached " + reached.length);
    refs[0].click();
    var target = doc.querySelector(":target");
    out.push("first-target " + (target ? target.localName + "#" + target.id : "none") +
             " wanted aside#" + refs[0].getAttribute("href").slice(1));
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
    refs = re.match(r"(\d+) reached (\d+)$", result.get("noterefs", ""))
    if not refs or int(refs.group(1)) == 0 or refs.group(1) != refs.group(2):
        failures.append("note references that reach their notes: " + result.get("noterefs", "none"))
    target = result.get("first-target", "")
    parts = target.split(" wanted ")
    if len(parts) != 2 or parts[0] != parts[1]:
        failures.append("following the first note reference: " + target)
    for failure in failures:
        print("FAILED: " + failure)
    if not failures:
        print("%s: %d verse numbers and %s note references checked" % (document, len(wanted), refs.group(1)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
