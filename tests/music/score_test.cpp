// The builder on faulty music and sound sources: it stops, naming the file, the line and the fault.
// SPDX-License-Identifier: MIT
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stdio.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Checks a builder program from outside: each case takes a fresh copy of the real assets, appends
// one faulty snippet to one source, runs the builder through the shell and searches its output.
// The line count taken before the append turns a line number within the snippet into one within
// the whole file. A source must therefore end in a newline, or the snippet would join its last
// line and the expected number would be one too high.
int count_lines(const fs::path &p)
{
    std::ifstream in(p);
    std::string l;
    int n = 0;
    while (std::getline(in, l))
        n++;
    return n;
}

// Runs the builder on `assets`; its exit status, and what it printed in `output`.
int build(const fs::path &assets, const fs::path &out, std::string &output)
{
    // The quotes let paths contain spaces, though not a single quote. popen reads only standard
    // output, so 2>&1 brings in the error messages too.
    std::string cmd = std::string(BUILD_DIR) + "/gwkdat '" + assets.string() + "' '" + (out / "gwk.dat").string() + "' 2>&1";
    FILE *p = popen(cmd.c_str(), "r");
    if (!p)
        return -1;
    // The caller reuses one string for all runs; text left from an earlier case could satisfy a
    // later search.
    output.clear();
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        output.append(buf, n);
    int status = pclose(p);
    // A builder killed by a signal gives -1, which is also nonzero, so the caller needs the text
    // checks to tell a reported fault from a crash.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Broken {
    const char *what;
    const char *file;        // under assets/
    const char *appended;    // lines added at the end of it
    // For a pattern of four appended lines that lacks its drums, this is 4, the last of them.
    int line;                // of the fault, counted from the first line appended (1)
    const char *message;
};

// Each message is a fragment searched for in the output, not the full text. The loop case fails
// because 100 samples from loop 0 hold 3.125 cycles of 32.
const Broken CASES[] = {
    // what                         file                 appended lines                                                      line  message
    { "a bar a step short",         "music/song.txt",    "phrase bad lead | C2 . . . . . . . . . . . . . .\n",               1,    "a phrase is 16 steps, this one 15" },
    { "a note above the range",     "music/song.txt",    "phrase bad lead | C4 . . . . . . . . . . . . . . .\n",             1,    "\"C4\" is no note of C1..B3" },
    { "E sharp",                    "music/song.txt",    "phrase bad lead | E#2 . . . . . . . . . . . . . . .\n",            1,    "is no note of C1..B3" },
    { "no such instrument",         "music/song.txt",    "phrase bad flute | C2 . . . . . . . . . . . . . . .\n",            1,    "no instrument \"flute\"" },
    { "a drum without instrument",  "music/song.txt",    "phrase bad - | C2 . . . . . . . . . . . . . . .\n",                1,    "needs an instrument" },
    { "a loop that cuts a cycle",   "music/song.txt",    "instrument bad wave pulse cycle 32 length 100 loop 0\n",            1,    "whole cycles" },
    { "no such phrase",             "music/song.txt",    "pattern bad\n  lead nope - - -\n",                                 2,    "no phrase \"nope\"" },
    { "a pattern without drums",    "music/song.txt",    "pattern bad\n  lead - - - -\n  chords - - - -\n  bass - - - -\n",  4,    "has no line for channel \"drums\"" },
    { "an order of no pattern",     "music/song.txt",    "order intro nowhere\n",                                            1,    "no pattern \"nowhere\"" },
    { "a bad effect",               "music/song.txt",    "phrase bad lead | C2'4G . . . . . . . . . . . . . . .\n",          1,    "three hex digits" },
    { "a wave of no kind",          "sounds/die.txt",    "tone buzz 100 100 0.1\n",                                          1,    "unknown wave \"buzz\"" },
    { "a tone too long",            "sounds/collect.txt","tone sine 100 100 9\n",                                            1,    "\"seconds 9\" is outside" },
};

class BrokenSources : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override
    {
        // The process id keeps test programs running at the same time out of each other's
        // directories.
        dir = fs::temp_directory_path() / ("gwk_score_test_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "out");
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path fresh_assets(void)
    {
        fs::path a = dir / "assets";
        // Drops the previous case's fault, so that each build sees one at most.
        fs::remove_all(a);
        fs::copy(fs::path(SOURCE_DIR) / "assets", a, fs::copy_options::recursive);
        return a;
    }
};

TEST_F(BrokenSources, StopTheBuildAtTheFaultyLine)
{
    std::string output;
    // Without this, a failure already in the sources would pass for a detected fault.
    ASSERT_EQ(build(fresh_assets(), dir / "out", output), 0) << "the sources as they are must build:\n" << output;
    for (const Broken &c : CASES) {
        fs::path assets = fresh_assets();
        fs::path file = assets / c.file;
        int before = count_lines(file);
        // The temporary stream closes at the end of this statement, so the snippet is on disk
        // before the builder starts.
        std::ofstream(file, std::ios::app) << c.appended;
        EXPECT_NE(build(assets, dir / "out", output), 0) << c.what;
        std::string where = file.string() + ":" + std::to_string(before + c.line) + ":";
        EXPECT_NE(output.find(where), std::string::npos) << c.what << ": no \"" << where << "\" in\n" << output;
        EXPECT_NE(output.find(c.message), std::string::npos) << c.what << ": no \"" << c.message << "\" in\n" << output;
    }
}

} // namespace
