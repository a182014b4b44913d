// Script of the Bible pages. Each verse of a page calls cb(chapter, verse), or
// cj(chapter, verse) inside the words of Jesus; the call writes the verse
// number, with the chapter number at verse 1, inside the anchor "C<chapter>V<verse>"
// that the notes' "back to" links reach. jsmissingbegin and jsmissingend
// remove the notice between them, which only browsers without scripts show.
(function () {
  "use strict";

  // Older browsers without document.currentScript get the same pieces through
  // document.write while the page is parsed.
  var canInsert = !!document.currentScript;
  var missingBegin = null;

  function verseMarkup(chapter, verse, red) {
    var name = "C" + chapter + "V" + verse;
    var html = '<a name="' + name + '" class="' + (red ? "verse jverse" : "verse") + '">';
    if (String(verse) === "1") html += '<span class="chapter">' + chapter + "</span>";
    return html + "<sup>" + verse + "</sup></a>";
  }

  function writeVerse(chapter, verse, red) {
    var script = document.currentScript;
    if (!script || !script.parentNode) {
      document.write(verseMarkup(chapter, verse, red));
      return;
    }
    var anchor = document.createElement("a");
    anchor.name = "C" + chapter + "V" + verse;
    anchor.className = red ? "verse jverse" : "verse";
    if (String(verse) === "1") {
      var number = document.createElement("span");
      number.className = "chapter";
      number.appendChild(document.createTextNode(String(chapter)));
      anchor.appendChild(number);
    }
    var sup = document.createElement("sup");
    sup.appendChild(document.createTextNode(String(verse)));
    anchor.appendChild(sup);
    script.parentNode.insertBefore(anchor, script);
  }

  window.cb = function (chapter, verse) { writeVerse(chapter, verse, false); };
  window.cj = function (chapter, verse) { writeVerse(chapter, verse, true); };

  window.jsmissingbegin = function () {
    if (canInsert) missingBegin = document.currentScript;
    else document.write('<div style="display:none">');
  };

  window.jsmissingend = function () {
    if (!canInsert) {
      document.write("</div>");
      return;
    }
    var end = document.currentScript;
    if (!missingBegin || !end || missingBegin.parentNode !== end.parentNode) return;
    var parent = end.parentNode;
    while (missingBegin.nextSibling && missingBegin.nextSibling !== end) {
      parent.removeChild(missingBegin.nextSibling);
    }
    missingBegin = null;
  };
})();
