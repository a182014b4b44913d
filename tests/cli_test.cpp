// The console program as users run it: a copy of it in a fresh folder, so that
// its settings file is that folder's own.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

#include "TestSupport.h"

namespace mst::test {
namespace {

// What one run of the program left behind. The status stays -1 unless the shell ended normally,
// and a real exit status lies between 0 and 255, so the two cannot be confused.
struct CliRun {
  int status = -1;
  std::string out, err;
};

// GoogleTest builds a new fixture object for each test, so the folder and any change to
// environment_ belong to one test; several Run calls within a test share both.
class CliFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The chmod that follows gives the copy execute permission, without which the shell could not
    // start it.
    WriteFileBytes(dir_ / "mstcnvt-cli", ReadFileBytes(MST_CLI_PATH));
    ::chmod((dir_ / "mstcnvt-cli").c_str(), 0755);
  }
  // The arguments go into a shell line as they stand. A test must therefore quote blanks,
  // backslashes and line ends itself, and may use shell features such as $(...).
  CliRun Run(const std::string& args) {
    // Because of the cd, relative names in the arguments and in MSTCNVT_SETTINGS mean files in the
    // test's folder. The two output files are overwritten by the next Run, so their text is copied
    // into the result.
    const std::string command = "cd '" + dir_.Path() + "' && " + environment_ + " ./mstcnvt-cli " + args + " >stdout.txt 2>stderr.txt";
    int raw = std::system(command.c_str());
    CliRun run;
    // system() returns a wait status, not the exit status: on Linux a program that exits with 2
    // gives 512 here, from which WEXITSTATUS takes the 2.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadFileBytes(dir_ / "stdout.txt");
    run.err = ReadFileBytes(dir_ / "stderr.txt");
    return run;
  }
  TempDir dir_;
  // The settings file beside the copy, unless a test names another.
  std::string environment_ = "env -u MSTCNVT_SETTINGS";
};

TEST_F(CliFixture, WritesTheNormalisedSourceAndTheSeal) {
  // The source has bare line feeds and straight quotes; the expected result has CR LF line ends
  // and the windows-1252 curly quotes \x93 and \x94.
  WriteFileBytes(dir_ / "src.mst", "<H1>Name\n<H4>Draft notice.\n<H000>\n<SBGenesis>\"Hi\"<SV1>x<CM>\n");
  ::mkdir((dir_ / "OUT").c_str(), 0755);
  // The single quotes keep the shell from eating the backslash. The program takes it as a folder
  // separator, so the file appears as OUT/x.mst, while the settings keep the name as typed.
  CliRun run = Run("src.mst 'OUT\\x.mst' /M");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(ReadFileBytes(dir_ / "OUT/x.mst"),
            Crlf({"<H1>Name", "<H4>Draft notice.", "<H000>", "<SBGenesis>\x93Hi\x94<SV1>x<CM>"}));
  // Only the first 36 and the last 19 bytes are compared; the text from " Last re" up to the
  // notice is left open. The notice is in the seal although /D was not given.
  const std::string seal = ReadFileBytes(dir_ / "OUT/seal.txt");
  EXPECT_EQ(seal.substr(0, 36), "\r\n Generated from: src.mst\r\n Last re");
  EXPECT_EQ(seal.substr(seal.size() - 19), "\r\nDraft notice.\r\n\r\n");
  // /M is saved as format 3, and the missing /A and /D as 0.
  EXPECT_EQ(ReadFileBytes(dir_ / "mstcnvt-cli.INI"),
            Crlf({"[MSTCnvt]", "MSTFile=src.mst", "Dest=OUT\\x.mst", "Format=3", "Apocrypha=0", "ZRVDraft=0"}));
}

TEST_F(CliFixture, FailuresGiveTheirMessageAndStatus) {
  WriteFileBytes(dir_ / "src.mst", "<H000>\nx\n");
  struct Case {
    const char* name;
    std::string args;
    int status;
    std::string err;
  };
  // The cases run in order in one folder. The quoted blanks in the first reach the program as part
  // of the name, and the message shows the name without them.
  const Case cases[] = {
      {"missing source", "' nothere.mst ' x.mst /M", 1,
       "Cannot open source file: nothere.mst: No such file or directory\n"},
      {"folder as source", ". x.mst /M", 1, "Cannot open source file: .: Is a directory\n"},
      {"missing destination folder", "src.mst none/x.mst /M", 1,
       "Error! none/x.mst: cannot create: No such file or directory\n"},
      {"unknown switch, conversion still runs", "src.mst y.mst /M /Z", 0,
       "Unrecognized command line option: /Z\n"
       "src.mst:2:1: warning: no book mark (\"<SB...>\") in the text\n"
       "1 warning: run mstcnvt-cli check src.mst\n"},
      {"too few arguments", "src.mst y.mst", 2, ""},
  };
  for (const Case& c : cases) {
    CliRun run = Run(c.args);
    EXPECT_EQ(run.status, c.status) << c.name;
    // For status 2 the table's empty text is not compared; it is enough that the message contains
    // one phrase.
    if (c.status != 2) {
      EXPECT_EQ(run.err, c.err) << c.name;
    } else {
      EXPECT_NE(run.err.find("Nothing to convert"), std::string::npos) << c.name;
    }
  }
  // A failed conversion must not create the missing destination folder on its way.
  EXPECT_FALSE(FileExists(dir_ / "none"));
}

TEST_F(CliFixture, UnwritableSettingsAreReportedWithoutFailingTheConversion) {
  WriteFileBytes(dir_ / "src.mst", "<H000>\nx<CM>\n");
  ::mkdir((dir_ / "mstcnvt-cli.INI").c_str(), 0755);  // a folder where the settings file goes
  // A folder cannot be opened for writing whatever its permissions, so saving fails even when the
  // tests run as root.
  CliRun run = Run("src.mst y.mst /M");
  EXPECT_EQ(run.status, 0) << run.err;
  // The source has no book, so the conversion's warning comes first.
  EXPECT_NE(run.err.find("\nCannot save the settings: "), std::string::npos) << run.err;
  // The conversion's own file is there although the settings could not be saved.
  EXPECT_TRUE(FileExists(dir_ / "y.mst"));
}

// A line end in a name would save a line of its own into the settings file,
// a key such as HomeSiteAddress that every later page would link to: the
// conversion runs, the settings stay as they were, and one warning says why.
TEST_F(CliFixture, ANameWithALineEndIsNotSavedIntoTheSettings) {
  // The same name as C++ sees it, with a real line end, so that the file exists and the conversion
  // can succeed.
  const std::string source = "s.mst\nHomeSiteAddress=javascript:alert(1)";
  WriteFileBytes(dir_ / source, "<H000>\n<BO><SBGenesis><TT>Genesis<Tt><SC1><SV1>x<CM>\n");
  ::mkdir((dir_ / "out").c_str(), 0755);
  // An old value that a successful save would replace, so that an unchanged file proves nothing
  // was saved.
  const std::string settings = Crlf({"[MSTCnvt]", "MSTFile=old.mst"});
  WriteFileBytes(dir_ / "mstcnvt-cli.INI", settings);
  // The shell's printf turns \n into the line end. Command substitution drops only trailing line
  // ends, so this inner one survives, and the double quotes keep the whole name one argument.
  CliRun run = Run("\"$(printf 's.mst\\nHomeSiteAddress=javascript:alert(1)')\" out/x.htm /H");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(FileExists(dir_ / "out/Genesis.htm"));
  // The whole error output is compared: one warning, with the line end shown as the four
  // characters \x0A and not as a break in the message.
  EXPECT_EQ(run.err, "Cannot save the settings: " + (dir_ / "mstcnvt-cli.INI") +
                         ": the source name holds a control character (\\x0A), which the file cannot keep\n");
  EXPECT_EQ(ReadFileBytes(dir_ / "mstcnvt-cli.INI"), settings);
  // A later run's pages link home as before.
  WriteFileBytes(dir_ / "s.mst", "<H000>\n<BO><SBGenesis><TT>Genesis<Tt><SC1><SV1>x<CM>\n");
  ::mkdir((dir_ / "later").c_str(), 0755);
  // This run starts with the settings file the first one left, so a HomeSiteAddress line saved
  // there would show in its pages.
  EXPECT_EQ(Run("s.mst later/x.htm /H").status, 0);
  const std::string page = ReadFileBytes(dir_ / "later/Genesis.htm");
  EXPECT_EQ(page.find("javascript:"), std::string::npos);
  EXPECT_NE(page.find("<a href=\"https://bible.example.org/\">[Home]</a>"), std::string::npos) << page;
}

TEST_F(CliFixture, SettingsVariableNamesTheFile) {
  WriteFileBytes(dir_ / "src.mst", "<H000>\n<BO><SBGenesis><TT>Genesis<Tt><SC1><SV1>x<CM>\n");
  // Apocrypha starts as 1 so that the run, which has no /A, must change it.
  WriteFileBytes(dir_ / "named.INI", Crlf({"[MSTCnvt]", "Apocrypha=1"}));
  // Takes the place of the env -u prefix, which otherwise hides a variable set in the environment
  // of the tests.
  environment_ = "MSTCNVT_SETTINGS=named.INI";
  CliRun run = Run("src.mst y.mst /M /D");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // A key already in the file keeps its place and gets its new value; the keys it lacked follow
  // after it.
  EXPECT_EQ(ReadFileBytes(dir_ / "named.INI"),
            Crlf({"[MSTCnvt]", "Apocrypha=0", "MSTFile=src.mst", "Dest=y.mst", "Format=3", "ZRVDraft=1"}));
  // The named file is used instead of the one beside the program, not in addition to it.
  EXPECT_FALSE(FileExists(dir_ / "mstcnvt-cli.INI"));
}

TEST_F(CliFixture, HelpAndVersion) {
  CliRun help = Run("--help");
  EXPECT_EQ(help.status, 0);
  // The whole text: its switch lines come from the format list.
  EXPECT_EQ(help.out,
            "Usage: mstcnvt-cli SOURCE DESTINATION [SWITCHES]\n"
            "       mstcnvt-cli publish SOURCE FOLDER [/A] [/D]\n"
            "       mstcnvt-cli quick [--jobs N]\n"
            "       mstcnvt-cli check SOURCE\n"
            "Converts a Marked Scripture Text source (.mst) into a destination format.\n"
            "Switches (letter case counts; only the letter after \"/\" is read):\n"
            "  /T plain text, one file per book    /Q daily posts (the default)\n"
            "  /R RTF                              /M Marked Scripture Text\n"
            "  /H HTML                             /O Online Bible source\n"
            "  /S BibleWorks source                /X TeX\n"
            "  /E EPUB e-book (the destination itself)\n"
            "  /U USFM, one file per book\n"
            "  /A include the Apocrypha            /D include the draft notice\n"
            "The destination's folder receives the files and must exist; \"seal.txt\" is written there.\n"
            "\"publish\" creates FOLDER with a subfolder per format (txt, queue, rtf, mst, htm, olb,\n"
            "bw, tex, ...), replaces what the last publish wrote there, converts SOURCE into every\n"
            "format, adds the site kit and the TeX macros, and prints a table of the outcomes.\n"
            "\"quick\" converts zrv.mst and qpt.mst of the working folder into zrv\\... and qpt\\...;\n"
            "  with --jobs N up to N of its twelve steps run side by side.\n"
            "\"check\" reads SOURCE and lists its markup mistakes as FILE:LINE:COL: error|warning: TEXT;\n"
            "  it converts and writes nothing (exit status 0 no error, 1 errors, 2 unreadable).\n"
            "  A source named \"check\" is given as ./check.\n"
            "Settings are kept in the program's path with \".INI\".\n"
            "  An installed program keeps them in $XDG_CONFIG_HOME/mstcnvt/mstcnvt-cli.INI;\n"
            "  the environment variable MSTCNVT_SETTINGS names another file.\n"
            "Exit status: 0 done, 1 a conversion failed, 2 nothing to convert (or a bad --jobs),\n"
            "130, 143, 129 cancelled by Ctrl-C, SIGTERM, SIGHUP (the open file is finished first).\n");
  CliRun version = Run("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "mstcnvt-cli 1.0.0\n");
  // Checked after both runs, so a settings file written by either would fail here.
  EXPECT_FALSE(FileExists(dir_ / "mstcnvt-cli.INI")) << "help and version change no settings";
}

}  // namespace
}  // namespace mst::test
