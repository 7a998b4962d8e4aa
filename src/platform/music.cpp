// The music kit: tracker modules decoded by libopenmpt into an Allegro audio stream that one pump thread feeds.
// SPDX-License-Identifier: MIT
#include "platform/internal.h"
#include <allegro/internal/aintern.h>
#include <libopenmpt/libopenmpt.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <vector>

struct MODFILE {
    openmpt_module *mod;
};

static const int RATE = 44100;
static const int FRAMES = 2048;               // per stream buffer: 46 ms
static const long PUMP_NS = 20 * 1000000L;    // between looks without a sound thread: under half a buffer
static const int SEPARATION = 50;             // percent: the four channels' hard left and right, softened
static const long MAX_MODULE_BYTES = 16L << 20;

// libopenmpt's calls, linked as usual (so packaging tools see the dependency).
static const struct {
    decltype(&openmpt_module_create_from_memory2) create;
    decltype(&openmpt_module_destroy) destroy;
    decltype(&openmpt_module_read_interleaved_stereo) read;
    decltype(&openmpt_module_set_render_param) set_render_param;
    decltype(&openmpt_module_set_repeat_count) set_repeat_count;
    decltype(&openmpt_module_set_position_order_row) set_position;
    decltype(&openmpt_module_get_position_seconds) position;
    decltype(&openmpt_log_func_silent) log_silent;
    decltype(&openmpt_error_func_ignore) error_ignore;
} mpt = {
    openmpt_module_create_from_memory2,     openmpt_module_destroy,
    openmpt_module_read_interleaved_stereo, openmpt_module_set_render_param,
    openmpt_module_set_repeat_count,        openmpt_module_set_position_order_row,
    openmpt_module_get_position_seconds,    openmpt_log_func_silent,
    openmpt_error_func_ignore,
};

// Everything below is shared by the game's calls and the pump thread, under `lock`.
// Only the pump touches the stream while it runs: Allegro forbids feeding a stream
// from its timer callbacks, and a thread of our own keeps the music going while the
// game blocks (the death flash, a message box).
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static pthread_t pump;
static bool installed = false;
static bool quitting = false;
static AUDIOSTREAM *stream = nullptr;
static MODFILE *playing = nullptr;            // the module that plays, paused or not
static bool paused = false;

// One buffer of the stream: the playing module, or silence. Allegro's streams take
// unsigned samples, so the sign bit of libopenmpt's is flipped.
static void fill(void *buf)
{
    int16_t *pcm = (int16_t *)buf;
    size_t got = 0;
    if (playing && !paused) {
        got = mpt.read(playing->mod, RATE, FRAMES, pcm);
        if (got < (size_t)FRAMES)
            playing = nullptr;                // a module played once has ended
    }
    memset(pcm + got * 2, 0, (FRAMES - got) * 2 * sizeof(int16_t));
    uint16_t *out = (uint16_t *)buf;
    for (int i = 0; i < FRAMES * 2; i++)
        out[i] ^= 0x8000;
}

// The stream has room only once the sound thread has mixed it on: the pump waits for each of
// its runs and looks then (without one, as under the tests' headless library, every PUMP_NS).
static void *pump_main(void *)
{
    for (;;) {
        long seen = sound_mixes();
        pthread_mutex_lock(&lock);
        if (quitting) {
            pthread_mutex_unlock(&lock);
            return nullptr;
        }
        void *buf = get_audio_stream_buffer(stream);
        if (buf) {
            fill(buf);
            free_audio_stream_buffer(stream);
        }
        pthread_mutex_unlock(&lock);
        if (!buf)
            wait_sound_mix(seen, PUMP_NS);
    }
}

// Needs a digital sound driver; 0, or -1 when there is none (every later call is then harmless).
int install_mod(int channels)
{
    if (installed)
        return 0;
    if (channels < 1 || channels > 32 || !digi_driver || digi_driver->id == DIGI_NONE)
        return -1;
    AUDIOSTREAM *s = play_audio_stream(FRAMES, 16, TRUE, RATE, 255, 128);
    if (!s)
        return -1;
    pthread_mutex_lock(&lock);
    stream = s;
    quitting = false;
    playing = nullptr;
    paused = false;
    pthread_mutex_unlock(&lock);
    // the pump takes no signals: a handler that shuts Allegro down (SIGTERM, SIGINT) must not
    // run on it, where removing the kit would wait for the pump's own lock and its own end
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    int started = pthread_create(&pump, nullptr, pump_main, nullptr);
    if (started == 0)
        pthread_setname_np(pump, "gwk-music");   // as the bench and top show it
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (started != 0) {
        stop_audio_stream(s);
        stream = nullptr;
        return -1;
    }
    installed = true;
    // allegro_exit removes the sound driver: the pump must stop before it
    _add_exit_func(remove_mod, "remove_mod");
    return 0;
}

void remove_mod(void)
{
    if (!installed)
        return;
    pthread_mutex_lock(&lock);
    quitting = true;
    pthread_mutex_unlock(&lock);
    wake_sound_waiters();   // a held game's sound thread rests: the pump would wait its second out
    pthread_join(pump, nullptr);
    stop_audio_stream(stream);
    stream = nullptr;
    playing = nullptr;
    paused = false;
    installed = false;
    _remove_exit_func(remove_mod);
}

// Reads a module from a file or a datafile object ("gwk.dat#module") under the current
// packfile password; nullptr when it cannot be read or is no module.
MODFILE *load_mod(const char *path)
{
    if (!path)
        return nullptr;
    PACKFILE *pf = pack_fopen(path, "r");
    if (!pf)
        return nullptr;
    std::vector<char> bytes;
    char buf[16384];
    long n;
    while ((n = pack_fread(buf, sizeof buf, pf)) > 0 && (long)bytes.size() <= MAX_MODULE_BYTES)
        bytes.insert(bytes.end(), buf, buf + n);
    pack_fclose(pf);
    return load_mod_memory(bytes.data(), (long)bytes.size());
}

MODFILE *load_mod_memory(const void *data, long size)
{
    if (!data || size <= 0 || size > MAX_MODULE_BYTES)
        return nullptr;
    openmpt_module *mod = mpt.create(data, (size_t)size, mpt.log_silent, nullptr, mpt.error_ignore, nullptr,
                                     nullptr, nullptr, nullptr);
    if (!mod)
        return nullptr;
    mpt.set_render_param(mod, OPENMPT_MODULE_RENDER_STEREOSEPARATION_PERCENT, SEPARATION);
    MODFILE *m = (MODFILE *)malloc(sizeof(MODFILE));
    if (!m) {
        mpt.destroy(mod);
        return nullptr;
    }
    m->mod = mod;
    return m;
}

void destroy_mod(MODFILE *m)
{
    if (!m)
        return;
    pthread_mutex_lock(&lock);
    if (playing == m) {
        playing = nullptr;
        paused = false;
    }
    pthread_mutex_unlock(&lock);
    mpt.destroy(m->mod);
    free(m);
}

// From the start, looped for ever or played once; a module that plays already starts again.
void play_mod(MODFILE *m, int loop)
{
    if (!m || !installed)
        return;
    pthread_mutex_lock(&lock);
    mpt.set_repeat_count(m->mod, loop ? -1 : 0);
    mpt.set_position(m->mod, 0, 0);
    playing = m;
    paused = false;
    pthread_mutex_unlock(&lock);
}

void stop_mod(void)
{
    pthread_mutex_lock(&lock);
    playing = nullptr;
    paused = false;
    pthread_mutex_unlock(&lock);
}

// Pausing holds the position; only a module that plays can be paused.
void pause_mod(void)
{
    pthread_mutex_lock(&lock);
    if (playing)
        paused = true;
    pthread_mutex_unlock(&lock);
}

void resume_mod(void)
{
    pthread_mutex_lock(&lock);
    paused = false;
    pthread_mutex_unlock(&lock);
}

void toggle_pause_mode(void)
{
    pthread_mutex_lock(&lock);
    if (playing)
        paused = !paused;
    pthread_mutex_unlock(&lock);
}

int is_mod_paused(void)
{
    pthread_mutex_lock(&lock);
    int p = playing && paused;
    pthread_mutex_unlock(&lock);
    return p;
}

double mod_position(void)
{
    pthread_mutex_lock(&lock);
    double s = playing ? mpt.position(playing->mod) : -1.0;
    pthread_mutex_unlock(&lock);
    return s;
}
