/*
 * Presses, drags and releases the roll's side widgets with made-up mouse events and checks the
 * state each gesture leaves behind. Most events enter through the component tree, so the roll's
 * own hit testing picks the widget; positions are therefore computed from the live viewport or
 * from areas read after a paint. Outcomes are read from a recording host, the application
 * settings, the viewport and the panels' state. Two rules, the trigger marker's limits and the
 * level curve's mapping, are also checked directly on plain values. Tests that change shared state
 * between cases reset it at the start of each case.
 */
#include "engine/analysis/spectral/ScanLayerList.h"
#include "engine/settings/AppSettings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/sides/RollHost.h"
#include "support/GuiTestHelpers.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "support/TestWavFile.h"
#include "ui/roll/design/NoteDesignRange.h"
#include "ui/roll/design/RollNoteDesign.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/CapturedDrags.h"
#include "ui/roll/drags/RollDragOutButton.h"
#include "ui/roll/drags/RollPatternMarkerDrag.h"
#include "ui/roll/panels/RollExportPanel.h"
#include "ui/roll/panels/RollStatusLine.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/pointer/RollCanvasPresses.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/pointer/RollStripPress.h"
#include "ui/roll/scan/RollScan.h"
#include "ui/roll/scan/RollScanPanel.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollViewport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

using namespace velmora::ui;

// The roll's drags that are not notes or curves, through the roll's own mouse handlers: the drag-out, the piano-key
// column's glissando, the trigger pattern markers and the scan panel's level-curve points.
namespace rollwidgetdragstest
{
using Message = std::array<std::uint8_t, 3>;

/** A processor link that keeps the preview messages and the trigger cues the roll sends. */
struct WidgetDragHost : StubRollHost
{
    // Reports success for each message, so the roll sees a host that accepts its previews; the
    // order of arrival is kept.
    bool pushPreviewMidi (std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override
    {
        messages.push_back ({ status, data1, data2 });
        return true;
    }

    std::vector<TriggerCue> copyTriggerCues() const override { return cues; }
    // Replaces the whole list, so a drag that copies the cues, edits one and writes them back can
    // be checked here.
    void setTriggerCues (const std::vector<TriggerCue>& c) override { cues = c; }
    void publishTriggerState() override { ++publishes; }

    std::vector<Message> messages;
    std::vector<TriggerCue> cues;
    int publishes = 0;
};

// Extra modifiers are added to the left button. The time is fixed and the moved flag stays false
// even for drags, so what tells a drag from a click in these tests is the distance between the two
// positions.
juce::MouseEvent leftEvent (juce::Component& c, juce::Point<float> down, juce::Point<float> at, int mods = 0)
{
    const auto time = juce::Time (5000);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | mods), 0.0f, 0.0f, 0.0f, 0.0f,
                             0.0f, &c, &c, time, down, time, 1, false);
}

class RollWidgetDragsTest : public KnownViewFixture
{
protected:
    void SetUp() override
    {
        KnownViewFixture::SetUp();
        roll.setRollHost (&host);
    }

    void TearDown() override
    {
        // The host is a member of this class and is gone before the base's roll, so the roll drops
        // its pointer first.
        roll.setRollHost (nullptr);
        // The settings are shared by the whole process, so a value changed by one test would
        // otherwise reach the next.
        getAppSettings().setBool ("previewOnPianoKeys", previewKeysBefore, false);
        KnownViewFixture::TearDown();
    }

    juce::Component& component() { return roll; }

    /** The y of a key's row in the key column. */
    float keyY (int key) const
    {
        const auto& view = roll.getViewport();
        // Searches downwards a pixel at a time for a spot where the key also covers the next 3 px,
        // then returns 1 px below it. That leaves room for tests to move one more pixel and stay
        // on the same key.
        for (float y = view.getNoteArea().getY(); y < view.getNoteArea().getBottom(); y += 1.0f)
            if (view.yToNoteNumber (y) == key && view.yToNoteNumber (y + 3.0f) == key)
                return y + 1.0f;
        // The key is out of view or its row is too thin for the 3 px check. Callers that need a
        // real position assert that the result is above 0.
        return -1.0f;
    }

    WidgetDragHost host;
    // Read while the fixture is built, before a test body can change the setting.
    bool previewKeysBefore = getAppSettings().getBool ("previewOnPianoKeys");
};
} // namespace rollwidgetdragstest

using rollwidgetdragstest::leftEvent;
using rollwidgetdragstest::Message;
using rollwidgetdragstest::RollWidgetDragsTest;

TEST_F (RollWidgetDragsTest, TheDragOutStartsAtFivePixelsNeverAtFourAndOncePerGesture)
{
    roll.setSize (1046, 588);
    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    juce::Graphics g (image);
    // The picture itself is never examined; the paint comes first so that the button's bounds are
    // read after the overlay has been drawn.
    paintRollLayer (roll, "drawImageOverlayPanel", g);
    const auto tile = roll.getPainters().getDragOutButton().getBounds().getCentre();
    NoteEdits::addNoteAt (store, 60, 0.0, 1.0);
    roll.getWorkingCopy().syncNotesFromStore();
    CapturedDrags drags;

    struct Case
    {
        const char* what;
        std::vector<float> moves;
        int wantDrags;
    };

    // Moves are distances from the press, not steps: 5, 6, 12 and 40 are four positions of one
    // gesture, and just the first of them may start a drag.
    const Case cases[] = {
        { "4 px is still a click", { 2.0f, 4.0f }, 0 },
        { "5 px starts the drag", { 5.0f }, 1 },
        { "moves after the start start nothing more", { 5.0f, 6.0f, 12.0f, 40.0f }, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Emptied for each case, so the count below belongs to a single gesture.
        drags.dragged.clear();
        testsupport::treeMouseDown (roll, leftEvent (roll, tile, tile));
        for (float dx : c.moves)
            testsupport::treeMouseDrag (roll, leftEvent (roll, tile, tile.translated (dx, 0.0f)));
        testsupport::treeMouseUp (roll, leftEvent (roll, tile, tile.translated (c.moves.back(), 0.0f)));
        EXPECT_EQ (drags.dragged.size(), c.wantDrags);
        // Closed whatever the case did, so the next press meets the same roll.
        roll.getPanels().getExportPanel().close();
    }
}

TEST_F (RollWidgetDragsTest, AGlissandoOverTheKeysSoundsEachNewKeyOnceAndTheSameKeyNothing)
{
    getAppSettings().setBool ("previewOnPianoKeys", true, false);
    // Ten pixels left of the note area lies in the key column.
    const float x = roll.getViewport().getNoteArea().getX() - 10.0f;
    const float y60 = keyY (60), y62 = keyY (62);
    ASSERT_GT (y60, 0.0f);
    ASSERT_GT (y62, 0.0f);
    const juce::Point<float> down (x, y60);

    testsupport::treeMouseDown (roll, leftEvent (roll, down, down));
    ASSERT_FALSE (host.messages.empty());
    // Status 0x9f is a note-on on MIDI channel 16, here with velocity 100. The last message is
    // compared, so others may come before it.
    EXPECT_EQ (host.messages.back(), (Message { 0x9f, 60, 100 })) << "the pressed key sounds";

    struct Step
    {
        const char* what;
        float y;
        std::vector<Message> want;
    };

    // The wanted lists are exact, order included. Going from 60 to 62 sends note-off 60 (0x8f),
    // then a centred pitch bend (0xef with 0 and 64, which is 64 * 128 = 8192), then note-on 62.
    // The old key must stop before the new one starts, and the bend is reset in between so that
    // the new key starts at its own pitch.
    const Step steps[] = {
        { "the same key sends nothing", y60 + 1.0f, {} },
        { "a new key: the old one off, its bend, its note-on",
          y62,
          { { 0x8f, 60, 0 }, { 0xef, 0, 64 }, { 0x9f, 62, 100 } } },
        { "that key again sends nothing", y62 + 1.0f, {} },
        { "back to the first key", y60, { { 0x8f, 62, 0 }, { 0xef, 0, 64 }, { 0x9f, 60, 100 } } },
    };

    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.what);
        // Without this, messages from the press or the step before would be counted in this step.
        host.messages.clear();
        testsupport::treeMouseDrag (roll, leftEvent (roll, down, { x, s.y }));
        EXPECT_EQ (host.messages, s.want);
    }

    testsupport::treeMouseUp (roll, leftEvent (roll, down, { x, y60 }));
}

TEST_F (RollWidgetDragsTest, AKeyColumnDragThatSoundsNoKeyScrollsTheRowsAfterFourPixels)
{
    // With key previews off the same press and drag in the column scroll the view instead of
    // playing.
    getAppSettings().setBool ("previewOnPianoKeys", false, false);
    const float x = roll.getViewport().getNoteArea().getX() - 10.0f;
    const float y = keyY (60);
    const juce::Point<float> down (x, y);
    // Both values are taken before the press, as the scroll is measured from where the view stood
    // then.
    const float row = roll.getViewport().getScrollRow();
    const float rowHeight = roll.getViewport().getRowHeight();

    testsupport::treeMouseDown (roll, leftEvent (roll, down, down));
    testsupport::treeMouseDrag (roll, leftEvent (roll, down, { x, y + 4.0f }));
    EXPECT_FLOAT_EQ (roll.getViewport().getScrollRow(), row) << "4 px do not scroll";

    testsupport::treeMouseDrag (roll, leftEvent (roll, down, { x, y + 3.0f * rowHeight }));
    // Three row heights down lowers the scroll row by 3. The full distance counts, the first 4 px
    // included, and the clamp covers a view that is already near its limit.
    EXPECT_FLOAT_EQ (roll.getViewport().getScrollRow(), roll.getViewport().clampVerticalScroll (row - 3.0f));
    testsupport::treeMouseUp (roll, leftEvent (roll, down, { x, y + 3.0f * rowHeight }));
}

TEST_F (RollWidgetDragsTest, ATriggerPatternStartDraggedPastItsEndPushesTheEnd)
{
    // The rule on one cue: start, end and window end
    struct Case
    {
        const char* what;
        double start, end, loopDur;
        PatternMarkerEdge edge;
        double beat;
        double wantStart, wantEnd, wantLoopDur;
    };

    // An end of -1 means the cue has none. In the first case the start goes to 9, beyond the end
    // at 6, so the end moves to 10 and the window shrinks to 1 beat. In the second the start stops
    // at 0, the end stays at 6 and the window grows to 6. With no end, moving the start from 2 to
    // 5 keeps the window's length at 4.
    const Case cases[] = {
        { "the start past the end pushes it", 2.0, 6.0, 4.0, PatternMarkerEdge::start, 9.0, 9.0, 10.0, 1.0 },
        { "the start before 0 stays at 0", 2.0, 6.0, 4.0, PatternMarkerEdge::start, -3.0, 0.0, 6.0, 6.0 },
        { "a start without an end keeps none", 2.0, -1.0, 4.0, PatternMarkerEdge::start, 5.0, 5.0, -1.0, 4.0 },
        { "the end before the start stays a beat after it", 2.0, 6.0, 4.0, PatternMarkerEdge::end, 1.0, 2.0, 3.0, 1.0 },
        { "the window end stays inside the end", 2.0, 6.0, 4.0, PatternMarkerEdge::windowEnd, 9.0, 2.0, 6.0, 4.0 },
        { "the window end stays a quarter beat after the start", 2.0, 6.0, 4.0, PatternMarkerEdge::windowEnd, 1.0, 2.0,
          6.0, 0.25 },
        { "without an end the window end stays inside the song", 2.0, -1.0, 4.0, PatternMarkerEdge::windowEnd, 40.0,
          2.0, -1.0, 14.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TriggerCue cue;
        cue.beat = c.start;
        cue.endBeat = c.end;
        cue.loopDur = c.loopDur;
        // The last argument is the song's length in beats. It limits a window without an end:
        // dragged to 40, the window end stops at 16, which is 14 beats after the start at 2.
        dragPatternMarkerEdge (cue, c.edge, c.beat, 16.0);
        EXPECT_DOUBLE_EQ (cue.beat, c.wantStart);
        EXPECT_DOUBLE_EQ (cue.endBeat, c.wantEnd);
        EXPECT_DOUBLE_EQ (cue.loopDur, c.wantLoopDur);
    }

    // Through the roll's drag: the armed marker's start goes past its end, the cues reach the processor
    TriggerCue cue;
    cue.beat = 2.0;
    cue.endBeat = 6.0;
    cue.loopDur = 4.0;
    host.cues = { cue };
    auto& strip = roll.getPointerRouter().getStripPress();
    // The drag is armed by hand instead of by a press: cue 0 is the one cue in the host, and edge
    // 0 moves its start, as the checks below show.
    strip.patternMarkerDrag.cue = 0;
    strip.patternMarkerDrag.edge = 0;
    const auto& view = roll.getViewport();
    const juce::Point<float> down (view.beatToX (2.0), view.getNoteArea().getY() - 4.0f);
    // A drag of the start to beat 8 passes the end at 6, so the rule from the table gives an end
    // of 9 and a window of 1 beat.
    testsupport::treeMouseDrag (roll, leftEvent (roll, down, { view.beatToX (8.0), down.y }));
    ASSERT_EQ (host.cues.size(), 1u);
    EXPECT_DOUBLE_EQ (host.cues[0].beat, 8.0);
    EXPECT_DOUBLE_EQ (host.cues[0].endBeat, 9.0);
    EXPECT_DOUBLE_EQ (host.cues[0].loopDur, 1.0);
    // One move publishes once.
    EXPECT_EQ (host.publishes, 1);
    // No release is sent, so the marker is disarmed here.
    strip.patternMarkerDrag = {};
}

TEST_F (RollWidgetDragsTest, ALevelCurvePointIsKeptTenPixelsOutsideTheCurveAndRemovedAtTwenty)
{
    getAppSettings().setInt ("scanPanelTab", 1, false);
    getAppSettings().setInt ("uiScale", 100, false);
    roll.setSize (1400, 1100);
    velmora::engine::spectral::ScanLayerList layers;
    roll.getTools().getScan().setScanLayerList (&layers);
    // Declared after the layer list and so destroyed before it: the scan lets go of the list even
    // when a failed ASSERT leaves the test early.
    struct DetachLayers
    {
        PianoRollEditor& r;
        ~DetachLayers() { r.getTools().getScan().setScanLayerList (nullptr); }
    } detach { roll };
    // Used for its unique path, which is then created as a folder and not as a file.
    juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory());
    const auto file = testsupport::writeMonoWav (folder.getFile().getChildFile ("tone 440.wav"),
                                                 testsupport::sineSamples (440.0, 1.0, 0.5f));
    ASSERT_TRUE (roll.getTools().getScan().addScanLayer (file.getFullPathName(), 120.0, 0.0, {}, 0, false, false, -1.0,
                                                         0, 1, -1.0, -1.0));
    const auto analyser = roll.getTools().getScan().getActiveAnalyser();
    // Runs the message loop while the analysis works, in up to 3000 turns of 10 ms, about 30
    // seconds. The limit turns an analysis that never ends into a failed assertion instead of a
    // hang.
    for (int i = 0; i < 3000 && analyser->isAnalysing(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    ASSERT_FALSE (analyser->isAnalysing());

    auto& panel = roll.getPanels().getScanPanel();
    // The card settles to its content on the paint after the first
    testsupport::paintComponent (roll);
    testsupport::paintComponent (roll);
    ASSERT_FALSE (panel.getHitAreas().lookExpander.isEmpty());
    // The curve sits behind this expander, so it has to be opened before the graph's area can be
    // read.
    ASSERT_TRUE (panel.pressLeft (panel.getHitAreas().lookExpander.getCentre(), 0.0));
    panel.release();
    // Opening the expander changes the card's content, so it is painted twice again before its
    // areas are read.
    testsupport::paintComponent (roll);
    testsupport::paintComponent (roll);
    const auto graph = panel.getHitAreas().curveGraph;
    // The graph is where points are placed; the box around it is what the distances for keeping
    // and removing a point are measured from.
    const auto box = panel.getHitAreas().curveBox;
    ASSERT_FALSE (graph.isEmpty());

    // A press on the curve's empty middle adds a point there and drags it
    const juce::Point<float> spot (graph.getX() + graph.getWidth() * 0.6f, graph.getCentreY());
    testsupport::treeMouseDown (roll, leftEvent (roll, spot, spot));
    // Counted after the press, so the new point is included and a removal shows as count - 1.
    const auto count = analyser->customCurve.points.size();
    ASSERT_GE (count, 3u);

    // Inside the curve's area the point follows the pointer: it is drawn where the pointer is
    const juce::Point<float> inside (graph.getX() + graph.getWidth() * 0.62f, graph.getY() + graph.getHeight() * 0.25f);
    testsupport::treeMouseDrag (roll, leftEvent (roll, spot, inside));
    EXPECT_TRUE (
        std::any_of (analyser->customCurve.points.begin(), analyser->customCurve.points.end(),
                     [graph, inside] (const auto& point)
                     { return RollScanPanel::levelCurvePointCentre (graph, point).getDistanceFrom (inside) < 0.5f; }));

    // Straight down from the press, 10 px below the box. The point must survive and the status
    // line must stay silent.
    testsupport::treeMouseDrag (roll, leftEvent (roll, spot, { spot.x, box.getBottom() + 10.0f }));
    EXPECT_EQ (analyser->customCurve.points.size(), count) << "10 px outside the curve keeps the point";
    EXPECT_TRUE (roll.getStatusLine().read().isEmpty());

    // Still the same drag: the point goes during the move, before the button is released.
    testsupport::treeMouseDrag (roll, leftEvent (roll, spot, { spot.x, box.getBottom() + 20.0f }));
    EXPECT_EQ (analyser->customCurve.points.size(), count - 1) << "20 px outside removes it";
    EXPECT_EQ (roll.getStatusLine().read(), "Point removed");
    testsupport::treeMouseUp (roll, leftEvent (roll, spot, { spot.x, box.getBottom() + 20.0f }));
}

TEST (RollWidgetDragsLevelCurve, APointMapsFromTheCurvesBaseLineAndHeightKeptInsideItsArea)
{
    struct Case
    {
        const char* what;
        float scale;
        juce::Point<float> pointer;
        float wantX, wantY;
    };

    // A 200 x 98 box at scale 1: the curve's area runs from y 12 down to its base line at 92 (80 high); at scale 2
    // the 196 high box's area runs from 14 down to 174 (160 high)
    const Case cases[] = {
        { "on the base line at the left edge", 1.0f, { 10.0f, 92.0f }, 0.0f, 0.0f },
        { "at the area's top at the right edge", 1.0f, { 210.0f, 12.0f }, 1.0f, 1.0f },
        { "a quarter up, halfway across", 1.0f, { 110.0f, 72.0f }, 0.5f, 0.25f },
        { "below the base line and left of the box", 1.0f, { -40.0f, 97.0f }, 0.0f, 0.0f },
        { "above the area and right of the box", 1.0f, { 400.0f, 0.0f }, 1.0f, 1.0f },
        { "at scale 2, halfway up", 2.0f, { 35.0f, 94.0f }, 0.25f, 0.5f },
        { "a pointer off the numbers", 1.0f, { std::nanf (""), INFINITY }, 0.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The box is 200 wide at scale 1 and 100 wide at scale 2. At scale 1 the pointer (110, 72)
        // gives x = (110 - 10) / 200 = 0.5 and y = (92 - 72) / 80 = 0.25. At scale 2 the pointer
        // (35, 94) gives x = 25 / 100 = 0.25 and y = (174 - 94) / 160 = 0.5.
        const juce::Rectangle<float> box (10.0f, 10.0f, c.scale == 1.0f ? 200.0f : 100.0f, 98.0f * c.scale);
        const auto area = RollScanPanel::levelCurveArea (box, c.scale);
        EXPECT_FLOAT_EQ (area.getBottom(), box.getBottom() - 16.0f * c.scale);
        EXPECT_FLOAT_EQ (area.getHeight(), box.getHeight() - 18.0f * c.scale);
        // Both results stay within 0 to 1: a pointer outside the area takes the nearest edge, and
        // the last case wants 0 for an x that is not a number.
        const auto [x, y] = RollScanPanel::levelCurvePointAt (area, c.pointer);
        EXPECT_NEAR (x, c.wantX, 1e-5f);
        EXPECT_NEAR (y, c.wantY, 1e-5f);

        // A point inside the area is drawn where it was read
        if (c.wantX > 0.0f && c.wantX < 1.0f && c.wantY > 0.0f && c.wantY < 1.0f)
            EXPECT_LT (RollScanPanel::levelCurvePointCentre (area, { x, y }).getDistanceFrom (c.pointer), 1e-3f);
    }

    // An empty area counts as a pixel: the point stays a number
    const auto [x, y] = RollScanPanel::levelCurvePointAt ({ 5.0f, 5.0f, 0.0f, 0.0f }, { 5.5f, 4.5f });
    // With width and height taken as 1 there is no division by zero: x is (5.5 - 5) / 1 and y,
    // measured upwards from the bottom, is (5 - 4.5) / 1.
    EXPECT_FLOAT_EQ (x, 0.5f);
    EXPECT_FLOAT_EQ (y, 0.5f);
}

TEST_F (RollWidgetDragsTest, ThePlayheadDraggedOnTheRulerFollowsTheGridUnlessAlt)
{
    const auto& view = roll.getViewport();
    const double step = roll.getContext().getGridStepBeats();
    ASSERT_GT (step, 0.0);
    // Four pixels above the note area is on the ruler.
    const float y = view.getNoteArea().getY() - 4.0f;
    const juce::Point<float> down (view.beatToX (2.0), y);

    struct Case
    {
        const char* what;
        double beat;
        int mods;
        double want;
    };

    // An offset of 0.4 steps is less than half a step, so snapping goes back to beat 5, while Alt
    // keeps the offset.
    const Case cases[] = {
        { "on the grid", 5.0 + 0.4 * step, 0, 5.0 },
        { "free with Alt", 5.0 + 0.4 * step, juce::ModifierKeys::altModifier, 5.0 + 0.4 * step },
        { "never before the start", -3.0, 0, 0.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        testsupport::treeMouseDown (roll, leftEvent (roll, down, down));
        ASSERT_TRUE (roll.getPointerRouter().getStripPress().playheadDrag);
        // For a beat below 0 the pointer goes 30 px left of the note area, whatever the horizontal
        // scale is.
        const float x = c.beat < 0.0 ? view.getNoteArea().getX() - 30.0f : view.beatToX (c.beat);
        testsupport::treeMouseDrag (roll, leftEvent (roll, down, { x, y }, c.mods));
        // The tolerance has to stay well below 0.4 steps, or the snapped and the free case could
        // not be told apart.
        EXPECT_NEAR (roll.getPlayback().getCursor(), c.want, 0.02);
        testsupport::treeMouseUp (roll, leftEvent (roll, down, { x, y }, c.mods));
        EXPECT_FALSE (roll.getPointerRouter().getStripPress().playheadDrag);
    }
}

TEST_F (RollWidgetDragsTest, AGlobalPitchRangeLineFollowsThePointerOnWholePitchesUnlessCtrl)
{
    NoteData n;
    n.pitch = 64;
    n.start = 1.0;
    n.length = 2.0;
    // The note takes its expression colour from pitch, the source whose range lines are dragged
    // here.
    n.exprColourSource = toInt (NoteExprSource::pitch);
    const int id = store.addNote (n);
    roll.getWorkingCopy().syncNotesFromStore();
    roll.getPanels().getNoteDesign().openNoteDesignPanel (id);
    auto& st = roll.getPanels().getNoteDesign().getState();
    ASSERT_TRUE (st.designPanelOpen);
    // Set after the panel is open, so the drag works on the global range held in this state.
    st.designPitchGlobal = true;
    const auto& ctx = roll.getContext();
    const float x = roll.getViewport().getNoteArea().getX() + 40.0f;

    struct Case
    {
        const char* what;
        double from;
        float toY;
        int mods;
        double wantMin, wantMax;
    };

    // Turns a pitch into the y of its row's centre, so each press lands on the line drawn for that
    // pitch.
    const auto centre = [&ctx] (double pitch) { return pitchRowCentreY (ctx, pitch); };
    // A wanted minimum of -1 is a marker, not a pitch: it asks for any fractional value. That case
    // aims a quarter row above the centre of pitch 62, which whole-pitch snapping would pull back
    // to 62.
    const Case cases[] = {
        { "MIN onto pitch 62's row", 60.0, centre (62.0), 0, 62.0, 67.0 },
        { "MAX onto pitch 70's row", 67.0, centre (70.0), 0, 60.0, 70.0 },
        { "MIN free with Ctrl", 60.0, centre (62.0) - 0.25f * roll.getViewport().getRowHeight(),
          juce::ModifierKeys::ctrlModifier, -1.0, 67.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case moves one of the two lines in the same state, so both start again from 60 and
        // 67.
        st.designRangeMinPitch = 60.0;
        st.designRangeMaxPitch = 67.0;
        const juce::Point<float> down (x, centre (c.from));
        testsupport::treeMouseDown (roll, leftEvent (roll, down, down));
        // Not 0 while a line is held, and back to 0 after the release below.
        EXPECT_NE (st.designRangeHoverLine, 0);
        testsupport::treeMouseDrag (roll, leftEvent (roll, down, { x, c.toY }, c.mods));
        testsupport::treeMouseUp (roll, leftEvent (roll, down, { x, c.toY }, c.mods));
        EXPECT_EQ (st.designRangeHoverLine, 0);
        EXPECT_TRUE (st.designPanelOpen) << "a press on a line keeps the card";

        if (c.wantMin >= 0.0)
            EXPECT_DOUBLE_EQ (st.designRangeMinPitch, c.wantMin);
        else
            EXPECT_NE (st.designRangeMinPitch, std::floor (st.designRangeMinPitch)) << "a fractional pitch with Ctrl";

        // Checked in every case, so dragging MIN must leave MAX at 67.
        EXPECT_DOUBLE_EQ (st.designRangeMaxPitch, c.wantMax);
    }
}

TEST_F (RollWidgetDragsTest, TheKeyColumnEdgeSetsTheColumnWidthInsideItsLimitsAndADoublePressMakesItAutomatic)
{
    auto& settings = getAppSettings();
    const int widthBefore = settings.getInt ("pianoKeyUserWidth");
    const auto& view = roll.getViewport();
    const float y = keyY (60);

    struct Case
    {
        float toX;
        int want;
    };

    // A drag to x 90 gives a width of 90; 10 is raised to the lower limit of 28 and 400 is cut to
    // the upper limit of 240.
    for (const auto& c : { Case { 90.0f, 90 }, Case { 10.0f, 28 }, Case { 400.0f, 240 } })
    {
        SCOPED_TRACE (c.toX);
        // A stored 0 means automatic width. The setting alone does not resize the column, so the
        // update follows, and the edge is read after it.
        settings.setInt ("pianoKeyUserWidth", 0, false);
        roll.updateKeyStripWidth();
        const juce::Point<float> edge ((float) view.getKeyWidth() - 2.0f, y);
        host.messages.clear();
        testsupport::treeMouseDown (roll, leftEvent (roll, edge, edge));
        testsupport::treeMouseDrag (roll, leftEvent (roll, edge, { c.toX, y }));
        // Setting and view are compared before the release: the width follows the pointer during
        // the drag.
        EXPECT_EQ (settings.getInt ("pianoKeyUserWidth"), c.want);
        EXPECT_EQ (view.getKeyWidth(), c.want);
        testsupport::treeMouseUp (roll, leftEvent (roll, edge, { c.toX, y }));
        EXPECT_TRUE (host.messages.empty()) << "a press on the edge sounds no key";
    }

    // A double press on the edge gives the keys their automatic width back
    const juce::Point<float> edge ((float) view.getKeyWidth() - 2.0f, y);
    const auto time = juce::Time (9000);
    // Built by hand because leftEvent reports a single click; the 2 near the end is the click
    // count.
    const juce::MouseEvent twice (juce::Desktop::getInstance().getMainMouseSource(), edge,
                                  juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f,
                                  0.0f, &roll, &roll, time, edge, time, 2, false);
    testsupport::treeMouseDown (roll, twice);
    testsupport::treeMouseUp (roll, twice);
    EXPECT_EQ (settings.getInt ("pianoKeyUserWidth"), 0);
    // The automatic width for this view, back from the 240 that the last case left.
    EXPECT_EQ (view.getKeyWidth(), 46);

    // The stored width outlives the test, so the value found at the start is put back and applied.
    settings.setInt ("pianoKeyUserWidth", widthBefore, false);
    roll.updateKeyStripWidth();
}

TEST_F (RollWidgetDragsTest, TheCutLinesEndFollowsThePointerOnTheGridUnlessAlt)
{
    roll.getToolState().currentTool = RollTool::cut;
    const auto& view = roll.getViewport();
    const float x = 118.0f, toX = 211.0f; // beats 2.3 and 5.28
    // The expected x takes the same route as the drag: pixel to beat, snap, and back to a pixel.
    const float snapped = view.beatToX (roll.getContext().snapBeat (view.xToBeat (toX), false));
    // If the target were already on the grid, the cases with and without Alt would want the same x
    // and prove nothing.
    ASSERT_NE (snapped, toX);

    struct Case
    {
        int mods;
        float wantX;
    };

    // Alt leaves the end at the pointer's x of 211; without it the end goes to the snapped x. The
    // height is not snapped in either case.
    for (const auto& c : { Case { juce::ModifierKeys::altModifier, toX }, Case { 0, snapped } })
    {
        const juce::Point<float> down (x, 338.0f), to (toX, 300.0f);
        testsupport::treeMouseDown (roll, leftEvent (roll, down, down, c.mods));
        testsupport::treeMouseDrag (roll, leftEvent (roll, down, to, c.mods));
        const auto& strip = roll.getPointerRouter().getStripPress();
        // Read while the button is still down, as the line belongs to the running gesture.
        ASSERT_TRUE (strip.cutLine);
        EXPECT_FLOAT_EQ (strip.cutEnd.x, c.wantX);
        EXPECT_FLOAT_EQ (strip.cutEnd.y, 300.0f) << "the line's end keeps the pointer's height";
        testsupport::treeMouseUp (roll, leftEvent (roll, down, to, c.mods));
    }
}
