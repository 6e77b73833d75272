/*
 * Looks for characters that would be drawn as empty boxes, in the roll's menus and in what the
 * roll paints. Menus are built from hand-filled facts and handed to the glyph audit as popup
 * menus, with no need to show them. Painted text is caught by painting into an image through a
 * recorder, which keeps the glyphs and the texts written. Missing glyphs are joined into one
 * string and compared with an empty one, so a failure prints the characters themselves. As a
 * surface that was not painted would have nothing missing, the tests also check in several places
 * that entries or texts were there.
 */
#include "ui/roll/commands/RollGridMenus.h"
#include "ui/roll/commands/RollNoteMenu.h"
#include "ui/roll/commands/RollPitchPointMenu.h"
#include "ui/roll/commands/RollSelectionMenu.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/expression/RollExpressionPanel.h"
#include "ui/roll/extensions/RollInstalledExtensions.h"
#include "ui/roll/lanes/RollLaneTabMenus.h"
#include "ui/roll/lfo/RollPitchLfoMenu.h"
#include "ui/roll/panels/RollExportPanel.h"
#include "ui/roll/view/RollModePills.h"

#include "model/notes/sequence/NoteEdits.h"
#include "support/GlyphAudit.h"
#include "support/PianoRollTestSupport.h"
#include "ui/roll/tools/RollTuningPanels.h"

using namespace velmora::ui;

// Every entry of the roll's menus (submenus, headers and their alternative states included) draws with glyphs the
// menu's fonts have; the framework would show any other character as an empty box.
TEST_F (PianoRollFixture, EveryRollMenuDrawsItsEntriesInFontsThatHaveThem)
{
    const int laneId = store.getCCLanes().addLane (7, "Volume");
    CCAutomationLane lane;
    ASSERT_TRUE (store.getCCLanes().getLane (laneId, lane));

    LaneNames::UnitsState units;
    // The default units and this copy with every flag on give the lane menus both forms of their
    // entries.
    LaneNames::UnitsState everyUnit;
    everyUnit.showValues = everyUnit.hasCustomName = everyUnit.hasColourOverride = everyUnit.hasBendColourOverride =
        true;

    // These facts are switched on together, even where one real click might not produce them all,
    // to bring in as many conditional entries as possible. The menus built from {} cover the
    // opposite state.
    NoteMenuFacts note;
    note.count = 3;
    note.selectedPointCount = 2;
    note.underneathOffered = note.duplicatesExist = note.clipboardHasNotes = note.timeSelectionActive = true;
    note.hasJustRatio = note.pitchCopied = note.anyPitchPoints = note.hasChop = note.anySelectedGhost = true;
    note.lfoIndex = 0;
    note.lfoSpanStart = 0;
    note.soloTargets = 2;
    note.holdName = "C4";

    SelectionMenuFacts selection;
    selection.thisNoteExists = selection.clipboardHasNotes = selection.anyRatio = selection.anyPitchPoints = true;
    selection.anyLfos = selection.anySelectedGhost = selection.channelsMixed = true;
    selection.simplifyLaneName = "Pressure";
    selection.keyswitchPairs = selection.smartCopies = selection.attached = 2;

    PitchPointMenuFacts point;
    point.selectedCount = 3;
    point.clickedSelected = point.multiDeleteForm = point.clickedHasHandles = point.pitchCopied = true;
    point.lfoNoteId = 1;
    point.lfoStart = 0;
    point.lfoEnd = 2;
    point.adjustTimingShortcut = "Ctrl+Shift+T";

    // The text beside each menu only labels a failure. Menus with two states, such as learning or
    // quick, appear once for each.
    const std::pair<const char*, RollMenu> menus[] = {
        { "CC lane", RollLaneTabMenus::buildCcLaneMenu (lane, false, units) },
        { "CC lane, learning", RollLaneTabMenus::buildCcLaneMenu (lane, true, everyUnit) },
        { "CC target", RollLaneTabMenus::buildTargetMenu() },
        { "pressure tab, one channel", RollLaneTabMenus::buildPressureTabMenu ({ true, true }, units) },
        { "pressure tab, MPE", RollLaneTabMenus::buildPressureTabMenu ({ false, false }, everyUnit) },
        { "lane tab", RollLaneTabMenus::buildLaneTabMenu (everyUnit) },
        { "grid", roll.getCommands().getGridMenus().buildGridMenu() },
        { "pitch LFO", RollPitchLfoMenu::buildPitchLfoMenu() },
        { "extensions", roll.getInstalledExtensions().buildExtensionsMenu (false) },
        { "extensions, quick", roll.getInstalledExtensions().buildExtensionsMenu (true) },
        { "note", buildNoteMenu (note) },
        { "note, defaults", buildNoteMenu ({}) },
        { "selection", buildSelectionMenu (selection) },
        { "selection, defaults", buildSelectionMenu ({}) },
        { "pitch point", RollPitchPointMenu::build (point) },
    };

    for (const auto& [name, menu] : menus)
    {
        // An empty menu has no glyphs to miss and would pass the next check without testing
        // anything.
        ASSERT_FALSE (menu.getItems().empty()) << name;
        EXPECT_EQ (testsupport::findMissingGlyphs (menu.toPopupMenu()).joinIntoString (", "), "") << name;
    }
}

// The roll's own texts, with the expression panel's lane tabs (CC lanes among them) and the painted panels open: each
// glyph is one its font has
TEST_F (PianoRollFixture, TheRollAndItsPanelsDrawTheirLabelsInFontsThatHaveThem)
{
    // A note and two CC lanes give the roll something to draw and the expression panel lane tabs
    // to label. The panel is opened before the first paint, as its tabs are among the texts
    // expected there.
    NoteEdits::addNoteAt (store, 60, 0.0, 1.0);
    const int volume = store.getCCLanes().addLane (7, "Volume");
    store.getCCLanes().addLane (74, "Brightness");
    roll.getWorkingCopy().syncNotesFromStore();
    roll.setExpressionPanelOpen (true);

    // The boxes among the roll's glyphs; the texts given must be among what it wrote (the paint reached them)
    const auto rollGlyphs = [this] (juce::StringArray written = {})
    {
        // Installed before painting and kept until the lambda returns, so that text is laid out
        // with the program's own look and not the framework's default.
        const testsupport::ScopedProgramLookAndFeel lookAndFeel;
        const juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        testsupport::GlyphRecorder recorder (image);
        {
            // The Graphics object only borrows the recorder, so it gets its own scope and is gone
            // before the recorder is read.
            juce::Graphics g (recorder);
            // Paints the roll together with its child components, which brings the open panels
            // into the recording.
            roll.paintEntireComponent (g, false);
        }

        for (const auto& text : written)
            EXPECT_TRUE (recorder.wrote (text)) << text;

        return testsupport::missingGlyphsOf (recorder.getGlyphs()).joinIntoString (", ");
    };

    // The tabs are labelled whichever lane is showing, so the same three texts are expected on
    // each of the four note lanes.
    for (int tab = 0; tab < 4; ++tab)
    {
        roll.getExpressionPanel().showNoteLane (tab);
        EXPECT_EQ (rollGlyphs ({ "Velocity", "Volume", "Brightness" }), "") << "note lane " << tab;
    }

    roll.getExpressionPanel().showCCLane (volume);
    EXPECT_EQ (rollGlyphs(), "") << "CC lane";

    roll.getPanels().getTuningPanels().setPanelOpen (true);
    EXPECT_EQ (rollGlyphs ({ "TUNING SNAP", "RETUNE NOTES" }), "") << "tuning snap";
    // Closed again so that the export pages below are painted without it.
    roll.getPanels().getTuningPanels().setPanelOpen (false);

    // Opening another page while the panel is open switches to it, so the panel is closed only
    // once, after the loop.
    for (const auto page : { ExportPage::midi, ExportPage::audio, ExportPage::scrivet })
    {
        roll.getPanels().getExportPanel().open (page);
        EXPECT_EQ (rollGlyphs(), "") << "export page " << (int) page;
    }

    roll.getPanels().getExportPanel().close();
}

// The mode pills under the roll name a loaded tuning after a note sign, and a long name ends with an ellipsis: both
// signs are drawn from the symbol fallback, not as boxes
TEST_F (PianoRollFixture, TheModePillsDrawTheTuningsSignInAFontThatHasIt)
{
    // The first name is short; the second is long enough to be cut, which brings the ellipsis into
    // the recording.
    for (const juce::String name : { "5-Limit Major", "A tuning whose name runs on and on" })
    {
        SCOPED_TRACE (name);
        RollModePills pills;
        RollModePills::State state;
        // The pills are painted directly from a state filled by hand, so no tuning has to be
        // loaded into the roll. Only the roll's size and viewport are used.
        state.tuningSnap = true;
        state.tuningLoaded = true;
        state.tuningName = name;
        state.uiScale = 1.0f;
        state.bottomControlsBase = 500.0f;

        const testsupport::ScopedProgramLookAndFeel lookAndFeel;
        const juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        testsupport::GlyphRecorder recorder (image);
        {
            juce::Graphics g (recorder);
            pills.paint (g, roll.getViewport(), state);
        }

        // Read after the paint, which lays the pills out; an empty rectangle would mean that the
        // tuning pill was not shown at all.
        EXPECT_FALSE (pills.getPillBounds (RollModePills::tuningPreset).isEmpty());
        // Only the first 12 characters are looked for, as the long name is not written in full: "A
        // tuning who" for that one, "5-Limit Majo" for the short one.
        EXPECT_TRUE (recorder.wrote (name.substring (0, 12))) << "the pill wrote the tuning's name";
        EXPECT_EQ (testsupport::missingGlyphsOf (recorder.getGlyphs()).joinIntoString (", "), "");
    }
}
