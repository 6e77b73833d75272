#include "support/PianoRollTestSupport.h"
#include "ui/roll/paint/RollNotePainter.h"
#include "ui/roll/paint/RollPaintPass.h"

#include "engine/settings/ThemeManager.h"
#include "ui/widgets/NoteStyle.h"

using namespace velmora::ui;

// The file's cases in a namespace of their own, so that a unity batch may hold it
namespace rollnotedesignmetricstest
{

/** The note painter's look follows the current theme's design values at its next reading. */
TEST_F (PianoRollFixture, TheNoteLookTakesTheNewThemesShadowAfterASwitch)
{
    auto& themes = getThemeManager();
    auto& settings = getAppSettings();
    auto& painter = roll.getPaintPass().getNotePainter();
    const int kept = themes.getCurrentThemeIndex();
    const juce::String first = themes.getTheme (0).name, second = themes.getTheme (1).name;
    ASSERT_NE (first, second);
    const float keptFirst = settings.look().getThemeNoteShadow (first, themes.getTheme (0).isLight());
    const float keptSecond = settings.look().getThemeNoteShadow (second, themes.getTheme (1).isLight());

    settings.look().setThemeNoteShadow (first, 0.0f, false); // 0 is an override: no shadow at all
    settings.look().setThemeNoteShadow (second, 2.0f, false);

    themes.setCurrentThemeIndex (0);
    painter.invalidateNoteLook();
    EXPECT_FLOAT_EQ (painter.getNoteLook().shadowOpacity, 0.0f);
    EXPECT_FLOAT_EQ (painter.getNoteShadowAlpha (false), 0.0f);

    themes.setCurrentThemeIndex (1);
    painter.invalidateNoteLook();
    EXPECT_FLOAT_EQ (painter.getNoteLook().shadowOpacity, 2.0f);
    EXPECT_FLOAT_EQ (painter.getNoteShadowAlpha (false), 0.44f);

    // A changed override of the current theme shows at the next reading too
    settings.look().setThemeNoteShadow (second, 1.0f, false);
    painter.invalidateNoteLook();
    EXPECT_FLOAT_EQ (painter.getNoteShadowAlpha (true), 0.32f);

    settings.look().setThemeNoteShadow (first, keptFirst, false);
    settings.look().setThemeNoteShadow (second, keptSecond, false);
    themes.setCurrentThemeIndex (kept);
    painter.invalidateNoteLook();
}

} // namespace rollnotedesignmetricstest
