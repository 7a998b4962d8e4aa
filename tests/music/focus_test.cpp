// The music with a game whose window loses the focus: held while the focus is away, and given
// back as it was found (music silenced with M stays silent).
#include "platform/internal.h"
#include "headless.h"
#include "null_sound.h"

namespace {

class FocusMusic : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless_once();
        std::string why;
        if (install_null_sound(why) != 0)
            GTEST_SKIP() << why;
        ASSERT_EQ(install_mod(4), 0);
        use_dat_password();
        m = load_mod(BUILD_DIR "/gwk.dat#module");
        ASSERT_NE(m, nullptr);
    }
    void TearDown() override
    {
        focus_changed(1);
        pause_when_unfocused = 0;
        tick_hook = nullptr;
        destroy_mod(m);
        remove_mod();
        remove_sound();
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
