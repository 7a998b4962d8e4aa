// Shared by the fault tests: a scratch folder per test, the real datafile's objects, a datafile with one changed.
// SPDX-License-Identifier: MIT
#pragma once
#include "headless.h"
#include "tooling.h"
#include <grp.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

static const char *const OBJECT_NAMES[] = {
    "map", "blocks", "bobs", "font", "title", "readme", "die", "collect", "module",
};

// The table a file holds, unpacked under the hall-of-fame password; empty when it does not open.
inline Bytes read_hall(const char *path = "hiscore.dat")
{
    Bytes b;
    use_hiscore_password();
    PACKFILE *p = pack_fopen(path, "rp");
    if (p) {
        uint8_t buf[8192];
        long n = pack_fread(buf, sizeof buf, p);
        if (n > 0)
            b.assign(buf, buf + n);
        pack_fclose(p);
    }
    use_dat_password();
    return b;
}

// One object of the built gwk.dat, read with the datafile password.
inline Bytes real_object(const std::string &name)
{
    Bytes b;
    use_dat_password();
    read_packfile(std::string(BUILD_DIR "/" DATAFILE_NAME "#") + name, b);
    return b;
}

// gwk.dat in the current folder: the real objects, with `name` replaced by `data`
// (or left out when `leave_out` is set).
inline void write_dat_with(const std::string &name, const Bytes &data, bool leave_out = false)
{
    std::vector<DatObject> objects;
    for (const char *o : OBJECT_NAMES) {
        if (name == o) {
            if (!leave_out)
                objects.push_back({ o, data });
        } else {
            objects.push_back({ o, real_object(o) });
        }
    }
    ASSERT_TRUE(write_datafile(DATAFILE_NAME, objects, DAT_PASSWORD));
    use_dat_password();
}

// The bitmaps the hall of fame draws on, for a test that saves through it without the datafile.
struct HallBitmaps {
    HallBitmaps()
    {
        bmp = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
        title = create_bitmap(320, 256);
        gwkfont = create_bitmap(FONT_W, FONT_H);
        clear_to_color(title, 3);
        clear_to_color(gwkfont, 1);
    }
    ~HallBitmaps()
    {
        destroy_bitmap(bmp);
        destroy_bitmap(title);
        destroy_bitmap(gwkfont);
        bmp = title = gwkfont = nullptr;
    }
};

// Each test in a fresh folder of its own, left again afterwards.
struct FaultTest : ::testing::Test, ScratchDir {
    void SetUp() override
    {
        headless_once();
        enter("gwk_faults");
        clear_keys();
        use_dat_password();
    }
    void TearDown() override
    {
        reset_hooks();
        clear_keys();
        use_dat_password();
        leave();
    }
};

// Two players of one group, for the faults that take two: the users gwkplayer1 and gwkplayer2
// and their group gwkshare, made with useradd the first time (the tests run as root on CI).
// Empty `why` when they can be used; otherwise why not, for a skip.
struct TwoPlayers {
    uid_t uid[2] = {};
    gid_t gid[2] = {};
    gid_t share = 0;
    std::string why;
    TwoPlayers()
    {
        if (geteuid() != 0) {
            why = "acting as two players needs root";
            return;
        }
        if (!getgrnam("gwkshare") && system("groupadd gwkshare >/dev/null 2>&1") != 0)
            why = "groupadd gwkshare failed";
        const char *const NAMES[2] = { "gwkplayer1", "gwkplayer2" };
        for (int i = 0; i < 2 && why.empty(); i++) {
            if (!getpwnam(NAMES[i])) {
                std::string cmd = std::string("useradd --no-create-home --shell /usr/sbin/nologin "
                                              "--user-group --groups gwkshare ") + NAMES[i] + " >/dev/null 2>&1";
                if (system(cmd.c_str()) != 0)
                    why = std::string("useradd ") + NAMES[i] + " failed";
            }
            struct passwd *pw = getpwnam(NAMES[i]);
            if (pw) {
                uid[i] = pw->pw_uid;
                gid[i] = pw->pw_gid;
            } else if (why.empty()) {
                why = std::string("no user ") + NAMES[i];
            }
        }
        struct group *gr = getgrnam("gwkshare");
        if (gr)
            share = gr->gr_gid;
        else if (why.empty())
            why = "no group gwkshare";
    }
    // `body` run as player p (0 or 1) with the group as a supplementary one and the umask of a
    // shared folder, in a child whose checks decide the test; the child's exit status.
    template <class F> int as(int p, F body)
    {
        fflush(nullptr);
        pid_t child = fork();
        if (child == 0) {
            gid_t groups[1] = { share };
            if (setgroups(1, groups) != 0 || setgid(gid[p]) != 0 || setuid(uid[p]) != 0)
                _exit(3);
            umask(002);
            body();
            fflush(nullptr);
            _exit(::testing::Test::HasFailure() ? 1 : 0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
};
