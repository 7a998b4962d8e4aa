// The program's own files under faults: a save killed at any point, a read-only folder, damaged hiscore.dat.
// SPDX-License-Identifier: MIT
#include "faults.h"
#include "hall_files.h"
#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>

namespace {

const int RECORD = 44, HALL = 100;

int32_t field(const Bytes &hall, int record, int offset)
{
    const uint8_t *p = &hall[(size_t)record * RECORD + offset];
    return (int32_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24);
}

// The tables the saving child writes: after the k-th save rank i holds k - i items
// (named "K"), and the rest of the table is blank. 0 for the blank table itself;
// -1 for anything else, a broken file included.
long saved_generation(const Bytes &hall)
{
    if (hall.size() != (size_t)(RECORD * HALL))
        return -1;
    long k = field(hall, 0, 32);
    for (int i = 0; i < HALL; i++) {
        long want = k - i > 0 ? k - i : 0;
        const char *name = (const char *)&hall[(size_t)i * RECORD];
        bool named = want > 0 ? strncmp(name, "K", 2) == 0 || strncmp(name, "K ", 2) == 0
                              : strncmp(name, std::string(30, ' ').c_str(), 30) == 0;
        if (field(hall, i, 32) != want || field(hall, i, 36) != 0 || !named)
            return -1;
    }
    return k;
}

// One finished game of `items` items through the hall of fame: the name "K" typed when
// a place is earned, then ESC leaves before the list is drawn.
int typed;
void type_k_then_enter(void)
{
    if (!keypressed())
        simulate_keypress(typed++ == 0 ? (KEY_K << 8 | 'K') : (KEY_ENTER << 8 | 13));
}

void save_result(int items)
{
    zarno.items = items;
    zarno.rooms = zarno.time = 0;
    key[KEY_ESC] = -1;
    typed = 0;
    tick_hook = type_k_then_enter;
    hiscore(1);
    tick_hook = nullptr;
}

TEST_F(FaultTest, ASaveKilledAtAnyPointLeavesTheOldOrTheNewTable)
{
    HallBitmaps bitmaps;
    save_result(0);                               // the first game writes the blank table
    long generation = saved_generation(read_hall());
    ASSERT_EQ(generation, 0);

    // the time of one save, so that the kills spread over the saves the child makes
    timespec t0, t1;
    clock_gettime(CLOCK_MONOTONIC, &t0);
    save_result(1);
    clock_gettime(CLOCK_MONOTONIC, &t1);
    generation = saved_generation(read_hall());
    ASSERT_EQ(generation, 1);
    long save_us = (t1.tv_sec - t0.tv_sec) * 1000000L + (t1.tv_nsec - t0.tv_nsec) / 1000;
    if (save_us < 20)
        save_us = 20;

    plain_write("hiscore.dat.backup", Bytes(1, 'b'));   // the player's own copy stays
    const int KILLS = 150;
    int mid_write = 0, left_behind = 0;
    unsigned seed = 12345;
    for (int n = 0; n < KILLS; n++) {
        fflush(nullptr);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (long k = generation + 1;; k++)
                save_result((int)k);
        }
        seed = seed * 1103515245u + 12345u;
        long delay = (long)((seed >> 8) % (unsigned)(3 * save_us));
        timespec d = { delay / 1000000, (delay % 1000000) * 1000 };
        nanosleep(&d, nullptr);
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        int now_left = temporary_files();
        mid_write += now_left > left_behind;
        left_behind = now_left;
        long now = saved_generation(read_hall());
        ASSERT_GE(now, generation) << "after kill " << n << " at " << delay << " us the table is broken or older";
        generation = now;
    }
    // a save after all this still works, over whatever a kill left behind, and takes away the
    // temporary files of the saves that were killed (and nothing else beside the table)
    save_result((int)generation + 1);
    EXPECT_EQ(saved_generation(read_hall()), generation + 1);
    EXPECT_EQ(temporary_files(), 0) << left_behind << " were left before that save";
    EXPECT_EQ(plain_read("hiscore.dat.backup"), Bytes(1, 'b'));
    printf("%d kills over saves of about %ld us: %d during a write, table at generation %ld\n",
           KILLS, save_us, mid_write, generation + 1);
}

// A child process that cannot write in the folder (as nobody when the tests run as root,
// for whom permission bits mean nothing); its checks decide its exit status.
template <class F> void in_read_only_folder(const std::string &dir, F checks)
{
    ASSERT_EQ(chmod(dir.c_str(), 0555), 0);
    fflush(nullptr);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(3);
        FILE *probe = fopen("probe", "w");
        if (probe) {
            fclose(probe);
            _exit(4);                             // the folder is writable after all
        }
        checks();
        fflush(nullptr);
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    chmod(dir.c_str(), 0700);
}

TEST_F(FaultTest, InAReadOnlyFolderTheGameRunsAndItsWritesFailHarmlessly)
{
    write_dat_with("readme", real_object("readme"));
    ASSERT_EQ(load_resources_headless(), 0);
    save_result(7);                               // a table to keep
    Bytes before = plain_read("hiscore.dat");
    ASSERT_FALSE(before.empty());

    in_read_only_folder(dir, [&] {
        // the hall of fame: a place earned, a name typed, the save refused
        save_result(9);
        EXPECT_EQ(plain_read("hiscore.dat"), before);
        EXPECT_EQ(temporary_files(), 0);

        // the sound question answered, the choice not stored, the program goes on
        sound_keys_hook = [](char *buf, int) { buf[0] = '1'; return 1; };
        sound_install_hook = [](int) { return 0; };
        EXPECT_EQ(sound_setup(), 0);
        EXPECT_NE(access("sound.cfg", F_OK), 0);

        // a game: F12 in the first frames, then ESC
        ASSERT_EQ(read_map(), 0);
        static long frames;
        frames = 0;
        clear_keys();
        tick_hook = [] {
            frames++;
            key[KEY_F12] = frames < 3 ? -1 : 0;
            key[KEY_ESC] = frames == 5 ? -1 : 0;
        };
        game();
        tick_hook = nullptr;
        EXPECT_NE(access("snapshot.bmp", F_OK), 0);
    });
    unload_resources();
}

TEST_F(FaultTest, DamagedHallOfFameFilesShowAndAreKeptAsideForANewTable)
{
    HallBitmaps bitmaps;
    Bytes random_bytes(4400);
    unsigned s = 99;
    for (uint8_t &b : random_bytes) {
        s = s * 1103515245u + 12345u;
        b = (uint8_t)(s >> 16);
    }
    Bytes wrong_password;
    {
        packfile_password("not the password");
        PACKFILE *p = pack_fopen("other.dat", "wp");
        ASSERT_NE(p, nullptr);
        pack_fwrite(random_bytes.data(), 4400, p);
        pack_fclose(p);
        use_dat_password();
        wrong_password = plain_read("other.dat");
    }
    Bytes sound_table;
    save_result(3);
    sound_table = plain_read("hiscore.dat");
    Bytes cut_table(sound_table.begin(), sound_table.begin() + sound_table.size() / 2);
    Bytes head_only(sound_table.begin(), sound_table.begin() + 4);

    // what the file gives is shown, the rest of the table is blank; the next save keeps the
    // file aside, never over one kept before, and begins a new table with the result first
    const struct { const char *what; Bytes bytes; bool kept; } cases[] = {
        // what                              file bytes          kept aside
        { "empty",                           Bytes(),            false },
        { "one byte",                        Bytes(1, 0x7f),     true },
        { "the packed header only",          head_only,          true },
        { "a table cut in half",             cut_table,          true },
        { "random bytes",                    random_bytes,       true },
        { "4400 bytes unpacked",             Bytes(4400, 'A'),   true },
        { "packed under another password",   wrong_password,     true },
    };
    int kept = 0;
    for (const auto &c : cases) {
        plain_write("hiscore.dat", c.bytes);
        key[KEY_ESC] = 0;
        static int shown;
        shown = 0;
        tick_hook = [] {
            if (++shown == 3)
                key[KEY_ESC] = -1;
        };
        hiscore(0);                               // shows whatever the file gives
        tick_hook = nullptr;
        EXPECT_GE(shown, 3) << c.what;
        save_result(2);
        Bytes hall = read_hall();
        ASSERT_EQ(hall.size(), 4400u) << c.what;
        EXPECT_EQ(field(hall, 0, 32), 2) << c.what;
        EXPECT_EQ(std::string((const char *)&hall[0], 2), "K ") << c.what;
        EXPECT_EQ(field(hall, 1, 32), 0) << c.what << ": a new table";
        if (c.kept) {
            std::string name = "hiscore.dat.bad" + (kept ? "." + std::to_string(kept) : std::string());
            EXPECT_EQ(plain_read(name), c.bytes) << c.what << " kept as " << name;
            kept++;
        }
    }
    EXPECT_EQ(access(("hiscore.dat.bad." + std::to_string(kept)).c_str(), F_OK), -1);
}

} // namespace
