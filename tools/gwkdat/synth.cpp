// The builder's synthesiser: oscillators, noise, envelope and one-pole filters.
// SPDX-License-Identifier: MIT
#include "synth.h"
#include "tooling.h"
#include <ctype.h>
#include <math.h>
#include <stdlib.h>

// Generates voices sample by sample, mixes them, and parses the settings lines that describe them.
// In synth each sample passes through the oscillator, the noise mix, low-pass, high-pass and
// envelope in that order, and the result is scaled to a peak of 1. mix_into then adds voices into
// a shared buffer and scales it down when the sum exceeds 1. Noise comes from a seeded state held
// by the caller, so equal input gives equal samples.
static double oscillator(const std::string &wave, double phase, double duty)
{
    // less the pulse's mean, so a narrow pulse has no offset that would click when it starts and stops
    if (wave == "pulse")
        return (phase < duty ? 1.0 : -1.0) - (2.0 * duty - 1.0);
    if (wave == "saw")
        return 2.0 * phase - 1.0;
    if (wave == "triangle")
        return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
    if (wave == "sine")
        return sin(2.0 * M_PI * phase);
    return 0.0;   // noise: all of it comes from the noise mix
}

// xorshift32: the builder's own noise, so every build makes the same bytes
static double next_noise(uint32_t &s)
{
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    // Maps the 32-bit state to a value between -1 and 1. A state of zero would stay zero for good,
    // which is why synth replaces a zero seed.
    return (double)s / 2147483648.0 - 1.0;
}

// Goes from one value to the other and back: from 0.5 to 0.25 it gives 0.375 at a quarter, 0.25 at
// the middle and 0.375 at three quarters.
static double triangle_sweep(double from, double to, double pos)
{
    double t = pos < 0.5 ? 2.0 * pos : 2.0 - 2.0 * pos;
    return from + (to - from) * t;
}

std::vector<double> synth(const Tone &t, uint32_t seed)
{
    std::vector<double> out((size_t)t.length, 0.0);
    uint32_t noise = seed ? seed : 1;
    double noise_mix = t.wave == "noise" ? 1.0 : t.noise;
    double phase = 0, duty = t.duty0;
    double low = 0, high = 0;
    // a looped sample runs its filters over it once first, so the loop point has no seam
    int passes = t.looped && (t.lowpass > 0 || t.highpass > 0) ? 2 : 1;
    for (int pass = 0; pass < passes; pass++) {
        // Each pass restarts the noise from the same seed, while low and high carry over. The
        // second pass overwrites the first one's output.
        uint32_t n = noise;
        for (int i = 0; i < t.length; i++) {
            double pos = t.length > 1 ? (double)i / t.length : 0.0;
            double ph;
            if (t.cycle > 0) {
                // The pulse width changes only where a period begins, so no period has its edge
                // moved halfway through.
                if (i % t.cycle == 0)
                    duty = triangle_sweep(t.duty0, t.duty1, pos);
                ph = (double)(i % t.cycle) / t.cycle;
            } else {
                duty = triangle_sweep(t.duty0, t.duty1, pos);
                // The glide is geometric, covering equal musical intervals in equal times: from
                // 0.04 to 0.01 the middle is 0.02, not 0.025.
                double f = t.f0 > 0 && t.f1 > 0 ? t.f0 * pow(t.f1 / t.f0, pos) : 0.0;   // noise has none
                if (t.wobble_depth > 0)
                    f *= 1.0 + t.wobble_depth * sin(2.0 * M_PI * t.wobble_rate * i);
                ph = phase;
                // Phase is accumulated rather than computed from i, so a changing pitch bends the
                // wave without a jump.
                phase = fmod(phase + f, 1.0);
            }
            double v = oscillator(t.wave, ph, duty) * (1.0 - noise_mix) + next_noise(n) * noise_mix;
            low = t.lowpass * low + (1.0 - t.lowpass) * v;
            v = low;
            high = t.highpass * high + (1.0 - t.highpass) * v;
            // With highpass at 0, high equals v, and subtracting it would leave silence.
            if (t.highpass > 0)
                v -= high;
            double level = 1.0;
            if (t.attack > 0 && i < t.attack)
                level = i / t.attack;
            // After decay samples the level is about 0.37 of its start. The envelope follows the
            // filters, so their state never sees it.
            if (t.decay > 0)
                level *= exp(-i / t.decay);
            out[(size_t)i] = v * level;
        }
    }
    double peak = 0;
    for (double v : out)
        peak = fmax(peak, fabs(v));
    if (peak > 0)
        for (double &v : out)
            v /= peak;
    return out;
}

void mix_into(std::vector<double> &out, const std::vector<double> &in, int at, double level)
{
    // Grows the mix only when the voice ends beyond it; a gap before the voice is filled with
    // silence.
    if (out.size() < at + in.size())
        out.resize(at + in.size(), 0.0);
    for (size_t i = 0; i < in.size(); i++)
        out[at + i] += in[i] * level;
    double peak = 0;
    for (double v : out)
        peak = fmax(peak, fabs(v));
    // Scales everything mixed so far, not just the new voice: a peak of 1.6 multiplies all samples
    // by 0.625. A quieter mix is left as it is.
    if (peak > 1.0)
        for (double &v : out)
            v /= peak;
}

bool Settings::has(const std::string &k) const
{
    for (const auto &p : kv)
        if (p.first == k)
            return true;
    return false;
}

std::string Settings::text(const std::string &k, const std::string &fallback) const
{
    for (const auto &p : kv)
        if (p.first == k)
            return p.second;
    return fallback;
}

double Settings::number(const std::string &k, double fallback, double lo, double hi) const
{
    if (!has(k))
        return fallback;
    std::string s = text(k, "");
    char *end = nullptr;
    double v = strtod(s.c_str(), &end);
    // The whole word has to be a number, so "12x" is refused. The fallback is returned earlier,
    // without a range check.
    if (s.empty() || *end != '\0')
        fail_at(file, line, 0, "\"" + k + "\" wants a number, not \"" + s + "\"");
    if (v < lo || v > hi)
        fail_at(file, line, 0, "\"" + k + " " + s + "\" is outside " + std::to_string(lo) + ".." + std::to_string(hi));
    return v;
}

// Makes a misspelt name an error, where it would otherwise leave its setting at the default
// unnoticed.
void Settings::check_known(const std::vector<std::string> &keys) const
{
    for (const auto &p : kv) {
        bool known = false;
        for (const std::string &k : keys)
            known = known || k == p.first;
        if (!known)
            fail_at(file, line, 0, "unknown setting \"" + p.first + "\"");
    }
}

Settings parse_settings(const std::vector<std::string> &words, size_t from, const std::string &file, int line)
{
    Settings s;
    s.file = file;
    s.line = line;
    // The subtraction is unsigned, so from must not exceed the number of words. It may equal it,
    // which gives no settings.
    if ((words.size() - from) % 2 != 0)
        fail_at(file, line, 0, "settings come in pairs of a name and a value");
    for (size_t i = from; i + 1 < words.size(); i += 2) {
        if (s.has(words[i]))
            fail_at(file, line, 0, "\"" + words[i] + "\" is given twice");
        s.kv.push_back({ words[i], words[i + 1] });
    }
    return s;
}

std::vector<SourceLine> source_lines(const std::string &text)
{
    std::vector<SourceLine> lines;
    int number = 0;
    size_t start = 0;
    // The <= lets a last line without a newline through. A text that ends in a newline gives one
    // more empty line, which is dropped below.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string l = text.substr(start, end - start);
        // Blank lines are counted before they are dropped, so error messages give the line as an
        // editor shows it.
        number++;
        SourceLine sl { number, split_words(l) };
        if (!sl.words.empty())
            lines.push_back(sl);
        start = end + 1;
    }
    return lines;
}
