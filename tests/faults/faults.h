// Shared by the fault tests: a scratch folder per test, the real datafile's objects, a datafile with one changed.
#pragma once
#include "headless.h"
#include "tooling.h"
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>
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
