// M in a game: the music goes off and on once per press, however long the key is held.
// SPDX-License-Identifier: MIT
#include "null_sound.h"
#include "../play/play_fixture.h"

namespace {

class MusicKey : public NullSound {
protected:
    void SetUp() override
    {
        NullSound::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        PlayTest::reset();
        PlayTest::row_of(51, 15, 0, 39, 1);
        module = load_mod(BUILD_DIR "/gwk.dat#module");
        ASSERT_NE(module, nullptr);
    }
    void TearDown() override
    {
        reset_hooks();
        clear_keys();
        PlayTest::free_sheets();
        destroy_mod(module);
        module = nullptr;
        NullSound::TearDown();
    }
};

// A press lasts 80 to 150 ms, 6 to 11 frames: each press flips the music once.
TEST_F(MusicKey, TogglesOncePerPress)
{
    std::vector<int> paused;
    PlayTest::play([&](int f) {
        if (f == 2 || f == 20)
            PlayTest::hold(KEY_M);
        if (f == 12 || f == 21)
            PlayTest::hold(KEY_M, false);
        paused.push_back(is_mod_paused());
        return f < 24;
    });
    std::vector<int> want(24, 0);
    // keys set after frame f act in frame f + 1: silenced in frames 3 to 20, given back in 21
    for (int f = 3; f <= 20; f++)
        want[f - 1] = 1;
    EXPECT_EQ(paused, want);
}

} // namespace
