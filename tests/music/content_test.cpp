// What gwk.dat brings for the ears: the module as libopenmpt reads it, and the two samples.
#include "headless.h"
#include "tooling.h"
#include <libopenmpt/libopenmpt.h>
#include <math.h>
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

// Root mean square of the next `seconds` of the module, in dBFS.
static double render_rms(openmpt_module *m, double seconds)
{
    std::vector<int16_t> pcm(4096 * 2);
    double sum = 0;
    long count = 0;
    long frames = (long)(seconds * RATE);
    while (frames > 0) {
        size_t want = (size_t)std::min<long>(4096, frames);
        size_t got = openmpt_module_read_interleaved_stereo(m, RATE, want, pcm.data());
        for (size_t i = 0; i < want * 2; i++) {
            double v = i < got * 2 ? pcm[i] / 32768.0 : 0.0;
            sum += v * v;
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

TEST_F(Module, IsAFourChannelProTrackerTuneOfNinetySecondsAtLeast)
{
    const char *type = openmpt_module_get_metadata(m, "type");
    EXPECT_STREQ(type, "mod");
    openmpt_free_string(type);
    EXPECT_EQ(openmpt_module_get_num_channels(m), 4);
    EXPECT_GE(openmpt_module_get_duration_seconds(m), 90.0);
    EXPECT_EQ(openmpt_module_get_num_subsongs(m), 1) << "every pattern belongs to the one tune";
}

// Looped, the tune runs on into its start with no silence and no stop: every second
// from the start to past the loop point sounds.
TEST_F(Module, SoundsThroughoutAndGoesRoundWithoutGap)
{
    double length = openmpt_module_get_duration_seconds(m);
    openmpt_module_set_repeat_count(m, -1);
    int total = (int)ceil(length) + 3;
    for (int second = 0; second < total; second++)
        ASSERT_GT(render_rms(m, 1.0), -35.0) << "second " << second << " of a " << length << " s tune is silent";
    EXPECT_EQ(openmpt_module_get_current_order(m), 0) << "after the last pattern the tune starts again";
}

TEST(Samples, LoadFromTheDatafileAndLastAShortWhileAsPlayed)
{
    headless_once();
    struct Case {
        const char *name;
        int played;            // the frequency the game plays it at, 1000 = its own pitch
    };
    const Case cases[] = {
        // name       played
        { "die",      2000 },
        { "collect",  1000 },
    };
    use_dat_password();
    for (const Case &c : cases) {
        SAMPLE *s = load_wav((std::string(BUILD_DIR) + "/gwk.dat#" + c.name).c_str());
        ASSERT_NE(s, nullptr) << c.name;
        double seconds = s->len / (s->freq * c.played / 1000.0);
        EXPECT_GT(seconds, 0.1) << c.name;
        EXPECT_LT(seconds, 1.0) << c.name;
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
