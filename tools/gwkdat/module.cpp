// The game's tune: a four-channel ProTracker module written from the score in assets/music/.
// SPDX-License-Identifier: MIT
#include "objects.h"
#include "synth.h"
#include <map>
#include <math.h>
#include <stdio.h>
#include <string.h>

// Turns a text score into the bytes of a module. parse_score goes through the lines once, so every
// name has to be defined above its use: aliases and instruments before phrases, channels and
// phrases before patterns, patterns before the order. Phrases become bars of cells, channel lines
// copy the bars into patterns, and set_tempo adds speed and tempo when the order is known.
// write_mod then lays everything out. An instrument's number is its position in Score::instruments
// plus one, and both the cells and the sample records depend on it.
static const int CHANNELS = 4;
static const int BAR_ROWS = 16;                    // one phrase is a bar of sixteenths
static const int PATTERN_ROWS = 64;                // four bars
// 65535 words of two bytes each.
static const int MAX_SAMPLE_BYTES = 131070;        // the 16-bit length counts words

// ProTracker's periods at finetune 0, octaves 1..3 of the score
static const int PERIODS[3][12] = {
    // C    C#   D    D#   E    F    F#   G    G#   A    A#   B
    { 856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453 },
    { 428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226 },
    { 214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113 },
};

// The data must have an even number of bytes, because write_mod stores lengths and loop points in
// words.
struct Instrument {
    std::string name;
    int volume = 64;
    int loop_start = -1;            // bytes; -1 plays once
    std::vector<int8_t> data;
};

// One channel's entry in one row. The all-zero default is an empty step, which is what a new
// pattern is filled with.
struct Cell {
    int sample = 0;                 // 1..31, 0 none
    int period = 0;                 // 0 none
    int effect = 0;                 // three hex digits, 0 none
};

typedef std::vector<Cell> Bar;      // BAR_ROWS cells

struct Score {
    std::string path;
    std::string title = "grommelwick";
    int speed = 6, tempo = 125;
    std::vector<std::string> channels;
    std::vector<Instrument> instruments;
    std::map<std::string, std::string> aliases;
    std::map<std::string, Bar> phrases;
    // Runs parallel to patterns: the same index gives a pattern's name and its cells.
    std::vector<std::string> pattern_names;
    std::vector<std::vector<Cell>> patterns;    // PATTERN_ROWS * CHANNELS cells, row by row
    // Indexes into patterns; one pattern may appear several times.
    std::vector<int> order;
};

// Returns the position plus one, since 0 in a Cell means no sample.
static int instrument_index(const Score &sc, const std::string &name, int line)
{
    for (size_t i = 0; i < sc.instruments.size(); i++)
        if (sc.instruments[i].name == name)
            return (int)i + 1;
    fail_at(sc.path, line, 0, "no instrument \"" + name + "\"");
}

static Instrument parse_instrument(const Score &sc, const SourceLine &l)
{
    if (l.words.size() < 2)
        fail_at(sc.path, l.line, 0, "instrument NAME settings...");
    Settings s = parse_settings(l.words, 2, sc.path, l.line);
    s.check_known({ "volume", "wave", "cycle", "sweep", "rate", "length", "loop", "duty", "decay",
                    "attack", "noise", "lowpass", "highpass" });
    Instrument ins;
    ins.name = l.words[1];
    ins.volume = (int)s.number("volume", 64, 0, 64);
    Tone t;
    t.wave = s.text("wave", "pulse");
    if (t.wave != "pulse" && t.wave != "saw" && t.wave != "triangle" && t.wave != "sine" && t.wave != "noise")
        fail_at(sc.path, l.line, 0, "unknown wave \"" + t.wave + "\"");
    // The limit leaves two bytes for the silent word put before a sample that plays once.
    t.length = (int)s.number("length", 0, 2, MAX_SAMPLE_BYTES - 2);
    t.cycle = (int)s.number("cycle", 0, 0, 4096);
    if (s.has("sweep")) {
        std::string sw = s.text("sweep", "");
        double rate = s.number("rate", 8287, 1000, 60000);
        double a = 0, b = 0;
        if (sscanf(sw.c_str(), "%lf-%lf", &a, &b) != 2 || a <= 0 || b <= 0)
            fail_at(sc.path, l.line, 0, "sweep FROM-TO, in Hz");
        // Frequencies become cycles per sample: a sweep of 800-200 at rate 8000 runs from 0.1 to
        // 0.025.
        t.f0 = a / rate;
        t.f1 = b / rate;
    } else if (t.cycle == 0 && t.wave != "noise") {
        fail_at(sc.path, l.line, 0, "a tone needs a cycle or a sweep");
    }
    std::string duty = s.text("duty", "50");
    double d0 = 50, d1 = 50;
    // A single number leaves d1 unread, so it is copied from d0 and the duty stays constant;
    // "25-50" gives 0.25 to 0.5.
    int got = sscanf(duty.c_str(), "%lf-%lf", &d0, &d1);
    if (got == 1)
        d1 = d0;
    if (got < 1 || d0 < 1 || d0 > 99 || d1 < 1 || d1 > 99)
        fail_at(sc.path, l.line, 0, "duty PERCENT or FROM-TO");
    t.duty0 = d0 / 100.0;
    t.duty1 = d1 / 100.0;
    t.decay = s.number("decay", 0, 0, 1e6);
    t.attack = s.number("attack", 0, 0, 1e5);
    t.noise = s.number("noise", 0, 0, 100) / 100.0;
    t.lowpass = s.number("lowpass", 0, 0, 0.99);
    t.highpass = s.number("highpass", 0, 0, 0.99);
    if (s.has("loop")) {
        // The upper bound keeps at least one word in the loop. With cycle 32 and length 96, a
        // start of 32 passes, but 48 fails because 48 % 32 is 16.
        int start = (int)s.number("loop", 0, 0, t.length - 2);
        // whole words, and whole cycles, so the loop repeats without a seam
        if (start % 2 || t.length % 2 || (t.cycle && (start % t.cycle || t.length % t.cycle)))
            fail_at(sc.path, l.line, 0, "a loop spans whole cycles and even byte counts");
        // With a decay, the level would jump back up at each repeat.
        if (t.decay > 0)
            fail_at(sc.path, l.line, 0, "a looped sound holds its level: no decay");
        // This offset stays right because looped data gets no silent word in front.
        ins.loop_start = start;
        t.looped = true;
    }
    // The second argument depends only on the instrument's number: 7919 for the first, 15838 for
    // the second. Moving an instrument in the score therefore changes it.
    std::vector<double> v = synth(t, (uint32_t)(sc.instruments.size() + 1) * 7919u);
    // a sample played once starts with a silent word, which the player repeats after its end
    if (ins.loop_start < 0)
        ins.data.assign(2, 0);
    // Values have to lie in -1..1 for the result to fit a signed byte: 1.0 becomes 127 and -1.0
    // becomes -127.
    for (double x : v)
        ins.data.push_back((int8_t)lrint(x * 127.0));
    // Looped data is even already, so this padding never moves the end of a loop.
    if (ins.data.size() % 2)
        ins.data.push_back(0);
    return ins;
}

// NOTE[@INSTRUMENT]['EFFECT], '.' (nothing new) or '^' (silence), or an alias for one.
static Cell parse_token(const Score &sc, std::string tok, int default_sample, int line, bool &effect_given)
{
    // The whole token is replaced, and only once: an alias that names another alias is not
    // followed further.
    auto alias = sc.aliases.find(tok);
    if (alias != sc.aliases.end())
        tok = alias->second;
    Cell c;
    effect_given = false;
    std::string eff;
    // The effect is cut off first, then the instrument, so "C2@bass'C20" splits into C2, bass and
    // C20.
    size_t q = tok.find('\'');
    if (q != std::string::npos) {
        eff = tok.substr(q + 1);
        tok.resize(q);
        char *end = nullptr;
        c.effect = (int)strtol(eff.c_str(), &end, 16);
        if (eff.size() != 3 || *end != '\0')
            fail_at(sc.path, line, 0, "an effect is three hex digits, not \"" + eff + "\"");
        // Tells a written 000 from no effect at all; parse_phrase needs this to let a step replace
        // the held effect with none.
        effect_given = true;
    }
    // Tested after the effect is removed, so ".'A01" is an effect without a new note.
    if (tok == ".")
        return c;
    if (tok == "^") {
        if (effect_given)
            fail_at(sc.path, line, 0, "'^' is itself the effect C00");
        // C00 sets the channel's volume to zero.
        c.effect = 0xC00;
        effect_given = true;
        return c;
    }
    std::string inst;
    size_t at = tok.find('@');
    if (at != std::string::npos) {
        inst = tok.substr(at + 1);
        tok.resize(at);
    }
    // A letter's position is its semitone, C 0, D 2, E 4, F 5 up to B 11, and the blanks keep the
    // places of the sharps.
    static const char *NAMES = "C D EF G A B";
    const char *p = tok.empty() ? nullptr : strchr(NAMES, tok[0]);
    size_t i = 1;
    int semitone = p && tok[0] != ' ' ? (int)(p - NAMES) : -1;
    if (semitone >= 0 && i < tok.size() && tok[i] == '#') {
        // E# and B# become -1, which the range check below refuses.
        semitone = tok[0] == 'E' || tok[0] == 'B' ? -1 : semitone + 1;
        i++;
    }
    // Exactly one character may remain for the octave; otherwise it is 0 and refused. "F#2" gives
    // semitone 6 and octave 2, so the period is PERIODS[1][6] = 302.
    int octave = i + 1 == tok.size() ? tok[i] - '0' : 0;
    if (semitone < 0 || semitone > 11 || octave < 1 || octave > 3)
        fail_at(sc.path, line, 0, "\"" + tok + "\" is no note of C1..B3 (E#, B# are not written)");
    c.period = PERIODS[octave - 1][semitone];
    // An instrument named in the step wins over the phrase's own.
    c.sample = inst.empty() ? default_sample : instrument_index(sc, inst, line);
    if (c.sample == 0)
        fail_at(sc.path, line, 0, "\"" + tok + "\" needs an instrument: this phrase has none");
    return c;
}

// phrase NAME INSTRUMENT [EFFECT] | sixteen steps
// A phrase's effect (an arpeggio, a vibrato) runs on every row until a step names
// another, which then runs on in its place; '^' ends it. Elsewhere a step's effect
// is for its own row.
static Bar parse_phrase(const Score &sc, const SourceLine &l)
{
    const std::vector<std::string> &w = l.words;
    size_t bar = 0;
    while (bar < w.size() && w[bar] != "|")
        bar++;
    // The first "|" is word 3 without an effect and word 4 with one.
    if (bar < 3 || bar > 4 || bar == w.size())
        fail_at(sc.path, l.line, 0, "phrase NAME INSTRUMENT [EFFECT] | steps");
    // With "-" the phrase has no instrument, and each note must name one with '@'.
    int sample = w[2] == "-" ? 0 : instrument_index(sc, w[2], l.line);
    bool holding = bar == 4;
    int held = 0;
    if (holding) {
        char *end = nullptr;
        held = (int)strtol(w[3].c_str(), &end, 16);
        if (w[3].size() != 3 || *end != '\0')
            fail_at(sc.path, l.line, 0, "a phrase's effect is three hex digits");
    }
    Bar cells;
    for (size_t i = bar + 1; i < w.size(); i++) {
        if (w[i] == "|")
            continue;                  // bar lines inside a phrase are for the eye
        bool given = false;
        Cell c = parse_token(sc, w[i], sample, l.line, given);
        // With 047 held, the steps "C2 .'A01 . ^ D2" get the effects 047, A01, A01, C00 and none.
        // Only C00 without a note ends the holding; on a note it becomes the held effect like any
        // other.
        if (holding) {
            if (c.effect == 0xC00 && !c.period)
                holding = false;
            else if (given)
                held = c.effect;
            else
                c.effect = held;
        }
        cells.push_back(c);
    }
    if (cells.size() != BAR_ROWS)
        fail_at(sc.path, l.line, 0, "a phrase is " + std::to_string(BAR_ROWS) + " steps, this one " +
                std::to_string(cells.size()));
    return cells;
}

// The speed and tempo go on the first row of the first pattern played, in free effect slots.
static void set_tempo(Score &sc)
{
    // Needs a filled order list, which parse_score checks beforehand. The first CHANNELS cells are
    // the pattern's row 0.
    std::vector<Cell> &p = sc.patterns[(size_t)sc.order[0]];
    // Speed 6 becomes F06 and tempo 125 becomes F7D. Players take F values below 20 hex as speed
    // and the rest as tempo, so the ranges in read_song_line, 1..31 and 32..255, must not overlap.
    int wanted[2] = { 0xF00 | sc.speed, 0xF00 | sc.tempo };
    int placed = 0;
    for (int ch = 0; ch < CHANNELS && placed < 2; ch++)
        if (p[ch].effect == 0)
            p[ch].effect = wanted[placed++];
    if (placed < 2)
        fail_at(sc.path, 0, 0, "the first row of the first pattern needs two channels without effects");
}

// The pattern whose channel lines are being read, and which of them it has.
struct OpenPattern {
    // -1 while no pattern is open; otherwise the open pattern is the last one in the score.
    int index = -1;
    std::vector<bool> filled;
};

// Ends the open pattern, if any, which must have a line for every channel.
static void close_pattern(const Score &sc, OpenPattern &open, int line)
{
    // The test of open.index belongs in the condition: filled may still be empty when no pattern
    // was opened.
    for (int ch = 0; open.index >= 0 && ch < CHANNELS; ch++)
        if (!open.filled[(size_t)ch])
            fail_at(sc.path, line, 0, "pattern \"" + sc.pattern_names.back() + "\" has no line for channel \"" +
                    sc.channels[(size_t)ch] + "\" (write - - - - for silence)");
    open.index = -1;
}

// A channel line of the open pattern: four phrase names (or '-'), copied into its rows.
static void read_channel_line(Score &sc, const SourceLine &l, int channel, OpenPattern &open)
{
    const std::vector<std::string> &w = l.words;
    if (open.index < 0)
        fail_at(sc.path, l.line, 0, "a channel line belongs to a pattern");
    if (w.size() != 1 + PATTERN_ROWS / BAR_ROWS)
        fail_at(sc.path, l.line, 0, "a channel of a pattern is four phrases (or '-')");
    if (open.filled[(size_t)channel])
        fail_at(sc.path, l.line, 0, "channel \"" + w[0] + "\" is given twice in this pattern");
    open.filled[(size_t)channel] = true;
    for (int b = 0; b < PATTERN_ROWS / BAR_ROWS; b++) {
        const std::string &name = w[(size_t)b + 1];
        // The cells keep their empty defaults.
        if (name == "-")
            continue;
        auto ph = sc.phrases.find(name);
        if (ph == sc.phrases.end())
            fail_at(sc.path, l.line, 0, "no phrase \"" + name + "\"");
        // Cells run row by row, so step 3 of the second phrase on channel 2 goes to (16 + 3) * 4 +
        // 2 = 78.
        for (int r = 0; r < BAR_ROWS; r++)
            sc.patterns.back()[(size_t)((b * BAR_ROWS + r) * CHANNELS + channel)] = ph->second[(size_t)r];
    }
}

// "pattern NAME": a new pattern, open for its channel lines.
static void start_pattern(Score &sc, const SourceLine &l, OpenPattern &open)
{
    const std::vector<std::string> &w = l.words;
    // Channel lines are recognised by these names, so none could be read without them.
    if (sc.channels.size() != CHANNELS)
        fail_at(sc.path, l.line, 0, "name the channels before the first pattern");
    for (const std::string &n : sc.pattern_names)
        if (n == w[1])
            fail_at(sc.path, l.line, 0, "pattern \"" + w[1] + "\" is defined twice");
    if (sc.patterns.size() == 64)
        fail_at(sc.path, l.line, 0, "a module has at most 64 patterns");
    // Name and cells are added together to keep the two lists in step.
    sc.pattern_names.push_back(w[1]);
    sc.patterns.emplace_back((size_t)(PATTERN_ROWS * CHANNELS));
    open.filled.assign(CHANNELS, false);
    open.index = (int)sc.patterns.size() - 1;
}

// "order NAME...": the patterns in the order they play.
static void read_order(Score &sc, const SourceLine &l)
{
    const std::vector<std::string> &w = l.words;
    for (size_t i = 1; i < w.size(); i++) {
        size_t k = 0;
        while (k < sc.pattern_names.size() && sc.pattern_names[k] != w[i])
            k++;
        if (k == sc.pattern_names.size())
            fail_at(sc.path, l.line, 0, "no pattern \"" + w[i] + "\"");
        // Appends, so several order lines continue one list.
        sc.order.push_back((int)k);
    }
}

// Any line but a channel line: title, speed, tempo, channels, instrument, alias, phrase,
// pattern or order.
static void read_song_line(Score &sc, const SourceLine &l, OpenPattern &open)
{
    const std::vector<std::string> &w = l.words;
    const std::string &path = sc.path;
    if (w[0] == "title") {
        sc.title = l.words.size() > 1 ? w[1] : "";
        for (size_t i = 2; i < w.size(); i++)
            sc.title += " " + w[i];
    } else if (w[0] == "speed" && w.size() == 2) {
        // Parsing from word 0 makes the line itself the setting, with "speed" as its name.
        sc.speed = (int)parse_settings(w, 0, path, l.line).number("speed", 6, 1, 31);
    } else if (w[0] == "tempo" && w.size() == 2) {
        sc.tempo = (int)parse_settings(w, 0, path, l.line).number("tempo", 125, 32, 255);
    } else if (w[0] == "channels") {
        if (w.size() != 1 + CHANNELS)
            fail_at(path, l.line, 0, "channels: four names");
        sc.channels.assign(w.begin() + 1, w.end());
    } else if (w[0] == "instrument") {
        if (sc.instruments.size() == 31)
            fail_at(path, l.line, 0, "a module has at most 31 instruments");
        // The instrument joins the list after it is parsed, so parse_instrument can take size() +
        // 1 as its number.
        sc.instruments.push_back(parse_instrument(sc, l));
    } else if (w[0] == "alias" && w.size() == 3) {
        // A repeated alias replaces the earlier one for the phrases below; those already parsed
        // keep their cells.
        sc.aliases[w[1]] = w[2];
    } else if (w[0] == "phrase" && w.size() > 2) {
        if (sc.phrases.count(w[1]))
            fail_at(path, l.line, 0, "phrase \"" + w[1] + "\" is defined twice");
        sc.phrases[w[1]] = parse_phrase(sc, l);
    } else if (w[0] == "pattern" && w.size() == 2) {
        start_pattern(sc, l, open);
    } else if (w[0] == "order") {
        read_order(sc, l);
    } else {
        fail_at(path, l.line, 0, "unknown line \"" + w[0] +
                "\" (title, speed, tempo, channels, instrument, alias, phrase, pattern, order, or a channel)");
    }
}

static Score parse_score(const std::string &path)
{
    Score sc;
    sc.path = path;
    Bytes src = read_file(path);
    std::vector<SourceLine> lines = source_lines(std::string(src.begin(), src.end()));
    OpenPattern open;
    for (const SourceLine &l : lines) {
        int channel = -1;
        // Channel names are tried before the keywords, so a channel named like a keyword would
        // take over its lines.
        for (size_t i = 0; i < sc.channels.size(); i++)
            if (l.words[0] == sc.channels[i])
                channel = (int)i;
        if (channel >= 0) {
            read_channel_line(sc, l, channel, open);
            continue;
        }
        // Any other line ends the open pattern, so its four channel lines must follow without
        // another kind of line between them.
        close_pattern(sc, open, l.line);
        read_song_line(sc, l, open);
    }
    close_pattern(sc, open, lines.empty() ? 0 : lines.back().line);
    // 128 is the size of the order table in the module. This check must come before set_tempo,
    // which reads order[0].
    if (sc.order.empty() || sc.order.size() > 128)
        fail_at(path, 0, 0, "the order list holds 1..128 patterns");
    set_tempo(sc);
    return sc;
}

// Adds exactly n bytes: longer text is cut, shorter text is filled with zeros.
static void put_text(Bytes &b, const std::string &s, size_t n)
{
    for (size_t i = 0; i < n; i++)
        b.push_back(i < s.size() ? (uint8_t)s[i] : 0);
}

// High byte first, as the format wants: 428 is written as 01 AC.
static void put_word(Bytes &b, int v)
{
    b.push_back((uint8_t)(v >> 8));
    b.push_back((uint8_t)v);
}

// The part before the patterns has a fixed size: 20 bytes of title, 31 records of 30 bytes, 2
// single bytes, 128 order entries and the 4-byte mark, 1084 in all.
static Bytes write_mod(const Score &sc)
{
    Bytes b;
    put_text(b, sc.title, 20);
    for (int i = 0; i < 31; i++) {
        // All 31 records are written; null marks an unused one, which gets an empty name and
        // length 0.
        const Instrument *ins = i < (int)sc.instruments.size() ? &sc.instruments[(size_t)i] : nullptr;
        put_text(b, ins ? ins->name : "", 22);
        put_word(b, ins ? (int)ins->data.size() / 2 : 0);
        b.push_back(0);                                   // finetune
        b.push_back((uint8_t)(ins ? ins->volume : 0));
        bool loop = ins && ins->loop_start >= 0;
        // Without a loop this gives start 0 and length 1, the silent word at the front. A loop
        // from byte 32 in 96 bytes gives 16 and 32.
        put_word(b, loop ? ins->loop_start / 2 : 0);
        put_word(b, loop ? ((int)ins->data.size() - ins->loop_start) / 2 : 1);
    }
    b.push_back((uint8_t)sc.order.size());
    b.push_back(127);                                     // restart: ProTracker's usual byte
    for (int i = 0; i < 128; i++)
        b.push_back((uint8_t)(i < (int)sc.order.size() ? sc.order[(size_t)i] : 0));
    put_text(b, "M.K.", 4);
    for (const std::vector<Cell> &p : sc.patterns)
        for (const Cell &c : p) {
            // The sample number is split over two bytes to make room for the period and effect.
            // Sample 18 (12 hex), period 428 (1AC) and effect C20 become 11 AC 2C 20.
            b.push_back((uint8_t)((c.sample & 0xF0) | (c.period >> 8)));
            b.push_back((uint8_t)c.period);
            b.push_back((uint8_t)(((c.sample & 0x0F) << 4) | (c.effect >> 8)));
            b.push_back((uint8_t)c.effect);
        }
    // The sample data carries no numbers, so it has to follow in the order of the records above.
    for (const Instrument &ins : sc.instruments)
        for (int8_t v : ins.data)
            b.push_back((uint8_t)v);
    return b;
}

Bytes build_module(const std::string &assets, const std::string &out)
{
    Score sc = parse_score(assets + "/music/song.txt");
    Bytes b = write_mod(sc);
    // An extra copy beside the output; the datafile gets the returned bytes, whether or not this
    // file can be opened.
    FILE *fp = fopen((out + "/module.mod").c_str(), "wb");   // the module as a file of its own
    if (fp) {
        fwrite(b.data(), 1, b.size(), fp);
        fclose(fp);
    }
    return b;
}
