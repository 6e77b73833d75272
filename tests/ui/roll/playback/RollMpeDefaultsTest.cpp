#include "ui/roll/playback/RollMpeDefaults.h"
#include "model/notes/sequence/NoteEdits.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "ui/roll/commands/RollGridMenu.h"
#include "ui/roll/commands/RollGridMenus.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/panels/RollExportPanel.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/tools/RollTuningPanels.h"
#include "ui/roll/view/RollViewport.h"

#include <array>
#include <vector>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace rollmpedefaultstest
{
namespace
{
/** A processor stand-in that keeps every live message. */
struct LiveMidiHost : StubRollHost
{
    std::vector<std::array<int, 3>> sent;

    bool pushPreviewMidi (std::uint8_t s, std::uint8_t d1, std::uint8_t d2) override
    {
        sent.push_back ({ s, d1, d2 });
        return true;
    }
};
} // namespace

/** The known view (31.25 px per beat from x 46, pitch 60's row centre at y 338) with the panel reached through the
    roll's own menu result, paint layer and mouse handlers.
*/
class RollMpeDefaultsTest : public KnownViewFixture
{
protected:
    void SetUp() override
    {
        KnownViewFixture::SetUp();
        roll.setRollHost (&host);
    }

    void TearDown() override
    {
        roll.setRollHost (nullptr);
        KnownViewFixture::TearDown();
    }

    juce::MouseEvent eventAt (juce::Point<float> pos)
    {
        const auto when = juce::Time (++serial * 1000);
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos,
                                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &roll, &roll, when, down, when, 1, false);
    }

    void press (juce::Point<float> p)
    {
        down = p;
        testsupport::treeMouseDown (roll, eventAt (p));
    }
    void dragTo (juce::Point<float> p) { testsupport::treeMouseDrag (roll, eventAt (p)); }
    void release (juce::Point<float> p) { testsupport::treeMouseUp (roll, eventAt (p)); }
    void click (juce::Point<float> p)
    {
        press (p);
        release (p);
    }

    juce::Image paintPanel()
    {
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        roll.getPanels().getMpeDefaults().getPanelComponent().paintEntireComponent (g, false);
        return image;
    }

    void openThroughMenu()
    {
        roll.getCommands().getGridMenus().handleGridMenuResult (gridmenu::mpeDefaults);
        ASSERT_TRUE (roll.getPanels().getMpeDefaults().mpeDefaultsOpen());
        paintPanel(); // the paint stores the rectangles the presses act on
    }

    /** The x on a slider's stored area for a value 0..1. */
    juce::Point<float> sliderAt (int index, float value)
    {
        const auto area = roll.getPanels().getMpeDefaults().getHitAreas().sliders[(size_t) index];
        return { area.getX() + value * area.getWidth(), area.getCentreY() };
    }

    /** Draws a one-beat note with the pencil at a beat on pitch 60's row; returns its id. */
    int drawNote (double beat)
    {
        roll.getToolState().currentTool = RollTool::pencil;
        const juce::Point<float> at (46.0f + 31.25f * (float) beat + 2.0f, 338.0f);
        const auto before = roll.getWorkingCopy().notes.size();
        click (at);
        EXPECT_EQ (roll.getWorkingCopy().notes.size(), before + 1);
        int newest = -1;
        for (const auto& n : store.copyNotes())
            newest = std::max (newest, n.id);
        return newest;
    }

    NoteData noteOf (int id)
    {
        const auto found = NoteEdits::findNote (store, id);
        EXPECT_TRUE (found.has_value());
        return found.value_or (NoteData {});
    }

    LiveMidiHost host;
    juce::Point<float> down;
    juce::int64 serial = 100;
};

TEST_F (RollMpeDefaultsTest, TheGridMenuItemOpensThePanelAndNamesTheMode)
{
    const auto* item = roll.getCommands().getGridMenus().buildGridMenu().findItem (gridmenu::mpeDefaults);
    ASSERT_NE (item, nullptr);
    EXPECT_EQ (item->label, "MPE Defaults  (Auto)");
    EXPECT_TRUE (item->enabled);

    openThroughMenu();
    EXPECT_TRUE (roll.getPanels().getOpenPanels().isOverlayOpen());
    const auto& areas = roll.getPanels().getMpeDefaults().getHitAreas();

    // At least 340 wide, centred over the roll, the two segments side by side across the content
    EXPECT_GE (areas.panel.getWidth(), 340.0f);
    EXPECT_NEAR (areas.panel.getCentreX(), roll.getWidth() / 2.0f, 1.0f);
    EXPECT_NEAR (areas.panel.getCentreY(), roll.getHeight() / 2.0f, 1.0f);
    EXPECT_FLOAT_EQ (areas.autoSegment.getX(), areas.panel.getX() + 22.0f);
    EXPECT_FLOAT_EQ (areas.autoSegment.getRight(), areas.manualSegment.getX());
    EXPECT_FLOAT_EQ (areas.manualSegment.getRight(), areas.panel.getRight() - 22.0f);
    EXPECT_FLOAT_EQ (areas.sliders[0].getHeight(), 16.0f);
    EXPECT_LT (areas.sliders[2].getBottom(), areas.closeButton.getY());

    click (areas.manualSegment.getCentre());
    EXPECT_EQ (roll.getPanels().getMpeDefaults().mpeDefaultMode(), RollMpeDefaults::Mode::manual);
    EXPECT_EQ (roll.getCommands().getGridMenus().buildGridMenu().findItem (gridmenu::mpeDefaults)->label,
               "MPE Defaults  (Manual)");

    // Close, then the next open; a press outside the panel closes it too
    click (roll.getPanels().getMpeDefaults().getHitAreas().closeButton.getCentre());
    EXPECT_FALSE (roll.getPanels().getMpeDefaults().mpeDefaultsOpen());
    openThroughMenu();
    click ({ 3.0f, 3.0f });
    EXPECT_FALSE (roll.getPanels().getMpeDefaults().mpeDefaultsOpen());
    EXPECT_TRUE (roll.getWorkingCopy().notes.empty()); // neither press reached the canvas
}

TEST_F (RollMpeDefaultsTest, ManualSlidersFollowThePointerAndAutoOnesStayStill)
{
    openThroughMenu();
    auto& panel = roll.getPanels().getMpeDefaults();

    // Auto: a slider press changes nothing and starts no drag
    click (sliderAt (0, 0.2f));
    EXPECT_EQ (panel.getEffectiveDefaults(), (RollMpeDefaults::Values { 1.0, 0.5, 0.5 }));
    EXPECT_EQ (panel.mpeDefaultsDragIndex(), -1);

    click (panel.getHitAreas().manualSegment.getCentre());
    paintPanel();
    press (sliderAt (0, 0.25f));
    EXPECT_EQ (panel.mpeDefaultsDragIndex(), 0);
    EXPECT_NEAR (panel.mpeManualDefaults()[0], 0.25, 1.0e-4);
    dragTo (sliderAt (0, 0.6f));
    EXPECT_NEAR (panel.mpeManualDefaults()[0], 0.6, 1.0e-4);
    dragTo (sliderAt (0, 1.7f)); // beyond the end: clamped
    EXPECT_DOUBLE_EQ (panel.mpeManualDefaults()[0], 1.0);
    release (sliderAt (0, 1.7f));
    EXPECT_EQ (panel.mpeDefaultsDragIndex(), -1);

    click (sliderAt (2, 0.0f));
    EXPECT_DOUBLE_EQ (panel.mpeManualDefaults()[2], 0.0);

    // Manual to Auto and back keeps the Manual values
    click (panel.getHitAreas().autoSegment.getCentre());
    EXPECT_EQ (panel.getEffectiveDefaults(), panel.mpeInheritedDefaults());
    click (panel.getHitAreas().manualSegment.getCentre());
    EXPECT_DOUBLE_EQ (panel.getEffectiveDefaults()[0], 1.0);
    EXPECT_DOUBLE_EQ (panel.getEffectiveDefaults()[2], 0.0);
}

TEST_F (RollMpeDefaultsTest, ManualValuesLandOnANewlyDrawnNote)
{
    openThroughMenu();
    auto& panel = roll.getPanels().getMpeDefaults();
    click (panel.getHitAreas().manualSegment.getCentre());
    paintPanel();
    click (sliderAt (0, 0.25f));
    click (sliderAt (1, 0.75f));
    click (panel.getHitAreas().closeButton.getCentre());
    ASSERT_FALSE (panel.mpeDefaultsOpen());

    const auto note = noteOf (drawNote (8.0));
    const struct
    {
        const CurvePointList& points;
        double value;
    } lanes[] = { { note.pressurePoints, 0.25 }, { note.slidePoints, 0.75 }, { note.panPoints, 0.5 } };

    for (const auto& lane : lanes)
    {
        ASSERT_EQ (lane.points.size(), 2u);
        EXPECT_DOUBLE_EQ (lane.points[0].t, 0.0);
        EXPECT_DOUBLE_EQ (lane.points[1].t, 1.0);
        EXPECT_NEAR (lane.points[0].value, lane.value, 1.0e-4);
        EXPECT_NEAR (lane.points[1].value, lane.value, 1.0e-4);
    }

    EXPECT_TRUE (note.pressureEdited);
    EXPECT_FALSE (note.panEdited);

    // The live state carries the Manual values: pan, slide and channel pressure on channel 16
    host.sent.clear();
    roll.getServices().sendLiveExpressionState (16);
    const std::vector<std::array<int, 3>> expected { { 0xbf, 10, 64 }, { 0xbf, 74, 95 }, { 0xdf, 32, 0 } };
    EXPECT_EQ (host.sent, expected);

    // One undo takes the drawn note away with its expression
    store.undo();
    EXPECT_FALSE (NoteEdits::findNote (store, note.id).has_value());
}

TEST_F (RollMpeDefaultsTest, AutoInheritsFromTheLastPressedNote)
{
    const int source = NoteEdits::addNoteAt (store, 60, 0.0, 4.0);
    NoteEdits::setExpressionPoints (store, source, 0, { CurvePoint { 0.0, 0.3 }, CurvePoint { 1.0, 0.9 } });
    NoteEdits::setExpressionPoints (store, source, 1, { CurvePoint { 0.0, 0.2 }, CurvePoint { 1.0, 0.2 } });
    NoteEdits::setExpressionPoints (store, source, 2, {});
    roll.getWorkingCopy().syncNotesFromStore();
    ASSERT_TRUE (noteOf (source).panPoints.empty());

    // Pressing the note hands its first values on; its empty pan reads as the middle
    roll.getToolState().currentTool = RollTool::pencil;
    click ({ 46.0f + 31.25f * 2.0f, 338.0f });
    auto& panel = roll.getPanels().getMpeDefaults();
    EXPECT_NEAR (panel.mpeInheritedDefaults()[0], 0.3, 1.0e-9);
    EXPECT_NEAR (panel.mpeInheritedDefaults()[1], 0.2, 1.0e-9);
    EXPECT_DOUBLE_EQ (panel.mpeInheritedDefaults()[2], 0.5);

    // The panel shows them (Pan at 50 %) as disabled sliders
    openThroughMenu();
    const auto image = paintPanel();
    const auto pan = panel.getHitAreas().sliders[2];
    const int knobX = juce::roundToInt (pan.getX() + 0.5f * pan.getWidth());
    const int knobY = juce::roundToInt (pan.getY() + 6.0f + 2.0f); // the knob's middle, just below the track's top
    EXPECT_EQ (image.getPixelAt (knobX, knobY).getARGB(), 0xFF94A3B8u); // the disabled knob's colour
    click (panel.getHitAreas().closeButton.getCentre());

    const auto drawn = noteOf (drawNote (8.0));
    ASSERT_EQ (drawn.pressurePoints.size(), 2u);
    EXPECT_NEAR (drawn.pressurePoints[1].value, 0.3, 1.0e-9);
    EXPECT_NEAR (drawn.slidePoints[0].value, 0.2, 1.0e-9);
    EXPECT_DOUBLE_EQ (drawn.panPoints[0].value, 0.5);
}

TEST_F (RollMpeDefaultsTest, AZeroManualValueStillDrawsAShortFill)
{
    openThroughMenu();
    auto& panel = roll.getPanels().getMpeDefaults();
    click (panel.getHitAreas().manualSegment.getCentre());
    paintPanel();
    click (sliderAt (1, 0.0f));
    ASSERT_DOUBLE_EQ (panel.mpeManualDefaults()[1], 0.0);

    const auto image = paintPanel();
    const auto slide = panel.getHitAreas().sliders[1];
    const float trackMid = slide.getY() + 6.0f + 2.0f;
    const int y = juce::roundToInt (trackMid - 0.5f);
    const auto filled = image.getPixelAt (juce::roundToInt (slide.getX() + 1.0f), y);
    const auto past = image.getPixelAt (juce::roundToInt (slide.getX() + 10.0f), y);
    const auto beyond = image.getPixelAt (juce::roundToInt (slide.getX() + 40.0f), y);
    EXPECT_NE (filled.getARGB(), beyond.getARGB()); // 3 px of fill at the start
    EXPECT_EQ (past.getARGB(), beyond.getARGB()); // and no more
}

TEST (RollMpeDefaultsValues, LiveStateRoundsAndClampsEachValue)
{
    juce::Component owner;
    const std::unique_ptr<RollExportPanel> noExportPanel;
    const std::unique_ptr<RollTuningPanels> noTuningPanels;
    RollOpenPanels panels (owner, noExportPanel, noTuningPanels);
    RollMpeDefaults::Values inherited { 1.0, 0.5, 0.5 };
    RollMpeDefaults defaults (panels, inherited);
    LiveMidiHost host;

    defaults.setMpeDefaultMode (RollMpeDefaults::Mode::manual);
    defaults.setMpeManualDefault (0, 0.004); // 0.5 rounds to 1
    defaults.setMpeManualDefault (1, 7.0);
    defaults.setMpeManualDefault (2, -1.0);
    EXPECT_TRUE (defaults.sendLiveExpressionState (&host, 3));
    const std::vector<std::array<int, 3>> expected { { 0xb2, 10, 0 }, { 0xb2, 74, 127 }, { 0xd2, 1, 0 } };
    EXPECT_EQ (host.sent, expected);

    EXPECT_FALSE (defaults.sendLiveExpressionState (nullptr, 3));
    EXPECT_EQ (host.sent.size(), 3u);

    // A channel outside 1..16 goes to the nearest: 0 to channel 1, 20 to channel 16
    host.sent.clear();
    EXPECT_TRUE (defaults.sendLiveExpressionState (&host, 0));
    EXPECT_TRUE (defaults.sendLiveExpressionState (&host, 20));
    const std::vector<std::array<int, 3>> ends { { 0xb0, 10, 0 }, { 0xb0, 74, 127 }, { 0xd0, 1, 0 },
                                                 { 0xbf, 10, 0 }, { 0xbf, 74, 127 }, { 0xdf, 1, 0 } };
    EXPECT_EQ (host.sent, ends);

    // A missing note changes nothing
    NoteSequence store;
    EXPECT_FALSE (defaults.applyMpeDefaultsToNote (store, 99));
}

} // namespace rollmpedefaultstest
