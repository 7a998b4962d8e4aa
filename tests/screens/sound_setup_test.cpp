// The sound device question: the digit read, the driver installed, "sound.cfg" and the failure path.
// SPDX-License-Identifier: MIT
#include "screens.h"
#include <deque>
#include <string.h>

namespace {

const char LIST[] =
    "Select Digital Sound Device:\n"
    "\n"
    "1. None\n"
    "2. Autodetect\n"
    "3. Sound Blaster (Autodetect Type)\n"
    "4. Sound Blaster 1.0\n"
    "5. Sound Blaster 1.5\n"
    "6. Sound Blaster 2.0\n"
    "7. Sound Blaster Pro\n"
    "8. Sound Blaster 16\n"
    "9. ESS AudioDrive\n"
    "0. Ensoniq Soundscape\n";

const int NOT_INSTALLED = 12345;

// what the console delivers, one string per read; an exhausted queue is the end of input
std::deque<std::string> console;
std::vector<int> installed;
bool install_fails = false;

int fake_keys(char *buf, int size)
{
    if (console.empty())
        return 0;
    std::string s = console.front();
    console.pop_front();
    int n = (int)s.size() < size ? (int)s.size() : size;
    memcpy(buf, s.data(), (size_t)n);
    return n;
}

int fake_install(int driver)
{
    installed.push_back(driver);
    if (install_fails) {
        snprintf(allegro_error, ALLEGRO_ERROR_SIZE, "Can not open card/pcm device");
        return -1;
    }
    return 0;
}

struct SoundSetupTest : ScreenTest {
    void SetUp() override
    {
        ScreenTest::SetUp();
        console.clear();
        installed.clear();
        install_fails = false;
        sound_keys_hook = fake_keys;
        sound_install_hook = fake_install;
    }
    void TearDown() override
    {
        ScreenTest::TearDown();       // the hooks go back with the others
    }
    // runs the question with the console's reads; the printed text
    int run(std::deque<std::string> reads, std::string &printed)
    {
        console = std::move(reads);
        testing::internal::CaptureStdout();
        int r = sound_setup();
        printed = testing::internal::GetCapturedStdout();
        return r;
    }
    int driver(void) const { return installed.size() == 1 ? installed[0] : NOT_INSTALLED; }
};

TEST_F(SoundSetupTest, FirstRunInstallsTheChosenDeviceAndStoresItsDigit)
{
    struct Case {
        std::deque<std::string> reads;
        int driver;
        int stored;
    };
    const Case cases[] = {
        // reads                   driver            stored byte
        { { "1" },                 DIGI_NONE,        1 },
        { { "2" },                 DIGI_AUTODETECT,  2 },
        { { "3" },                 DIGI_ALSA,        3 },
        { { "4" },                 DIGI_ALSA,        4 },
        { { "5" },                 DIGI_ALSA,        5 },
        { { "6" },                 DIGI_ALSA,        6 },
        { { "7" },                 DIGI_ALSA,        7 },
        { { "8" },                 DIGI_ALSA,        8 },
        { { "9" },                 DIGI_ALSA,        9 },
        { { "0" },                 DIGI_ALSA,        0 },
        { { "37" },                DIGI_ALSA,        7 },   // 3 and 7 held together: 7
        { { "73" },                DIGI_ALSA,        7 },
        { { "05" },                DIGI_ALSA,        0 },   // 0 is last in the list's order
        { { "x", "\n", "q1" },     DIGI_NONE,        1 },   // non-digits are passed over
        { { "1", "2" },            DIGI_NONE,        1 },   // the first answer counts
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reads.front() + " -> " + std::to_string(c.stored));
        remove("sound.cfg");
        installed.clear();
        std::string printed;
        EXPECT_EQ(run(c.reads, printed), 0);
        EXPECT_EQ(printed, LIST);
        EXPECT_EQ(driver(), c.driver);
        // one plain byte: the digit as a number, not encrypted by the datafile password
        EXPECT_EQ(plain_read("sound.cfg"), std::vector<uint8_t>{ (uint8_t)c.stored });
        EXPECT_TRUE(dat_password_current());
    }
}

TEST_F(SoundSetupTest, EndOfInputGoesOnWithAutodetectionAndAsksAgainNextTime)
{
    const std::deque<std::string> cases[] = { {}, { "ab", "\n" } };
    for (const auto &reads : cases) {
        installed.clear();
        std::string printed;
        EXPECT_EQ(run(reads, printed), 0);
        EXPECT_EQ(printed, LIST);
        EXPECT_EQ(driver(), DIGI_AUTODETECT);
        EXPECT_FALSE(file_there("sound.cfg"));
    }
}

TEST_F(SoundSetupTest, StoredChoiceIsInstalledSilentlyAndLeftAlone)
{
    struct Case {
        std::vector<uint8_t> file;
        int driver;
    };
    const Case cases[] = {
        // sound.cfg   driver
        { { 1 },       DIGI_NONE },
        { { 2 },       DIGI_AUTODETECT },
        { { 0 },       DIGI_ALSA },
        { { 9 },       DIGI_ALSA },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file[0]);
        plain_write("sound.cfg", c.file);
        installed.clear();
        std::string printed;
        EXPECT_EQ(run({ "5" }, printed), 0);
        EXPECT_EQ(printed, "");
        EXPECT_EQ(driver(), c.driver);
        EXPECT_EQ(plain_read("sound.cfg"), c.file);
        EXPECT_EQ(console.size(), 1u);   // the console was not read
        EXPECT_TRUE(dat_password_current());
    }
}

// A sound.cfg that is not exactly one choice would mean no sound and no question for good:
// it counts as none, the question is asked and the answer replaces it.
TEST_F(SoundSetupTest, AStrayChoiceFileIsAskedAgainAndReplaced)
{
    std::vector<uint8_t> garbage(65536);
    for (size_t i = 0; i < garbage.size(); i++)
        garbage[i] = (uint8_t)(i * 7 + 3);
    const std::vector<uint8_t> cases[] = {
        {},                 // empty
        { 10 },             // no digit of the list
        { 255 },
        { '1' },            // the digit's character, not its number
        { 1, '\n' },        // a line feed after it
        { 1, 7 },
        garbage,
    };
    for (const std::vector<uint8_t> &c : cases) {
        SCOPED_TRACE(c.size());
        plain_write("sound.cfg", c);
        installed.clear();
        std::string printed;
        EXPECT_EQ(run({ "5" }, printed), 0);
        EXPECT_EQ(printed, LIST);
        EXPECT_EQ(driver(), DIGI_ALSA);
        EXPECT_EQ(plain_read("sound.cfg"), std::vector<uint8_t>(1, 5));
    }
    // with nobody at a terminal: Autodetect for this run, and the file left for the next
    plain_write("sound.cfg", { 10 });
    installed.clear();
    std::string printed;
    EXPECT_EQ(run({}, printed), 0);
    EXPECT_EQ(driver(), DIGI_AUTODETECT);
    // a dangling link: asked, and its target is not created
    unlink("sound.cfg");
    ASSERT_EQ(symlink("made_elsewhere", "sound.cfg"), 0);
    installed.clear();
    EXPECT_EQ(run({ "1" }, printed), 0);
    EXPECT_EQ(driver(), DIGI_NONE);
    EXPECT_FALSE(file_there("made_elsewhere"));
}

// A failed installation prints the library's text and shuts the library down,
// so each case brings the headless library back afterwards.
TEST_F(SoundSetupTest, FailedInstallationEndsTheProgramAndStoresNothing)
{
    install_fails = true;
    std::string printed;
    EXPECT_EQ(run({ "7" }, printed), -1);
    EXPECT_EQ(printed, std::string(LIST) + "Can not open card/pcm device");
    EXPECT_FALSE(file_there("sound.cfg"));
    ASSERT_EQ(headless_init(), 0);

    plain_write("sound.cfg", { 8 });
    EXPECT_EQ(run({}, printed), -1);
    EXPECT_EQ(printed, "Can not open card/pcm device");
    EXPECT_EQ(plain_read("sound.cfg"), std::vector<uint8_t>{ 8 });   // keeps failing until deleted
    ASSERT_EQ(headless_init(), 0);
}

} // namespace
