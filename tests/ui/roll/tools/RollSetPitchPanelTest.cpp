#include "support/GlyphAudit.h"
#include "support/GuiTestHelpers.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "support/ScopedMiddleC.h"

#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/commands/RollNoteMenu.h"
#include "ui/roll/commands/RollNoteMenuIds.h"
#include "ui/roll/commands/RollPitchPointMenu.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/paint/RollPitchLabels.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/tools/RollSetPitch.h"
#include "ui/roll/tools/RollSetPitchPanel.h"
#include "ui/roll/tools/RollTuningSnap.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

// The Set Pitch panel as the user meets it: opened from the pitch point menu and the note menus, painted over the
// roll, its buttons pressed through the roll's tree, its fields typed into.

namespace RollSetPitchPanelTesttest
{
class SetPitchPanelTest : public KnownViewFixture
{
protected:
    void SetUp() override
    {
        KnownViewFixture::SetUp();
        NoteData bent;
        bent.pitch = 60;
        bent.micro = 0.25;
        bent.start = 0.0;
        bent.length = 2.0;
        bent.pitchPoints = { point (0.0, 0.0), point (1.0, 2.0) };
        bentId = store.addNote (bent);
        NoteData flat;
        flat.pitch = 64;
        flat.start = 4.0;
        flatId = store.addNote (flat);
        roll.getWorkingCopy().syncNotesFromStore();
    }

    RollSetPitchPanel& panel() { return roll.getPanels().getSetPitchPanel(); }

    /** Paints the panel (which places the fields and stores the rectangles), then presses at p through the roll's
        tree: to the open panel, which takes its own presses
    */
    void pressAt (juce::Point<float> p)
    {
        paint();
        testsupport::treeMouseDown (roll, testsupport::mouseEventAt (roll, p));
        testsupport::treeMouseUp (roll, testsupport::mouseEventAt (roll, p));
    }

    /** Paints first, so the press meets the rectangles of the panel as it now stands. */
    void pressOn (juce::Rectangle<float> RollSetPitchPanel::HitAreas::*control)
    {
        paint();
        pressAt ((panel().getHitAreas().*control).getCentre());
    }

    /** The texts a paint of the panel wrote. */
    std::unique_ptr<testsupport::GlyphRecorder> paintedTexts()
    {
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        auto recorder = std::make_unique<testsupport::GlyphRecorder> (image);
        juce::Graphics g (*recorder);
        panel().getPanelComponent().paintEntireComponent (g, false);
        return recorder;
    }

    juce::Image paint()
    {
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::white);
        panel().getPanelComponent().paintEntireComponent (g, false);
        return image;
    }

    NoteData note (int id) { return NoteEdits::findNote (store, id).value_or (NoteData()); }

    void openOnPoint (int index)
    {
        roll.getSelection().setPoints ({ { bentId, index } });
        const auto choice =
            RollPitchPointMenu::gather (roll.getContext(), roll.getCommands().getPitchPointMenuParts(), bentId, index);
        RollPitchPointMenu::handlePointMenuResult (roll.getContext(), roll.getCommands().getPitchPointMenuParts(),
                                                   choice, choice.ids.setPitch);
    }

    int bentId = -1, flatId = -1;
};
} // namespace RollSetPitchPanelTesttest

using RollSetPitchPanelTesttest::SetPitchPanelTest;

TEST_F (SetPitchPanelTest, ThePointMenusItemOpensThePanelOnThePointAndApplyMovesIt)
{
    const testsupport::ScopedMiddleC middleC (4, 5);
    openOnPoint (1);

    ASSERT_TRUE (panel().isOpen());
    EXPECT_TRUE (roll.getPanels().getOpenPanels().isOpen<RollSetPitchPanel>());
    EXPECT_NEAR (panel().getCurrentPitch(), 62.25, 1e-9) << "the note's 60 + 0.25 and the point's +2";
    ASSERT_NE (panel().getNoteField(), nullptr);
    EXPECT_EQ (panel().getNoteField()->getText(), formatPitchLabel (roll.getKeyScale(), 62.25));
    EXPECT_EQ (panel().getReferenceField()->getText(), "440.0");

    // A press inside the panel on no control leaves it open and changes nothing
    paint();
    pressAt (panel().getHitAreas().panel.getTopLeft() + juce::Point<float> (150.0f, 60.0f));
    EXPECT_TRUE (panel().isOpen());

    panel().getNoteField()->setText (juce::String::fromUTF8 ("D#4 +25\xc2\xa2"), juce::dontSendNotification);
    pressOn (&RollSetPitchPanel::HitAreas::apply);

    EXPECT_FALSE (panel().isOpen());
    EXPECT_EQ (panel().getNoteField(), nullptr) << "the fields go with the panel";
    EXPECT_EQ (store.getNumUndoStates(), 1);
    EXPECT_NEAR (note (bentId).pitchPoints[1].value, 63.25 - 60.25, 1e-9);
    EXPECT_NEAR (note (bentId).pitchPoints[0].value, 0.0, 1e-9) << "only the chosen point moves";
}

TEST_F (SetPitchPanelTest, TheNoteMenusItemSetsTheNoteFromANameOrAFrequency)
{
    const testsupport::ScopedMiddleC middleC (4, 5);
    const struct
    {
        const char* text;
        int pitch;
        double micro;
    } cases[] = { { "440hz", 69, 0.0 }, { "D#4 +25", 63, 0.25 }, { "G#5", 80, 0.0 } };

    for (const auto& c : cases)
    {
        roll.getSelection().setNoteIds ({ flatId });
        NoteMenuContext context;
        context.clickedNoteId = flatId;
        roll.getCommands().getNoteMenu().handleNoteMenuResult (notemenu::setPitch, context);
        ASSERT_TRUE (panel().isOpen()) << c.text;
        panel().getNoteField()->setText (c.text, juce::dontSendNotification);
        panel().getNoteField()->onReturnKey();
        EXPECT_FALSE (panel().isOpen()) << "Return applies: " << c.text;
        EXPECT_EQ (note (flatId).pitch, c.pitch) << c.text;
        EXPECT_NEAR (note (flatId).micro, c.micro, 1e-9) << c.text;
    }

    // On one of several selected notes the note menu's item sets every one; a bent note's whole curve lies flat at
    // the target
    roll.getSelection().setNoteIds ({ bentId, flatId });
    NoteMenuContext onBent;
    onBent.clickedNoteId = bentId;
    roll.getCommands().getNoteMenu().handleNoteMenuResult (notemenu::setPitch, onBent);
    ASSERT_TRUE (panel().isOpen());
    EXPECT_NEAR (panel().getCurrentPitch(), 60.25, 1e-9) << "the first note's curve start";
    panel().getNoteField()->setText ("C5", juce::dontSendNotification);
    pressOn (&RollSetPitchPanel::HitAreas::apply);

    for (const auto& p : note (bentId).pitchPoints)
        EXPECT_NEAR (note (bentId).exactPitch() + p.value, 72.0, 1e-9) << "the whole curve sounds C5";

    EXPECT_EQ (note (flatId).pitch, 72);
}

TEST_F (SetPitchPanelTest, FrequencyModeSwapsTheFieldAndAChangedReferenceBecomesTheRolls)
{
    openOnPoint (0);
    pressOn (&RollSetPitchPanel::HitAreas::frequencyMode);
    ASSERT_TRUE (panel().isOpen());
    EXPECT_EQ (panel().getState().setPitchMode, 1);
    paint();
    EXPECT_FALSE (panel().getNoteField()->isVisible());
    EXPECT_TRUE (panel().getFrequencyField()->isVisible());
    EXPECT_EQ (panel().getFrequencyField()->getBounds(), panel().getNoteField()->getBounds()) << "the same place";
    EXPECT_EQ (panel().hintText(), "e.g. 440.0, 261.63");
    pressOn (&RollSetPitchPanel::HitAreas::noteMode);
    EXPECT_EQ (panel().hintText(), "e.g. G#5, C4 +40, Eb3 -20");

    // On a 19-step grid the hint names the grid's own steps
    roll.getKeyScale().setEdoGrid (19, 60.0);
    const auto& keys = roll.getKeyScale();
    EXPECT_EQ (panel().hintText(), "e.g. " + formatPitchLabel (keys, keys.snapPitchToEdo (62.0)) + ", "
                                       + formatPitchLabel (keys, keys.snapPitchToEdo (64.0) - 12.0 / 19.0)
                                       + " +10  (19-EDO names; C4 +40 works too)");
    roll.getKeyScale().setEdoGrid (12, 60.0);
    pressOn (&RollSetPitchPanel::HitAreas::frequencyMode);

    panel().getFrequencyField()->setText ("880", juce::dontSendNotification);
    pressOn (&RollSetPitchPanel::HitAreas::apply);
    EXPECT_NEAR (note (bentId).exactPitch() + note (bentId).pitchPoints[0].value, 81.0, 1e-9);
    EXPECT_DOUBLE_EQ (roll.getTuningSnap().getReferencePitchHz(), 440.0);

    // 432 as the reference: the target is read against it and the roll's A4 follows
    openOnPoint (0);
    pressOn (&RollSetPitchPanel::HitAreas::frequencyMode);
    panel().getFrequencyField()->setText ("432", juce::dontSendNotification);
    panel().getReferenceField()->setText ("432", juce::dontSendNotification);
    pressOn (&RollSetPitchPanel::HitAreas::apply);
    EXPECT_NEAR (note (bentId).exactPitch() + note (bentId).pitchPoints[0].value, 69.0, 1e-9);
    EXPECT_DOUBLE_EQ (roll.getTuningSnap().getReferencePitchHz(), 432.0);

    // A reference far outside the roll's range sets the pitch against itself; the roll keeps to 380..480
    openOnPoint (0);
    pressOn (&RollSetPitchPanel::HitAreas::frequencyMode);
    panel().getFrequencyField()->setText ("200", juce::dontSendNotification);
    panel().getReferenceField()->setText ("200", juce::dontSendNotification);
    pressOn (&RollSetPitchPanel::HitAreas::apply);
    EXPECT_NEAR (note (bentId).exactPitch() + note (bentId).pitchPoints[0].value, 69.0, 1e-9);
    EXPECT_DOUBLE_EQ (roll.getTuningSnap().getReferencePitchHz(), 380.0);
    roll.getTuningSnap().setReferencePitchHz (440.0);
}

TEST_F (SetPitchPanelTest, NothingFoundShowsC5AndCancelTheCrossOrAPressOutsideCloseWithoutAChange)
{
    const testsupport::ScopedMiddleC middleC (4, 5);
    panel().openSetPitchPanel ({}, {});
    EXPECT_EQ (panel().getNoteField()->getText(), "C5");
    EXPECT_DOUBLE_EQ (panel().getCurrentPitch(), 60.0);
    panel().closeSetPitchPanel();

    const auto steps = store.getNumUndoStates();

    for (const auto which : { 0, 1, 2 })
    {
        openOnPoint (1);
        panel().getNoteField()->setText ("A4", juce::dontSendNotification);
        paint();
        const auto& areas = panel().getHitAreas();
        const auto at = which == 0   ? areas.cancel.getCentre()
                        : which == 1 ? areas.closeBox.getCentre()
                                     : areas.panel.getTopLeft() - juce::Point<float> (10.0f, 10.0f);
        pressAt (at);
        EXPECT_FALSE (panel().isOpen()) << which;
        EXPECT_FALSE (roll.getPanels().getOpenPanels().isOpen<RollSetPitchPanel>()) << which;
    }

    EXPECT_EQ (store.getNumUndoStates(), steps);

    // An unreadable text closes the panel, says so, and changes nothing
    openOnPoint (1);
    panel().getNoteField()->setText ("h4", juce::dontSendNotification);
    EXPECT_FALSE (panel().applySetPitch());
    EXPECT_FALSE (panel().isOpen());
    EXPECT_EQ (store.getNumUndoStates(), steps);
}

TEST_F (SetPitchPanelTest, ThePanelDimsTheRollAndDrawsItsSquareInTheMiddle)
{
    panel().openSetPitchPanel ({}, { flatId });
    const auto image = paint();
    const auto& areas = panel().getHitAreas();
    EXPECT_FLOAT_EQ (areas.panel.getWidth(), 340.0f);
    EXPECT_FLOAT_EQ (areas.panel.getHeight(), 340.0f);
    EXPECT_EQ (areas.panel.getCentre(), roll.getLocalBounds().toFloat().getCentre());

    // White under 0x80000000 outside; the panel's dark gradient inside
    const auto outside = image.getPixelAt (5, 5);
    EXPECT_NEAR (outside.getRed(), 127, 2);
    const auto inside = image.getPixelAt ((int) areas.panel.getX() + 4, (int) areas.panel.getCentreY());
    EXPECT_LT (inside.getBrightness(), 0.15f);
    EXPECT_FLOAT_EQ (areas.apply.getBottom(), areas.panel.getBottom() - 16.0f);
    EXPECT_FLOAT_EQ (areas.cancel.getWidth(), 145.0f);
    panel().closeSetPitchPanel();
}

// Set Pitch reads and shows a name as the roll's keys name that row, whatever octave middle C carries (the Standalone
// names MIDI 60 C5 by default): the field opens on the note's row label, which applied untouched leaves the note where
// it is, and the label of another row, typed, takes the note to that row
TEST_F (SetPitchPanelTest, NamesReadAsTheRollsRowsAreNamedUnderEveryMiddleC)
{
    const struct
    {
        int setting, hostDefault, octaveOf60;
    } cases[] = { { -1, 5, 5 }, { -1, 4, 4 }, { -1, 3, 3 }, { 3, 5, 3 }, { 4, 5, 4 }, { 5, 3, 5 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "setting " << c.setting << " host " << c.hostDefault);
        const testsupport::ScopedMiddleC middleC (c.setting, c.hostDefault);
        const auto& services = roll.getServices();
        EXPECT_EQ (services.getRowLabel (60), "C" + juce::String (c.octaveOf60));
        EXPECT_EQ (services.getRowLabel (74), "D" + juce::String (c.octaveOf60 + 1));

        for (int row = 0; row < 128; ++row)
            EXPECT_DOUBLE_EQ (RollSetPitch::parsePitchEntry (roll.getKeyScale(), services.getRowLabel (row)),
                              (double) row)
                << services.getRowLabel (row);

        NoteEdits::moveNote (store, flatId, 64, 4.0);
        roll.getWorkingCopy().syncNotesFromStore();
        roll.getSelection().setNoteIds ({ flatId });
        NoteMenuContext context;
        context.clickedNoteId = flatId;
        roll.getCommands().getNoteMenu().handleNoteMenuResult (notemenu::setPitch, context);
        ASSERT_TRUE (panel().isOpen());
        EXPECT_EQ (panel().getNoteField()->getText(), services.getRowLabel (64));
        // The current pitch and the tuning's reference note (MIDI 69, the A above middle C) in the same numbering
        const auto painted = paintedTexts();
        EXPECT_TRUE (painted->wrote ("E" + juce::String (c.octaveOf60)));
        EXPECT_TRUE (painted->wrote ("REFERENCE PITCH (A" + juce::String (c.octaveOf60) + ")"));
        pressOn (&RollSetPitchPanel::HitAreas::apply);
        EXPECT_EQ (note (flatId).pitch, 64) << "the untouched field names the note's own row";

        roll.getCommands().getNoteMenu().handleNoteMenuResult (notemenu::setPitch, context);
        ASSERT_TRUE (panel().isOpen());
        panel().getNoteField()->setText (services.getRowLabel (74), juce::dontSendNotification);
        pressOn (&RollSetPitchPanel::HitAreas::apply);
        EXPECT_EQ (note (flatId).pitch, 74);
    }
}
