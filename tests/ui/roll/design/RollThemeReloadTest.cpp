/*
 * Drives theme changes through a whole piano roll and checks what follows them: notes, grid
 * opacity, the design modal's colour editor, the design panel and the default note look. Changes
 * arrive by two routes, applyReloadedTheme with the old colours or computeThemeSignature noticing
 * a new signature. The tests share the global theme manager, so each notes the current index first
 * and selects it again at the end.
 */
#include "model/notes/sequence/NoteEdits.h"
#include "support/PianoRollTestSupport.h"
#include "ui/roll/canvas/PianoRollEditorPanels.h"
#include "ui/roll/design/PianoRollEditorDesignModalSwitch.h"
#include "ui/roll/design/RollDesignModal.h"
#include "ui/roll/design/RollNoteDesign.h"
#include "ui/roll/design/RollThemeLook.h"
#include "ui/roll/document/RollWorkingCopy.h"

#include "engine/settings/ThemeManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace velmora::ui;

namespace
{
TEST_F (PianoRollFixture, AReloadedThemeRecoloursTheNotesThatFollowItAndRereadsTheGrid)
{
    const juce::TemporaryFile home;
    ASSERT_TRUE (home.getFile().createDirectory());
    // Declared after home, so it is destroyed before it.
    const PrivateFolders folders (home.getFile());

    auto& themes = getThemeManager();
    ASSERT_GE (themes.getNumThemes(), 2);
    const int before = themes.getCurrentThemeIndex();
    // Picks an index other than the current one: 0 gives 1, and 3 gives 0. The check for two
    // themes above keeps index 1 valid.
    const int after = before == 0 ? 1 : 0;

    auto& look = roll.getPainters().getThemeLook();
    look.computeThemeSignature();
    // These must be read before the switch, since they are both the themed note's colours and the
    // old pair handed to the reload.
    const auto oldBottom = look.getNoteTheme().getBottom(), oldTop = look.getNoteTheme().getTop();

    NoteData themed, byHand;
    // Both notes carry the custom flag, so the flag cannot tell them apart; what differs is
    // whether their colours match the old theme's pair.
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
    // A marker value that the reload has to overwrite with the new theme's opacity.
    look.setGridOpacity (0.123f);

    // Bottom goes first, then top. An opaque colour such as 0xff123456 becomes negative as an int
    // but keeps its 32 bits.
    roll.applyReloadedTheme ((int) oldBottom, (int) oldTop);

    const auto& theme = themes.getCurrentTheme();
    // Brightness is the largest channel over 255, so a background of 0xff202020 gives about 0.13
    // and selects the dark opacity.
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

TEST_F (PianoRollFixture, AReloadedThemeReloadsTheOpenDesignModalsEditedColourOnly)
{
    auto& themes = getThemeManager();
    const int before = themes.getCurrentThemeIndex();
    // The largest channel over 255: 0xff336699 gives 153 / 255 = 0.6.
    const auto brightnessOf = [] (std::uint32_t argb)
    {
        const juce::Colour c (argb);
        return (float) std::max ({ c.getRed(), c.getGreen(), c.getBlue() }) / 255.0f;
    };
    int other = -1;

    // Stops at the first theme whose playhead brightness is more than 0.05 away, well beyond the
    // tolerance used below, so an editor that kept its old value cannot pass. If none qualifies,
    // other stays -1 and the assertion ends the test.
    for (int i = 0; i < themes.getNumThemes() && other < 0; ++i)
        if (std::abs (brightnessOf (themes.getTheme (i).playhead) - brightnessOf (themes.getTheme (before).playhead))
            > 0.05f)
            other = i;

    ASSERT_GE (other, 0);
    auto& modal = roll.getPanels().getDesignModal();
    auto& state = modal.getState();

    // Closed: the reload leaves the colour editor as it was
    modal.selectDesignColourSlot (7); // "Playhead"
    state.designBrightness = 0.321f;
    themes.setCurrentThemeIndex (other);
    roll.applyReloadedTheme (0, 0);
    EXPECT_FLOAT_EQ (state.designBrightness, 0.321f);

    // Open: the edited slot shows its colour in the reloaded theme
    themes.setCurrentThemeIndex (before);
    roll.getPanels().getDesignModalSwitch().setDesignModalOpen (true);
    ASSERT_TRUE (modal.isOpen());
    // Selecting the slot again replaces the 0.321 marker with the first theme's brightness, which
    // gives the reload a known start.
    modal.selectDesignColourSlot (7);
    ASSERT_NEAR (state.designBrightness, brightnessOf (themes.getTheme (before).playhead), 1.0e-5f);
    themes.setCurrentThemeIndex (other);
    roll.applyReloadedTheme (0, 0);
    EXPECT_EQ (state.designSlot, 7);
    EXPECT_NEAR (state.designBrightness, brightnessOf (themes.getTheme (other).playhead), 1.0e-5f);

    roll.getPanels().getDesignModalSwitch().setDesignModalOpen (false);
    themes.setCurrentThemeIndex (before);
}

TEST_F (PianoRollFixture, AThemeChangeGivesTheDesignPanelAndAnActiveDefaultLookTheThemesNoteColours)
{
    const juce::TemporaryFile home;
    ASSERT_TRUE (home.getFile().createDirectory());
    const PrivateFolders folders (home.getFile());

    auto& themes = getThemeManager();
    ASSERT_GE (themes.getNumThemes(), 2);
    const int before = themes.getCurrentThemeIndex();
    auto& look = roll.getPainters().getThemeLook();
    look.computeThemeSignature();

    auto& noteDesign = roll.getPanels().getNoteDesign();
    auto& design = noteDesign.getDefaultDesign();
    // The look starts active with one flat colour and two-colour mode off, so the checks below can
    // see the theme's values arrive.
    design.designActive = true;
    design.designColourTop = design.designColourBottom = 0xff102030;
    design.designTwoColour = false;
    auto& panel = noteDesign.getState();
    panel.designTopColour = panel.designBottomColour = 0xff102030;

    // Another theme, noticed as the roll notices a new theme signature
    for (int i = 0; i < themes.getNumThemes(); ++i)
    {
        themes.setCurrentThemeIndex (i);

        // Signatures are compared, not indices, because themes with equal note colours would give
        // the look nothing new to notice. On a match the loop leaves that theme selected.
        if (RollNoteTheme::signatureOf (themes.getCurrentTheme().getNoteColour()) != look.getNoteTheme().getSignature())
            break;
    }

    ASSERT_NE (themes.getCurrentThemeIndex(), before);
    look.computeThemeSignature();

    const auto stops = themes.getCurrentTheme().getNoteColour();
    const auto top = look.getNoteTheme().getTop(), bottom = look.getNoteTheme().getBottom();
    ASSERT_FALSE (stops.empty());
    EXPECT_EQ (top, stops.front().colour);
    EXPECT_EQ (panel.designTopColour, top);
    EXPECT_EQ (panel.designBottomColour, bottom);
    EXPECT_EQ (design.designColourTop, top);
    EXPECT_EQ (design.designColourBottom, bottom);
    // The stop list is filled from three stops up: two stops give 0 entries, three give 3.
    EXPECT_EQ (design.designColourStops.size(), stops.size() >= 3 ? stops.size() : 0u);
    // Two-colour mode is off just when the ends match and there are fewer than three stops; three
    // stops with equal ends still turn it on.
    EXPECT_EQ (design.designTwoColour, ! (top == bottom && stops.size() < 3));

    const auto picked = juce::Colour (top);
    EXPECT_NEAR (panel.pickerBrightness, picked.getBrightness(), 0.01f);
    EXPECT_NEAR (panel.pickerSaturation, picked.getSaturation(), 0.01f);

    // A default look that is not set stays unset
    design.designActive = false;
    // Put back to the marker colour, so a write to the inactive look would show.
    design.designColourTop = 0xff102030;
    themes.setCurrentThemeIndex (before);
    look.computeThemeSignature();
    EXPECT_EQ (design.designColourTop, 0xff102030u);
    // The panel follows the theme even while the default look is inactive.
    EXPECT_EQ (panel.designTopColour, look.getNoteTheme().getTop());
}
} // namespace
