// What gwk.dat brings for the ears: the module as libopenmpt reads it, and the two samples.
// SPDX-License-Identifier: MIT
#include "headless.h"
#include "tooling.h"
#include <libopenmpt/libopenmpt.h>
#include <math.h>
#include <set>
#include <stdio.h>
#include <string>
#include <vector>

static const int RATE = 44100;

static Bytes object_bytes(const char *name)
{
    use_dat_password();
    Bytes bytes;
    read_packfile(std::string(BUILD_DIR) + "/gwk.dat#" + name, bytes);
    return bytes;
}

// Root mean square of the next `seconds` of the module, in dBFS; the loudest sample so far
// goes into `peak` (1.0 is full scale).
static double render_rms(openmpt_module *m, double seconds, double &peak)
{
    std::vector<float> pcm(4096 * 2);
    double sum = 0;
    long count = 0;
    long frames = (long)(seconds * RATE);
    while (frames > 0) {
        size_t want = (size_t)std::min<long>(4096, frames);
        size_t got = openmpt_module_read_interleaved_float_stereo(m, RATE, want, pcm.data());
        for (size_t i = 0; i < want * 2; i++) {
            double v = i < got * 2 ? pcm[i] : 0.0;
            sum += v * v;
            peak = std::max(peak, fabs(v));
        }
        count += (long)want * 2;
        frames -= (long)want;
    }
    return 10 * log10(std::max(sum / std::max(count, 1L), 1e-20));
}

class Module : public ::testing::Test {
protected:
    openmpt_module *m = nullptr;
    void SetUp() override
    {
        headless_once();
        Bytes bytes = object_bytes("module");
        ASSERT_FALSE(bytes.empty()) << "gwk.dat has no module";
        m = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), openmpt_log_func_silent, nullptr,
                                               openmpt_error_func_ignore, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m, nullptr) << "libopenmpt cannot read the module";
    }
    void TearDown() override
    {
        if (m)
            openmpt_module_destroy(m);
    }
};

// A game lasts an hour: the tune runs three minutes before it repeats, through twenty
// patterns at least that all differ.
TEST_F(Module, IsAFourChannelProTrackerTuneOfThreeMinutesFromTwentyPatterns)
{
    const char *type = openmpt_module_get_metadata(m, "type");
    EXPECT_STREQ(type, "mod");
    openmpt_free_string(type);
    EXPECT_EQ(openmpt_module_get_num_channels(m), 4);
    EXPECT_EQ(openmpt_module_get_num_subsongs(m), 1) << "every pattern belongs to the one tune";
    double length = openmpt_module_get_duration_seconds(m);
    std::set<std::vector<int>> played;
    int orders = openmpt_module_get_num_orders(m);
    for (int o = 0; o < orders; o++) {
        int p = openmpt_module_get_order_pattern(m, o);
        std::vector<int> cells;
        for (int row = 0; row < openmpt_module_get_pattern_num_rows(m, p); row++)
            for (int ch = 0; ch < 4; ch++)
                for (int cmd : { OPENMPT_MODULE_COMMAND_NOTE, OPENMPT_MODULE_COMMAND_INSTRUMENT,
                                 OPENMPT_MODULE_COMMAND_EFFECT, OPENMPT_MODULE_COMMAND_PARAMETER })
                    cells.push_back(openmpt_module_get_pattern_row_channel_command(m, p, row, ch, cmd));
        played.insert(cells);
    }
    printf("the tune: %.1f s before it repeats, %d patterns in the order, %zu of them different\n", length, orders,
           played.size());
    EXPECT_GE(length, 180.0);
    EXPECT_GE(played.size(), 20u);
}

// Looped, the tune runs on into its start with no silence and no stop: every second
// from the start to past the loop point sounds, and none of it clips.
TEST_F(Module, SoundsThroughoutAndGoesRoundWithoutGap)
{
    double length = openmpt_module_get_duration_seconds(m);
    openmpt_module_set_repeat_count(m, -1);
    int total = (int)ceil(length) + 3;
    double peak = 0;
    for (int second = 0; second < total; second++)
        ASSERT_GT(render_rms(m, 1.0, peak), -35.0) << "second " << second << " of a " << length << " s tune is silent";
    EXPECT_EQ(openmpt_module_get_current_order(m), 0) << "after the last pattern the tune starts again";
    EXPECT_LT(peak, 0.95) << "the loudest moment comes close to clipping";
}

TEST(Samples, LoadFromTheDatafileAndLastAShortWhileAsPlayed)
{
    headless_once();
    struct Case {
        const char *name;
        int played;            // the frequency the game plays it at, 1000 = its own pitch
        double longest;        // seconds as heard
    };
    const Case cases[] = {
        // name       played  longest
        { "die",      2000,   0.40 },     // over with the death flash, before the respawn
        { "collect",  1000,   1.0 },
    };
    use_dat_password();
    for (const Case &c : cases) {
        SAMPLE *s = load_wav((std::string(BUILD_DIR) + "/gwk.dat#" + c.name).c_str());
        ASSERT_NE(s, nullptr) << c.name;
        double seconds = s->len / (s->freq * c.played / 1000.0);
        EXPECT_GT(seconds, 0.1) << c.name;
        printf("%s: %.2f s as heard\n", c.name, seconds);
        EXPECT_LE(seconds, c.longest) << c.name;
        // as played it is heard at 22050 Hz, the rate it was synthesised at
        EXPECT_EQ(s->freq * c.played / 1000, 22050) << c.name;
        ASSERT_EQ(s->bits, 16) << c.name;
        int peak = 0;
        const uint16_t *d = (const uint16_t *)s->data;
        for (unsigned long i = 0; i < s->len; i++)
            peak = std::max(peak, abs((int)d[i] - 0x8000));
        EXPECT_GT(peak, 8000) << c.name << " is (nearly) silent";
        EXPECT_LT(peak, 32767) << c.name << " clips";
        destroy_sample(s);
    }
}
