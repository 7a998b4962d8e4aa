// The gamepad on a fake joystick device: the library's own Linux driver reads it, and the d-pad
// (the hat axes) steers as stick 0 does, wherever the pad puts it among its axes.
// SPDX-License-Identifier: MIT
#include "platform/platform.h"
#include <allegro/internal/aintern.h>
#include <allegro/platform/aintunix.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/joystick.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>
#include <gtest/gtest.h>

namespace {

// The fake device: a FIFO that the test writes joystick events into, and whose questions
// (version, axes, buttons, the axis map) the ioctl below answers as the kernel would.
struct FakePad {
    bool on = false;
    dev_t dev = 0;
    ino_t ino = 0;
    std::vector<unsigned char> axes;   // ABS_ code of each axis, in the kernel's order
    unsigned char buttons = 0;
} fake;

bool is_fake(int fd)
{
    struct stat st;
    return fake.on && fstat(fd, &st) == 0 && st.st_dev == fake.dev && st.st_ino == fake.ino;
}

} // namespace

// Every ioctl of the process comes here first (the library's too); only the fake device's are
// answered, the rest go to the kernel.
extern "C" int ioctl(int fd, unsigned long request, ...) noexcept
{
    va_list ap;
    va_start(ap, request);
    void *arg = va_arg(ap, void *);
    va_end(ap);
    if (!is_fake(fd))
        return (int)syscall(SYS_ioctl, fd, request, arg);
    if (request == JSIOCGVERSION) {
        *(uint32_t *)arg = JS_VERSION;
        return 0;
    }
    if (request == JSIOCGAXES) {
        *(uint8_t *)arg = (uint8_t)fake.axes.size();
        return 0;
    }
    if (request == JSIOCGBUTTONS) {
        *(uint8_t *)arg = fake.buttons;
        return 0;
    }
    if (request == JSIOCGAXMAP) {
        memset(arg, 0, ABS_CNT);
        memcpy(arg, fake.axes.data(), fake.axes.size());
        return 0;
    }
    errno = ENOTTY;
    return -1;
}

namespace {

_DRIVER_INFO *linux_joysticks(void) { return _linux_joystick_driver_list; }

struct Pad : ::testing::Test {
    std::string dir, path;
    int writer = -1;

    static void SetUpTestSuite()
    {
        static bool done = false;
        if (!done) {
            ASSERT_EQ(headless_init(), 0);
            system_driver->joystick_drivers = linux_joysticks;
            done = true;
        }
    }

    void SetUp() override
    {
        char tmpl[] = "/tmp/gwk_pad_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        path = dir + "/js0";
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        fake.dev = st.st_dev;
        fake.ino = st.st_ino;
        fake.on = true;
        set_config_string("joystick", "joystick_device", path.c_str());
    }

    void TearDown() override
    {
        remove_pad();
        if (writer >= 0)
            close(writer);
        fake.on = false;
        unlink(path.c_str());
        rmdir(dir.c_str());
    }

    void plug(std::vector<unsigned char> axes, unsigned char buttons)
    {
        fake.axes = axes;
        fake.buttons = buttons;
        ASSERT_EQ(install_pad(JOY_TYPE_AUTODETECT), 0) << allegro_error;
        ASSERT_EQ(num_joysticks, 1);
        writer = open(path.c_str(), O_WRONLY | O_NONBLOCK);
        ASSERT_GE(writer, 0);
    }

    void send(unsigned char type, unsigned char number, int value)
    {
        js_event e = { 0, (int16_t)value, type, number };
        ASSERT_EQ(write(writer, &e, sizeof e), (ssize_t)sizeof e);
    }

    // left, right, up, down as the game reads them after a poll, e.g. "L..." or "...."
    std::string steer(void)
    {
        poll_pad();
        std::string s;
        s += pad_left() ? 'L' : '.';
        s += pad_right() ? 'R' : '.';
        s += pad_up() ? 'U' : '.';
        s += pad_down() ? 'D' : '.';
        return s;
    }
};

int axis_of(const std::vector<unsigned char> &axes, unsigned char code)
{
    for (size_t i = 0; i < axes.size(); i++)
        if (axes[i] == code)
            return (int)i;
    return -1;
}

TEST_F(Pad, TheDpadSteersLikeTheLeftStick)
{
    struct Case {
        const char *pad;
        std::vector<unsigned char> axes;
    };
    const Case cases[] = {
        { "two sticks and triggers, d-pad last (stick 3)",
          { ABS_X, ABS_Y, ABS_Z, ABS_RX, ABS_RY, ABS_RZ, ABS_HAT0X, ABS_HAT0Y } },
        { "one stick, two more axes, d-pad (stick 2)",
          { ABS_X, ABS_Y, ABS_Z, ABS_RZ, ABS_HAT0X, ABS_HAT0Y } },
        { "an odd axis before the d-pad: it straddles two sticks",
          { ABS_X, ABS_Y, ABS_Z, ABS_RX, ABS_RY, ABS_HAT0X, ABS_HAT0Y } },
        { "a d-pad and nothing else (stick 0 itself)",
          { ABS_HAT0X, ABS_HAT0Y } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pad);
        plug(c.axes, 4);
        int hx = axis_of(c.axes, ABS_HAT0X), hy = axis_of(c.axes, ABS_HAT0Y);
        EXPECT_EQ(steer(), "....");
        struct Step {
            int axis, value;
            const char *seen;
        } steps[] = {
            { hx, -32767, "L..." },
            { hx,  32767, ".R.." },
            { hy, -32767, ".RU." },
            { hx,      0, "..U." },
            { hy,  32767, "...D" },
            { hy,   4000, "...." },   // within the dead zone
        };
        for (const Step &s : steps) {
            send(JS_EVENT_AXIS, (unsigned char)s.axis, s.value);
            EXPECT_EQ(steer(), s.seen) << "axis " << s.axis << " at " << s.value;
        }
        // the left stick steers as before, and together with the d-pad
        if (hx != 0) {
            send(JS_EVENT_AXIS, 0, -32767);
            EXPECT_EQ(steer(), "L...");
            send(JS_EVENT_AXIS, (unsigned char)hx, -32767);
            send(JS_EVENT_AXIS, 0, 0);
            EXPECT_EQ(steer(), "L...") << "the d-pad holds left when the stick lets go";
            send(JS_EVENT_AXIS, (unsigned char)hx, 0);
            EXPECT_EQ(steer(), "....");
        }
        remove_pad();
        close(writer);
        writer = -1;
    }
}

TEST_F(Pad, ButtonsAreReadAsPressed)
{
    plug({ ABS_X, ABS_Y, ABS_HAT0X, ABS_HAT0Y }, 2);
    poll_pad();
    EXPECT_FALSE(pad_button(0));
    send(JS_EVENT_BUTTON, 1, 1);
    poll_pad();
    EXPECT_FALSE(pad_button(0));
    EXPECT_TRUE(pad_button(1));
    EXPECT_FALSE(pad_button(2)) << "a button the pad does not have";
    send(JS_EVENT_BUTTON, 1, 0);
    poll_pad();
    EXPECT_FALSE(pad_button(1));
}

TEST_F(Pad, NoJoystickReadsAsNothingHeld)
{
    remove_pad();
    fake.on = false;
    set_config_string("joystick", "joystick_device", (dir + "/none").c_str());
    install_pad(JOY_TYPE_AUTODETECT);
    poll_pad();
    EXPECT_FALSE(pad_left() || pad_right() || pad_up() || pad_down() || pad_button(0));
}

} // namespace
