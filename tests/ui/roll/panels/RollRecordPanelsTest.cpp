#include "support/GuiTestHelpers.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "support/TestSupport.h"
#include "ui/roll/canvas/RollCanvasStateParts.h"
#include "ui/roll/canvas/RollHeartbeat.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/expression/RollExpressionPanel.h"
#include "ui/roll/panels/RollConnectCard.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/panels/RollRecordArmPanel.h"
#include "ui/roll/panels/RollRecordPanel.h"
#include "ui/roll/playback/RollMpeDefaults.h"
#include "ui/roll/playback/RollPlaybackSettings.h"
#include "ui/roll/tools/RollSetPitchPanel.h"
#include "ui/roll/tools/RollStretchBpm.h"
#include "ui/roll/tools/RollTuningPanels.h"
#include "ui/tuning/TuningSnapPanel.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/types/CCAutomationLane.h"

#include <array>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

using namespace velmora::ui;

namespace rollrecordpanelstest
{
namespace
{
/** A processor stand-in that keeps what the cards write into its recorder. */
struct RecordingHost : StubRollHost
{
    bool armed = true, singleChannel = false, notesArmed = true, fineCapture = false;
    // The keys are curve numbers in the order of the card's expression cells: 0 pitch, 1 pressure,
    // 2 slide, 3 pan. Pan starts off and the others on, so one click on Pressure and one on Pan
    // show both directions of the flip.
    std::map<int, bool> curves { { 0, true }, { 1, true }, { 2, true }, { 3, false } };
    // A log of the lane calls as controller, channel and state. Tests read its last entry to see
    // what a click sent, and its length to prove that nothing was sent.
    std::vector<std::tuple<int, int, bool>> laneArms;
    int bendChoice = 0, offsetMs = 0;

    bool isRecordArmed() const override { return armed; }
    bool isSingleChannelOutput() const override { return singleChannel; }
    void setRecordNotesArmed (bool on) override { notesArmed = on; }
    void setRecordCurveArmed (int curve, bool on) override { curves[curve] = on; }
    bool isRecordNotesArmed() const override { return notesArmed; }
    bool isRecordCurveArmed (int curve) const override
    {
        // A lookup with find, since operator[] would insert a missing curve and cannot be used in
        // a const method. A curve that was never set reads as not armed.
        const auto found = curves.find (curve);
        return found != curves.end() && found->second;
    }
    void setRecordLaneArmed (int controller, int channel, bool on) override
    {
        // Only logs the call. The answer of isRecordLaneArmed does not follow it; a test that
        // wants a lane held puts it into heldLaneArms itself.
        laneArms.emplace_back (controller, channel, on);
    }
    std::set<std::pair<int, int>> heldLaneArms;
    std::optional<bool> isRecordLaneArmed (int controller, int channel) const override
    {
        // The optional is filled even for a lane that is not held, so the caller gets a definite
        // "not armed" and not an absent answer.
        return heldLaneArms.count ({ controller, channel }) > 0;
    }
    int getRecordBendRangeChoice() const override { return bendChoice; }
    void setRecordBendRangeChoice (int semitones) override { bendChoice = semitones; }
    void setRecordFineCapture (bool on) override { fineCapture = on; }
    void setRecordOffsetMs (int ms) override { offsetMs = ms; }
    juce::StringArray getEnabledMidiInputs() const override { return { "Keys A" }; }
};

/** The value of a key as settings.json on disk holds it (void when the file or key is missing). */
juce::var savedRecordSetting (const juce::String& key)
{
    // Parses the file anew on each call, so a value that has changed only in memory does not show
    // here. The slider test depends on that difference.
    return juce::JSON::parse (getAppSettings().getSettingsFile()).getProperty (key, {});
}
} // namespace

/** A 1046 x 588 roll with its own settings folder and an armed recorder, driven through its mouse handlers and
    paint layers. */
class RollRecordPanelsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        roll.setSize (1046, 588);
        // The roll gets a plain pointer to the host, so the host has to stay alive until it is
        // taken away again.
        roll.setRollHost (&host);
    }

    void TearDown() override
    {
        // paintCards changes this setting and can leave it at 200, so it goes back to 100 before
        // the next test.
        getAppSettings().scale().setUiScalePercent (100);
        // Detaches the roll while the host still exists, before the members are destroyed.
        roll.setRollHost (nullptr);
    }

    juce::MouseEvent eventAt (juce::Point<float> pos, juce::ModifierKeys mods)
    {
        // Each event comes 1000 ms after the one before (the first at 101000), so no two presses
        // are close together in time. The click count passed below is fixed at 1 as well, which
        // keeps repeated clicks on one button single clicks.
        const auto when = juce::Time (++serial * 1000);
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, mods, 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &roll, &roll, when, down, when, 1, false);
    }

    void press (juce::Point<float> p, bool right = false)
    {
        // Stored before the event is built, because eventAt passes it as the mouse-down position.
        // Later drags and the release keep it, so they still refer to the place of the press.
        down = p;
        testsupport::treeMouseDown (roll, eventAt (p, right ? juce::ModifierKeys::rightButtonModifier
                                                            : juce::ModifierKeys::leftButtonModifier));
    }
    void dragTo (juce::Point<float> p)
    {
        testsupport::treeMouseDrag (roll, eventAt (p, juce::ModifierKeys::leftButtonModifier));
    }
    void release (juce::Point<float> p)
    {
        testsupport::treeMouseUp (roll, eventAt (p, juce::ModifierKeys::leftButtonModifier));
    }
    void click (juce::Point<float> p, bool right = false)
    {
        // Nothing is painted between or after the two halves, so a test that needs the new layout
        // paints before it reads areas again.
        press (p, right);
        release (p);
    }

    /** Paints the pill, the record-arm card and the Recording card as the paint pass does, at a UI scale. */
    juce::Image paintCards (float scale = 1.0f)
    {
        // The setting and the transform below change together: at scale 2 the setting is 200 and
        // the image 2092 x 1176, while the layers still draw in the roll's own 1046 x 588
        // coordinates.
        getAppSettings().scale().setUiScalePercent ((int) (scale * 100.0f));
        juce::Image image (juce::Image::ARGB, (int) (roll.getWidth() * scale), (int) (roll.getHeight() * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));

        // The order is that of the stack: the Recording card comes last and lies over the pill and
        // the record-arm card.
        for (const auto* layer : { "REC ARMED pill", "drawRecArmPanel", "drawMpeRecordModal" })
            paintRollLayer (roll, layer, g);

        return image;
    }

    /** Opens the Recording card with a right click on the pill and lets it settle to its content. */
    void openRecordingFromPill()
    {
        // The pill's bounds come from a paint, so one is needed before there is anything to click.
        paintCards();
        const auto pill = roll.getPanels().getRecordArmPanel().getPillBounds();
        ASSERT_FALSE (pill.isEmpty());
        click (pill.getCentre(), true);
        ASSERT_TRUE (roll.getPanels().getOpenPanels().isOpen<RollRecordPanel>());
        // Two paints are needed: the first lays the card out at its starting height and measures
        // the content, the second uses the measured height. Only then are the areas where they
        // will stay.
        paintCards();
        paintCards();
    }

    // A reference to the panel's own areas, which change with later paints. A test that needs a
    // place from an earlier layout copies the point first, as the high-sample test does with its
    // mode cell.
    const RollRecordPanel::Areas& areas() { return roll.getPanels().getRecordPanel().getAreas(); }

    // The order of these members matters. The folders are set up before the roll is built, and
    // since members are destroyed in reverse, the roll goes before the store and the host it
    // refers to.
    testsupport::TemporaryFolder temp;
    PrivateFolders folders { temp.folder.getChildFile ("Root") };
    RecordingHost host;
    NoteSequence store;
    PianoRollEditor roll { store };
    juce::Point<float> down;
    juce::int64 serial = 100;
};

//==============================================================================
TEST_F (RollRecordPanelsTest, TheRecordingCardOpensFromThePillAndSettlesToItsContent)
{
    paintCards();
    const auto pill = roll.getPanels().getRecordArmPanel().getPillBounds();
    // The pill ends 52 short of the roll's right edge, at 994.
    EXPECT_FLOAT_EQ (pill.getRight(), 1046.0f - 52.0f);
    EXPECT_FLOAT_EQ (pill.getHeight(), 26.0f);

    // A right click opens "Recording"; its first paint is 760 high, the next one its measured content
    click (pill.getCentre(), true);
    ASSERT_TRUE (roll.getPanels().getOpenPanels().isOverlayOpen());
    // The right click opens the Recording card alone; the record-arm card belongs to the left
    // click.
    EXPECT_FALSE (roll.getPanels().getRecordArmPanel().recArmPanelOpen);
    paintCards();
    EXPECT_FLOAT_EQ (roll.getPanels().getRecordPanel().getModalBounds().getHeight(), 760.0f);
    paintCards();
    const float settled = roll.getPanels().getRecordPanel().getModalBounds().getHeight();
    EXPECT_NE (settled, 760.0f);
    EXPECT_GE (settled, 200.0f);
    EXPECT_LE (settled, 1500.0f);
    // The last content card must end above the Done button, with less than one unit of overlap
    // allowed for rounding.
    EXPECT_LT (areas().rawCard.getBottom(), areas().done.getY() + 1.0f);
    // The MIDI source card, which the heartbeat repaints while the card is open, names the enabled input
    EXPECT_TRUE (roll.getPanels().getRecordPanel().getModalBounds().contains (areas().midiStatus));
    EXPECT_EQ (RollRecordPanel::readSource (&host).inputs, juce::StringArray ("Keys A"));
    // Runs the repaint of the source card once with the card open. No expectation follows; the
    // step shows that the tick runs through in this state.
    roll.getHeartbeat().tick();

    // A press on a control keeps it open; Done, the close cross, Escape and a press outside close it
    click (areas().countIn.getCentre());
    EXPECT_TRUE (roll.getPanels().getRecordPanel().isMpeRecordModalOpen());
    click (areas().done.getCentre());
    EXPECT_FALSE (roll.getPanels().getRecordPanel().isMpeRecordModalOpen());
    openRecordingFromPill();
    // A point in the roll's corner, outside the centred card.
    click ({ 2.0f, 2.0f });
    EXPECT_FALSE (roll.getPanels().getRecordPanel().isMpeRecordModalOpen());
    openRecordingFromPill();
    // Called through juce::Component, where keyPressed is public. The result true means that the
    // roll used the key and did not pass it on.
    EXPECT_TRUE (static_cast<juce::Component&> (roll).keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (roll.getPanels().getRecordPanel().isMpeRecordModalOpen());
}

TEST_F (RollRecordPanelsTest, TheTimingOffsetClampsAtItsEndsAndReachesTheRecorder)
{
    openRecordingFromPill();
    // The cases share one panel, so each starts where the last ended, and a press moves the offset
    // by 5. From 5, forty presses up would give 205 and stop at 150; from 145, a hundred down
    // would give -355 and stop at -150; two up then give -140. The step after each end shows that
    // the presses beyond the limit were not stored up.
    const struct
    {
        bool plus;
        int presses, expected;
    } cases[] = { { true, 1, 5 }, { true, 40, 150 }, { false, 1, 145 }, { false, 100, -150 }, { true, 2, -140 } };

    for (const auto& c : cases)
    {
        for (int i = 0; i < c.presses; ++i)
            click ((c.plus ? areas().plus : areas().minus).getCentre());

        // The three checks follow the value from memory to the recorder and to the file, so each
        // click has to save, unlike a slider drag.
        EXPECT_EQ (getAppSettings().getInt ("recordOffsetMs"), c.expected);
        EXPECT_EQ (host.offsetMs, c.expected);
        EXPECT_EQ ((int) savedRecordSetting ("recordOffsetMs"), c.expected);
    }

    EXPECT_TRUE (roll.getPanels().getRecordPanel().isMpeRecordModalOpen());
}

TEST_F (RollRecordPanelsTest, HighSampleMirrorsTheProcessorAndBypassesSimplification)
{
    openRecordingFromPill();
    // Copied as a point while the cell still exists; after the next paint its rectangle is empty
    // and has no useful centre.
    const auto modeCell = areas().simplifyCells[1].getCentre();
    ASSERT_FALSE (areas().pitchSlider.isEmpty());

    click (areas().captureCells[1].getCentre());
    EXPECT_TRUE (getAppSettings().getBool ("mpeHighSampleRecording"));
    EXPECT_TRUE (host.fineCapture);
    EXPECT_TRUE ((bool) savedRecordSetting ("mpeHighSampleRecording"));

    // The mode cells and sliders are gone: a press where "Geometric" was changes nothing
    paintCards();
    EXPECT_TRUE (areas().simplifyCells[1].isEmpty());
    EXPECT_TRUE (areas().pitchSlider.isEmpty());
    // The hidden cell must leave no hit area behind, so the mode stays at 0.
    click (modeCell);
    EXPECT_EQ (getAppSettings().getInt ("recordSimplifyMode"), 0);

    click (areas().captureCells[0].getCentre());
    EXPECT_FALSE (host.fineCapture);
    // The mode cells return only with a new layout, so this paint has to come before the click on
    // one of them.
    paintCards();
    click (areas().simplifyCells[2].getCentre());
    EXPECT_EQ (getAppSettings().getInt ("recordSimplifyMode"), 2);
    paintCards();
    EXPECT_TRUE (areas().pitchSlider.isEmpty()); // "Off" shows no sliders
}

TEST_F (RollRecordPanelsTest, TheSliderSavesOnceOnReleaseAndNamesItsTolerance)
{
    // The strength is a fraction from 0 to 1, shown as a percentage. For pitch it also sets the
    // named tolerance, which runs from about 1 cent at 0 to about 8 cents at 1.
    EXPECT_EQ (RollRecordPanel::pitchStrengthText (1.0f), "100% - keeps pitch detail above ~8 cents");
    EXPECT_EQ (RollRecordPanel::pitchStrengthText (0.0f), "0% - keeps pitch detail above ~1 cents");
    EXPECT_EQ (RollRecordPanel::expressionStrengthText (0.75f), "75% - pressure / slide / pan lanes");

    openRecordingFromPill();
    const auto track = areas().pitchSlider;
    // Turns a slider value into a point on the track's centre line. Values above 1 lie past the
    // right end, so 1.4 is 40 percent of the track's width beyond it.
    const auto at = [&track] (float v)
    { return juce::Point<float> (track.getX() + v * track.getWidth(), track.getCentreY()); };
    // Holds whatever the file has before the drag, which may be nothing at all; the check below
    // asks only that it has not changed.
    const auto savedBefore = savedRecordSetting ("recordSimplifyStrength");

    press (at (0.25f));
    // The drag state is 0 while the pitch slider is held and -1 when no slider is.
    EXPECT_EQ (roll.getPanels().getRecordPanel().getSliderDrag(), 0);
    dragTo (at (0.5f));
    EXPECT_NEAR (getAppSettings().getFloat ("recordSimplifyStrength"), 0.5f, 1.0e-3f);
    EXPECT_EQ (savedRecordSetting ("recordSimplifyStrength"), savedBefore); // not saved while dragged
    // Dragging past the end must hold the value at 1 and keep the drag going, so that coming back
    // to 0.4 still moves it.
    dragTo (at (1.4f));
    EXPECT_FLOAT_EQ (getAppSettings().getFloat ("recordSimplifyStrength"), 1.0f);
    dragTo (at (0.4f));
    release (at (0.4f));
    EXPECT_EQ (roll.getPanels().getRecordPanel().getSliderDrag(), -1);
    EXPECT_NEAR ((double) savedRecordSetting ("recordSimplifyStrength"), 0.4, 1.0e-3);
}

TEST_F (RollRecordPanelsTest, BendRangeAndExpressionCellsWriteTheRecorder)
{
    openRecordingFromPill();
    // The last bend cell stands for 96 semitones and the first for the choice 0.
    click (areas().bendCells[3].getCentre());
    EXPECT_EQ (host.bendChoice, 96);
    click (areas().bendCells[0].getCentre());
    EXPECT_EQ (host.bendChoice, 0);

    // "Pitch" is always on; Pressure and Pan flip the card's arms and the recorder's curves
    click (areas().expressionCells[0].getCentre());
    click (areas().expressionCells[1].getCentre());
    click (areas().expressionCells[3].getCentre());
    // Pitch keeps its arm after the click. Pressure went from on to off and Pan from off to on, in
    // the card's flags and in the recorder alike.
    EXPECT_TRUE (host.curves[0]);
    EXPECT_FALSE (host.curves[1]);
    EXPECT_TRUE (host.curves[3]);
    EXPECT_FALSE (roll.getPanels().getRecordArmPanel().recArmPressure);
    EXPECT_TRUE (roll.getPanels().getRecordArmPanel().recArmPan);

    // Without a processor the bend cells change nothing
    roll.setRollHost (nullptr);
    // The card stays open without a host, and this paint lays it out in that state before the
    // press.
    paintCards();
    click (areas().bendCells[2].getCentre());
    EXPECT_EQ (host.bendChoice, 0);
    roll.setRollHost (&host);
}

//==============================================================================
TEST_F (RollRecordPanelsTest, TheRecordArmCardListsArmsAndAddsAnArmedPitchBendLane)
{
    auto& arms = roll.getPanels().getRecordArmPanel();
    // A lane with a controller number this far below zero is a parameter lane. It is listed in the
    // card but cannot be armed.
    const int paramLane = store.getCCLanes().addLane (-500, "Cutoff");
    // The lane went straight into the store, so the roll's working copy is given the same lanes;
    // the rows are built from that copy.
    roll.getWorkingCopy().ccLanes = store.getCCLanes().copyLanes();

    paintCards();
    click (arms.getPillBounds().getCentre());
    ASSERT_TRUE (arms.recArmPanelOpen);
    paintCards();

    // Notes, four expressions, the header, the parameter lane: seven rows and three chip lines (all six unused)
    EXPECT_FLOAT_EQ (arms.getPanelBounds().getHeight(), 7 * 20.0f + 61.0f + 3 * 20.0f + 15.0f);
    const auto rows = arms.buildRecArmRows (roll.getWorkingCopy().ccLanes, true);
    // Row 0 is Notes, rows 1 to 4 are the expressions, row 5 is the header and row 6 the lane.
    ASSERT_EQ (rows.size(), 7u);
    EXPECT_EQ (rows[6].note, "not recordable - map it to a CC");
    EXPECT_FALSE (rows[6].clickable);
    // A hit of kind 2 is a lane row and carries the lane's id. The parameter lane must not have
    // one, or a press could try to arm it.
    for (const auto& hit : arms.getHits())
        EXPECT_NE (hit.id == paramLane && hit.kind == 2, true);

    // ADD + ARM "Pitch Bend": a lane of controller -1, armed, shown in the opened lane panel
    roll.getExpressionPanel().setOpen (false);
    // A hit of kind 4 is an ADD + ARM chip and carries a controller number, where -1 is pitch
    // bend. The pointer leads into the card's own hit list, so it is used at once and not kept
    // across the next paint.
    const RollRecordArmPanel::Hit* chip = nullptr;
    for (const auto& hit : arms.getHits())
        if (hit.kind == 4 && hit.id == -1)
            chip = &hit;
    ASSERT_NE (chip, nullptr);
    click (chip->bounds.getCentre());

    // Read from the store and not from the working copy, so the click must have written the lane
    // through. The new lane comes after "Cutoff", at index 1.
    const auto lanes = store.getCCLanes().copyLanes();
    ASSERT_EQ (lanes.size(), 2u);
    EXPECT_EQ (lanes[1].cc, -1);
    EXPECT_EQ (lanes[1].name, "Pitch Bend");
    EXPECT_TRUE (arms.isLaneArmed (lanes[1].id));
    // The expression panel has to agree with the card on the arm, as both show it.
    EXPECT_TRUE (roll.getExpressionPanel().isRecArmed (RollExpressionPanel::ccTab, lanes[1].id));
    ASSERT_FALSE (host.laneArms.empty());
    EXPECT_EQ (std::get<0> (host.laneArms.back()), -1);
    EXPECT_TRUE (std::get<2> (host.laneArms.back()));
    // The panel was closed just before the click, so the chip itself must have opened it and
    // selected the new lane.
    EXPECT_TRUE (roll.getExpressionPanel().isOpen());
    EXPECT_EQ (roll.getExpressionPanel().getSelectedLaneId(), lanes[1].id);

    // The chip is gone on the next paint; the lane's row flips its arm
    paintCards();
    for (const auto& hit : arms.getHits())
        EXPECT_FALSE (hit.kind == 4 && hit.id == -1);
    for (const auto& hit : arms.getHits())
        if (hit.kind == 2 && hit.id == lanes[1].id)
            click (hit.bounds.getCentre());
    EXPECT_FALSE (arms.isLaneArmed (lanes[1].id));
    EXPECT_FALSE (std::get<2> (host.laneArms.back()));
}

TEST_F (RollRecordPanelsTest, NotesOffHidesTheExpressionsAndTheArmsReachTheRecorder)
{
    auto& arms = roll.getPanels().getRecordArmPanel();
    paintCards();
    click (arms.getPillBounds().getCentre());
    paintCards();

    // Finds a hit in the list of the last paint. Kind 0 is Notes, and kind 1 an expression whose
    // id is its curve number. ADD_FAILURE records the miss and lets the lambda go on to return a
    // value, which the ASSERT macros would not; the point it returns lies outside the roll, so the
    // click that follows hits no row.
    const auto hitOf = [&arms] (int kind, int id)
    {
        for (const auto& hit : arms.getHits())
            if (hit.kind == kind && hit.id == id)
                return hit.bounds.getCentre();
        ADD_FAILURE() << "no row " << kind << "/" << id;
        return juce::Point<float> (-100.0f, -100.0f);
    };

    click (hitOf (1, 1)); // Pressure
    EXPECT_FALSE (arms.recArmPressure);
    EXPECT_FALSE (host.curves[1]);
    click (hitOf (0, 0)); // Notes
    EXPECT_FALSE (host.notesArmed);
    // With no lanes and the notes off, three rows remain: Notes, the lane header and a line saying
    // that there are no lanes.
    const auto rows = arms.buildRecArmRows ({}, true);
    EXPECT_EQ (rows[0].note, "overdub - no notes");
    EXPECT_EQ (rows[1].label, "CC LANES");
    EXPECT_EQ (rows[2].label, "No CC lanes yet");

    // Pitch-wheel output lists no expression rows
    arms.recArmNotes = true;
    // The flag was set on the card directly, so the recorder was not told and still holds the
    // notes as off. The reopened rolls further down rely on that.
    EXPECT_EQ (arms.buildRecArmRows ({}, false)[0].note, "Pitch wheel");
    EXPECT_EQ (arms.buildRecArmRows ({}, false).size(), 3u);

    // The close box closes the card; disarmed, the pill and the card take no press
    paintCards();
    click (arms.getCloseBounds().getCentre());
    EXPECT_FALSE (arms.recArmPanelOpen);
    host.armed = false;
    // The pill and the card drop their bounds in this paint, not at the moment the recorder is
    // disarmed.
    paintCards();
    EXPECT_TRUE (arms.getPillBounds().isEmpty());
    EXPECT_TRUE (arms.getPanelBounds().isEmpty());

    // A roll made later (the editor opened again) shows the arms the recorder holds, whether its card was made
    // before or after the roll met the processor, and writes none back
    host.curves[3] = true;
    // At this point the recorder holds pitch, slide and pan on, pressure off and the notes off.
    // That differs from the state the test began with, so a new card showing only its defaults
    // would fail.
    const auto heldCurves = host.curves;
    const int heldLane = store.getCCLanes().addLane (74, "Slide");
    const int freeLane = store.getCCLanes().addLane (1, "Mod wheel");
    const auto lanes = store.getCCLanes().copyLanes();

    // The recorder knows a lane by controller and channel, not by its id, so the held lane is
    // looked up and entered by those two.
    for (const auto& lane : lanes)
        if (lane.id == heldLane)
            host.heldLaneArms.insert ({ lane.cc, lane.channel });

    const auto laneCalls = host.laneArms.size();

    // The arms must be taken over in both orders: by a card that exists when the host is set, and
    // by one first made afterwards.
    for (const bool cardFirst : { true, false })
    {
        SCOPED_TRACE (cardFirst);
        PianoRollEditor reopened { store };
        reopened.setSize (1046, 588);

        // The call alone makes the card; its result is not needed yet.
        if (cardFirst)
            reopened.getPanels().getRecordArmPanel();

        // The lanes are in place before the host is set, so there are lanes to ask the recorder
        // about in either order.
        reopened.getWorkingCopy().ccLanes = lanes;
        reopened.setRollHost (&host);
        const auto& shown = reopened.getPanels().getRecordArmPanel();
        EXPECT_TRUE (shown.isLaneArmed (heldLane));
        EXPECT_FALSE (shown.isLaneArmed (freeLane));
        // An unchanged count shows that opening a roll only reads the arms. The checks of
        // notesArmed and the curves below do the same for the other arms.
        EXPECT_EQ (host.laneArms.size(), laneCalls);
        EXPECT_FALSE (shown.recArmNotes);
        EXPECT_TRUE (shown.recArmPitchBend);
        EXPECT_FALSE (shown.recArmPressure);
        EXPECT_TRUE (shown.recArmSlide);
        EXPECT_TRUE (shown.recArmPan);
        EXPECT_FALSE (host.notesArmed);
        EXPECT_EQ (host.curves, heldCurves);
        // This roll ends with the loop's body while the host lives on, so it is detached first, as
        // in TearDown.
        reopened.setRollHost (nullptr);
    }
}

TEST_F (RollRecordPanelsTest, BothCardsPaintAtScaleOneAndTwo)
{
    roll.setSize (1046, 900); // tall enough for the whole Recording card
    auto& arms = roll.getPanels().getRecordArmPanel();
    paintCards();
    click (arms.getPillBounds().getCentre());

    for (const float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        paintCards (scale);
        // The second paint at this scale is the one that is checked, after the first has settled
        // the layout.
        auto image = paintCards (scale);
        const auto at = [&image, scale] (juce::Point<float> p)
        { return image.getPixelAt ((int) (p.x * scale), (int) (p.y * scale)); };

        // The pill's red outline and the card's dark body
        const auto pill = arms.getPillBounds();
        // Keeps the strongest red-minus-blue difference, starting from the lowest possible value.
        // The scan runs from one unit above the pill's top edge to one below it, so the test does
        // not depend on the exact pixel row the outline falls on at either scale.
        int reddest = -255;
        for (int row = (int) ((pill.getY() - 1.0f) * scale); row <= (int) ((pill.getY() + 1.0f) * scale); ++row)
        {
            const auto c = image.getPixelAt ((int) (pill.getCentreX() * scale), row);
            reddest = std::max (reddest, (int) c.getRed() - (int) c.getBlue());
        }
        EXPECT_GT (reddest, 60);
        // A spot near the bottom right corner of the card, meant to show its plain body.
        const auto card = at ({ arms.getPanelBounds().getRight() - 8.0f, arms.getPanelBounds().getBottom() - 4.0f });
        EXPECT_GT (card.getAlpha(), 0xd0);
        EXPECT_LT (card.getBrightness(), 0.2f);
    }

    click (arms.getPillBounds().getCentre(), true);

    for (const float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        paintCards (scale);
        auto image = paintCards (scale);
        const auto at = [&image, scale] (juce::Point<float> p)
        { return image.getPixelAt ((int) (p.x * scale), (int) (p.y * scale)); };
        const auto bounds = roll.getPanels().getRecordPanel().getModalBounds();

        // The red dot of the header, the dimmed roll beside the card and Done in the accent
        const auto dot = at ({ bounds.getX() + 24.0f + 5.0f, bounds.getY() + 18.0f + 12.0f });
        EXPECT_GT (dot.getRed(), 180);
        EXPECT_LT (dot.getGreen(), 80);
        // The image starts fully transparent, so the alpha in this corner is that of the dimming
        // alone.
        const auto dim = at ({ 1.0f, 1.0f });
        EXPECT_EQ (dim.getAlpha(), 0xcc);
        // Taken 10 below the centre of the button, away from the middle where its label sits.
        const auto done = at (areas().done.getCentre().translated (0.0f, 10.0f));
        EXPECT_GT (done.getAlpha(), 0xf0);
        // The card is centred: half of 1046 is 523.
        EXPECT_NEAR (bounds.getCentreX(), 523.0f, 1.0f);
        EXPECT_LE (bounds.getBottom(), 900.0f);
    }
}

//==============================================================================
/** The modal panels in the press order after Adjust Timing: each takes every press while it is open, closes on a press outside it and
    stays open on a press on one of its controls. */
TEST_F (RollRecordPanelsTest, EachModalPanelClosesOnAPressOutsideAndNeverOnAControl)
{
    juce::StringArray opened;
    // The launcher is a shared function, so the original is copied here and put back at the end.
    // The replacement only notes the address and opens no browser. It holds a reference to a local
    // list and must not outlast this test.
    const auto shippedLauncher = RollConnectCard::linkLauncher();
    RollConnectCard::linkLauncher() = [&opened] (const juce::String& address)
    {
        opened.add (address);
        return true;
    };
    // The roll painted with its children: the panels the roll draws and those that paint themselves
    const auto paintAll = [this]
    {
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        testsupport::paintTree (roll, g);
    };

    // Each entry holds functions and not values, because a panel's areas exist only after it has
    // been opened and painted.
    struct ModalPanel
    {
        const char* name;
        std::function<void()> open;
        std::function<bool()> isOpen;
        std::function<juce::Rectangle<float>()> control;
    };

    // The connect card is handed its areas by the caller. The two close areas and the link all lie
    // inside the rectangle from 300, 200 to 700, 400, so the corner press used below is outside
    // it.
    const RollConnectCard::Areas card { { 300.0f, 200.0f, 400.0f, 200.0f },
                                        { 670.0f, 205.0f, 24.0f, 24.0f },
                                        { 320.0f, 360.0f, 120.0f, 28.0f },
                                        { 320.0f, 300.0f, 200.0f, 24.0f } };
    const std::vector<ModalPanel> panels {
        { "Set Pitch", [this] { roll.getPanels().getSetPitchPanel().openSetPitchPanel ({}, {}); },
          [this] { return roll.getPanels().getSetPitchPanel().isOpen(); },
          [this] { return roll.getPanels().getSetPitchPanel().getHitAreas().noteMode; } },
        { "Stretch MIDI to BPM", [this] { roll.getPanels().getStretchBpm().openStretchBpm (120.0); },
          [this] { return roll.getPanels().getStretchBpm().stretchBpmOpen(); },
          [this] { return roll.getPanels().getStretchBpm().getHitAreas().fromBox; } },
        { "PLAYBACK SETTINGS", [this] { roll.getPanels().getPlaybackSettings().openPlaybackSettings(); },
          [this] { return roll.getPanels().getPlaybackSettings().playbackSettingsOpen(); },
          [this] { return roll.getPanels().getPlaybackSettings().getHitAreas().startBarBox; } },
        { "Tuning Snap", [this] { roll.getPanels().getTuningPanels().setPanelOpen (true); },
          [this] { return roll.getPanels().getTuningPanels().isPanelOpen(); },
          [this] { return roll.getPanels().getTuningPanels().getPanel().getAreas().bassAuto; } },
        { "MPE Expression Defaults", [this] { roll.getPanels().getMpeDefaults().open(); },
          [this] { return roll.getPanels().getMpeDefaults().mpeDefaultsOpen(); },
          [this] { return roll.getPanels().getMpeDefaults().getHitAreas().manualSegment; } },
        { "Recording", [this] { roll.getPanels().getRecordCards().openMpeRecordModal(); },
          [this] { return roll.getPanels().getRecordPanel().isMpeRecordModalOpen(); },
          [this] { return roll.getPanels().getRecordPanel().getAreas().countIn; } },
        { "connect card", [this, card] { roll.getPanels().getConnectCard().openConnectCard (card); },
          [this] { return roll.getPanels().getConnectCard().isConnectCardOpen(); },
          [this] { return roll.getPanels().getConnectCard().getAreas().link; } },
    };

    for (const auto& panel : panels)
    {
        SCOPED_TRACE (panel.name);
        panel.open();
        paintAll();
        paintAll();
        ASSERT_TRUE (panel.isOpen());
        EXPECT_TRUE (roll.getPanels().getOpenPanels().isOverlayOpen());
        const auto control = panel.control();
        // An empty area would put the press somewhere else, and the check after it would mean
        // nothing.
        ASSERT_FALSE (control.isEmpty());

        click (control.getCentre());
        EXPECT_TRUE (panel.isOpen());

        // The bottom left corner of the roll, outside the panels. With the overlay closed again,
        // the next panel starts with none open.
        click ({ 1.0f, (float) roll.getHeight() - 1.0f });
        EXPECT_FALSE (panel.isOpen());
        EXPECT_FALSE (roll.getPanels().getOpenPanels().isOverlayOpen());
    }

    // The connect card's link opens the guide and leaves it open; either close area closes it
    roll.getPanels().getConnectCard().openConnectCard (card);
    click (card.link.getCentre());
    // Two addresses are expected: the loop above already pressed the link once, as the connect
    // card's control, and this is the second press.
    EXPECT_EQ (opened, juce::StringArray (RollConnectCard::connectGuideAddress, RollConnectCard::connectGuideAddress));
    EXPECT_TRUE (roll.getPanels().getConnectCard().isConnectCardOpen());
    click (card.closeBottom.getCentre());
    EXPECT_FALSE (roll.getPanels().getConnectCard().isConnectCardOpen());
    roll.getPanels().getConnectCard().openConnectCard (card);
    click (card.closeTop.getCentre());
    EXPECT_FALSE (roll.getPanels().getConnectCard().isConnectCardOpen());
    RollConnectCard::linkLauncher() = shippedLauncher;
}

//==============================================================================
/** Both cards over a striped roll, so that a wrongly blended kept image shows, with the pointer at a place. */
juce::Image paintCardsOverStripes (PianoRollEditor& roll, RecordingHost& host, float scale, juce::Point<float> pointer)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) roll.getWidth() * scale),
                       juce::roundToInt ((float) roll.getHeight() * scale), true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::orange);

    // The pattern repeats every 37 image pixels: 3 white, then orange, then 9 blue from offset 11,
    // then orange again. It is drawn before the scale is applied, so the stripes keep their width
    // at scale 2.
    for (int x = 0; x < image.getWidth(); x += 37)
    {
        g.setColour (juce::Colours::white);
        g.fillRect (x, 0, 3, image.getHeight());
        g.setColour (juce::Colours::blue);
        g.fillRect (x + 11, 0, 9, image.getHeight());
    }

    g.addTransform (juce::AffineTransform::scale (scale));
    const juce::Colour accent (0xff38bdf8), play (0xff22c55e);
    auto& arms = roll.getPanels().getRecordArmPanel();
    // Two default lanes are enough to give the card lane rows without touching the store.
    const std::vector<CCAutomationLane> lanes (2);
    arms.drawRecArmPill (g, true, (float) roll.getWidth(), 88.0f, 0.0); // a fixed moment of the pulsing dot
    arms.drawRecArmPanel (g, lanes, true, 46.0f, (float) roll.getWidth(), accent, pointer, scale);

    if (roll.getPanels().getRecordPanel().isMpeRecordModalOpen())
        roll.getPanels().getRecordPanel().drawMpeRecordModal (
            g, roll.getLocalBounds().toFloat(), RollRecordPanel::readSource (&host), accent, play, pointer, scale);

    return image;
}

TEST_F (RollRecordPanelsTest, TheKeptCardsPaintWhatADirectFrameDrawsAndFollowWhatTheyShow)
{
    roll.setSize (790, 860); // the whole Recording card fits
    auto& arms = roll.getPanels().getRecordArmPanel();
    auto& panel = roll.getPanels().getRecordPanel();
    auto& settings = getAppSettings();
    // Set directly, since this test calls the draw methods itself and needs no click to open the
    // card.
    arms.recArmPanelOpen = true;
    const std::array<RollLayerImage*, 3> layers { &arms.getPillLayer(), &arms.getCardLayer(), &panel.getCardLayer() };
    // The sum over the three layers rises when any one of them is painted again, so an equal sum
    // before and after a frame proves that all of them were reused.
    const auto renders = [&layers]
    {
        int n = 0;

        for (auto* layer : layers)
            n += layer->getRenderCount();

        return n;
    };

    // A kept frame against one that paints everything directly: blending the kept image rounds a few edge pixels,
    // a stale one differs in hundreds (a lit cell, a hovered button, another text)
    const auto expectSameAsDirect = [&] (float scale, juce::Point<float> pointer, const char* what)
    {
        // (a new layout settles to its height, and may move another control under the pointer, in two frames)
        paintCardsOverStripes (roll, host, scale, pointer);
        paintCardsOverStripes (roll, host, scale, pointer);
        const auto kept = paintCardsOverStripes (roll, host, scale, pointer);

        // A frame that changes nothing paints no layer again
        const int before = renders();
        // Same state, scale and pointer as the frame before, so each layer must find its kept
        // image still valid.
        paintCardsOverStripes (roll, host, scale, pointer);
        EXPECT_EQ (renders(), before) << what << " at " << scale;

        // With the images off, the same calls draw straight into the frame, which gives the
        // picture the kept one has to match.
        for (auto* layer : layers)
            layer->setImageEnabled (false);

        const auto direct = paintCardsOverStripes (roll, host, scale, pointer);

        for (auto* layer : layers)
            layer->setImageEnabled (true);

        // Compared where the cards are, with a margin for the seam of the dimming around the Recording card
        auto area = arms.getPillBounds().getUnion (arms.getPanelBounds());

        if (panel.isMpeRecordModalOpen())
            area = area.getUnion (panel.getModalBounds());

        // The area is scaled to image pixels, rounded outward to whole ones and limited to the
        // image, as the margin can reach past its edge.
        const auto crop =
            (area.expanded (4.0f) * scale).getSmallestIntegerContainer().getIntersection (kept.getBounds());
        EXPECT_LE (testsupport::differingPixels (kept.getClippedImage (crop), direct.getClippedImage (crop), 4), 16)
            << what << " at " << scale;

        // The images hold this state again, so the next change must show through their keys
        paintCardsOverStripes (roll, host, scale, pointer);
        paintCardsOverStripes (roll, host, scale, pointer);
    };

    // A pointer far outside the roll, so that nothing is drawn as hovered.
    const juce::Point<float> away (-1.0e6f, -1.0e6f);

    // The layers live on from one scale to the next, so the second round also checks that images
    // made at scale 1 are not reused at scale 2.
    for (const float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        expectSameAsDirect (scale, away, "record-arm card");
        expectSameAsDirect (scale, arms.getCloseBounds().getCentre(), "record-arm close hovered");
        arms.recArmPressure = false;
        // The pointer stays on the close box, so the pressure arm is the only thing that differs
        // from the step before.
        expectSameAsDirect (scale, arms.getCloseBounds().getCentre(), "pressure disarmed");
        arms.recArmPressure = true;

        panel.openMpeRecordModal();
        expectSameAsDirect (scale, away, "Recording");

        // Every value the card shows reaches the next frame (each step changes only its value)
        settings.setInt ("recordOffsetMs", 25);
        expectSameAsDirect (scale, away, "offset");
        settings.setFloat ("recordSimplifyStrength", 0.25f);
        expectSameAsDirect (scale, away, "slider");
        host.bendChoice = 96;
        expectSameAsDirect (scale, away, "bend range");
        host.armed = false;
        expectSameAsDirect (scale, away, "disarmed");
        // This step also removes the mode cells and sliders, so the layout changes along with the
        // lit cell.
        settings.setBool ("mpeHighSampleRecording", true);
        expectSameAsDirect (scale, away, "high sample");
        // These values go back together, so that the hover checks and the next scale start from
        // the same state.
        settings.setBool ("mpeHighSampleRecording", false);
        settings.setInt ("recordOffsetMs", 0);
        settings.setFloat ("recordSimplifyStrength", 1.0f);
        host.bendChoice = 0;
        host.armed = true;

        // The pointers lead into the panel's live areas, so each centre is read when its turn
        // comes, from the layout of the frames painted before it.
        for (const auto* control : { &areas().done, &areas().close, &areas().plus, &areas().countIn })
            expectSameAsDirect (scale, control->getCentre(), "a hovered control");

        // Closed again so that the next scale begins with the record-arm card alone, as this one
        // did.
        panel.closeMpeRecordModal();
    }
}

} // namespace rollrecordpanelstest
