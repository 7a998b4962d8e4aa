// The builder's little synthesiser: the module's instruments and the two sound samples.
// SPDX-License-Identifier: MIT
#pragma once
#include <stdint.h>
#include <string>
#include <vector>

// One synthesised voice. Pitches are in cycles per output sample, so the same voice
// description serves the module's instruments (played back at tracker rates) and the
// WAV samples (played back at their own rate).
struct Tone {
    std::string wave = "pulse";   // pulse, saw, triangle, sine or noise
    int length = 0;               // samples
    int cycle = 0;                // > 0: an exact period in samples, so loops repeat seamlessly
    double f0 = 0, f1 = 0;        // otherwise: cycles per sample at the start and the end
    double duty0 = 0.5, duty1 = 0.5;  // pulse width, swept there and back over the length
    double noise = 0;             // 0..1 of white noise mixed in
    double decay = 0;             // samples to fall to 1/e; 0 holds the level
    double attack = 0;            // samples of rise at the start
    double lowpass = 0;           // 0..1: how much of the previous output each sample keeps
    double highpass = 0;          // 0..1: the same smoothing, taken away from the signal
    double wobble_rate = 0;       // cycles per sample of a pitch wobble
    double wobble_depth = 0;      // 0..1 of the pitch
    bool looped = false;          // filters start warm, as the sample repeats without a seam
};

// The voice as samples of -1..1, normalised to a peak of 1 (silence stays silence).
std::vector<double> synth(const Tone &t, uint32_t seed);

// Appends to a voice another, its start placed `at` samples in (the sum is renormalised).
void mix_into(std::vector<double> &out, const std::vector<double> &in, int at, double level);

// Key-value settings of one source line, "key value key value ...", with the line for errors.
struct Settings {
    std::string file;
    int line = 0;
    std::vector<std::pair<std::string, std::string>> kv;
    bool has(const std::string &k) const;
    std::string text(const std::string &k, const std::string &fallback) const;
    double number(const std::string &k, double fallback, double lo, double hi) const;
    void check_known(const std::vector<std::string> &keys) const;
};
Settings parse_settings(const std::vector<std::string> &words, size_t from, const std::string &file, int line);

// A source text as lines of words, each with its line number; a word starting with '#'
// starts a comment.
struct SourceLine {
    int line;
    std::vector<std::string> words;
};
std::vector<SourceLine> source_lines(const std::string &text);
