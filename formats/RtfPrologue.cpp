// The prologue of every RTF book document. Its tables are kept as data here and
// written through a line filler that keeps the lines short.
#include "formats/RtfPrologue.h"

#include <cstddef>
#include <string_view>

#include "formats/RtfEscape.h"

namespace mst {

namespace {

// RTF readers ignore line ends; they only keep the file readable. Outside the
// stylesheet no line is longer than this.
constexpr std::size_t kMaxPrologueLine = 254;

// Twenty digits, as long as the other Panose strings in the table, because WriteFontTable writes a
// panose group for every entry of kFonts without a test.
constexpr const char kNoPanose[] = "00000000000000000000";

// The font's number is not stored but is its position in kFonts. The strings are written as they
// stand, without escaping, so they must not hold a backslash or a brace.
struct RtfFont {
  // The family control word without its "\f", which WriteFontTable adds: "roman" is written as
  // "\froman".
  const char* Family;
  // The number for \fcharset. A regional variant puts its script's number in this one's place but
  // keeps the family and pitch of the base font.
  int Charset;
  int Pitch;  // 1 fixed, 2 variable
  const char* Panose;
  const char* Name;
  const char* AltName;  // nullptr: none
};

// Fonts 0 to 234, numbered by their position. The body uses font 16 as the
// default font and font 1 in the footnote and psalm book title styles.
constexpr RtfFont kFonts[] = {
    {"roman", 0, 2, "02020603050405020304", "Times New Roman", nullptr},  // 0
    {"swiss", 0, 2, "020b0604020202020204", "Arial", nullptr},
    {"modern", 0, 1, "02070309020205020404", "Courier New", nullptr},
    {"roman", 2, 2, "05050102010706020507", "Symbol", nullptr},
    {"roman", 0, 2, kNoPanose, "Times", nullptr},
    {"swiss", 0, 2, kNoPanose, "Helvetica", nullptr},
    {"modern", 0, 1, kNoPanose, "Courier", nullptr},
    {"swiss", 0, 2, kNoPanose, "Geneva", nullptr},
    {"roman", 0, 2, kNoPanose, "Tms Rmn", nullptr},
    {"swiss", 0, 2, kNoPanose, "Helv", nullptr},
    {"roman", 0, 2, kNoPanose, "MS Serif", nullptr},  // 10
    {"swiss", 0, 2, kNoPanose, "MS Sans Serif", nullptr},
    {"roman", 0, 2, kNoPanose, "New York", nullptr},
    {"swiss", 0, 2, kNoPanose, "System", nullptr},
    {"nil", 2, 2, "05000000000000000000", "Wingdings", nullptr},
    {"swiss", 0, 2, "020b0604030504040204", "Tahoma", nullptr},
    {"roman", 0, 2, kNoPanose, "Palatino", "Book Antiqua"},
    {"roman", 0, 2, "02040602050305030304", "Book Antiqua", nullptr},
    {"modern", 0, 1, kNoPanose, "LinePrinter", nullptr},
    {"nil", 2, 2, kNoPanose, "Marlett", nullptr},
    {"swiss", 0, 2, "020b0a04020102020204", "Arial Black", nullptr},  // 20
    {"swiss", 0, 2, "020b0506020202030204", "Arial Narrow", nullptr},
    {"swiss", 0, 2, kNoPanose, "Arial Rounded MT Bold", nullptr},
    {"roman", 0, 2, "02050604050505020204", "Bookman Old Style", nullptr},
    {"swiss", 0, 2, "020b0502020202020204", "Century Gothic", nullptr},
    {"roman", 0, 2, kNoPanose, "Century Schoolbook", nullptr},
    {"roman", 0, 2, "02020404030301010803", "Garamond", nullptr},
    {"roman", 0, 2, "02040502050405020303", "Georgia", nullptr},
    {"swiss", 0, 2, "020b0806030902050204", "Impact", nullptr},
    {"modern", 0, 1, "020b0609040504020204", "Lucida Console", nullptr},
    {"swiss", 0, 2, kNoPanose, "Lucida Sans Unicode", nullptr},  // 30
    {"swiss", 0, 2, "020b0603020202020204", "Trebuchet MS", nullptr},
    {"swiss", 0, 2, "020b0604030504040204", "Verdana", nullptr},
    {"script", 0, 2, "030f0702030302020204", "Comic Sans MS", nullptr},
    {"roman", 2, 2, kNoPanose, "Webdings", nullptr},
    {"script", 0, 2, kNoPanose, "Monotype Corsiva", nullptr},
    {"decor", 2, 2, kNoPanose, "Monotype Sorts", nullptr},
    {"roman", 2, 2, kNoPanose, "Wingdings 2", nullptr},
    {"roman", 2, 2, kNoPanose, "Wingdings 3", nullptr},
    {"roman", 2, 2, kNoPanose, "Bookshelf Symbol 3", nullptr},
    {"nil", 2, 2, kNoPanose, "MS Outlook", nullptr},  // 40
    {"swiss", 0, 2, kNoPanose, "MS Reference Sans Serif", nullptr},
    {"nil", 2, 2, kNoPanose, "MS Reference Specialty", nullptr},
    {"swiss", 0, 2, kNoPanose, "Franklin Gothic Medium", nullptr},
    {"swiss", 0, 2, kNoPanose, "Franklin Gothic Book", nullptr},
    {"swiss", 0, 2, kNoPanose, "Franklin Gothic Demi", nullptr},
    {"swiss", 0, 2, kNoPanose, "Franklin Gothic Heavy", nullptr},
    {"swiss", 0, 2, kNoPanose, "Gill Sans MT", nullptr},
    {"swiss", 0, 2, kNoPanose, "Gill Sans MT Condensed", nullptr},
    {"roman", 0, 2, kNoPanose, "Goudy Old Style", nullptr},
    {"swiss", 0, 2, kNoPanose, "Haettenschweiler", nullptr},  // 50
    {"roman", 0, 2, kNoPanose, "Lucida Bright", nullptr},
    {"script", 0, 2, kNoPanose, "Lucida Calligraphy", nullptr},
    {"roman", 0, 2, kNoPanose, "Lucida Fax", nullptr},
    {"script", 0, 2, kNoPanose, "Lucida Handwriting", nullptr},
    {"swiss", 0, 2, kNoPanose, "Lucida Sans", nullptr},
    {"modern", 0, 1, kNoPanose, "Lucida Sans Typewriter", nullptr},
    {"script", 0, 2, kNoPanose, "Matura MT Script Capitals", nullptr},
    {"roman", 0, 2, kNoPanose, "Modern No. 20", nullptr},
    {"script", 0, 2, kNoPanose, "Mistral", nullptr},
    {"decor", 0, 2, kNoPanose, "Onyx", nullptr},  // 60
    {"roman", 0, 2, kNoPanose, "Perpetua", nullptr},
    {"decor", 0, 2, kNoPanose, "Playbill", nullptr},
    {"roman", 0, 2, kNoPanose, "Rockwell", nullptr},
    {"roman", 0, 2, kNoPanose, "Rockwell Condensed", nullptr},
    {"roman", 0, 2, kNoPanose, "Rockwell Extra Bold", nullptr},
    {"script", 0, 2, kNoPanose, "Script MT Bold", nullptr},
    {"decor", 0, 2, kNoPanose, "Showcard Gothic", nullptr},
    {"decor", 0, 2, kNoPanose, "Snap ITC", nullptr},
    {"decor", 0, 2, kNoPanose, "Stencil", nullptr},
    {"swiss", 0, 2, kNoPanose, "Tw Cen MT", nullptr},  // 70
    {"swiss", 0, 2, kNoPanose, "Tw Cen MT Condensed", nullptr},
    {"roman", 0, 2, kNoPanose, "Wide Latin", nullptr},
    {"decor", 0, 2, kNoPanose, "Algerian", nullptr},
    {"roman", 0, 2, kNoPanose, "Baskerville Old Face", nullptr},
    {"decor", 0, 2, kNoPanose, "Bauhaus 93", nullptr},
    {"roman", 0, 2, kNoPanose, "Bell MT", nullptr},
    {"swiss", 0, 2, kNoPanose, "Berlin Sans FB", nullptr},
    {"roman", 0, 2, kNoPanose, "Bernard MT Condensed", nullptr},
    {"roman", 0, 2, kNoPanose, "Bodoni MT", nullptr},
    {"roman", 0, 2, kNoPanose, "Bodoni MT Black", nullptr},  // 80
    {"roman", 0, 2, kNoPanose, "Bodoni MT Condensed", nullptr},
    {"script", 0, 2, kNoPanose, "Bradley Hand ITC", nullptr},
    {"swiss", 0, 2, kNoPanose, "Britannic Bold", nullptr},
    {"decor", 0, 2, kNoPanose, "Broadway", nullptr},
    {"script", 0, 2, kNoPanose, "Brush Script MT", nullptr},
    {"roman", 0, 2, kNoPanose, "Californian FB", nullptr},
    {"roman", 0, 2, kNoPanose, "Calisto MT", nullptr},
    {"roman", 0, 2, kNoPanose, "Castellar", nullptr},
    {"roman", 0, 2, kNoPanose, "Centaur", nullptr},
    {"roman", 0, 2, kNoPanose, "Century", nullptr},  // 90
    {"decor", 0, 2, kNoPanose, "Chiller", nullptr},
    {"decor", 0, 2, kNoPanose, "Colonna MT", nullptr},
    {"roman", 0, 2, kNoPanose, "Cooper Black", nullptr},
    {"swiss", 0, 2, kNoPanose, "Copperplate Gothic Bold", nullptr},
    {"swiss", 0, 2, kNoPanose, "Copperplate Gothic Light", nullptr},
    {"decor", 0, 2, kNoPanose, "Curlz MT", nullptr},
    {"script", 0, 2, kNoPanose, "Edwardian Script ITC", nullptr},
    {"roman", 0, 2, kNoPanose, "Elephant", nullptr},
    {"roman", 0, 2, kNoPanose, "Engravers MT", nullptr},
    {"swiss", 0, 2, kNoPanose, "Eras Bold ITC", nullptr},  // 100
    {"swiss", 0, 2, kNoPanose, "Eras Demi ITC", nullptr},
    {"swiss", 0, 2, kNoPanose, "Eras Light ITC", nullptr},
    {"swiss", 0, 2, kNoPanose, "Eras Medium ITC", nullptr},
    {"decor", 0, 2, kNoPanose, "Felix Titling", nullptr},
    {"roman", 0, 2, kNoPanose, "Footlight MT Light", nullptr},
    {"script", 0, 2, kNoPanose, "Forte", nullptr},
    {"script", 0, 2, kNoPanose, "Freestyle Script", nullptr},
    {"script", 0, 2, kNoPanose, "French Script MT", nullptr},
    {"decor", 0, 2, kNoPanose, "Gigi", nullptr},
    {"roman", 0, 2, kNoPanose, "Gloucester MT Extra Condensed", nullptr},  // 110
    {"roman", 0, 2, kNoPanose, "Goudy Stout", nullptr},
    {"decor", 0, 2, kNoPanose, "Harlow Solid Italic", nullptr},
    {"decor", 0, 2, kNoPanose, "Harrington", nullptr},
    {"roman", 0, 2, kNoPanose, "High Tower Text", nullptr},
    {"decor", 0, 2, kNoPanose, "Imprint MT Shadow", nullptr},
    {"script", 0, 2, kNoPanose, "Informal Roman", nullptr},
    {"decor", 0, 2, kNoPanose, "Jokerman", nullptr},
    {"decor", 0, 2, kNoPanose, "Juice ITC", nullptr},
    {"script", 0, 2, kNoPanose, "Kristen ITC", nullptr},
    {"script", 0, 2, kNoPanose, "Kunstler Script", nullptr},  // 120
    {"decor", 0, 2, kNoPanose, "Magneto", nullptr},
    {"swiss", 0, 2, kNoPanose, "Maiandra GD", nullptr},
    {"decor", 0, 2, kNoPanose, "Niagara Engraved", nullptr},
    {"decor", 0, 2, kNoPanose, "Niagara Solid", nullptr},
    {"modern", 0, 1, kNoPanose, "OCR A Extended", nullptr},
    {"script", 0, 2, kNoPanose, "Old English Text MT", nullptr},
    {"script", 0, 2, kNoPanose, "Palace Script MT", nullptr},
    {"script", 0, 2, kNoPanose, "Papyrus", nullptr},
    {"script", 0, 2, kNoPanose, "Parchment", nullptr},
    {"roman", 0, 2, kNoPanose, "Poor Richard", nullptr},  // 130
    {"script", 0, 2, kNoPanose, "Pristina", nullptr},
    {"script", 0, 2, kNoPanose, "Rage Italic", nullptr},
    {"decor", 0, 2, kNoPanose, "Ravie", nullptr},
    {"decor", 0, 2, kNoPanose, "Tempus Sans ITC", nullptr},
    {"script", 0, 2, kNoPanose, "Viner Hand ITC", nullptr},
    {"script", 0, 2, kNoPanose, "Vivaldi", nullptr},
    {"script", 0, 2, kNoPanose, "Vladimir Script", nullptr},
    {"swiss", 0, 2, kNoPanose, "Agency FB", nullptr},
    {"decor", 0, 2, kNoPanose, "Blackadder ITC", nullptr},
    {"swiss", 0, 2, kNoPanose, "Arial Unicode MS", nullptr},  // 140
    {"modern", 0, 1, kNoPanose, "Letter Gothic", nullptr},
    {"modern", 0, 1, kNoPanose, "Prestige Elite", nullptr},
    {"modern", 0, 1, kNoPanose, "Orator", nullptr},
    {"modern", 0, 1, kNoPanose, "Pica", nullptr},
    {"modern", 0, 1, kNoPanose, "Elite", nullptr},
    {"roman", 0, 2, kNoPanose, "Roman", nullptr},
    {"script", 0, 2, kNoPanose, "Script", nullptr},
    {"modern", 0, 2, kNoPanose, "Modern", nullptr},
    {"swiss", 0, 2, kNoPanose, "Small Fonts", nullptr},
    {"modern", 0, 1, kNoPanose, "Terminal", nullptr},  // 150
    {"modern", 0, 1, kNoPanose, "Fixedsys", nullptr},
    {"swiss", 0, 2, kNoPanose, "Univers", nullptr},
    {"swiss", 0, 2, kNoPanose, "Univers Condensed", nullptr},
    {"roman", 0, 2, kNoPanose, "CG Times", nullptr},
    {"swiss", 0, 2, kNoPanose, "CG Omega", nullptr},
    {"swiss", 0, 2, kNoPanose, "Albertus Medium", nullptr},
    {"swiss", 0, 2, kNoPanose, "Albertus Extra Bold", nullptr},
    {"swiss", 0, 2, kNoPanose, "Antique Olive", nullptr},
    {"roman", 0, 2, kNoPanose, "Clarendon Condensed", nullptr},
    {"script", 0, 2, kNoPanose, "Coronet", nullptr},  // 160
    {"script", 0, 2, kNoPanose, "Marigold", nullptr},
    {"decor", 2, 2, kNoPanose, "Zapf Dingbats", nullptr},
    {"script", 0, 2, kNoPanose, "Zapf Chancery", nullptr},
    {"swiss", 0, 2, kNoPanose, "Avant Garde", nullptr},
    {"roman", 0, 2, kNoPanose, "Bookman", nullptr},
    {"swiss", 0, 2, kNoPanose, "Helvetica Narrow", nullptr},
    {"roman", 0, 2, kNoPanose, "New Century Schlbk", nullptr},
    {"roman", 0, 2, kNoPanose, "Palatino Linotype", nullptr},
    {"swiss", 0, 2, kNoPanose, "Optima", nullptr},
    {"swiss", 0, 2, kNoPanose, "Futura", nullptr},  // 170
    {"swiss", 0, 2, kNoPanose, "Futura Condensed", nullptr},
    {"roman", 0, 2, kNoPanose, "Benguiat", nullptr},
    {"roman", 0, 2, kNoPanose, "Souvenir", nullptr},
    {"roman", 0, 2, kNoPanose, "Korinna", nullptr},
    {"roman", 0, 2, kNoPanose, "Friz Quadrata", nullptr},
    {"roman", 0, 2, kNoPanose, "Lubalin Graph", nullptr},
    {"decor", 0, 2, kNoPanose, "Machine", nullptr},
    {"swiss", 0, 2, kNoPanose, "Hobo", nullptr},
    {"swiss", 0, 2, kNoPanose, "Tekton", nullptr},
    {"script", 0, 2, kNoPanose, "Park Avenue", nullptr},  // 180
    {"script", 0, 2, kNoPanose, "Shelley Allegro Script", nullptr},
    {"roman", 0, 2, kNoPanose, "Caslon", nullptr},
    {"decor", 0, 2, kNoPanose, "Caslon Open Face", nullptr},
    {"roman", 0, 2, kNoPanose, "Cheltenham", nullptr},
    {"roman", 0, 2, kNoPanose, "Clearface", nullptr},
    {"roman", 0, 2, kNoPanose, "Americana", nullptr},
    {"roman", 0, 2, kNoPanose, "American Typewriter", nullptr},
    {"modern", 0, 1, kNoPanose, "Courier 10 Pitch", nullptr},
    {"script", 0, 2, kNoPanose, "Dom Casual", nullptr},
    {"swiss", 0, 2, kNoPanose, "Eurostile", nullptr},  // 190
    {"swiss", 0, 2, kNoPanose, "Gill Sans", nullptr},
    {"roman", 0, 2, kNoPanose, "Glypha", nullptr},
    {"script", 0, 2, kNoPanose, "Goudy Text", nullptr},
    {"roman", 0, 2, kNoPanose, "Janson Text", nullptr},
    {"script", 0, 2, kNoPanose, "Kaufmann", nullptr},
    {"script", 0, 2, kNoPanose, "Lucida Blackletter", nullptr},
    {"roman", 0, 2, kNoPanose, "Memphis", nullptr},
    {"roman", 0, 2, kNoPanose, "Minion", nullptr},
    {"swiss", 0, 2, kNoPanose, "Myriad", nullptr},
    {"swiss", 0, 2, kNoPanose, "News Gothic", nullptr},  // 200
    {"decor", 0, 2, kNoPanose, "Peignot", nullptr},
    {"roman", 0, 2, kNoPanose, "Sabon", nullptr},
    {"roman", 0, 2, kNoPanose, "Serifa", nullptr},
    {"roman", 0, 2, kNoPanose, "Stempel Garamond", nullptr},
    {"swiss", 0, 2, kNoPanose, "Stone Sans", nullptr},
    {"roman", 0, 2, kNoPanose, "Stone Serif", nullptr},
    {"roman", 0, 2, kNoPanose, "Trajan", nullptr},
    {"roman", 0, 2, kNoPanose, "Utopia", nullptr},
    {"roman", 0, 2, kNoPanose, "Weiss", nullptr},
    {"roman", 0, 2, kNoPanose, "Baskerville", nullptr},  // 210
    {"roman", 0, 2, kNoPanose, "Bembo", nullptr},
    {"swiss", 0, 2, kNoPanose, "Frutiger", nullptr},
    {"roman", 0, 2, kNoPanose, "Galliard", nullptr},
    {"swiss", 0, 2, kNoPanose, "Officina Sans", nullptr},
    {"roman", 0, 2, kNoPanose, "Officina Serif", nullptr},
    {"swiss", 0, 2, kNoPanose, "Microsoft Sans Serif", nullptr},
    {"roman", 2, 2, kNoPanose, "MT Extra", nullptr},
    {"roman", 2, 2, kNoPanose, "Euclid Symbol", nullptr},
    {"roman", 0, 2, kNoPanose, "Euclid", nullptr},
    {"roman", 2, 2, kNoPanose, "Euclid Extra", nullptr},  // 220
    {"roman", 0, 2, kNoPanose, "Euclid Fraktur", nullptr},
    {"roman", 2, 2, kNoPanose, "Euclid Math One", nullptr},
    {"roman", 2, 2, kNoPanose, "Euclid Math Two", nullptr},
    {"decor", 2, 2, kNoPanose, "Map Symbols", nullptr},
    {"modern", 0, 1, kNoPanose, "Andale Mono", nullptr},
    {"decor", 2, 2, kNoPanose, "Dingbats", nullptr},
    {"roman", 0, 2, kNoPanose, "Sylfaen", nullptr},
    {"swiss", 0, 2, kNoPanose, "Franklin Gothic Medium Cond", nullptr},
    {"swiss", 0, 2, kNoPanose, "Franklin Gothic Demi Cond", nullptr},
    {"roman", 0, 2, kNoPanose, "Garamond MT", nullptr},  // 230
    {"roman", 0, 2, kNoPanose, "Times New Roman MT Extra Bold", nullptr},
    {"roman", 186, 2, kNoPanose, "Bell MT Baltic", nullptr},
    {"swiss", 186, 2, kNoPanose, "Gill Sans MT Baltic", nullptr},
    {"swiss", 161, 2, kNoPanose, "Gill Sans MT Greek", nullptr},  // 234
};
// Adding or dropping an entry moves the number of every font after it, and those numbers are
// written by hand elsewhere: \f1 and \f2 in kStyles, \deff16 in BuildPrologueTables and the
// BaseFont values in kVariants. The count catches a lost or extra entry, not two that changed
// places.
static_assert(sizeof kFonts / sizeof kFonts[0] == 235, "fonts 0 to 234");

// Regional variants: a font of the table above under another character set.
// Each base font owns a block of six numbers from 325 on; a variant takes its
// script's place in the block, so unused places leave gaps.
constexpr int kFirstVariantNumber = 325;
// Font 0 owns 325 to 330, font 1 owns 331 to 336, and font 216, the last one with variants, 1621
// to 1626. A script's Place must stay below this size, or its number would fall into the block of
// the next font. Place 2 is not used.
constexpr int kVariantBlock = 6;

// A script's index in kScripts decides its bit in RtfVariants, and its Place decides the font
// number. The two can differ: Greek has index 2 but place 3.
struct RtfScript {
  const char* Suffix;
  int Charset;
  int Place;  // in the base font's block
};

// These entries and the bit constants below must keep the same order.
constexpr RtfScript kScripts[] = {
    {"CE", 238, 0}, {"Cyr", 204, 1}, {"Greek", 161, 3}, {"Tur", 162, 4}, {"Baltic", 186, 5},
};

// Bit s belongs to kScripts[s], and WriteFontTable tests it as 1 << s: kGreek is 4, which is 1 <<
// 2, and Greek is entry 2. A new script needs its bit and its entry at the same position.
constexpr unsigned kCE = 1, kCyr = 2, kGreek = 4, kTur = 8, kBaltic = 16;
// 31, all five bits set. A new script has to be joined in here before the fonts marked with this
// value get its variant.
constexpr unsigned kAllScripts = kCE | kCyr | kGreek | kTur | kBaltic;

// BaseFont is used as an index into kFonts without a range check, so it must lie between 0 and
// 234. Listing a font twice with a shared script would write the same font number twice.
struct RtfVariants {
  int BaseFont;
  unsigned Scripts;  // bits in the order of kScripts
};

// Sorted by BaseFont, so the variants come out in rising order of number. Eighteen fonts with five
// scripts and two with three make 96 entries.
constexpr RtfVariants kVariants[] = {
    {0, kAllScripts},   {1, kAllScripts},   {2, kAllScripts},   {15, kAllScripts},
    {17, kAllScripts},  {20, kAllScripts},  {21, kAllScripts},  {23, kAllScripts},
    {24, kAllScripts},  {26, kAllScripts},  {27, kAllScripts},  {28, kAllScripts},
    {29, kAllScripts},  {30, kAllScripts},  {31, kAllScripts},  {32, kAllScripts},
    {33, kAllScripts},  {140, kAllScripts}, {168, kCE | kCyr | kGreek},
    {216, kCE | kGreek | kBaltic},
};

// Components run from 0 to 255. The number of a colour is its position in kColours plus one, since
// the written table starts with an empty entry.
struct RtfColour {
  int Red, Green, Blue;
};

// Colours 1 to 16; colour 0 is the automatic colour. Colour 6 is the red of the red letters.
constexpr RtfColour kColours[] = {
    {0, 0, 0},       {0, 0, 255},   {0, 255, 255}, {0, 255, 0},   {255, 0, 255}, {255, 0, 0},
    {255, 255, 0},   {255, 255, 255}, {0, 0, 128}, {0, 128, 128}, {0, 128, 0},   {128, 0, 128},
    {128, 0, 0},     {128, 128, 0}, {128, 128, 128}, {192, 192, 192},
};

// A style entry; a line end is written between its two pieces when the second is present.
struct RtfStyle {
  // Raw RTF, written unescaped. Together with the second piece it must make one balanced group;
  // some entries have only the opening brace here and close in the other piece.
  const char* Text;
  // nullptr when the entry has no inner line end. The splits fall after the opening brace, between
  // control words or before the style's name, where a reader skips the line end.
  const char* AfterLineEnd;
};

// A style's number stands in its text and does not follow from its position; 4 to 9, 11 to 14 and
// 29 are not used. Other numbers point out of the table: \f into kFonts, \cf to the colours, \ls4
// to the fourth list override. RtfPrologue::Write repeats the formatting of \s17 in the heading,
// so a change to H1 belongs in both places.
constexpr RtfStyle kStyles[] = {
    {R"({\qj\fi432\sb240\nowidctlpar\widctlpar\adjustright)", R"(\fs20\cgrid \snext0 Normal;})"},
    {R"({\s1\qj\fi-432\li432\sb360\sa120\keep\keepn\nowidctlpar\jclisttab\tx432\tx576\ls4\adjustright \b\f1\fs40\kerning40\cgrid \sbasedon0 \snext0 heading 1;})",
     nullptr},
    {R"({\s2\qj\fi-576\li576\sb120\sa120\keep\keepn\nowidctlpar)",
     R"(\jclisttab\tx576\tx864\ls4\ilvl1\outlinelevel0\adjustright \b\f1\fs36\kerning40\cgrid \sbasedon1 \snext0 heading 2;})"},
    {R"({\s3\qj\fi-720\li720\sb120\sa120\keep\keepn\nowidctlpar\jclisttab\tx720\tx864\tx1152\ls4\ilvl2\outlinelevel1\adjustright)",
     R"(\b\i\f1\fs32\kerning40\cgrid \sbasedon2 \snext0 heading 3;})"},
    {R"({\*\cs10 \additive Default Paragraph Font;})", nullptr},
    {R"({\s15\qj\fi432\sb240\nowidctlpar\widctlpar\adjustright \sbasedon0 \snext16 Definition Term;})", nullptr},
    {R"({\s16\qj\fi432\li360\sb240\nowidctlpar\widctlpar\adjustright)", R"(\sbasedon0 \snext15 Definition List;})"},
    {R"({\s17\qc\sb100\sa100\keepn\nowidctlpar\widctlpar\outlinelevel1\adjustright \b\fs48\kerning36 \sbasedon0 \snext0 H1;})",
     nullptr},
    {R"({\s18\qc\sb100\sa100\keepn\nowidctlpar\widctlpar\outlinelevel2\adjustright \b\fs36 \sbasedon0 \snext0)", R"(H2;})"},
    {R"({\s19\qj\fi432\sb100\sa100\keepn\nowidctlpar\widctlpar\outlinelevel3\adjustright \b\fs28 \sbasedon0 \snext0 H3;})",
     nullptr},
    {R"({\s20\qj\fi432\sb100\sa100\keepn\nowidctlpar\widctlpar\outlinelevel4\adjustright \b \sbasedon0 \snext0 H4;})",
     nullptr},
    {R"({)", R"(\s21\qj\fi432\sb100\sa100\keepn\nowidctlpar\widctlpar\outlinelevel5\adjustright \b\fs20 \sbasedon0 \snext0 H5;})"},
    {R"({\s22\qj\fi432\sb100\sa100\keepn\nowidctlpar\widctlpar\outlinelevel6\adjustright \b\fs16 \sbasedon0 \snext0 H6;})",
     nullptr},
    {R"({)", R"(\s23\qj\fi432\sb240\nowidctlpar\widctlpar\adjustright \i \sbasedon0 \snext0 Address;})"},
    {R"({\s24\qj\fi432\li360\ri360\sb100\sa100\nowidctlpar\widctlpar\adjustright \sbasedon0 \snext24 Blockquote;})",
     nullptr},
    {R"({\s25\qj\fi432\sb240\nowidctlpar\widctlpar)",
     R"(\tx0\tx959\tx1918\tx2877\tx3836\tx4795\tx5754\tx6713\tx7672\tx8631\tx9590\adjustright \f2\fs20 \sbasedon0 \snext25 Preformatted;})"},
    {R"({\*\cs26 \additive \ul\cf2 \sbasedon10 Hyperlink;})", nullptr},
    {R"({\s27\qj\fi-144\li144\sb240\nowidctlpar\widctlpar\adjustright)", R"(\f1\fs16\cgrid \sbasedon0 \snext27 footnote text;})"},
    {R"({\*\cs28 \additive \super \sbasedon10 footnote reference;})", nullptr},
    {R"({\s30\qj\fi432\li432\ri432\sb240\nowidctlpar\widctlpar\adjustright \fs20\cf6\cgrid \sbasedon0 \snext30 Indented Quotation;})",
     nullptr},
    {R"({)", R"(\s31\qj\fi432\li432\ri432\sb240\nowidctlpar\widctlpar\adjustright \fs20\cgrid \sbasedon30 \snext31 Indented Black;})"},
    {R"({\s32\qc\sb240\nowidctlpar\widctlpar\adjustright \b\f1\cgrid \sbasedon0 \snext32 Psalm Book Title;})", nullptr},
    {R"({)", R"(\s33\fi-864\li864\nowidctlpar\widctlpar\adjustright \fs20\cgrid \sbasedon0 \snext34 Poetry 1;})"},
    {R"({\s34\fi-432\li864\nowidctlpar\widctlpar\adjustright \fs20\cgrid \sbasedon33 \snext34 Poetry 2;})", nullptr},
    {R"({\s35\qc\sb240\sa120\nowidctlpar\widctlpar\adjustright)", R"(\fs20\cgrid \sbasedon0 \snext35 Psalm title;})"},
    {R"({\s36\qr\nowidctlpar\widctlpar\adjustright \fs20\cgrid \sbasedon33 \snext36 Selah;})", nullptr},
    {R"({\s37\qc\sb240\sa120\nowidctlpar\widctlpar\adjustright \f1\fs20\cgrid \sbasedon35 \snext37 Psalm 119 letter;})",
     nullptr},
};
// This is the number of entries, not the highest style number, which is 37.
static_assert(sizeof kStyles / sizeof kStyles[0] == 27, "27 styles");

// Paragraph styles of the list levels 1 to 9; the level texts, numbers and
// indents follow from the level's number.
constexpr const char* kListLevelStyles[] = {"\\s1", "\\s2", "\\s3", "\\s0", "\\s0",
                                            "\\s0", "\\s0", "\\s0", "\\s0"};
// An RTF list has nine levels. kListLevelStyles needs as many entries, because WriteListTables
// reads it at k - 1, up to index 8.
constexpr int kListLevels = 9;
// Written in the list itself and in each of its four overrides. A reader finds the list of an
// override by this number, so all of them must agree, and the shared constant sees to that.
constexpr const char kListId[] = "\\listid1744258998";

// The control word picks the kind of number, and the two characters go around it: "\pndec" with
// '(' and ')' numbers as (1), while "\pnucrm" with no prefix and '.' numbers as I.
struct RtfNumberingLevel {
  const char* Format;
  char Prefix;  // 0: none
  // Written for each level without a test, so unlike Prefix it cannot be 0.
  char Suffix;
};

// Section paragraph-numbering levels 1 to 9.
constexpr RtfNumberingLevel kNumberingLevels[] = {
    {"\\pnucrm", 0, '.'},    {"\\pnucltr", 0, '.'},   {"\\pndec", 0, '.'},
    {"\\pnlcltr", 0, ')'},   {"\\pndec", '(', ')'},   {"\\pnlcltr", '(', ')'},
    {"\\pnlcrm", '(', ')'},  {"\\pnlcltr", '(', ')'}, {"\\pnlcrm", '(', ')'},
};

// Appends whole RTF elements and ends the line before an element that would make
// it longer than the limit, so no line end falls inside an element.
class PrologueLines {
 public:
  // Keeps a reference, so the string must outlive this object. The column starts at 0, which is
  // right only for a string that is empty or ends with a line end.
  explicit PrologueLines(std::string& text) : text_(text) {}

  // A line end may be put before any element, so an element must be a piece that can start a line.
  // The ones passed in here begin with a brace or a backslash, so they can also be joined without
  // a space to end the control word before them.
  void Element(std::string_view element) {
    // With 200 characters on the line, an element of 54 still fits and makes 254, while one of 55
    // goes to the next line. Testing the column first avoids an empty line before an element that
    // is over the limit by itself; such an element is written whole, not split.
    if (column_ > 0 && column_ + element.size() > kMaxPrologueLine) EndLine();
    text_ += element;
    column_ += element.size();
  }
  void EndLine() {
    text_ += "\r\n";
    column_ = 0;
  }
  // A line end unless the line is empty already.
  void FreshLine() {
    if (column_ > 0) EndLine();
  }
  // Text with its own line ends; it must end with one.
  void Lines(std::string_view lines) {
    FreshLine();
    // The column is not moved: FreshLine left it at 0, and text that ends with a line end leaves
    // it there. Text that ended otherwise would make the next line longer than the count says.
    text_ += lines;
  }

 private:
  std::string& text_;
  // Characters written since the last line end, which is not counted itself.
  std::size_t column_ = 0;
};

// Appends \' and two lower-case hex digits: 3 gives \'03 and 17 gives \'11. Only the low eight
// bits count; 17, the text length of list level 9, is the largest value passed in here.
void AppendHexByte(std::string& out, unsigned value) {
  static const char kHex[] = "0123456789abcdef";
  out += "\\'";
  out += kHex[(value >> 4) & 15];
  out += kHex[value & 15];
}

// Makes two passes, first over kFonts, numbered by position, then over the regional variants,
// numbered by block. Each font is a single element, so a line end can fall between two fonts but
// not inside a name.
void WriteFontTable(PrologueLines& lines) {
  std::string entry;
  lines.Element("{\\fonttbl");
  for (std::size_t number = 0; number < sizeof kFonts / sizeof kFonts[0]; ++number) {
    const RtfFont& font = kFonts[number];
    // Font 3 starts as {\f3\froman\fcharset2\fprq2, followed by its panose group and then Symbol.
    // The name comes after a closing brace, so it needs no space to part it from a control word.
    entry = "{\\f" + std::to_string(number) + "\\f" + font.Family + "\\fcharset" +
            std::to_string(font.Charset) + "\\fprq" + std::to_string(font.Pitch) +
            "{\\*\\panose " + font.Panose + "}" + font.Name;
    // The alternative name has to stand before the semicolon that ends the entry. Font 16 is the
    // one that has it: Palatino{\*\falt Book Antiqua};}
    if (font.AltName != nullptr) entry += std::string("{\\*\\falt ") + font.AltName + "}";
    entry += ";}";
    lines.Element(entry);
  }
  for (const RtfVariants& variants : kVariants) {
    const RtfFont& base = kFonts[variants.BaseFont];
    for (std::size_t s = 0; s < sizeof kScripts / sizeof kScripts[0]; ++s) {
      if ((variants.Scripts & (1u << s)) == 0) continue;
      const RtfScript& script = kScripts[s];
      // The Tur variant of font 1 is 325 + 6 * 1 + 4 = 335. The lowest result, 325, lies above
      // 234, so a variant cannot take the number of a font from the first pass.
      const int number = kFirstVariantNumber + kVariantBlock * variants.BaseFont + script.Place;
      // There is no panose group here, so the name follows \fprq directly and the space is needed:
      // it ends the control word and does not belong to the name. Font 1 in Cyr becomes
      // {\f332\fswiss\fcharset204\fprq2 Arial Cyr;}
      entry = "{\\f" + std::to_string(number) + "\\f" + base.Family + "\\fcharset" +
              std::to_string(script.Charset) + "\\fprq" + std::to_string(base.Pitch) + " " +
              base.Name + " " + script.Suffix + ";}";
      lines.Element(entry);
    }
  }
  lines.Element("}");
}

void WriteColourTable(PrologueLines& lines) {
  // The semicolon closes an empty first entry, which is colour 0. Without it each colour would
  // move down by one, and \cf6 would give yellow, {255, 255, 0}, instead of red.
  lines.Element("{\\colortbl;");
  for (const RtfColour& colour : kColours) {
    // kColours[1] comes out as \red0\green0\blue255; and is colour 2, the blue that the Hyperlink
    // style asks for with \cf2.
    lines.Element("\\red" + std::to_string(colour.Red) + "\\green" + std::to_string(colour.Green) +
                  "\\blue" + std::to_string(colour.Blue) + ";");
  }
  lines.Element("}");
}

// The stylesheet keeps its own line ends: it starts and ends a line of its own.
void WriteStylesheet(PrologueLines& lines) {
  // Gathered in one string for Lines instead of going through Element, which would count the line
  // ends inside the entries as ordinary characters of the line.
  std::string sheet = "{\\stylesheet";
  for (const RtfStyle& style : kStyles) {
    sheet += style.Text;
    if (style.AfterLineEnd != nullptr) {
      sheet += "\r\n";
      sheet += style.AfterLineEnd;
    }
  }
  // Closes the stylesheet group and supplies the final line end that Lines relies on.
  sheet += "}\r\n";
  lines.Lines(sheet);
}

// Writes one list of nine levels and then four overrides that point to it. The link to the
// headings runs both ways: the heading styles name \ls4 and, for the second and third, \ilvl1 and
// \ilvl2, while the first three levels name \s1 to \s3.
void WriteListTables(PrologueLines& lines) {
  lines.Element("{\\*\\listtable");
  lines.Element("{\\list\\listtemplateid419997164");
  std::string group;
  // k counts the levels from 1, while the placeholders written in the level text count them from
  // 0.
  for (int k = 1; k <= kListLevels; ++k) {
    // Level text: its length, then the placeholders of levels 0 to k-1 joined by ".".
    std::string text;
    // Level 3 gives \'05\'00.\'01.\'02, since three placeholders and two dots are five characters,
    // 2 * 3 - 1. Each \'xx stands for one character, so this is not the length of the text as
    // written.
    AppendHexByte(text, static_cast<unsigned>(2 * k - 1));
    for (int level = 0; level < k; ++level) {
      if (level > 0) text += '.';
      AppendHexByte(text, static_cast<unsigned>(level));
    }
    // Level numbers: the places of the placeholders in the level text.
    std::string numbers;
    // With dots between them the placeholders stand at the odd places, counted from 1 after the
    // length: level 3 gives \'01\'03\'05.
    for (int place = 1; place <= 2 * k - 1; place += 2) AppendHexByte(numbers, static_cast<unsigned>(place));
    // 432 for level 1, 576 for level 2, 720 for level 3 and 1584 for level 9. The first three are
    // also the \fi and \li values of the heading styles in kStyles, so the two places have to
    // change together.
    const std::string indent = std::to_string(432 + 144 * (k - 1));
    // \fi takes the first line back by as much as \li indents the paragraph, so the number starts
    // at the margin and the text at the tab stop.
    group = "{\\listlevel\\levelnfc0\\leveljc0\\levelfollow0\\levelstartat1\\levelspace0\\levelindent0"
            "{\\leveltext" + text + ";}{\\levelnumbers" + numbers + ";}" + kListLevelStyles[k - 1] +
            "\\fi-" + indent + "\\li" + indent + "\\jclisttab\\tx" + indent + " }";
    lines.Element(group);
  }
  // The two closing braces end the list and the list table, both opened before the loop.
  lines.Element(std::string("{\\listname ;}") + kListId + "}}");
  lines.Element("{\\*\\listoverridetable");
  // The heading styles use the last of these, \ls4, so the loop must reach 4. The 0 after
  // \listoverridecount says that an override changes none of the levels.
  for (int n = 1; n <= 4; ++n) {
    lines.Element(std::string("{\\listoverride") + kListId + "\\listoverridecount0\\ls" + std::to_string(n) + "}");
  }
  lines.Element("}");
}

// The document information names the edition: the source's translation name,
// with "\\", "{" and "}" escaped.
void WriteSettings(PrologueLines& lines, const std::string& documentTitle) {
  // The space after \title ends the control word; without it a title that begins with a letter
  // would be read as part of the word.
  std::string info = "{\\info{\\title ";
  // Escaped here because WriteRtfEscaped writes to a file and this text goes into a string. Both
  // must treat the same three characters: "a{b" becomes "a\{b".
  for (char c : documentTitle) {
    if (c == '\\' || c == '{' || c == '}') info += '\\';
    info += c;
  }
  info += "}{\\vern71}}";
  // Passed as one element, so a long title makes a long line and not a line end inside the title.
  lines.Element(info);
  // Settings for the whole document have to come before the section settings that \sectd starts.
  // Lengths are in twips, 1440 to the inch, so the margins are 1.7 inches wide.
  lines.Element(
      "\\margl2448\\margr2448\\margt2448\\margb2448 \\widowctrl\\ftnbj\\aenddoc\\ftnrstpg\\makebackup"
      "\\ftnnalc\\hyphcaps0\\formshade\\viewkind1\\viewscale100\\pgbrdrhead\\pgbrdrfoot \\fet0");
  // \sectd sets the section back to its defaults, so the values for the header, footer and columns
  // must follow it.
  lines.Element("\\sectd \\psz1\\linex0\\headery1440\\footery1440\\cols2\\colsx187\\sectdefaultcl ");
  std::string group;
  // n is the number written after \pnseclvl, and the table is read at n - 1, so it has to keep its
  // nine entries.
  for (int n = 1; n <= 9; ++n) {
    const RtfNumberingLevel& level = kNumberingLevels[n - 1];
    group = "{\\*\\pnseclvl" + std::to_string(n) + level.Format + "\\pnstart1\\pnindent720\\pnhang";
    // Level 1 has no prefix and gets just {\pntxta .}, while level 5 gets {\pntxtb (}{\pntxta )}.
    if (level.Prefix != 0) group += std::string("{\\pntxtb ") + level.Prefix + "}";
    group += std::string("{\\pntxta ") + level.Suffix + "}}";
    lines.Element(group);
  }
}

// Everything before the heading: the same for every book of an edition.
std::string BuildPrologueTables(const std::string& documentTitle) {
  // Declared before the line filler, which holds a reference to it.
  std::string text;
  PrologueLines lines(text);
  // Opens the group of the whole document. Neither the tables nor the heading close it, so its
  // last brace must be written after the book's text. \deff16 picks font 16 of kFonts, Palatino.
  lines.Element("{\\rtf1\\ansi\\ansicpg1252\\uc1 \\deff16\\deflang1033\\deflangfe1033");
  // RTF lays down this order for the header. The styles refer to fonts and colours by number, so
  // those two tables come ahead of the stylesheet.
  WriteFontTable(lines);
  WriteColourTable(lines);
  WriteStylesheet(lines);
  WriteListTables(lines);
  WriteSettings(lines, documentTitle);
  // The last numbering level leaves its line open. Ending it here lets the heading start on a line
  // of its own.
  lines.FreshLine();
  return text;
}

}  // namespace

// The RtfPrologue lives for this one call, so the tables are built each time. To write several
// books of an edition, keep one RtfPrologue and call its Write for each book.
void WriteRtfPrologue(TextFile& file, const std::string& title, const std::string& documentTitle) {
  RtfPrologue prologue;
  prologue.Write(file, title, documentTitle);
}

// Writes the tables and then the heading. The tables depend on documentTitle alone, so they are
// kept and written again until another documentTitle comes; title goes only into the heading and
// never causes a rebuild.
void RtfPrologue::Write(TextFile& file, const std::string& title, const std::string& documentTitle) {
  // The title alone cannot show that the tables exist: on a first call, a documentTitle equal to
  // the initial documentTitle_ would pass for unchanged and unbuilt tables would be written.
  if (!made_ || documentTitle != documentTitle_) {
    tables_ = BuildPrologueTables(documentTitle);
    // Kept together with the tables made from it, since the next call compares against it to
    // decide whether they still fit.
    documentTitle_ = documentTitle;
    made_ = true;
  }
  file.Write(tables_);
  // The heading: its own two lines, the title escaped so it cannot break the groups.
  file.Write("\\pard\\plain \\s17\\qc\\sb100\\sa100\\keepn\\nowidctlpar\\widctlpar\\outlinelevel1\\adjustright "
             "\\b\\fs48\\kerning36 {\r\n");
  WriteRtfEscaped(file, title);
  // The heading's \b, \fs48 and \kerning36 were set before its group opened, so the closing brace
  // does not end them. \pard and \plain do; without them the book's text would go on centred, bold
  // and large. The line end lets that text start on a new line.
  file.Write("\\par }\\pard \\plain \\qj\\sb240\\nowidctlpar\\widctlpar\\adjustright\r\n");
}

}  // namespace mst
