#include "pianoroll/RollTuningPanels.h"
#include "PianoRollTestSupport.h"
#include "support/TestSupport.h"
#include "tuning/PitchDivisionDialog.h"
#include "tuning/TuningLibrary.h"

namespace
{
juce::MouseEvent leftPress (juce::Component& c, juce::Point<float> pos)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, pos, now, 1, false);
}

juce::Image paintRoll (PianoRollEditor& roll)
{
    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    juce::Graphics g (image);
    roll.paint (g);
    return image;
}

bool imagesDiffer (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); y += 2)
        for (int x = 0; x < a.getWidth(); x += 2)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return true;

    return false;
}

/** The fixture's roll with its folders, tunings and MTS-ESP library kept in a temporary tree. */
class TuningPanelsFixture : public PianoRollFixture
{
protected:
    void SetUp() override
    {
        PianoRollFixture::SetUp();
        roll.getTuningSnap().setUserTuningsFolder (root.getChildFile ("tunings"));
        roll.getTuningSnap().setMtsEspLibraryCandidates ({ root.getChildFile ("libMTS.so").getFullPathName() });
    }

    void open() { roll.setInCanvasPanelOpen (PianoRollEditor::InCanvasPanel::tuningSnap, true); }
    RollTuningPanels& panels() { return roll.getTuningPanels(); }

    testsupport::TemporaryFolder temp;
    juce::File root = temp.folder.getChildFile ("Root");
    PrivateFolders folders { root };
};
} // namespace

//==============================================================================
// The entry points open the panel through the roll's panel flag; the roll paints it over its canvas, and a press
// outside the card closes it again
TEST_F (TuningPanelsFixture, TheRollPaintsTheOpenPanelAndAPressOutsideClosesIt)
{
    const auto closed = paintRoll (roll);
    EXPECT_FALSE (roll.isOverlayOpen());

    open();
    EXPECT_TRUE (panels().isPanelOpen());
    EXPECT_TRUE (roll.isInCanvasPanelOpen (PianoRollEditor::InCanvasPanel::tuningSnap));
    EXPECT_TRUE (roll.getTuningSnap().isPanelOpen());

    const auto opened = paintRoll (roll);
    EXPECT_TRUE (imagesDiffer (closed, opened));
    EXPECT_FALSE (panels().getPanel().getAreas().panel.isEmpty());
    EXPECT_FALSE (panels().getReferenceFieldBounds().isEmpty());

    roll.mouseDown (leftPress (roll, { 2.0f, 2.0f }));
    EXPECT_FALSE (panels().isPanelOpen());
    EXPECT_FALSE (roll.isOverlayOpen());
    EXPECT_FALSE (roll.getTuningSnap().isPanelOpen());

    // While no tall panel is open the paint puts the shared scroll back at the top
    panels().getSharedScroll().panelScroll = 40.0f;
    paintRoll (roll);
    EXPECT_EQ (panels().getSharedScroll().panelScroll, 0.0f);
}

TEST_F (TuningPanelsFixture, APressOnThePanelsToggleFlipsTuningSnap)
{
    open();
    paintRoll (roll);

    const auto toggle = panels().getPanel().getAreas().snapRow;
    ASSERT_FALSE (toggle.isEmpty());

    for (const bool expected : { true, false })
    {
        roll.mouseDown (leftPress (roll, toggle.getCentre()));
        roll.mouseUp (leftPress (roll, toggle.getCentre()));
        EXPECT_EQ (roll.getTuningSnap().isOn(), expected);
        EXPECT_TRUE (panels().isPanelOpen());
    }
}

// The panels' host calls reach the roll's reference pitch, pitch grid and chosen tuning
TEST_F (TuningPanelsFixture, ReferenceDivisionAndImportReachTheRoll)
{
    open();

    struct Case
    {
        double asked, expected;
    };

    for (const auto& c : { Case { 442.0, 442.0 }, Case { 1000.0, 480.0 }, Case { 100.0, 380.0 } })
    {
        panels().setReferencePitch (c.asked);
        EXPECT_DOUBLE_EQ (roll.getKeyScale().getTuneSnapHz(), c.expected);
        EXPECT_DOUBLE_EQ (panels().getReferencePitchHz(), c.expected);
    }

    panels().setEdoDivisions (19);
    EXPECT_EQ (roll.getKeyScale().getEdoDivisions(), 19);
    panels().setEdoDivisions (500);
    EXPECT_EQ (roll.getKeyScale().getEdoDivisions(), 19);

    // The custom division dialog sits over the roll; its result sets the grid
    panels().showPitchDivisionDialog();
    PitchDivisionDialog* dialog = nullptr;

    for (auto* child : roll.getChildren())
        if (auto* d = dynamic_cast<PitchDivisionDialog*> (child))
            dialog = d;

    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getBounds(), roll.getLocalBounds());
    dialog->finish (31);
    EXPECT_EQ (roll.getKeyScale().getEdoDivisions(), 31);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    // An imported tuning is chosen with Tuning Snap on, and the panel reads its list again
    panels().setEdoDivisions (12);
    const int index = 1;
    ASSERT_LT (index, (int) builtInTunings().size());
    panels().selectImportedTuning (index);
    EXPECT_TRUE (roll.getTuningSnap().isOn());
    EXPECT_EQ (roll.getTuningSnap().getActiveTuningIndex(), index);
    EXPECT_TRUE (roll.getTuningSnap().isTuningLoaded());
    EXPECT_EQ (panels().getPanel().getNumTunings(), (int) builtInTunings().size());
}
