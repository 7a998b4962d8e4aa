// The gamepad: the first joystick as the game reads it, its d-pad (the hat axes) steering like stick 0.
// SPDX-License-Identifier: MIT
#include "platform/platform.h"
#include <fcntl.h>
#include <linux/joystick.h>
#include <string.h>
#include <sys/ioctl.h>
#include <unistd.h>

// The library's Linux driver pairs the kernel's axes into sticks in their order and never asks
// which is which: the left stick is stick 0, and the d-pad of a common pad, reported as the
// axes ABS_HAT0X and ABS_HAT0Y, ends up as a later stick (3 on most pads). The kernel's axis map
// says where it went.
static JOYSTICK_AXIS_INFO *hat_x = nullptr, *hat_y = nullptr;

// The device the driver opened for joystick 0, under the same configuration; -1 when none.
static int open_first_device(void)
{
    const char *name = get_config_string("joystick", "joystick_device_0", nullptr);
    if (!name)
        name = get_config_string("joystick", "joystick_device", nullptr);
    if (name)
        return open(name, O_RDONLY | O_NONBLOCK);
    int fd = open("/dev/input/js0", O_RDONLY | O_NONBLOCK);
    return fd >= 0 ? fd : open("/dev/js0", O_RDONLY | O_NONBLOCK);
}

// Axis `a` of the kernel's `count` as the driver placed it: pairs of axes make a stick, except
// the throttle axis (a setting, or the last axis when one is left over), a stick of its own.
static JOYSTICK_AXIS_INFO *pad_axis(int a, int count)
{
    int throttle = get_config_int("joystick", "throttle_axis_0", -1);
    if (throttle == -1)
        throttle = get_config_int("joystick", "throttle_axis", -1);
    for (int s = 0, first = 0; s < MAX_JOYSTICK_STICKS && first < count; s++) {
        int width = (first == throttle || first == count - 1) ? 1 : 2;
        if (a < first + width)
            return &joy[0].stick[s].axis[a - first];
        first += width;
    }
    return nullptr;
}

static void find_hat(void)
{
    hat_x = hat_y = nullptr;
    if (!joystick_driver || joystick_driver->id != JOY_TYPE_LINUX_ANALOGUE || num_joysticks < 1)
        return;
    int fd = open_first_device();
    if (fd < 0)
        return;
    unsigned char count = 0;
    unsigned char map[ABS_CNT] = {};
    if (ioctl(fd, JSIOCGAXES, &count) >= 0 && ioctl(fd, JSIOCGAXMAP, map) >= 0) {
        int n = count < MAX_JOYSTICK_STICKS * MAX_JOYSTICK_AXIS ? count : MAX_JOYSTICK_STICKS * MAX_JOYSTICK_AXIS;
        for (int a = 0; a < n && a < ABS_CNT; a++) {
            if (map[a] == ABS_HAT0X)
                hat_x = pad_axis(a, n);
            if (map[a] == ABS_HAT0Y)
                hat_y = pad_axis(a, n);
        }
    }
    close(fd);
    // on a pad with no sticks the d-pad is stick 0 already
    if (hat_x == &joy[0].stick[0].axis[0])
        hat_x = nullptr;
    if (hat_y == &joy[0].stick[0].axis[1])
        hat_y = nullptr;
}

int install_pad(int type)
{
    int r = install_joystick(type);
    find_hat();
    return r;
}

void remove_pad(void)
{
    hat_x = hat_y = nullptr;
    remove_joystick();
}

void poll_pad(void)
{
    poll_joystick();
}

int pad_left(void)
{
    return num_joysticks > 0 && (joy[0].stick[0].axis[0].d1 || (hat_x && hat_x->d1));
}

int pad_right(void)
{
    return num_joysticks > 0 && (joy[0].stick[0].axis[0].d2 || (hat_x && hat_x->d2));
}

int pad_up(void)
{
    return num_joysticks > 0 && (joy[0].stick[0].axis[1].d1 || (hat_y && hat_y->d1));
}

int pad_down(void)
{
    return num_joysticks > 0 && (joy[0].stick[0].axis[1].d2 || (hat_y && hat_y->d2));
}

int pad_button(int b)
{
    return num_joysticks > 0 && b >= 0 && b < joy[0].num_buttons && joy[0].button[b].b;
}
