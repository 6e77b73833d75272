/*
 * Drives the scan panel through a complete piano roll: tones are written to wav files, scanned in
 * the background, and then pressed and hovered through the roll's own mouse handlers. The outcome
 * is read from the panel's hit areas, the stored settings, the note store and the roll's hover.
 * Hit areas belong to the last paint, so a test paints again after a change of page or scroll
 * before it aims at a control. The scan's layer list belongs to the fixture, which lends it to the
 * roll and takes it back at the end.
 */
#include "engine/analysis/spectral/ScanLayerList.h"
#include "engine/settings/AppSettings.h"
#include "support/GuiTestHelpers.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "support/TestWavFile.h"
#include "ui/roll/canvas/RollHeartbeat.h"
#include "ui/roll/drags/RollDropTargets.h"
#include "ui/roll/paint/RollCanvasOverlays.h"
#include "ui/roll/pointer/RollHover.h"
#include "ui/roll/pointer/RollHoverCardPainter.h"
#include "ui/roll/pointer/RollHoverHints.h"
#include "ui/roll/scan/RollScan.h"
#include "ui/roll/scan/RollScanPanel.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <functional>

using namespace velmora::ui;

// The Scan card on a real roll: a scanned tone shows the card in the roll's picture, the roll's own press, release
// and wheel handlers reach it (a press on the card places no note), and the roll's hover shows each control's help
// card under the pointer.

namespace RollScanPanelRollTesttest
{
class RollScanPanelRollTest : public PianoRollFixture
{
protected:
    void SetUp() override
    {
        PianoRollFixture::SetUp();
        setKnownView (roll);
        // 1 is the value a press on VIEW stores and 4 the one for CONVERT, so each test starts on
        // VIEW.
        getAppSettings().setInt ("scanPanelTab", 1, false);
        getAppSettings().setInt ("uiScale", 100, false);
        roll.getTools().getScan().setScanLayerList (&layers);
    }

    void TearDown() override
    {
        // The list is a member of this class and is destroyed before the roll in the base fixture.
        // Without this line the roll's scan would still point at it while the roll is taken down.
        roll.getTools().getScan().setScanLayerList (nullptr);
        PianoRollFixture::TearDown();
    }

    // Adds a layer and returns once its scan has ended. A failed assert in here only leaves this
    // helper, not the calling test, so callers that depend on the layer check for it themselves.
    // The folder has to exist before the call.
    void scanTone (const juce::String& name = "tone 440.wav")
    {
        const auto file = testsupport::writeMonoWav (folder.getFile().getChildFile (name),
                                                     testsupport::sineSamples (440.0, 1.0, 0.5f));
        ASSERT_TRUE (roll.getTools().getScan().addScanLayer (file.getFullPathName(), 120.0, 0.0, {}, 0, false, false,
                                                             -1.0, 0, 1, -1.0, -1.0));
        // Fetched after the layer is added, so this is the new layer's analyser and the wait below
        // follows the right scan.
        const auto analyser = roll.getTools().getScan().getActiveAnalyser();
        // Up to 3000 turns of 10 ms, about 30 seconds, leaving as soon as the scan ends. Running
        // the dispatch loop instead of sleeping keeps messages posted to this thread moving
        // meanwhile.
        for (int i = 0; i < 3000 && analyser->isAnalysing(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        // Tells a finished scan from a wait that ran out of turns.
        ASSERT_FALSE (analyser->isAnalysing());
    }

    void click (juce::Point<float> p)
    {
        // The handlers are public in juce::Component, so calling through the base reaches the
        // roll's overrides whatever access the roll gives them.
        auto& component = static_cast<juce::Component&> (roll);
        component.mouseDown (testsupport::mouseEventAt (roll, p));
        component.mouseUp (testsupport::mouseEventAt (roll, p));
    }

    /** The pointer moved over the roll (no button held), through the roll's own move handler. */
    void moveTo (juce::Point<float> p) { testsupport::treeMouseMove (roll, testsupport::moveEventAt (roll, p)); }

    RollScanPanel& panel() { return roll.getPanels().getScanPanel(); }
    const ScanPanelHitAreas& hits() { return panel().getHitAreas(); }

    /** Paints the roll until the control is laid out (the card sizes itself by its last paint's content), scrolling the
        panel's page (as its wheel does) until the control lies in the page's visible body when it is one of the page's.
    */
    juce::Rectangle<float> reveal (const std::function<juce::Rectangle<float> (const ScanPanelHitAreas&)>& control,
                                   bool onPage)
    {
        // One paint measures the content and the next sizes the card by it. With this extra paint,
        // even the first reading in the loop comes from a settled layout.
        testsupport::paintComponent (roll);

        // A new scroll position moves the rectangles only at the next paint, so each turn paints,
        // reads and, if needed, scrolls again.
        for (int i = 0; i < 4; ++i)
        {
            testsupport::paintComponent (roll);
            const auto r = control (hits());
            // An empty rectangle is returned at once, since scrolling cannot bring up a control
            // that is not drawn. Callers assert on it where they need the control.
            if (! onPage || r.isEmpty() || hits().body.contains (r.getCentre()))
                return r;
            // Scrolls by the distance between the two centres. With the control at 700 and the
            // body's centre at 400 the scroll grows by 300, held within 0 and the page's maximum.
            // A control near either end of the page may stop short of the middle, which is enough
            // as long as its centre is in the body.
            panel().scanPanelScroll = juce::jlimit (
                0.0f, panel().scanPanelScrollMax, panel().scanPanelScroll + r.getCentreY() - hits().body.getCentreY());
        }
        return control (hits());
    }

    /** Away from the panel (its card goes), then onto p; the roll's picture with the card it then shows. */
    juce::Image restOn (juce::Point<float> p)
    {
        // Leaving first matters: a card keeps its time while the pointer stays with the same
        // control, so without this move the due time could belong to an earlier hover.
        moveTo (roll.getViewport().getNoteArea().getTopLeft().translated (60.0f, 40.0f));
        moveTo (p);
        return testsupport::paintComponent (roll);
    }

    // This only reserves a path. Each test creates the directory itself before it writes a tone
    // there.
    juce::TemporaryFile folder;
    velmora::engine::spectral::ScanLayerList layers;
    // Stands still unless a test advances it, and counts only in tests that hand it to the panel
    // through links.now.
    double clock = 1000.0;
};

using Hits = ScanPanelHitAreas;

/** A control of the panel and the card it shows: the page it is on (CONVERT or VIEW), whether it lies in the page's
    scrolled body, the state it needs first.
*/
struct CardCase
{
    // Used only to name the case when a check fails.
    const char* control;
    // The two are independent: the convert button needs the CONVERT page but sits in the fixed
    // frame, so it is true for the first and false for the second, and no scrolling is tried for
    // it.
    bool convertPage, onPage;
    // A function and not a rectangle, because the areas exist only after a paint and have to be
    // read anew after each scroll.
    std::function<juce::Rectangle<float> (const Hits&)> area;
    const char* title;
    const char* body;
    const char* tip;
    // Runs after the page is chosen and before the paint that lays it out. Nothing undoes its
    // change afterwards, so a case that depends on a state must set it itself. Empty for most
    // cases, hence the test before the call.
    std::function<void (velmora::engine::spectral::SpectralAnalyzer&)> before = {};
};
} // namespace RollScanPanelRollTesttest

using RollScanPanelRollTesttest::CardCase;
using RollScanPanelRollTesttest::Hits;
using RollScanPanelRollTesttest::RollScanPanelRollTest;

TEST_F (RollScanPanelRollTest, AScannedLayerShowsTheCardAndTheRollsPressesReachIt)
{
    // Needed before the tone is written, as the temporary file object has only chosen a name so
    // far.
    ASSERT_TRUE (folder.getFile().createDirectory());
    auto& panel = roll.getPanels().getScanPanel();

    // No layer: no card
    testsupport::paintComponent (roll);
    EXPECT_TRUE (panel.getHitAreas().card.isEmpty());

    scanTone();
    testsupport::paintComponent (roll);
    // The second paint is the one to measure, since the first draws the card before its content
    // size is known.
    const auto image = testsupport::paintComponent (roll);
    const auto card = panel.getHitAreas().card;
    ASSERT_FALSE (card.isEmpty());
    // The width holds for the scale of 100 set in the fixture.
    EXPECT_FLOAT_EQ (card.getWidth(), 320.0f);
    EXPECT_TRUE (roll.getViewport().getNoteArea().contains (card.getTopLeft()));
    ASSERT_EQ (panel.getHitAreas().layers.size(), 1u);
    EXPECT_EQ (layers.getLayers().front().name, "tone 440.wav");

    // The card's body is the panel's dark fill
    const auto inside = image.getPixelAt ((int) card.getX() + 4, (int) panel.getHitAreas().body.getCentreY());
    EXPECT_LT (inside.getBrightness(), 0.12f);

    // The roll's press reaches the CONVERT tab and places no note
    click (panel.getHitAreas().convertTab.getCentre());
    EXPECT_EQ (getAppSettings().getInt ("scanPanelTab"), 4);
    // The note store staying empty shows that the press ended at the panel and did not go on to
    // the notes beneath it.
    EXPECT_TRUE (store.copyNotes().empty());

    // The hear strip's SYNTH stops the layer's audio through the same road
    testsupport::paintComponent (roll);
    // The paint before this is needed because the press on the tab changed the page, and SYNTH
    // must be aimed at where it is drawn now.
    click (panel.getHitAreas().hearSynth.getCentre());
    EXPECT_FALSE (roll.getTools().getScan().getActiveAnalyser()->playbackEnabled.load());
    click (panel.getHitAreas().viewTab.getCentre());
    EXPECT_EQ (getAppSettings().getInt ("scanPanelTab"), 1);
}

TEST_F (RollScanPanelRollTest, TheCancelButtonOfARunningScanStopsIt)
{
    ASSERT_TRUE (folder.getFile().createDirectory());
    // A tone of 120 seconds, against one second in scanTone, gives the scan enough work to be
    // still running when the roll is painted.
    const auto file = testsupport::writeMonoWav (folder.getFile().getChildFile ("long tone.wav"),
                                                 testsupport::sineSamples (440.0, 120.0, 0.4f));
    ASSERT_TRUE (roll.getTools().getScan().addScanLayer (file.getFullPathName(), 120.0, 0.0, {}, 0, false, false, -1.0,
                                                         0, 3, -1.0, -1.0));
    const auto analyser = roll.getTools().getScan().getActiveAnalyser();
    testsupport::paintComponent (roll);
    // A scan that has already ended leaves nothing to cancel, so a fast machine skips the test and
    // does not fail it.
    if (! analyser->isAnalysing())
        GTEST_SKIP() << "the scan ended before the picture";

    // The button is drawn over the canvas by the overlay painter, so its bounds come from there
    // and not from the panel's hit areas.
    const auto cancel = roll.getPainters().getCanvasOverlays().getScanCancelBounds();
    ASSERT_FALSE (cancel.isEmpty());
    click (cancel.getCentre());
    // The press only asks the scan to stop, and the worker may need a while to notice, so the test
    // waits under the same 30 second limit as scanTone.
    for (int i = 0; i < 3000 && analyser->isAnalysing(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_FALSE (analyser->isAnalysing());
    EXPECT_TRUE (store.copyNotes().empty());
}

TEST_F (RollScanPanelRollTest, TheImagePanelDrawnOverTheScanCardTakesThePressesThere)
{
    ASSERT_TRUE (folder.getFile().createDirectory());
    scanTone();
    // The overlay is filled in by hand, without dropping a file, since the test is only about
    // which panel gets the press where both are drawn.
    auto& overlay = roll.getCommands().getDropTargets().getImageOverlay();
    overlay.image = juce::Image (juce::Image::ARGB, 40, 20, true);
    overlay.shown = true;
    testsupport::paintComponent (roll);
    testsupport::paintComponent (roll);

    const auto card = roll.getPanels().getScanPanel().getHitAreas().card;
    const auto slider = overlay.panelAreas.sliders[0];
    // A quarter of the way along the slider, which is why an opacity near 0.25 later proves that
    // the slider took the press.
    const juce::Point<float> p (slider.getX() + slider.getWidth() * 0.25f, slider.getCentreY());
    // Off the scan card the press would say nothing about which panel comes first, so the test is
    // skipped.
    if (! card.contains (p))
        GTEST_SKIP() << "the two panels do not overlap at this size";

    // Compared after the press, to show that it did not also reach a tab of the card underneath.
    const int tab = getAppSettings().getInt ("scanPanelTab");
    click (p);
    EXPECT_NEAR (overlay.opacity, 0.25f, 0.01f);
    EXPECT_EQ (getAppSettings().getInt ("scanPanelTab"), tab);
    EXPECT_FALSE (roll.getPanels().getScanPanel().isDragging());
    // The name is a reference, so this clears the roll's own overlay and not a local copy.
    overlay = {};
}

TEST_F (RollScanPanelRollTest, EachControlOfThePanelShowsItsCardUnderThePointer)
{
    ASSERT_TRUE (folder.getFile().createDirectory());
    scanTone ("tone a.wav");
    // Two layers are needed because Compare is drawn only from two upwards. The second scan also
    // becomes the active layer whose options the cases change.
    scanTone ("tone b.wav");
    // Catches a scan that failed inside the helper, which would otherwise surface later as a
    // puzzling empty rectangle.
    ASSERT_EQ (layers.getLayers().size(), 2u);
    panel().links.now = [this] { return clock; };
    // Sections that are closed record no rectangles, and the cases reach into all four of them.
    panel().layerSettingsOpen = panel().lookOpen = panel().lineOptionsOpen = panel().fineTuneOpen = true;
    auto& scan = roll.getTools().getScan();
    scan.polyphonic = true;
    scan.getActiveAnalyser()->lineBlur = 1.0f; // the line options' RESET shows

    using A = velmora::engine::spectral::SpectralAnalyzer;
    // The level curve's card words its x axis by this flag: below the moment's peak when it is
    // off, below the layer's loudest when it is on.
    const auto moment = [] (A& a) { a.wholeFileLoudness = false; };
    const auto wholeFile = [] (A& a) { a.wholeFileLoudness = true; };
    const char* const levelTip = "TIP: Click to add a point, drag one out of the box to remove it.";
    const char* const stripBody = "The gradient along the level axis. Click a stop to pick its colour, drag to move "
                                  "it, right-click to remove; click the strip to add one.";
    const char* const shiftBody = "Shifts the picture by octaves - playback and your notes are untouched.";
    const char* const tuneBody = "The reference pitch the file was played at (re-scans).";

    // The cases run in order on one roll, so a flag set by one is still set in the next; the curve
    // point case therefore asks for the moment's reference again after the whole-file case.
    // Indexed lookups use at(), which throws instead of reading past the end if a paint recorded
    // too few. The stop case takes the middle marker, index 2 of 5 for example. The line options
    // case aims into the left half of its row, a quarter of the way across, to keep clear of
    // RESET.
    const CardCase cases[] = {
        { "level curve, each moment", false, true, [] (const Hits& h) { return h.curveGraph; }, "Level curve",
          "x = dB below the moment's peak, y = how strongly it draws, painted in the layer's colours.", levelTip,
          moment },
        { "level curve, whole file", false, true, [] (const Hits& h) { return h.curveGraph; }, "Level curve",
          "x = dB below the layer's loudest, y = how strongly it draws, painted in the layer's colours.", levelTip,
          wholeFile },
        { "a level curve point", false, true, [] (const Hits& h) { return h.curvePoints.at (1); }, "Level curve",
          "x = dB below the moment's peak, y = how strongly it draws, painted in the layer's colours.", levelTip,
          moment },
        { "colour strip", false, true, [] (const Hits& h) { return h.colourStrip; }, "Colour strip", stripBody,
          "TIP: The first click keeps the preset's colours." },
        { "a colour stop", false, true, [] (const Hits& h) { return h.stopMarkers.at (h.stopMarkers.size() / 2); },
          "Colour strip", stripBody, "TIP: The first click keeps the preset's colours." },
        { "simple curve", false, true, [] (const Hits& h) { return h.simple; }, "Simple curve",
          "Hide below and Brightness shape the curve.", "TIP: This is the way back from a custom curve." },
        { "custom curve", false, true, [] (const Hits& h) { return h.custom; }, "Custom curve",
          "Edit the curve by its points; the sliders hide.",
          "TIP: Starts from the current slider curve, nothing changes until you drag." },
        { "pitch lines", false, true, [] (const Hits& h) { return h.pitchLines; }, "Show as pitch lines",
          "Draws the scan's peaks as thin lines at their exact pitch, sharp at any zoom.",
          "TIP: Best for reading melodies and bends." },
        { "spectrum", false, true, [] (const Hits& h) { return h.spectrum; }, "Show as spectrum",
          "Draws the full spectrum image - every partial and the noise.", "TIP: Look & colours shapes how it reads." },
        { "look & colours", false, true, [] (const Hits& h) { return h.lookExpander; }, "Look & colours",
          "Loudness reference, Hide below, Brightness, the level curve and colours, and line blur / noise / "
          "smoothing.",
          "TIP: CHANGED means something is off its default." },
        { "pitch range", false, true, [] (const Hits& h) { return h.rangeChip; }, "Pitch range shown",
          "Clips what the layer shows on the keyboard. Display only - not a conversion band.",
          "TIP: Full range = 0 / 0." },
        { "line options", false, true,
          [] (const Hits& h) { return h.lineExpander.withWidth (h.lineExpander.getWidth() * 0.5f); },
          "Line blur, noise, smoothing", "Representation controls a level curve cannot express.",
          "TIP: RESET puts them back." },
        { "line options reset", false, true, [] (const Hits& h) { return h.lineReset; }, "Reset",
          "Puts line blur, noise suppression, line smoothing and the hidden knee back to their defaults.",
          "TIP: Only these four change." },
        { "behind notes", false, true, [] (const Hits& h) { return h.behind; }, "Draw scan behind notes",
          "The scan draws under your notes.", "TIP: Roll-wide view setting." },
        { "above notes", false, true, [] (const Hits& h) { return h.above; }, "Draw scan above notes",
          "The scan draws over your notes, for tracing against dense material.", "TIP: Roll-wide view setting." },
        { "dim unselected", false, true, [] (const Hits& h) { return h.dimNotes; }, "Dim unselected notes",
          "Unselected notes recede while a scan is loaded. Visual only - nothing is ghosted or muted.",
          "TIP: Select a note to bring it forward." },
        { "audio tempo", false, true, [] (const Hits& h) { return h.audioTempo; }, "Audio tempo",
          "The file's own tempo (BPM). Empty or 0 follows the project.", "TIP: Needed for Stretch to project tempo." },
        { "stretch", false, true, [] (const Hits& h) { return h.stretch; }, "Stretch to project tempo",
          "Fits this layer to the project tempo from its audio tempo: the picture is re-placed and the monitor audio "
          "is time-stretched (pitch kept). Follows tempo changes.",
          "TIP: Per layer." },
        { "start offset", false, true, [] (const Hits& h) { return h.startOffset; }, "Start offset",
          "Where the file starts, in beats.", "TIP: Or drag the tab on the scan's start." },
        { "snap start", false, true, [] (const Hits& h) { return h.snapStart; }, "Snap start to grid",
          "The tab at the scan's start snaps to the grid while you drag it.", "TIP: Hold Alt for the finer step." },
        { "octave down", false, true, [] (const Hits& h) { return h.shiftMinus; }, "Shift display", shiftBody,
          "TIP: Use it when a bass scan reads an octave off." },
        { "octave up", false, true, [] (const Hits& h) { return h.shiftPlus; }, "Shift display", shiftBody,
          "TIP: Use it when a bass scan reads an octave off." },
        { "tuning down", false, true, [] (const Hits& h) { return h.tuneMinus; }, "A4 tuning", tuneBody,
          "TIP: 440 Hz unless the recording is detuned." },
        { "tuning up", false, true, [] (const Hits& h) { return h.tunePlus; }, "A4 tuning", tuneBody,
          "TIP: 440 Hz unless the recording is detuned." },
        { "mono", false, true, [] (const Hits& h) { return h.channel[0]; }, "Channel: mono",
          "Scans both channels mixed (re-scans).", "TIP: Left / Right isolate a side." },
        { "left", false, true, [] (const Hits& h) { return h.channel[1]; }, "Channel: left",
          "Scans the left channel only (re-scans).", "TIP: For stereo-split recordings." },
        { "right", false, true, [] (const Hits& h) { return h.channel[2]; }, "Channel: right",
          "Scans the right channel only (re-scans).", "TIP: For stereo-split recordings." },
        { "FFT size", false, false, [] (const Hits& h) { return h.fft; }, "FFT size",
          "The analysis window: longer resolves pitch, shorter resolves time; BLEND merges several (re-scans).",
          "TIP: 2048 is the default; 4096 for bass, 512 for fast runs." },
        { "hear audio", false, false, [] (const Hits& h) { return h.hearAudio; }, "Hear: audio",
          "You hear the scanned audio alone.", "TIP: The slider sets its level." },
        { "hear synth", false, false, [] (const Hits& h) { return h.hearSynth; }, "Hear: synth",
          "You hear Velmora's own output alone.", "TIP: Both stacks them to compare." },
        { "hear both", false, false, [] (const Hits& h) { return h.hearBoth; }, "Hear: both",
          "The scanned audio and Velmora's output together.", "TIP: Balance with the level slider." },
        { "audio level", false, false, [] (const Hits& h) { return h.level; }, "Audio level",
          "Volume of the scanned audio while you listen.", "TIP: Not a master mix." },
        { "trace", false, false, [] (const Hits& h) { return h.trace; }, "Trace",
          "Pitch-point drags snap onto the scan's lines.",
          "TIP: Its smoothing and quantize appear on VIEW while it's on." },
        { "compare", false, false, [] (const Hits& h) { return h.compare; }, "Compare layers",
          "Flips the top two scan layers and follows the newly visible one.", "TIP: Shows with two or more layers." },
        { "clear", false, false, [] (const Hits& h) { return h.clearButton; }, "Clear scan",
          "Removes every scan layer and its audio (asks once). The notes in the scrivet are untouched.",
          "TIP: One layer goes with Remove in its settings." },
        { "VIEW tab", false, false, [] (const Hits& h) { return h.viewTab; }, "View",
          "The scanned files and how they're drawn. Each file's tempo, offset, tuning, channel and detail open from "
          "its row's menu.",
          "TIP: Up to 8 layers; Compare flips the top two." },
        { "CONVERT tab", false, false, [] (const Hits& h) { return h.convertTab; }, "Convert",
          "Audio to notes: pick a sound, convert the active layer, preview on the roll, accept in one step.",
          "TIP: Sliders update the preview live." },
        { "fine-tune", true, true, [] (const Hits& h) { return h.fineTune; }, "Fine-tune",
          "The other conversion settings and the method.", "TIP: CHANGED means the sliders left their preset." },
        { "pitch tracker", true, true, [] (const Hits& h) { return h.method[0]; }, "Pitch tracker",
          "The current engine: pitch evidence + note segmenter (or the polyphonic model), previewed before anything "
          "enters the scrivet.",
          "TIP: The default." },
        { "heatmap", true, true, [] (const Hits& h) { return h.method[1]; }, "Heatmap (old)",
          "The previous extractor: reads the heatmap on screen and inserts notes straight away.",
          "TIP: Undo reverts the whole insertion." },
        { "convert button", true, false, [] (const Hits& h) { return h.convert; }, "Convert",
          "Converts the active layer in the background; the notes preview on the roll.",
          "TIP: Click again to cancel." },
        { "slides", true, true, [] (const Hits& h) { return h.slidesFromAudio; }, "Slides from the audio",
          "A slide or scoop into a note, and a fall off its end, followed in the audio itself - the model loses them "
          "in a mix, so notes started at the top of their slide.",
          "TIP: Off keeps notes to what the model found." },
        { "vibrato as LFO", true, true, [] (const Hits& h) { return h.vibratoAsLfo; }, "Vibrato as an LFO",
          "A sustained vibrato becomes one editable LFO (rate, depth and their envelopes) instead of points - as "
          "recording does.",
          "TIP: Off keeps it as drawn points." },
        { "vibrato from audio", true, true, [] (const Hits& h) { return h.vibratoFromAudio; }, "Vibrato from the audio",
          "Polyphonic reads pitch in 1/3-semitone steps - too coarse for vibrato. Each note's vibrato is traced from "
          "the audio itself and added to its curve; steady notes stay steady.",
          "TIP: Turn off if a pad or chorus makes notes wobble." },
    };

    const auto hand = juce::MouseCursor (juce::MouseCursor::PointingHandCursor);

    for (const auto& c : cases)
    {
        // Adds the control's name to each failure message, as all the cases share the same checks.
        SCOPED_TRACE (c.control);
        panel().selectTab (c.convertPage);
        if (c.before)
            c.before (*scan.getActiveAnalyser());

        // Page and state are set by now, so the paints inside reveal lay the control out in the
        // form the case describes.
        const auto control = reveal (c.area, c.onPage);
        ASSERT_FALSE (control.isEmpty());
        const auto at = control.getCentre();
        // Also the picture without a card, taken at the same scroll position, against which the
        // second one is compared below.
        const auto without = restOn (hits().card.getTopLeft().translated (2.0f, 2.0f)); // the panel, off its controls
        // Read before the next move, which replaces the line with the control's own.
        EXPECT_EQ (roll.getHover().getHintLine(), RollHoverHints::scanIdle());
        const auto shown = restOn (at);

        // The reference is taken once the pointer rests on the control, so the checks below see
        // this case's card.
        const auto& card = roll.getHover().getCard();
        EXPECT_EQ (card.title, c.title);
        EXPECT_EQ (card.body, c.body);
        EXPECT_EQ (card.tip, c.tip);
        // The hint line joins title and body only; the tip appears on the card alone.
        EXPECT_EQ (roll.getHover().getHintLine(), juce::String (c.title) + "  |  " + c.body);
        // Contains and not equals, because the anchor may be wider than the rectangle probed: the
        // two octave buttons, for one, answer as a single control.
        EXPECT_TRUE (card.anchor.contains (at));
        // Exact, since the clock is not moved in this test and the pointer came from outside the
        // panel.
        EXPECT_DOUBLE_EQ (card.showAtMs, clock + RollHover::cardDelayMs);
        EXPECT_TRUE (roll.getMouseCursor() == hand);

        // Drawn at the panel's width under it, or above it where the roll ends first
        const auto panelArea = hits().card;
        // The placement carries both choices. For a panel at y 20 with height 300 it starts at 326
        // and is 306 high: 326 is the top for a card below, and 326 less 306 gives back 20, the
        // panel's top edge, for one above.
        EXPECT_EQ (card.placement, juce::Rectangle<float> (panelArea.getX(), panelArea.getBottom() + 6.0f,
                                                           panelArea.getWidth(), panelArea.getHeight() + 6.0f));
        // Lays the card out again with the roll's size at scale 1 to learn where it was painted.
        const auto drawn = RollHoverCardPainter::layout (card, (float) roll.getWidth(), (float) roll.getHeight(), 1.0f);
        EXPECT_FLOAT_EQ (drawn.card.getWidth(), panelArea.getWidth());
        // Fractional edges are rounded outwards to whole pixels and then cut to the roll, so both
        // pictures are clipped to an area they really have.
        const auto region = drawn.card.getSmallestIntegerContainer().getIntersection (roll.getLocalBounds());
        // Only the card's own area is compared, so a change of look elsewhere, such as on the
        // hovered control, cannot make this pass.
        EXPECT_GT (testsupport::differingPixels (without.getClippedImage (region), shown.getClippedImage (region)), 0)
            << "the card is painted";
    }
}

TEST_F (RollScanPanelRollTest, TheCardFollowsThePointerFromButtonToButton)
{
    ASSERT_TRUE (folder.getFile().createDirectory());
    scanTone();
    panel().links.now = [this] { return clock; };
    // The octave buttons and the audio tempo row belong to the layer's settings and are drawn only
    // while these are open.
    panel().layerSettingsOpen = true;
    auto& hover = roll.getHover();

    // From AUDIO to SYNTH: the second card waits its own half second, the first went as the pointer left
    const auto audio = reveal ([] (const Hits& h) { return h.hearAudio; }, false);
    // Taken from the same paint as AUDIO, so both rectangles fit one layout.
    const auto synth = hits().hearSynth;
    restOn (audio.getCentre());
    EXPECT_EQ (hover.getCard().title, "Hear: audio");
    // Moves the clock so that a restarted delay differs from a kept one: the second card must be
    // due 200 ms later than the first.
    clock += 200.0;
    moveTo (synth.getCentre());
    EXPECT_EQ (hover.getCard().title, "Hear: synth");
    EXPECT_DOUBLE_EQ (hover.getCard().showAtMs, clock + RollHover::cardDelayMs);

    // The two octave buttons are one control: between them the card keeps its time
    const auto down = reveal ([] (const Hits& h) { return h.shiftMinus; }, true);
    const auto up = hits().shiftPlus;
    restOn (down.getCentre());
    // Copied out, because the card it comes from may change with the next moves.
    const double shownAt = hover.getCard().showAtMs;
    clock += 300.0;
    // Stops halfway across the gap between the buttons. Had the card been dropped there, the one
    // over the second button would be due 300 ms later than the time just noted.
    moveTo ({ (down.getRight() + up.getX()) * 0.5f, down.getCentreY() });
    moveTo (up.getCentre());
    EXPECT_EQ (hover.getCard().title, "Shift display");
    EXPECT_DOUBLE_EQ (hover.getCard().showAtMs, shownAt);

    // Off the controls the card goes at once
    moveTo (hits().card.getTopLeft().translated (2.0f, 2.0f));
    EXPECT_FALSE (hover.hasCard());

    // A settings row scrolled up out of the page's body keeps its rectangle, under the header: it shows nothing there
    panel().lookOpen = true;
    // Opening the look section as well makes the page longer, which leaves room to scroll the row
    // out of sight.
    const auto tempo = reveal ([] (const Hits& h) { return h.audioTempo; }, true);
    // Puts the row's centre 4 pixels above the body's top. With the centre at 400 and the body
    // starting at 150 the scroll grows by 254 and the centre lands at 146.
    panel().scanPanelScroll += tempo.getCentreY() - hits().body.getY() + 4.0f;
    testsupport::paintComponent (roll);
    const auto hidden = hits().audioTempo.getCentre();
    // Confirms the setup before the hover: the point must lie on the card but outside the body, or
    // the checks below would prove nothing.
    ASSERT_TRUE (hits().card.contains (hidden) && ! hits().body.contains (hidden)) << hidden.toString();
    restOn (hidden);
    // Only the tempo row's card is ruled out, since a control in the header at that point may
    // rightly answer with its own.
    EXPECT_NE (hover.getCard().title, "Audio tempo");
    EXPECT_NE (hover.getHintLine(), "Audio tempo  |  The file's own tempo (BPM). Empty or 0 follows the project.");
}

TEST_F (RollScanPanelRollTest, AFinishedConversionsButtonExplainsAccept)
{
    ASSERT_TRUE (folder.getFile().createDirectory());
    scanTone();
    panel().links.now = [this] { return clock; };
    panel().selectTab (true);
    const auto convert = reveal ([] (const Hits& h) { return h.convert; }, false);
    // The same button serves both stages: this press starts the conversion, and once notes are
    // previewed it offers to accept them.
    click (convert.getCentre());

    auto& scan = roll.getTools().getScan();
    // Waits for two things, the end of the extraction and notes in the preview. A conversion that
    // ends without notes therefore runs through all 3000 turns, and the assert afterwards prints
    // the scan's status text to say why.
    for (int i = 0; i < 3000 && (scan.isExtractRunning() || scan.getPreviewNotes().empty()); ++i)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        // The heartbeat is ticked by hand on every turn, so work that hangs on it advances
        // together with the dispatched messages.
        roll.getHeartbeat().tick();
    }
    ASSERT_FALSE (scan.getPreviewNotes().empty()) << scan.getExtractStatusText();

    // With a preview the footer's two buttons accept it or drop it
    struct Case
    {
        // A pointer to a member is enough here because both cases name plain fields. The larger
        // table needs functions for array elements and computed areas.
        juce::Rectangle<float> Hits::*area;
        const char* title;
        const char* body;
        const char* tip;
    };
    const Case cases[] = {
        { &Hits::convert, "Accept", "Inserts the previewed notes into the scrivet as one undo step.",
          "TIP: Ctrl+Z removes all of them." },
        { &Hits::discard, "Discard", "Drops the preview and cancels any conversion still running.",
          "TIP: Nothing in the scrivet changes." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        // The rectangle is read anew for each case, as the footer changed when the preview arrived
        // and the earlier one no longer counts.
        restOn (reveal ([&c] (const Hits& h) { return h.*c.area; }, false).getCentre());
        const auto& card = roll.getHover().getCard();
        EXPECT_EQ (card.title, c.title);
        EXPECT_EQ (card.body, c.body);
        EXPECT_EQ (card.tip, c.tip);
        EXPECT_EQ (roll.getHover().getHintLine(), juce::String (c.title) + "  |  " + c.body);
    }

    // Hovering accepted nothing, so the preview is still there and is dropped before the fixture
    // is taken down.
    scan.discardExtraction();
}
