// Damaged copies of gwk.dat at start-up: refused with a message or loaded, never a crash or a hang.
// SPDX-License-Identifier: MIT
#include "faults.h"
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>

namespace {

uint32_t get_m32(const Bytes &b, size_t at)
{
    return (uint32_t)b[at] << 24 | (uint32_t)b[at + 1] << 16 | (uint32_t)b[at + 2] << 8 | b[at + 3];
}

void put_m32(Bytes &b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        b[at + i] = (uint8_t)(v >> (24 - 8 * i));
}

// The built datafile as the packfile layer unpacks it.
Bytes unpacked_datafile(void)
{
    Bytes b;
    use_dat_password();
    PACKFILE *p = pack_fopen(BUILD_DIR "/" DATAFILE_NAME, "rp");
    if (!p)
        return b;
    uint8_t buf[65536];
    long n;
    while ((n = pack_fread(buf, sizeof buf, p)) > 0)
        b.insert(b.end(), buf, buf + n);
    pack_fclose(p);
    return b;
}

// Offsets of the directory's 32-bit fields: the magic and count, each property's type and
// size, each object's type and its two chunk sizes.
std::vector<size_t> directory_fields(const Bytes &d)
{
    std::vector<size_t> fields = { 0, 4 };
    size_t at = 8;
    while (at + 12 <= d.size()) {
        fields.push_back(at);
        fields.push_back(at + 4);
        fields.push_back(at + 8);
        uint32_t type = get_m32(d, at), size = get_m32(d, at + (type == DAT_PROPERTY ? 8 : 4));
        at += 12 + size;
    }
    return fields;
}

void write_packed(const char *path, const Bytes &d)
{
    packfile_password(DAT_PASSWORD);
    PACKFILE *p = pack_fopen(path, "wp");
    ASSERT_NE(p, nullptr);
    pack_fwrite(d.data(), (long)d.size(), p);
    pack_fclose(p);
    use_dat_password();
}

struct Rng {
    uint32_t s;
    uint32_t next(void)
    {
        s = s * 1103515245u + 12345u;
        return s >> 8;
    }
};

// Values a damaged size or length field takes: near the truth, long names, huge, negative.
uint32_t damaged_value(Rng &r, uint32_t was)
{
    switch (r.next() % 6) {
    case 0: return was + 1 + r.next() % 16;
    case 1: return was - 1 - r.next() % 16;
    case 2: return 256 + r.next() % 1024;                 // a name past Allegro's buffer
    case 3: return 0x7fffff00u + r.next() % 256;          // a skip of 2^31 bytes
    case 4: return 0x80000000u | r.next();                // negative
    default: return r.next() << 8 ^ r.next();
    }
}

enum Outcome { LOADED, REFUSED, CRASHED, HUNG };

// Start-up's loading of gwk.dat, each copy in a child of its own with a watchdog, in
// folders slot0.. so that a few run side by side.
struct StartUps {
    static const int SLOTS = 4;
    struct Slot {
        pid_t pid = 0;
        timespec start;
        std::string what;
    } slots[SLOTS];
    int outcomes[4] = {};
    double worst_refusal = 0;
    std::string faults;

    std::string folder(int s) { return "slot" + std::to_string(s); }

    // a free slot, after waiting for one of the children when all are busy
    int free_slot(void)
    {
        for (;;) {
            for (int s = 0; s < SLOTS; s++)
                if (slots[s].pid == 0)
                    return s;
            reap(wait_any());
        }
    }
    pid_t wait_any(void)
    {
        int status = 0;
        pid_t pid = waitpid(-1, &status, 0);
        last_status = status;
        return pid;
    }
    int last_status = 0;
    void reap(pid_t pid)
    {
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        for (Slot &sl : slots) {
            if (sl.pid != pid)
                continue;
            double ms = (now.tv_sec - sl.start.tv_sec) * 1e3 + (now.tv_nsec - sl.start.tv_nsec) / 1e6;
            int st = last_status;
            Outcome o = WIFSIGNALED(st) ? (WTERMSIG(st) == SIGALRM ? HUNG : CRASHED)
                                        : WEXITSTATUS(st) == 0 ? LOADED : REFUSED;
            outcomes[o]++;
            if (o == REFUSED && ms > worst_refusal)
                worst_refusal = ms;
            if (o == CRASHED || o == HUNG)
                faults += "\n  " + sl.what + (o == HUNG ? " hung" : " crashed");
            sl.pid = 0;
        }
    }
    // starts the copy already written into the slot's folder
    void start(int s, const std::string &what)
    {
        fflush(nullptr);
        clock_gettime(CLOCK_MONOTONIC, &slots[s].start);
        slots[s].what = what;
        pid_t child = fork();
        if (child == 0) {
            int null_fd = open("/dev/null", O_WRONLY);
            dup2(null_fd, 1);
            alarm(20);
            if (chdir(folder(s).c_str()) != 0)
                _exit(3);
            _exit(load_resources_headless() == 0 ? 0 : 1);
        }
        slots[s].pid = child;
    }
    void finish(void)
    {
        for (int s = 0; s < SLOTS; s++)
            while (slots[s].pid != 0)
                reap(wait_any());
    }
};

TEST_F(FaultTest, DamagedDatafilesAreRefusedOrLoadedNeverACrash)
{
    Bytes packed = plain_read(BUILD_DIR "/" DATAFILE_NAME), plain = unpacked_datafile();
    ASSERT_FALSE(packed.empty());
    ASSERT_FALSE(plain.empty());
    std::vector<size_t> fields = directory_fields(plain);
    const int COPIES = 500;
    Rng r = { 2026 };
    int kinds[3] = {};
    StartUps runs;
    for (int s = 0; s < StartUps::SLOTS; s++)
        ASSERT_EQ(mkdir(runs.folder(s).c_str(), 0700), 0);
    for (int n = 0; n < COPIES; n++) {
        int s = runs.free_slot();
        std::string path = runs.folder(s) + "/" DATAFILE_NAME;
        // two in five change one byte of the file itself, two in five a field of the
        // directory, one in five cut the file short
        int kind = n % 5 < 2 ? 0 : n % 5 < 4 ? 1 : 2;
        kinds[kind]++;
        std::string what = "copy " + std::to_string(n) + ": ";
        if (kind == 0) {
            Bytes b = packed;
            size_t at = r.next() % b.size();
            b[at] ^= (uint8_t)(1 + r.next() % 255);
            plain_write(path, b);
            what += "byte " + std::to_string(at) + " of the file";
        } else if (kind == 1) {
            Bytes d = plain;
            size_t at = fields[r.next() % fields.size()];
            put_m32(d, at, damaged_value(r, get_m32(d, at)));
            write_packed(path.c_str(), d);
            what += "field at " + std::to_string(at) + " of the directory";
        } else {
            Bytes b(packed.begin(), packed.begin() + r.next() % packed.size());
            plain_write(path, b);
            what += "cut at " + std::to_string(b.size());
        }
        runs.start(s, what);
    }
    runs.finish();
    const int *o = runs.outcomes;
    printf("%d damaged datafiles (%d bytes changed, %d directory fields, %d cut short), %d at a time: "
           "%d refused (the slowest in %.0f ms), %d loaded, %d crashed, %d hung\n",
           COPIES, kinds[0], kinds[1], kinds[2], StartUps::SLOTS, o[REFUSED], runs.worst_refusal, o[LOADED],
           o[CRASHED], o[HUNG]);
    EXPECT_EQ(o[CRASHED] + o[HUNG], 0) << runs.faults;
}

// The directory's own faults, each in a copy of the real datafile, refused by the check;
// the real one passes.
TEST_F(FaultTest, TheDirectoryCheckFindsEveryKindOfFault)
{
    Bytes d = unpacked_datafile();
    ASSERT_EQ(datafile_directory_check(d.data(), (long)d.size()), 0);
    std::vector<size_t> fields = directory_fields(d);
    size_t name_size = fields[4], chunk_size = 0;
    for (size_t i = 2; i + 2 < fields.size(); i += 3)
        if (get_m32(d, fields[i]) != DAT_PROPERTY) {
            chunk_size = fields[i] + 4;
            break;
        }
    ASSERT_NE(chunk_size, 0u);
    const struct { const char *what; size_t at; uint32_t value; } cases[] = {
        // what                                   field         value
        { "another magic",                        0,            DAT_ID('A', 'L', 'L', ',') },
        { "one object more than there are",       4,            get_m32(d, 4) + 1 },
        { "one object fewer",                     4,            get_m32(d, 4) - 1 },
        { "a name of 600 bytes",                  name_size,    600 },
        { "a name of no bytes",                   name_size,    0 },
        { "a property past the end",              name_size,    0x7ffffff0u },
        { "a chunk of 2^31 - 1 bytes",            chunk_size,   0x7fffffffu },
        { "a negative chunk size",                chunk_size,   0xfffffff0u },
        { "a chunk one byte longer",              chunk_size,   get_m32(d, chunk_size) + 1 },
    };
    for (const auto &c : cases) {
        Bytes bad = d;
        put_m32(bad, c.at, c.value);
        EXPECT_EQ(datafile_directory_check(bad.data(), (long)bad.size()), -1) << c.what;
    }
    Bytes cut(d.begin(), d.end() - 1), longer = d;
    longer.push_back(0);
    EXPECT_EQ(datafile_directory_check(cut.data(), (long)cut.size()), -1) << "cut short";
    EXPECT_EQ(datafile_directory_check(longer.data(), (long)longer.size()), -1) << "a byte after the last object";

    // start-up names the first object it needs and stops
    Bytes bad = d;
    put_m32(bad, name_size, 600);
    write_packed(DATAFILE_NAME, bad);
    fflush(stdout);
    int saved = dup(1), out[2];
    ASSERT_EQ(pipe(out), 0);
    dup2(out[1], 1);
    int result = load_resources_headless();
    fflush(stdout);
    dup2(saved, 1);
    close(saved);
    close(out[1]);
    char text[256] = {};
    ssize_t n = read(out[0], text, sizeof text - 1);
    close(out[0]);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(std::string(text, n > 0 ? (size_t)n : 0), "gwk.dat: object \"die\" is missing or cannot be loaded\n");
    unload_resources();
}

// The real datafile with its first object's name 600 bytes long: past the 512 bytes of
// Allegro's own buffer for it.
Bytes with_long_name(void)
{
    Bytes d = unpacked_datafile();
    EXPECT_EQ(get_m32(d, 8), (uint32_t)DAT_PROPERTY);
    EXPECT_EQ(get_m32(d, 12), (uint32_t)DAT_NAME);
    uint32_t was = get_m32(d, 16);
    d.erase(d.begin() + 20, d.begin() + 20 + was);
    d.insert(d.begin() + 20, 600, 'N');
    put_m32(d, 16, 600);
    return d;
}

// `body` in a child with a watchdog and stdout quiet: true when it ended by itself with status 0.
template <class F> bool survives(F body)
{
    fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        alarm(10);
        int null_fd = open("/dev/null", O_WRONLY);
        dup2(null_fd, 1);
        body();
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(FaultTest, ADatafileChangedUnderTheGameNeverReachesALoaderUnchecked)
{
    write_packed("long_name.dat", with_long_name());
    Bytes real = plain_read(BUILD_DIR "/" DATAFILE_NAME), long_name = plain_read("long_name.dat");
    ASSERT_FALSE(real.empty());
    // how the file changes: renamed over, copied over in place, a FIFO put in its place
    static const struct { const char *what; void (*change)(void); } changes[] = {
        // what                   the change
        { "renamed over",         [] { ASSERT_EQ(rename("long_name.dat", DATAFILE_NAME), 0); } },
        { "copied over in place", [] { plain_write(DATAFILE_NAME, plain_read("long_name.dat")); } },
        { "a FIFO put there",     [] { unlink(DATAFILE_NAME); ASSERT_EQ(mkfifo(DATAFILE_NAME, 0600), 0); } },
    };
    for (const auto &c : changes) {
        SCOPED_TRACE(c.what);
        static void (*change)(void);
        change = c.change;
        // while the game runs: the information screen (ESC held, so it goes back at once)
        // and the map of the next game
        unlink(DATAFILE_NAME);
        plain_write(DATAFILE_NAME, real);
        plain_write("long_name.dat", long_name);
        EXPECT_TRUE(survives([] {
            ASSERT_EQ(load_resources_headless(), 0);
            change();
            key[KEY_ESC] = -1;
            information();
            EXPECT_NE(read_map(), 0);
        })) << "the information screen or the map crashed or hung";
        // during start-up, between the check before the sound question and the loading
        unlink(DATAFILE_NAME);
        plain_write(DATAFILE_NAME, real);
        plain_write("long_name.dat", long_name);
        static bool in_place;
        in_place = strcmp(c.what, "copied over in place") == 0;
        EXPECT_TRUE(survives([] {
            ASSERT_EQ(check_datafile(), 0);
            change();
            load_resources();   // the window cannot open here: what matters is what was loaded
            // the file that was checked is the one loaded, unless it was itself changed
            if (!in_place) {
                EXPECT_NE(sprites, nullptr);
                EXPECT_NE(title, nullptr);
                EXPECT_NE(die, nullptr);
            }
        })) << "start-up crashed or hung";
    }
}

} // namespace
