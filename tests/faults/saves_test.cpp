// The saves of hiscore.dat and sound.cfg under faults: a full disc, games saving at once, planted links, odd files.
// SPDX-License-Identifier: MIT
#include "faults.h"
#include "hall_files.h"
#include <fcntl.h>
#include <glob.h>
#include <grp.h>
#include <signal.h>
#include <string.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <set>

namespace {

const int RECORD = 44;

int32_t items_at(const Bytes &hall, int record)
{
    const uint8_t *p = &hall[(size_t)record * RECORD + 32];
    return (int32_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24);
}

// One finished game of `items` items: the name `name` typed, Enter, ESC before the list.
const char *typing;
size_t typed;
void type_name(void)
{
    if (keypressed())
        return;
    size_t n = strlen(typing);
    simulate_keypress(typed < n ? (KEY_A << 8 | (unsigned char)typing[typed]) : (KEY_ENTER << 8 | 13));
    typed++;
}

void save_result(int items, const char *name = "K")
{
    zarno.items = items;
    zarno.rooms = zarno.time = 0;
    key[KEY_ESC] = -1;
    typing = name;
    typed = 0;
    tick_hook = type_name;
    hiscore(1);
    tick_hook = nullptr;
}

// Names in the folder other than the table, its lock and what the test put there.
std::vector<std::string> leftovers(const std::set<std::string> &expected)
{
    std::vector<std::string> out;
    glob_t g;
    if (glob("*", GLOB_PERIOD, nullptr, &g) == 0)
        for (size_t i = 0; i < g.gl_pathc; i++) {
            std::string n = g.gl_pathv[i];
            if (n != "." && n != ".." && !expected.count(n))
                out.push_back(n);
        }
    globfree(&g);
    return out;
}

// Runs `body` in a child that is killed after `seconds`: true when it ended by itself with
// status 0, so a FIFO that blocks shows as a failure, not as a test that never ends.
template <class F> bool ends_in_time(int seconds, F body)
{
    fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        alarm((unsigned)seconds);
        body();
        fflush(nullptr);
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A small tmpfs of our own, when the machine lets us mount one (root, and no container
// rule against it); `reason` says why not.
struct SmallDisc {
    std::string path, reason;
    bool mounted = false;
    explicit SmallDisc(const std::string &at) : path(at)
    {
        mkdir(path.c_str(), 0700);
        if (mount("gwk_full", path.c_str(), "tmpfs", 0, "size=64k") == 0)
            mounted = true;
        else
            reason = std::string("cannot mount a tmpfs here (") + strerror(errno) + "), the file size limit stands in";
    }
    ~SmallDisc()
    {
        if (mounted)
            umount2(path.c_str(), MNT_DETACH);
        rmdir(path.c_str());
    }
    // fills what is left with one file
    void fill(void)
    {
        std::string filler = path + "/filler";
        int fd = open(filler.c_str(), O_WRONLY | O_CREAT, 0600);
        char block[4096] = {};
        while (write(fd, block, sizeof block) > 0) {
        }
        while (write(fd, block, 1) > 0) {
        }
        close(fd);
    }
};

TEST_F(FaultTest, ASaveOnAFullDiscLeavesTheOldTableAndStdoutQuiet)
{
    HallBitmaps bitmaps;
    save_result(5, "KEEP");
    Bytes before = plain_read("hiscore.dat");
    ASSERT_FALSE(before.empty());

    // stdout goes into a pipe while the saves run: the hall of fame prints nothing there (its
    // notice goes to stderr and onto the screen)
    fflush(stdout);
    int saved_out = dup(1), out[2];
    ASSERT_EQ(pipe2(out, O_NONBLOCK), 0);
    dup2(out[1], 1);
    {
        FullDisc full;
        save_result(9, "LOST");
    }
    SmallDisc disc(dir + "/small");
    if (disc.mounted) {
        ASSERT_EQ(chdir(disc.path.c_str()), 0);
        plain_write("hiscore.dat", before);
        disc.fill();
        save_result(9, "LOST");
        EXPECT_EQ(plain_read("hiscore.dat"), before) << "on a full tmpfs";
        EXPECT_EQ(leftovers({ "hiscore.dat", "hiscore.dat.lock", "filler" }), std::vector<std::string>());
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
    fflush(stdout);
    dup2(saved_out, 1);
    close(saved_out);
    close(out[1]);
    char printed[256];
    ssize_t n = read(out[0], printed, sizeof printed);
    close(out[0]);

    EXPECT_EQ(plain_read("hiscore.dat"), before);
    EXPECT_LE(n, 0) << "printed: " << std::string(printed, n > 0 ? (size_t)n : 0);
    EXPECT_EQ(leftovers({ "gwk.dat", "hiscore.dat", "hiscore.dat.lock", "small" }),
              std::vector<std::string>());
    if (!disc.mounted)
        printf("note: %s\n", disc.reason.c_str());
    // and once there is room again the next save goes through
    save_result(9, "BACK");
    EXPECT_EQ(items_at(read_hall(), 0), 9);
}

TEST_F(FaultTest, ASoundChoiceThatCannotBeWrittenLeavesNoFile)
{
    sound_keys_hook = [](char *buf, int) { buf[0] = '1'; return 1; };
    sound_install_hook = [](int) { return 0; };
    {
        FullDisc full;
        EXPECT_EQ(sound_setup(), 0);
    }
    EXPECT_EQ(leftovers({}), std::vector<std::string>());   // neither sound.cfg nor a temporary file
    EXPECT_EQ(sound_setup(), 0);                            // asked again, and now stored
    EXPECT_EQ(plain_read("sound.cfg"), Bytes(1, 1));
    sound_keys_hook = nullptr;
    sound_install_hook = nullptr;
}

// `games` processes each finish `each` games at once, every result a different number of
// items, all with places to earn: the table must end holding every one.
void save_together(int games, int each)
{
    HallBitmaps bitmaps;
    std::vector<pid_t> children;
    fflush(nullptr);
    for (int g = 0; g < games; g++) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int k = 0; k < each; k++)
                save_result(1 + g + games * k, "P");
            _exit(0);
        }
        children.push_back(child);
    }
    for (pid_t c : children) {
        int status = 0;
        waitpid(c, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    Bytes hall = read_hall();
    ASSERT_EQ(hall.size(), 4400u);
    std::set<int> kept;
    for (int r = 0; r < 100; r++)
        if (items_at(hall, r) > 0)
            kept.insert(items_at(hall, r));
    EXPECT_EQ((int)kept.size(), games * each) << games << " games saving at once";
    for (int r = 1; r < games * each; r++)
        EXPECT_GT(items_at(hall, r - 1), items_at(hall, r)) << "rank " << r;
}

TEST_F(FaultTest, TwoAndFourGamesSavingAtOnceKeepEveryResult)
{
    save_together(2, 50);
    unlink("hiscore.dat");
    save_together(4, 25);
}

TEST_F(FaultTest, APlantedLinkIsLeftAloneAndALinkedTableIsWrittenThrough)
{
    HallBitmaps bitmaps;
    Bytes secret = { 's', 'e', 'c', 'r', 'e', 't' };
    plain_write("victim", secret);
    // the old fixed temporary name and the lock's name, planted as links to another file
    ASSERT_EQ(symlink("victim", "hiscore.dat.new"), 0);
    ASSERT_EQ(symlink("victim", "hiscore.dat.lock"), 0);
    for (int k = 1; k <= 5; k++)
        save_result(k);
    EXPECT_EQ(plain_read("victim"), secret);
    EXPECT_EQ(items_at(read_hall(), 0), 5);
    EXPECT_EQ(leftovers({ "gwk.dat", "hiscore.dat", "hiscore.dat.new", "hiscore.dat.lock", "victim" }),
              std::vector<std::string>());

    // hiscore.dat links to a table shared by a group: written through, link, mode and group kept
    ASSERT_EQ(mkdir("shared", 0775), 0);
    ASSERT_EQ(rename("hiscore.dat", "shared/table.dat"), 0);
    ASSERT_EQ(symlink("shared/table.dat", "hiscore.dat"), 0);
    gid_t group = getegid() == 0 ? 60 : getegid();        // "games" where we may give it away
    if (chown("shared/table.dat", (uid_t)-1, group) != 0)
        group = getegid();
    ASSERT_EQ(chmod("shared/table.dat", 0664), 0);
    save_result(50);
    struct stat link, table;
    ASSERT_EQ(lstat("hiscore.dat", &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode)) << "the link was replaced by a file";
    ASSERT_EQ(stat("shared/table.dat", &table), 0);
    EXPECT_EQ(table.st_mode & 07777, 0664u);
    EXPECT_EQ(table.st_gid, group);
    EXPECT_EQ(items_at(read_hall("shared/table.dat"), 0), 50);
    EXPECT_EQ(access("shared/table.dat.lock", F_OK), 0) << "the lock lies beside the shared table";
}

TEST_F(FaultTest, AFifoInPlaceOfAFileNeverBlocks)
{
    HallBitmaps bitmaps;
    // hiscore.dat: shown as the blank table; a save is refused and the FIFO stays
    ASSERT_EQ(mkfifo("hiscore.dat", 0600), 0);
    EXPECT_TRUE(ends_in_time(10, [] {
        key[KEY_ESC] = -1;
        hiscore(0);
        save_result(3);
        struct stat st;
        EXPECT_TRUE(lstat("hiscore.dat", &st) == 0 && S_ISFIFO(st.st_mode));
    })) << "hiscore.dat as a FIFO";

    // sound.cfg: no stored choice, so the question is asked
    ASSERT_EQ(mkfifo("sound.cfg", 0600), 0);
    EXPECT_TRUE(ends_in_time(10, [] {
        static int asked;
        asked = 0;
        sound_keys_hook = [](char *buf, int) { asked++; buf[0] = '1'; return 1; };
        sound_install_hook = [](int) { return 0; };
        EXPECT_EQ(sound_setup(), 0);
        EXPECT_EQ(asked, 1);
    })) << "sound.cfg as a FIFO";

    // gwk.dat: refused as missing, with the message of its first object
    ASSERT_EQ(mkfifo(DATAFILE_NAME, 0600), 0);
    EXPECT_TRUE(ends_in_time(10, [] { EXPECT_EQ(load_resources_headless(), -1); })) << "gwk.dat as a FIFO";
    EXPECT_FALSE(regular_file(DATAFILE_NAME));
}

// The saved bytes are exactly what the packfile layer itself writes for the table.
TEST_F(FaultTest, TheSavedTableIsWhatThePackfileLayerWrites)
{
    HallBitmaps bitmaps;
    save_result(7, "SAME");
    Bytes table = read_hall();
    ASSERT_EQ(table.size(), 4400u);
    use_hiscore_password();
    PACKFILE *p = pack_fopen("direct.dat", "wp");
    ASSERT_NE(p, nullptr);
    pack_fwrite(table.data(), 4400, p);
    pack_fclose(p);
    use_dat_password();
    EXPECT_EQ(plain_read("hiscore.dat"), plain_read("direct.dat"));
}

// What a child wrote on stderr while `body` ran.
template <class F> std::string stderr_of(F body)
{
    fflush(stderr);
    FILE *log = tmpfile();
    int saved = dup(2);
    dup2(fileno(log), 2);
    body();
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::string text;
    rewind(log);
    int c;
    while ((c = fgetc(log)) != EOF)
        text += (char)c;
    fclose(log);
    return text;
}

// A folder of the group's, owned by root: group-writable, sticky when `mode` says so.
void group_folder(const TwoPlayers &p, const char *name, mode_t mode)
{
    ASSERT_EQ(mkdir(name, 0700), 0);
    ASSERT_EQ(chown(name, 0, p.share), 0);
    ASSERT_EQ(chmod(name, mode), 0);
}

void owned_file(const char *name, const Bytes &b, uid_t uid, gid_t gid, mode_t mode)
{
    plain_write(name, b);
    ASSERT_EQ(chown(name, uid, gid), 0);
    ASSERT_EQ(chmod(name, mode), 0);
}

TEST_F(FaultTest, LinksOfAnotherPlayersAreNeverWrittenThrough)
{
    TwoPlayers p;
    if (!p.why.empty())
        GTEST_SKIP() << p.why;
    HallBitmaps bitmaps;
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    // player 1's home with her files, and the group's folder where both play
    ASSERT_EQ(mkdir("home", 0700), 0);
    ASSERT_EQ(chown("home", p.uid[0], p.gid[0]), 0);
    const Bytes notes = { 'n', 'o', 't', 'e', 's' }, profile = { 'P', 'A', 'T', 'H' };
    owned_file("home/notes.txt", notes, p.uid[0], p.gid[0], 0600);
    owned_file("home/.profile", profile, p.uid[0], p.gid[0], 0644);
    ASSERT_EQ(mkdir("home/.ssh", 0700), 0);
    ASSERT_EQ(chown("home/.ssh", p.uid[0], p.gid[0]), 0);
    group_folder(p, "group", 02775);
    const std::string home = dir + "/home";
    // player 2 plants links to them under the names the game writes
    ASSERT_EQ(p.as(1, [&] {
        ASSERT_EQ(symlink((home + "/notes.txt").c_str(), "group/hiscore.dat"), 0);
        ASSERT_EQ(symlink((home + "/.profile").c_str(), "group/snapshot.bmp"), 0);
        ASSERT_EQ(symlink((home + "/.ssh/authorized_keys2").c_str(), "group/sound.cfg"), 0);
    }), 0);
    // player 1 plays there: a result, F12, the sound question; each write refused, and said
    EXPECT_EQ(p.as(0, [&] {
        ASSERT_EQ(chdir("group"), 0);
        std::string said = stderr_of([] {
            save_result(5);
            EXPECT_NE(save_snapshot(bmp, pal), 0);
            sound_keys_hook = [](char *buf, int) { buf[0] = '1'; return 1; };
            sound_install_hook = [](int) { return 0; };
            EXPECT_EQ(sound_setup(), 0);
        });
        EXPECT_NE(said.find("hiscore.dat"), std::string::npos) << said;
        EXPECT_NE(said.find("snapshot.bmp"), std::string::npos) << said;
        EXPECT_NE(said.find("sound.cfg"), std::string::npos) << said;
    }), 0);
    // the shared-table link of her own, once player 2 has put a link in the table's place
    ASSERT_EQ(mkdir("home/play", 0755), 0);
    ASSERT_EQ(chown("home/play", p.uid[0], p.gid[0]), 0);
    ASSERT_EQ(p.as(0, [&] { ASSERT_EQ(symlink((dir + "/group/table.dat").c_str(), "home/play/hiscore.dat"), 0); }), 0);
    ASSERT_EQ(p.as(1, [&] { ASSERT_EQ(symlink((home + "/.profile").c_str(), "group/table.dat"), 0); }), 0);
    EXPECT_EQ(p.as(0, [&] {
        ASSERT_EQ(chdir("home/play"), 0);
        save_result(6);
    }), 0);

    EXPECT_EQ(plain_read("home/notes.txt"), notes);
    EXPECT_EQ(plain_read("home/.profile"), profile);
    ASSERT_EQ(chdir("home"), 0);
    EXPECT_EQ(leftovers({ "notes.txt", ".profile", ".ssh", "play" }), std::vector<std::string>());
    ASSERT_EQ(chdir(".ssh"), 0);
    EXPECT_EQ(leftovers({}), std::vector<std::string>()) << "a file made in .ssh";
    ASSERT_EQ(chdir(dir.c_str()), 0);
}

TEST_F(FaultTest, ASharedTableInAStickyFolderKeepsEveryPlayersResult)
{
    TwoPlayers p;
    if (!p.why.empty())
        GTEST_SKIP() << p.why;
    HallBitmaps bitmaps;
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    group_folder(p, "sticky", 03775);
    ASSERT_EQ(chdir("sticky"), 0);
    // the table is player 1's; player 2 may write it but not rename over it
    EXPECT_EQ(p.as(0, [] { save_result(5, "ONE"); }), 0);
    EXPECT_EQ(p.as(1, [] { save_result(9, "TWO"); }), 0);
    EXPECT_EQ(p.as(0, [] { save_result(7, "THREE"); }), 0);
    Bytes hall = read_hall();
    ASSERT_EQ(hall.size(), 4400u);
    EXPECT_EQ(items_at(hall, 0), 9);
    EXPECT_EQ(items_at(hall, 1), 7);
    EXPECT_EQ(items_at(hall, 2), 5);
    struct stat st;
    ASSERT_EQ(stat("hiscore.dat", &st), 0);
    EXPECT_EQ(st.st_uid, p.uid[0]);
    EXPECT_EQ(temporary_files(), 0);

    // a table player 2 may not write at all: the failure is said, on stderr and on the screen
    ASSERT_EQ(chmod("hiscore.dat", 0644), 0);
    Bytes before = plain_read("hiscore.dat");
    EXPECT_EQ(p.as(1, [] {
        std::string said = stderr_of([] { save_result(12, "FOUR"); });
        EXPECT_NE(said.find("Not saved"), std::string::npos) << said;
    }), 0);
    EXPECT_EQ(plain_read("hiscore.dat"), before);
    ASSERT_EQ(chdir(dir.c_str()), 0);
}

TEST_F(FaultTest, ATableThatCannotBeReadIsNeverSavedOver)
{
    TwoPlayers p;
    if (!p.why.empty())
        GTEST_SKIP() << p.why;
    HallBitmaps bitmaps;
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    group_folder(p, "group", 02775);
    ASSERT_EQ(chdir("group"), 0);
    // player 2's table of her own mode 0600, then player 1's own table of mode 000
    EXPECT_EQ(p.as(1, [] {
        for (int k = 1; k <= 20; k++)
            save_result(k, "MINE");
        ASSERT_EQ(chmod("hiscore.dat", 0600), 0);
    }), 0);
    Bytes before = plain_read("hiscore.dat");
    EXPECT_EQ(p.as(0, [] {
        std::string said = stderr_of([] { save_result(99, "OTHER"); });
        EXPECT_NE(said.find("cannot be read"), std::string::npos) << said;
    }), 0);
    EXPECT_EQ(plain_read("hiscore.dat"), before) << "player 2's table was saved over";
    EXPECT_EQ(temporary_files(), 0);

    ASSERT_EQ(chown("hiscore.dat", p.uid[0], p.gid[0]), 0);
    ASSERT_EQ(chmod("hiscore.dat", 0), 0);
    EXPECT_EQ(p.as(0, [] { save_result(99, "OTHER"); }), 0);
    EXPECT_EQ(plain_read("hiscore.dat"), before) << "a table of mode 000 was saved over";
    ASSERT_EQ(chdir(dir.c_str()), 0);
}

// Another process holds the lock for as long as the test runs (through a descriptor it may
// only read, as a stopped game would): until it is killed.
struct LockHolder {
    pid_t pid = -1;
    explicit LockHolder(const char *name)
    {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        fflush(nullptr);
        pid = fork();
        if (pid == 0) {
            int fd = open(name, O_RDONLY | O_CREAT, 0644);
            if (fd < 0 || flock(fd, LOCK_EX) != 0)
                _exit(1);
            if (write(ready[1], "x", 1) != 1)
                _exit(1);
            for (;;)
                pause();
        }
        char c;
        EXPECT_EQ(read(ready[0], &c, 1), 1);
        close(ready[0]);
        close(ready[1]);
    }
    ~LockHolder()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

TEST_F(FaultTest, ALockHeldElsewhereIsWaitedForSecondsWhileFramesAreDrawn)
{
    HallBitmaps bitmaps;
    save_result(3, "OLD");
    static Bytes before;
    before = plain_read("hiscore.dat");
    LockHolder holder("hiscore.dat.lock");
    ASSERT_GT(holder.pid, 0);
    // ESC still held from the game: the save waits, drawing, and then says it could not be made
    EXPECT_TRUE(ends_in_time(20, [] {
        static long frames;
        frames = 0;
        present_hook = [] { frames++; };
        long start = clock_seconds();
        std::string said = stderr_of([] { save_result(9, "NEW"); });
        long waited = clock_seconds() - start;
        EXPECT_GE(waited, 3);
        EXPECT_LE(waited, 8);
        EXPECT_GT(frames, 100) << "the window was frozen while the save waited";
        EXPECT_NE(said.find("Not saved"), std::string::npos) << said;
        EXPECT_EQ(plain_read("hiscore.dat"), before);
    })) << "the save waited for the lock without a limit";
    // a press of ESC while it waits gives up at once
    EXPECT_TRUE(ends_in_time(20, [] {
        static int ticks;
        ticks = 0;
        zarno.items = 9;
        zarno.rooms = zarno.time = 0;
        key[KEY_ESC] = 0;
        tick_hook = [] {
            if (++ticks == 1)
                simulate_keypress(KEY_ENTER << 8 | 13);
            key[KEY_ESC] = ticks > 20 ? -1 : 0;
        };
        long start = clock_seconds();
        hiscore(1);
        EXPECT_LE(clock_seconds() - start, 2);
        EXPECT_EQ(plain_read("hiscore.dat"), before);
    })) << "ESC did not end the wait";
}

TEST_F(FaultTest, ALockNameThatIsNoRegularFileStillLocks)
{
    const struct { const char *what; int (*plant)(void); } kinds[] = {
        // what          what is put at hiscore.dat.lock
        { "a link",      [] { return symlink("elsewhere", "hiscore.dat.lock"); } },
        { "a FIFO",      [] { return mkfifo("hiscore.dat.lock", 0600); } },
        { "a folder",    [] { return mkdir("hiscore.dat.lock", 0700); } },
    };
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.what);
        unlink("hiscore.dat");
        ASSERT_EQ(k.plant(), 0);
        save_together(4, 25);
        EXPECT_NE(access("elsewhere", F_OK), 0);
        ASSERT_EQ(system("rm -rf hiscore.dat.lock"), 0);
    }
}

TEST_F(FaultTest, AnEndAskedForDuringTheNameEntrySavesTheResultAsTyped)
{
    for (int sig : { SIGTERM, SIGHUP, SIGINT }) {
        SCOPED_TRACE(strsignal(sig));
        unlink("hiscore.dat");
        fflush(nullptr);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            static int ending;
            ending = sig;
            catch_signals();
            HallBitmaps bitmaps;
            zarno.items = 7;
            zarno.rooms = 3;
            zarno.time = 60;
            key[KEY_ESC] = 0;
            static int ticks;
            ticks = 0;
            tick_hook = [] {
                ticks++;
                if (ticks == 1)
                    simulate_keypress(KEY_A << 8 | 'A');
                if (ticks == 2)
                    simulate_keypress(KEY_B << 8 | 'B');
                if (ticks == 3)
                    raise(ending);
            };
            hiscore(1);
            _exit(99);   // the name entry never ended by itself
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + sig) << "status " << status;
        Bytes hall = read_hall();
        ASSERT_EQ(hall.size(), 4400u) << "the result was not saved";
        EXPECT_EQ(std::string((const char *)&hall[0], 30), "AB" + std::string(28, ' '));
        EXPECT_EQ(items_at(hall, 0), 7);
    }
}

// F12's picture is saved as the table is: the same bytes save_bmp writes, the old picture kept
// whole on a full disc, a FIFO at its name refused at once, no temporary file left.
TEST_F(FaultTest, TheSnapshotIsSavedLikeTheTable)
{
    HallBitmaps bitmaps;
    clear_to_color(bmp, 7);
    use_no_password();
    ASSERT_EQ(save_bmp("direct.bmp", bmp, pal), 0);
    use_dat_password();
    ASSERT_EQ(save_snapshot(bmp, pal), 0);
    Bytes first = plain_read("snapshot.bmp");
    EXPECT_EQ(first, plain_read("direct.bmp"));

    clear_to_color(bmp, 9);
    {
        FullDisc full;
        EXPECT_NE(save_snapshot(bmp, pal), 0);
    }
    EXPECT_EQ(plain_read("snapshot.bmp"), first) << "a full disc changed the old snapshot";

    unlink("snapshot.bmp");
    ASSERT_EQ(mkfifo("snapshot.bmp", 0600), 0);
    EXPECT_TRUE(ends_in_time(10, [] { EXPECT_NE(save_snapshot(bmp, pal), 0); })) << "F12 with a FIFO there";
    struct stat st;
    EXPECT_TRUE(lstat("snapshot.bmp", &st) == 0 && S_ISFIFO(st.st_mode));
    EXPECT_EQ(temporary_files("snapshot.bmp"), 0);
}

} // namespace
