// The sound samples "die" and "collect": WAV files synthesised from assets/sounds/*.txt.
// SPDX-License-Identifier: MIT
#include "objects.h"
#include "synth.h"
#include <math.h>
#include <stdio.h>

// Turns a text description of a sound into the bytes of a WAV file. Each tone line is synthesised
// on its own, summed into one buffer at its start sample, and the finished mix is scaled, faded
// and encoded. Frequencies and times are converted to per-sample units as they are read, so the
// sound line that sets the rate has to come before the tones. Integers in the WAV go out low byte
// first.
static void put(Bytes &b, uint32_t v, int n)
{
    for (int i = 0; i < n; i++)
        b.push_back((uint8_t)(v >> (8 * i)));
}

// 16-bit mono PCM
static Bytes wav_encode(const std::vector<double> &s, int rate)
{
    Bytes b;
    uint32_t data = (uint32_t)s.size() * 2;
    b.insert(b.end(), { 'R', 'I', 'F', 'F' });
    // The RIFF size leaves out its own eight leading bytes: 1000 samples are 2000 bytes of data,
    // and 2036 is written here.
    put(b, 36 + data, 4);
    b.insert(b.end(), { 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ' });
    put(b, 16, 4);
    put(b, 1, 2);            // PCM
    put(b, 1, 2);            // mono
    put(b, rate, 4);
    put(b, rate * 2, 4);
    put(b, 2, 2);
    put(b, 16, 2);
    b.insert(b.end(), { 'd', 'a', 't', 'a' });
    put(b, data, 4);
    // Clamping comes before scaling, so an overshoot cannot wrap round to the opposite sign: 1.2
    // is stored as 32767 and -1.2 as -32767.
    for (double v : s)
        put(b, (uint16_t)(int16_t)lrint(fmax(-1.0, fmin(1.0, v)) * 32767.0), 2);
    return b;
}

// The sound is described as it is heard. One that the game plays at another
// frequency (die at 2000, twice its pitch) is stored at the rate that turns back
// into the heard sound when played so.
static Bytes build_sound(const std::string &assets, const std::string &out, const std::string &name)
{
    std::string path = assets + "/sounds/" + name + ".txt";
    Bytes src = read_file(path);
    std::vector<SourceLine> lines = source_lines(std::string(src.begin(), src.end()));
    double rate = 0, played = 1000, volume = 0.8;
    std::vector<double> mix;
    int at_end = 0;
    // Goes up by one with each tone, so noisy tones differ from each other yet repeat on every
    // build. Inserting a tone changes the noise of those after it.
    uint32_t seed = 1;
    for (const SourceLine &l : lines) {
        const std::vector<std::string> &w = l.words;
        if (w[0] == "sound") {
            Settings s = parse_settings(w, 1, path, l.line);
            s.check_known({ "rate", "played", "volume" });
            rate = s.number("rate", 22050, 4000, 48000);
            played = s.number("played", 1000, 250, 4000);
            volume = s.number("volume", 80, 1, 100) / 100.0;
        } else if (w[0] == "tone") {
            if (rate == 0)
                fail_at(path, l.line, 0, "\"sound rate ...\" comes before the first tone");
            if (w.size() < 5)
                fail_at(path, l.line, 0, "tone WAVE FROM_HZ TO_HZ SECONDS [settings]");
            // The three positional words are given names here, so they get the same number and
            // range checks as the optional settings. Pitches stop at rate / 2, the highest a
            // sample rate can carry.
            Settings num = parse_settings({ "from", w[2], "to", w[3], "seconds", w[4] }, 0, path, l.line);
            Settings s = parse_settings(w, 5, path, l.line);
            s.check_known({ "at", "decay", "attack", "duty", "noise", "lowpass", "highpass",
                            "wobble", "depth", "level" });
            Tone t;
            t.wave = w[1];
            if (t.wave != "pulse" && t.wave != "saw" && t.wave != "triangle" && t.wave != "sine" && t.wave != "noise")
                fail_at(path, l.line, 0, "unknown wave \"" + t.wave + "\"");
            t.f0 = num.number("from", 0, 1, rate / 2) / rate;
            t.f1 = num.number("to", 0, 1, rate / 2) / rate;
            t.length = (int)lrint(num.number("seconds", 0, 0.001, 5) * rate);
            t.decay = s.number("decay", 0, 0, 10) * rate;
            t.attack = s.number("attack", 0, 0, 1) * rate;
            t.duty0 = t.duty1 = s.number("duty", 50, 1, 99) / 100.0;
            t.noise = s.number("noise", 0, 0, 100) / 100.0;
            t.lowpass = s.number("lowpass", 0, 0, 0.99);
            t.highpass = s.number("highpass", 0, 0, 0.99);
            t.wobble_rate = s.number("wobble", 0, 0, 100) / rate;
            t.wobble_depth = s.number("depth", 0, 0, 90) / 100.0;
            // Without "at", a tone starts where the line before it ended, even if an earlier tone
            // sounds longer.
            int at = s.has("at") ? (int)lrint(s.number("at", 0, 0, 5) * rate) : at_end;
            mix_into(mix, synth(t, seed++), at, s.number("level", 1, 0, 1));
            at_end = at + t.length;
        } else {
            fail_at(path, l.line, 0, "unknown line \"" + w[0] + "\" (sound, tone)");
        }
    }
    if (mix.empty())
        fail_at(path, 0, 0, "has no tone");
    // Volume is applied once, after mixing, because mix_into may rescale the sum. With the default
    // of 80 the peak is at most 0.8.
    for (double &v : mix)
        v *= volume;
    // a short fade at the end, so the sample never stops on a click
    size_t fade = std::min(mix.size(), (size_t)(rate / 200));
    // Runs backwards from the last sample, which becomes zero. At 22050 the fade covers 110
    // samples, about 5 ms.
    for (size_t i = 0; i < fade; i++)
        mix[mix.size() - 1 - i] *= (double)i / fade;
    // With rate 22050 and played 2000 the header says 11025; doubling that on playback gives 22050
    // again.
    Bytes b = wav_encode(mix, (int)lrint(rate * 1000.0 / played));
    FILE *fp = fopen((out + "/" + name + ".wav").c_str(), "wb");   // the preview to listen to
    if (fp) {
        fwrite(b.data(), 1, b.size(), fp);
        fclose(fp);
    }
    return b;
}

Bytes build_die(const std::string &assets, const std::string &out) { return build_sound(assets, out, "die"); }
Bytes build_collect(const std::string &assets, const std::string &out) { return build_sound(assets, out, "collect"); }
