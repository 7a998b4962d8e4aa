// The first-run sound device question on the console, remembered in "sound.cfg".
// SPDX-License-Identifier: MIT
#include "gwk.h"
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#define SOUND_CFG "sound.cfg"
#define NO_CHOICE 100
#define AUTODETECT_CHOICE 2

int (*sound_keys_hook)(char *buf, int size) = nullptr;
int (*sound_install_hook)(int driver) = nullptr;

struct SoundDevice {
    int         digit;
    const char *line;
    int         driver;
};

// Listed in the order printed. This Allegro has ALSA as its only digital card driver,
// so every named card installs that; the digits and the stored byte stay those of the list.
static const SoundDevice DEVICES[] = {
    // digit  line printed                              driver installed here
    { 1,      "1. None",                                DIGI_NONE },
    { 2,      "2. Autodetect",                          DIGI_AUTODETECT },
    { 3,      "3. Sound Blaster (Autodetect Type)",     DIGI_ALSA },
    { 4,      "4. Sound Blaster 1.0",                   DIGI_ALSA },
    { 5,      "5. Sound Blaster 1.5",                   DIGI_ALSA },
    { 6,      "6. Sound Blaster 2.0",                   DIGI_ALSA },
    { 7,      "7. Sound Blaster Pro",                   DIGI_ALSA },
    { 8,      "8. Sound Blaster 16",                    DIGI_ALSA },
    { 9,      "9. ESS AudioDrive",                      DIGI_ALSA },
    { 0,      "0. Ensoniq Soundscape",                  DIGI_ALSA },
};

static const SoundDevice *device_of(int choice)
{
    for (const SoundDevice &d : DEVICES)
        if (d.digit == choice)
            return &d;
    return nullptr;
}

static int read_keys(char *buf, int size)
{
    return sound_keys_hook ? sound_keys_hook(buf, size) : console_keys(buf, size);
}

static int install(int driver)
{
    return sound_install_hook ? sound_install_hook(driver) : install_sound(driver, MIDI_NONE, nullptr);
}

// The keys of one pass count as held together: the last digit of the list's order wins.
static int choice_from(const char *keys, int n)
{
    int choice = NO_CHOICE;
    for (const SoundDevice &d : DEVICES)
        if (memchr(keys, '0' + d.digit, (size_t)n))
            choice = d.digit;
    return choice;
}

// The list, then key presses until a digit comes; NO_CHOICE when the input ends first.
static int ask(void)
{
    printf("Select Digital Sound Device:\n\n");
    for (const SoundDevice &d : DEVICES)
        printf("%s\n", d.line);
    fflush(stdout);
    int choice = NO_CHOICE;
    while (choice == NO_CHOICE) {
        char keys[64];
        int n = read_keys(keys, sizeof keys);
        if (n <= 0)
            return NO_CHOICE;
        choice = choice_from(keys, n);
    }
    return choice;
}

// "sound.cfg" is one plain byte, a digit of the list as a number. Anything else (empty, a
// newline after it, garbage, a FIFO) is no choice: the question is asked again, and the answer
// replaces it, where a stray file would have meant no sound and no question for good.
static int read_choice(void)
{
    int fd = open_regular(SOUND_CFG);
    if (fd < 0)
        return NO_CHOICE;
    unsigned char bytes[2];
    ssize_t n = read(fd, bytes, sizeof bytes);
    close(fd);
    return n == 1 && device_of(bytes[0]) ? bytes[0] : NO_CHOICE;
}

// Saved whole or not at all: an empty sound.cfg left by a full disc would be no choice.
static void write_choice(int choice)
{
    unsigned char byte = (unsigned char)choice;
    if (save_file(SOUND_CFG, &byte, 1) != 0)
        fprintf(stderr, "Not saved: " SOUND_CFG " cannot be written (%s)\n", file_failure());
}

int sound_setup(void)
{
    // a FIFO or a device in its place counts as no file: asked, and never waited on
    int choice = read_choice();
    bool asked = choice == NO_CHOICE;
    if (asked)
        choice = ask();
    bool answered = choice != NO_CHOICE;
    // nobody at a terminal to answer: this run goes on with whatever is found, and a
    // later start from a terminal asks again
    if (asked && !answered)
        choice = AUTODETECT_CHOICE;
    const SoundDevice *d = device_of(choice);
    if (d && install(d->driver) == -1) {
        printf("%s", allegro_error);
        fflush(stdout);
        allegro_exit();
        return -1;
    }
    if (asked && answered)
        write_choice(choice);
    return 0;
}
