#include "model/notes/sequence/NoteEdits.h"
#include "support/PianoRollTestSupport.h"
#include "ui/roll/design/RollThemeLook.h"
#include "ui/roll/document/RollWorkingCopy.h"

#include "engine/settings/ThemeManager.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
TEST_F (PianoRollFixture, AReloadedThemeRecoloursTheNotesThatFollowItAndRereadsTheGrid)
{
    const juce::TemporaryFile home;
    ASSERT_TRUE (home.getFile().createDirectory());
    const PrivateFolders folders (home.getFile());

    auto& themes = getThemeManager();
    ASSERT_GE (themes.getNumThemes(), 2);
    const int before = themes.getCurrentThemeIndex();
    const int after = before == 0 ? 1 : 0;

    auto& look = roll.getPainters().getThemeLook();
    look.computeThemeSignature();
    const auto oldBottom = look.getNoteTheme().getBottom(), oldTop = look.getNoteTheme().getTop();

    NoteData themed, byHand;
    themed.customColours = byHand.customColours = true;
    themed.colourTop = oldTop;
    themed.colourBottom = oldBottom;
    byHand.colourTop = 0xff123456;
    byHand.colourBottom = 0xff654321;
    const int themedId = store.addNote (themed), handId = store.addNote (byHand);
    roll.getWorkingCopy().syncNotesFromStore();

    // The theme file brought another theme: the editor reloads it and hands the roll the old colours
    themes.setCurrentThemeIndex (after);
    themes.setChanged (true);
    look.setGridOpacity (0.123f);

    roll.applyReloadedTheme ((int) oldBottom, (int) oldTop);

    const auto& theme = themes.getCurrentTheme();
    const bool light = juce::Colour (theme.bg).getBrightness() > 0.5f;
    EXPECT_FLOAT_EQ (look.getGridOpacity(),
                     juce::jlimit (0.0f, 1.0f, light ? theme.gridOpacityLight : theme.gridOpacityDark));
    EXPECT_FALSE (themes.isChanged()) << "the reload is taken";

    const auto stops = theme.getNoteColour();
    const auto recoloured = *NoteEdits::findNote (store, themedId);
    EXPECT_EQ (recoloured.colourTop, stops.front().colour);
    EXPECT_EQ (recoloured.colourBottom, stops.back().colour);
    EXPECT_TRUE (recoloured.designDefault);

    const auto kept = *NoteEdits::findNote (store, handId);
    EXPECT_EQ (kept.colourTop, 0xff123456u);
    EXPECT_EQ (kept.colourBottom, 0xff654321u);

    themes.setCurrentThemeIndex (before);
    look.computeThemeSignature();
}
} // namespace
