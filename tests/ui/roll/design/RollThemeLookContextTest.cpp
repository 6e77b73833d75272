/*
 * Exercises RollThemeLook on a roll context: one test follows the note colours, the other the grid
 * opacity. The current theme's colour stops go into the look's signature first and reach the notes
 * when applyThemeToNotes is called. Themes and settings come through global accessors, so the
 * setting changed here is put back at the end.
 */
#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "model/notes/sequence/NoteEdits.h"
#include "support/RollContextFixture.h"
#include "ui/roll/design/RollThemeLook.h"

#include <gtest/gtest.h>

namespace velmora::test
{
namespace
{
using RollThemeLookContextTest = RollContextFixture;
} // namespace

TEST_F (RollThemeLookContextTest, TheFirstReadingOnlyTakesTheThemeAndARecolourReachesTheWorkingCopy)
{
    NoteData plain, byHand;
    byHand.customColours = true;
    byHand.colourTop = 0xff123456;
    byHand.colourBottom = 0xff654321;
    const int plainId = store.addNote (plain), handId = store.addNote (byHand);
    // findWorkingNote below searches the working copy, so the stored notes have to be brought into
    // it first.
    document.syncNotesFromStore();

    RollThemeLook look (context);
    look.computeThemeSignature();

    const auto stops = getThemeManager().getCurrentTheme().getNoteColour();
    EXPECT_EQ (look.getNoteTheme().getSignature(), RollNoteTheme::signatureOf (stops));
    EXPECT_FALSE (NoteEdits::findNote (store, plainId)->designDefault) << "the first reading changes no note";
    EXPECT_EQ (services.repaints, 0);

    look.computeThemeSignature();
    EXPECT_EQ (services.repaints, 0) << "the same theme again: nothing to apply";

    look.applyThemeToNotes (0, 0);

    const auto* working = document.findWorkingNote (plainId);
    ASSERT_NE (working, nullptr);
    EXPECT_TRUE (working->designDefault);
    EXPECT_EQ (working->colourTop, stops.front().colour);
    EXPECT_EQ (working->colourBottom, stops.back().colour);
    EXPECT_EQ (NoteEdits::findNote (store, handId)->colourTop, 0xff123456u) << "colours set by hand stay";
}

TEST_F (RollThemeLookContextTest, TheUsersGridOpacityForTheThemeWinsAndTheReadingClearsTheChangedFlag)
{
    auto& themes = getThemeManager();
    const auto saved = getAppSettings().getValue ("themeGridOpacity");
    // The juce::var built below shares ownership of this reference-counted object, so it needs no
    // delete.
    auto* map = new juce::DynamicObject();
    // The entry is keyed by theme name; 0.2 differs from the starting 0.65, so the later check
    // proves it was read.
    map->setProperty (themes.getCurrentThemeName(), 0.2);
    getAppSettings().setValue ("themeGridOpacity", juce::var (map), false);
    themes.setChanged (true);

    RollThemeLook look (context);
    EXPECT_FLOAT_EQ (look.getGridOpacity(), 0.65f) << "before the first reading";
    look.refreshThemeMetric();

    EXPECT_FLOAT_EQ (look.getGridOpacity(), 0.2f);
    EXPECT_FALSE (themes.isChanged());
    getAppSettings().setValue ("themeGridOpacity", saved, false);
}

} // namespace velmora::test
