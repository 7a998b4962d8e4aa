// The music with a game whose window loses the focus: held while the focus is away, and given
// back as it was found (music silenced with M stays silent).
// SPDX-License-Identifier: MIT
#include "platform/internal.h"
#include "headless.h"
#include "null_sound.h"

namespace {

class FocusMusic : public NullSound {
protected:
    void SetUp() override
    {
        NullSound::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        use_dat_password();
        m = load_mod(BUILD_DIR "/gwk.dat#module");
        ASSERT_NE(m, nullptr);
    }
    void TearDown() override
    {
        focus_changed(1);
        pause_when_unfocused = 0;
        reset_hooks();
        destroy_mod(m);
        NullSound::TearDown();
    }
    MODFILE *m = nullptr;
};

TEST_F(FocusMusic, HeldWhileAwayAndGivenBackAsFound)
{
    for (bool silenced : { false, true }) {
        play_mod(m, 1);
        if (silenced)
            toggle_pause_mode();
        pause_when_unfocused = 1;
        focus_changed(0);
        int paused_meanwhile = -1;
        install_tick_step([&](long n) {
            if (n == 1)
                paused_meanwhile = is_mod_paused();
            if (n == 3)
                focus_changed(1);
        });
        wait_tick();
        EXPECT_EQ(paused_meanwhile, 1) << (silenced ? "silenced with M" : "playing");
        EXPECT_EQ(is_mod_paused(), silenced ? 1 : 0) << (silenced ? "silenced with M" : "playing");
        stop_mod();
    }
}

} // namespace
