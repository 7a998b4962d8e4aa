// modwav: renders the game's module to a WAV file to listen to, and prints its levels.
// Usage: modwav [DATAFILE [OUTPUT [SECONDS]]], by default gwk.dat, module.wav and the
// tune's length plus ten seconds, so that the loop back to the start can be heard too.
// It also prints the decoding time, the pump thread's main cost while the game plays, and the
// levels of the two sound effects beside the tune's, as the game mixes them: all three at full
// volume and centred, through the same mixer, so the figures compare as heard.
// SPDX-License-Identifier: MIT
#include "gwk.h"
#include "tooling.h"
#include <errno.h>
#include <libopenmpt/libopenmpt.h>
#include <math.h>
#include <stdio.h>
#include <string>
#include <time.h>
#include <vector>

static const int RATE = 44100;

// Root mean square over a sound effect's whole length and its peak, in dBFS, from the 16-bit
// mono WAV the datafile holds; false when there is none.
static bool effect_levels(const std::string &dat, const char *name, double &rms, double &peak)
{
    Bytes b;
    if (!read_packfile(dat + "#" + name, b) || b.size() <= 44)
        return false;
    size_t n = (b.size() - 44) / 2;
    double sum = 0, top = 0;
    for (size_t i = 0; i < n; i++) {
        double v = (int16_t)(b[44 + 2 * i] | b[45 + 2 * i] << 8) / 32768.0;
        sum += v * v;
        top = fmax(top, fabs(v));
    }
    rms = 10 * log10(fmax(sum / (double)n, 1e-18));
    peak = 20 * log10(fmax(top, 1e-9));
    return true;
}

static void put(FILE *fp, uint32_t v, int n)
{
    for (int i = 0; i < n; i++)
        fputc((int)((v >> (8 * i)) & 255), fp);
}

int main(int argc, char **argv)
{
    std::string dat = argc > 1 ? argv[1] : DATAFILE_NAME;
    std::string out = argc > 2 ? argv[2] : "module.wav";
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        return 1;
    use_dat_password();
    Bytes bytes;
    if (!read_packfile(dat + "#module", bytes)) {
        fprintf(stderr, "modwav: no module in %s\n", dat.c_str());
        return 1;
    }
    openmpt_module *m = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), openmpt_log_func_silent,
                                                           nullptr, openmpt_error_func_ignore, nullptr, nullptr,
                                                           nullptr, nullptr);
    if (!m) {
        fprintf(stderr, "modwav: libopenmpt cannot read the module\n");
        return 1;
    }
    double length = openmpt_module_get_duration_seconds(m);
    double seconds = argc > 3 ? atof(argv[3]) : length + 10;
    openmpt_module_set_repeat_count(m, -1);
    openmpt_module_set_render_param(m, OPENMPT_MODULE_RENDER_STEREOSEPARATION_PERCENT, 50);
    FILE *fp = fopen(out.c_str(), "wb");
    if (!fp) {
        fprintf(stderr, "modwav: cannot write %s\n", out.c_str());
        return 1;
    }
    long frames = (long)(seconds * RATE);
    fwrite("RIFF", 1, 4, fp); put(fp, 36 + frames * 4, 4);
    fwrite("WAVEfmt ", 1, 8, fp); put(fp, 16, 4); put(fp, 1, 2); put(fp, 2, 2);
    put(fp, RATE, 4); put(fp, RATE * 4, 4); put(fp, 4, 2); put(fp, 16, 2);
    fwrite("data", 1, 4, fp); put(fp, frames * 4, 4);
    const char *name = openmpt_module_get_metadata(m, "title");
    printf("%s: \"%s\", %d channels, %.1f s before it loops\n", dat.c_str(),
           name, openmpt_module_get_num_channels(m), length);
    openmpt_free_string(name);
    printf("  second   peak dBFS   rms dBFS\n");
    std::vector<int16_t> pcm(RATE * 2);
    timespec t0, t1;
    double busy = 0, tune_sum = 0;
    long tune_n = 0, tune_frames = (long)(length * RATE);
    for (long done = 0, sec = 0; done < frames; sec++) {
        size_t want = (size_t)std::min<long>(RATE, frames - done);
        clock_gettime(CLOCK_MONOTONIC, &t0);
        size_t got = openmpt_module_read_interleaved_stereo(m, RATE, want, pcm.data());
        clock_gettime(CLOCK_MONOTONIC, &t1);
        busy += (t1.tv_sec - t0.tv_sec) + (t1.tv_nsec - t0.tv_nsec) / 1e9;
        if (got < want)
            std::fill(pcm.begin() + (long)got * 2, pcm.begin() + (long)want * 2, 0);
        double peak = 0, sum = 0;
        for (size_t i = 0; i < want * 2; i++) {
            peak = fmax(peak, fabs(pcm[i] / 32768.0));
            sum += (pcm[i] / 32768.0) * (pcm[i] / 32768.0);
            put(fp, (uint16_t)pcm[i], 2);
            if (done + (long)i / 2 < tune_frames) {
                tune_sum += (pcm[i] / 32768.0) * (pcm[i] / 32768.0);
                tune_n++;
            }
        }
        if (sec % 5 == 0)
            printf("  %6ld   %9.1f   %8.1f\n", sec, 20 * log10(fmax(peak, 1e-9)),
                   10 * log10(fmax(sum / (want * 2), 1e-18)));
        done += (long)want;
    }
    fclose(fp);
    openmpt_module_destroy(m);
    printf("wrote %s (%.1f s)\n", out.c_str(), seconds);
    // what the game's pump thread spends decoding: a share of one core
    printf("decoding: %.3f s for %.1f s of music, %.2f%% of a core\n", busy, seconds, 100 * busy / seconds);
    double tune = 10 * log10(fmax(tune_sum / (double)std::max(tune_n, 1L), 1e-18));
    printf("the mix, rms over the whole sound:\n  %-8s %6.1f dBFS over %.1f s\n", "tune", tune, length);
    for (const char *name : { "collect", "die" }) {
        double rms, peak;
        if (effect_levels(dat, name, rms, peak))
            printf("  %-8s %6.1f dBFS, peak %.1f dBFS, %+.1f dB beside the tune\n", name, rms, peak, rms - tune);
    }
    return 0;
}
