/*
 * Scans generated sine tones into layers and checks the pixels the roll paints for them. The
 * fixture lends its layer list to the roll's scan; scanTone adds a layer and runs the message loop
 * until its picture is ready. The tests then paint into transparent images and look for the tone
 * on its pitch's row. They paint before they read the handle's bounds or press the handle, and
 * paint again after a change of view, so that bounds and picture belong to the same view.
 */
#include "engine/analysis/spectral/ScanLayerList.h"
#include "engine/settings/AppSettings.h"
#include "support/AnalysisTestSignals.h"
#include "support/PianoRollTestSupport.h"
#include "support/TestSupport.h"
#include "support/TestWavFile.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/panels/RollStatusLine.h"
#include "ui/roll/scan/RollScan.h"
#include "ui/roll/scan/RollScanRange.h"
#include "ui/roll/view/RollViewport.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

using namespace velmora::ui;

// Scanned audio painted on the roll: a tone scanned at 120 BPM lies on its pitch's row over its beats, under or
// over the notes as the setting says, within the display range, with solo, and not at all when the rows are too
// small to show it.

namespace rollspectrogramlayertest
{
/** A left-button event at p, pressed at down, with Alt held or not. */
juce::MouseEvent tabEvent (juce::Component& c, juce::Point<float> p, juce::Point<float> down, bool alt)
{
    const auto now = juce::Time::getCurrentTime();
    // Both points are in c's coordinates, as c is the event's component and its originator. A drag
    // is told by the difference between p and down; press and event carry the same time.
    const int mods = juce::ModifierKeys::leftButtonModifier | (alt ? juce::ModifierKeys::altModifier : 0);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, juce::ModifierKeys (mods), 0.0f,
                             0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, down, now, 1, false);
}

class RollSpectrogramLayerTest : public PianoRollFixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, then the view is fixed so that the pixel positions in
        // the tests hold.
        PianoRollFixture::SetUp();
        setKnownView (roll);
        // The setting belongs to the whole application, so its value is kept here and put back in
        // TearDown.
        onTopBefore = getAppSettings().getBool ("scanOverlayOnTop");
        roll.getTools().getScan().setScanLayerList (&layers);
    }

    void TearDown() override
    {
        // The scan lets go of the list before it is emptied. The list is a member of this class
        // while the roll belongs to the base fixture, so the list is destroyed first and the roll
        // must not keep a pointer to it.
        roll.getTools().getScan().setScanLayerList (nullptr);
        layers.clear();
        getAppSettings().setBool ("scanOverlayOnTop", onTopBefore, false);
        PianoRollFixture::TearDown();
    }

    // Runs the message loop between checks, so that work posted to this thread can arrive; a plain
    // sleep would hold it up. The limit is 3000 rounds of 10 ms, about 30 seconds. The condition
    // is asked once more at the end, so the result is its state on return, also after a timeout.
    template <typename Condition>
    static bool waitFor (Condition&& condition)
    {
        for (int i = 0; i < 3000 && ! condition(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

        return condition();
    }

    /** Scans a tone as a new layer (the spectrum, no pitch lines) and waits for its picture. */
    void scanTone (double hz)
    {
        // The frequency is part of the file name, so the tones of 440 and 220 Hz lie in two files
        // and can be layers side by side. Five seconds at 120 BPM are 10 beats.
        const auto file =
            testsupport::writeMonoWav (temp.folder.getChildFile ("tone" + juce::String ((int) hz) + ".wav"),
                                       testsupport::sineSamples (hz, 5.0, 0.5f));
        // A failed ASSERT leaves only this function, not the test that called it; the test then
        // goes on without a finished picture.
        ASSERT_TRUE (roll.getTools().getScan().addScanLayer (file.getFullPathName(), 120.0, 0.0, {}, 0, false, false,
                                                             -1.0, 0, 1, -1.0, -1.0));
        auto analyser = roll.getTools().getScan().getActiveAnalyser();
        ASSERT_NE (analyser, nullptr);
        // Without the pitch lines, the pixels the tests measure come from the spectrum alone.
        analyser->showPitchLines = false;
        // Both parts are needed: an analysis that has stopped may have no picture, and a picture
        // may be there while the analysis still runs.
        ASSERT_TRUE (waitFor ([&] { return ! analyser->isAnalysing() && analyser->getImageInfo().hasImage; }));
    }

    /** The scan layers alone, painted over a transparent canvas. */
    juce::Image paintLayersAlone()
    {
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        roll.getTools().getScan().drawSpectrogramLayer (g, roll.getTools().getScanRange());
        return image;
    }

    juce::Image paintWholeRoll()
    {
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        // Paints the roll with its child components, notes included, unlike paintLayersAlone.
        roll.paintEntireComponent (g, false);
        return image;
    }

    /** The row centre of a pitch in the known view (rows of 20 px, 72's row at the top below the 88 px header). */
    float rowCentre (double pitch) const { return roll.getViewport().pitchToY (pitch) + 10.0f; }

    /** The painted rows of the image (any alpha) within the note area, right of the handle at beat 0. */
    juce::Range<int> paintedRows (const juce::Image& image) const
    {
        // Keeps the first and the last row with a painted pixel, looking at every second column.
        // The end of the range is one past the last row, and unpainted rows between the two count
        // as inside, so two separate tones give one range. An empty range means nothing was
        // painted.
        int top = -1, bottom = -1;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 60; x < image.getWidth(); x += 2)
                if (image.getPixelAt (x, y).getAlpha() > 0)
                {
                    top = top < 0 ? y : top;
                    bottom = y;
                    break;
                }

        return top < 0 ? juce::Range<int>() : juce::Range<int> (top, bottom + 1);
    }

    bool onTopBefore = true;
    testsupport::TemporaryFolder temp;
    velmora::engine::spectral::ScanLayerList layers;
};
} // namespace rollspectrogramlayertest

using rollspectrogramlayertest::RollSpectrogramLayerTest;
using rollspectrogramlayertest::tabEvent;

TEST_F (RollSpectrogramLayerTest, AToneLiesOnItsPitchRowOverItsBeatsWithTheHandleAtItsStart)
{
    scanTone (440.0);
    const auto info = roll.getTools().getScan().getActiveAnalyser()->getImageInfo();
    // The 5 second tone at 120 BPM should cover beats 0 to 10, with a quarter of a beat allowed at
    // each end.
    EXPECT_NEAR (info.startBeat, 0.0, 0.25);
    EXPECT_NEAR (info.endBeat, 10.0, 0.25);

    const auto image = paintLayersAlone();
    // 440 Hz is pitch 69, three rows below 72: 88 + 3 * 20 + 10 puts the centre at y = 158.
    const float row69 = rowCentre (69.0);
    int onRow = 0, columns = 0;

    // Samples 37 columns, half a beat away from both ends of the tone. In each of them the
    // brightest pixel must lie within 1 px of the row's centre.
    for (double beat = 0.5; beat <= 9.5; beat += 0.25)
    {
        const int x = (int) roll.getViewport().beatToX (beat);
        int brightestY = -1;
        float brightest = -1.0f;

        for (int y = 88; y < image.getHeight(); ++y)
        {
            const auto c = image.getPixelAt (x, y);
            // Brightness is weighted by alpha, so a bright but nearly transparent pixel does not
            // win. Among equal levels the topmost one is kept.
            const float level = c.getFloatAlpha() * c.getPerceivedBrightness();

            if (level > brightest)
            {
                brightest = level;
                brightestY = y;
            }
        }

        ++columns;
        onRow += std::abs ((float) brightestY - row69) <= 1.0f ? 1 : 0;
    }

    EXPECT_EQ (onRow, columns);

    // Nothing right of beat 10.5
    for (int y = 88; y < image.getHeight(); y += 2)
        ASSERT_EQ (image.getPixelAt ((int) roll.getViewport().beatToX (10.5), y).getAlpha(), 0) << y;

    // The active layer's handle sits at its start, above the guide row
    const auto handle = roll.getTools().getScan().getScanHandleBounds();
    ASSERT_FALSE (handle.isEmpty());
    EXPECT_NEAR (handle.getCentreX(), roll.getViewport().beatToX (info.startBeat), 0.5f);
    EXPECT_GE (roll.getTools().getScan().getGuideBin(), 0);
    // Guide bins are quarter semitones counted from pitch 21, so pitch 69 is bin (69 - 21) * 4 =
    // 192. Half a semitone of error is allowed.
    EXPECT_NEAR (roll.getTools().getScan().getGuideBin() / 4.0 + 21.0, 69.0, 0.5);
    EXPECT_LT (handle.getBottom(), row69);
}

TEST_F (RollSpectrogramLayerTest, TheSettingPutsTheLayerOverOrUnderTheNotes)
{
    scanTone (440.0);
    NoteData n;
    n.pitch = 69;
    n.start = 2.0;
    n.length = 4.0;
    ASSERT_GT (store.addNote (n), 0);
    // The note was added to the store directly; the roll needs this sync to have it in its working
    // copy before painting.
    roll.getWorkingCopy().syncNotesFromStore();

    // Beat 4 is the middle of the note from 2 to 6, on the row where the tone is brightest, so
    // note and layer overlap at this pixel.
    const juce::Point<int> inNote ((int) roll.getViewport().beatToX (4.0), (int) rowCentre (69.0));

    auto* list = &layers;
    // Taking the list away gives the note's pixel with no scan at all, the reference for both
    // settings.
    roll.getTools().getScan().setScanLayerList (nullptr);
    const auto bare = paintWholeRoll().getPixelAt (inNote.x, inNote.y);
    roll.getTools().getScan().setScanLayerList (list);

    getAppSettings().setBool ("scanOverlayOnTop", false, false);
    const auto behind = paintWholeRoll().getPixelAt (inNote.x, inNote.y);
    getAppSettings().setBool ("scanOverlayOnTop", true, false);
    const auto above = paintWholeRoll().getPixelAt (inNote.x, inNote.y);

    // Under the notes, the layer must not change the pixel at all; over them, it has to.
    EXPECT_EQ (behind, bare);
    EXPECT_NE (above, bare);
}

TEST_F (RollSpectrogramLayerTest, TheDisplayRangeSoloAndTinyRowsLimitWhatIsDrawn)
{
    scanTone (440.0);
    scanTone (220.0);
    ASSERT_EQ (layers.getLayers().size(), 2u);

    // Both layers: the tone rows of 69 and 57
    auto both = paintLayersAlone();
    // The middle of both 10 beat tones. 220 Hz is an octave below 440, hence pitch 57.
    const int x = (int) roll.getViewport().beatToX (5.0);
    EXPECT_GT (both.getPixelAt (x, (int) rowCentre (69.0)).getAlpha(), 0);
    EXPECT_GT (both.getPixelAt (x, (int) rowCentre (57.0)).getAlpha(), 0);

    // The second soloed: only its row
    layers.setSolo (layers.getLayers()[1].id, true);
    const auto solo = paintLayersAlone();
    EXPECT_EQ (solo.getPixelAt (x, (int) rowCentre (69.0)).getAlpha(), 0);
    EXPECT_GT (solo.getPixelAt (x, (int) rowCentre (57.0)).getAlpha(), 0);
    layers.setSolo (layers.getLayers()[1].id, false);

    // A display range of 400 to 480 Hz: nothing outside the band (pitches 67.35 .. 70.5)
    auto& range = roll.getTools().getScanRange();
    ASSERT_TRUE (range.applyScanDisplayRange ("400", "480", 22050.0));
    const auto banded = paintLayersAlone();
    const auto rows = paintedRows (banded);
    ASSERT_FALSE (rows.isEmpty());
    // Higher pitches have smaller y, so the upper frequency gives the top edge. The limits are
    // rounded outward to whole pixels, with one more at the bottom because the end of the range is
    // exclusive. The 220 Hz layer is still shown, so without the clipping its row at 57 would
    // break the lower limit.
    const float top = rowCentre (12.0 * std::log2 (480.0 / 440.0) + 69.0);
    const float bottom = rowCentre (12.0 * std::log2 (400.0 / 440.0) + 69.0);
    EXPECT_GE ((float) rows.getStart(), std::floor (top));
    EXPECT_LE ((float) rows.getEnd(), std::ceil (bottom) + 1.0f);
    // Two empty fields restore the full range, so that an empty picture below can only come from
    // the row height.
    range.applyScanDisplayRange ({}, {}, 22050.0);

    // Rows so small that the 348 bins take a pixel or less: nothing, and no handle
    changeView (roll, [] (RollViewport& view) { view.setZoomY (0.001f); });
    const auto tiny = paintLayersAlone();
    EXPECT_TRUE (paintedRows (tiny).isEmpty());
    EXPECT_TRUE (roll.getTools().getScan().getScanHandleBounds().isEmpty());
}

TEST_F (RollSpectrogramLayerTest, AScanStartingLeftOfTheViewDrawsWithoutItsHandle)
{
    scanTone (440.0);
    // Beat 0, where the scan starts, is now left of the view, while beat 5 and the row of 69 stay
    // visible.
    changeView (roll, [] (RollViewport& view) { view.setScroll (2.0f, 55.0f); });
    const auto image = paintLayersAlone();
    EXPECT_TRUE (roll.getTools().getScan().getScanHandleBounds().isEmpty());
    EXPECT_GT (image.getPixelAt ((int) roll.getViewport().beatToX (5.0), (int) rowCentre (69.0)).getAlpha(), 0);
}

TEST_F (RollSpectrogramLayerTest, AScrolledViewShowsWhatAFreshPaintOfThatViewShows)
{
    scanTone (440.0);
    // This paint prepares the tiles that the scrolled paint can then reuse; without it the
    // scrolled picture would itself be a fresh one.
    paintLayersAlone();

    // A scroll of a fraction of a pixel and more: the kept tiles only move
    changeView (roll, [] (RollViewport& view) { view.setScroll (1.37f, 55.4f); });
    const auto scrolled = paintLayersAlone();

    // A zoom there and back draws the picture anew at that view
    changeView (roll, [] (RollViewport& view) { view.setZoomX (3.0f); });
    // Painting at the other zoom is what makes the kept tiles useless. Changing the zoom there and
    // back with no paint between could leave them in place, and the comparison would prove
    // nothing.
    paintLayersAlone();
    changeView (roll, [] (RollViewport& view) { view.setZoomX (2.0f); });
    const auto fresh = paintLayersAlone();

    int differing = 0, painted = 0;

    for (int y = 0; y < fresh.getHeight(); ++y)
        for (int x = 60; x < fresh.getWidth(); ++x)
        {
            painted += fresh.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
            differing += scrolled.getPixelAt (x, y) != fresh.getPixelAt (x, y) ? 1 : 0;
        }

    // Two empty pictures would also be equal, so the fresh one must have a good number of painted
    // pixels. After that not a single pixel may differ.
    EXPECT_GT (painted, 1000);
    EXPECT_EQ (differing, 0);

    // The tone moved with the view: it still lies on pitch 69's row
    const int x = (int) roll.getViewport().beatToX (5.0);
    int brightestY = -1;
    float brightest = -1.0f;

    for (int y = 88; y < scrolled.getHeight(); ++y)
        if (const auto c = scrolled.getPixelAt (x, y); c.getFloatAlpha() * c.getPerceivedBrightness() > brightest)
        {
            brightest = c.getFloatAlpha() * c.getPerceivedBrightness();
            brightestY = y;
        }

    EXPECT_NEAR ((float) brightestY, rowCentre (69.0), 1.0f);
}

TEST_F (RollSpectrogramLayerTest, TheStartTabMovesTheLayersStartOnOrOffTheGrid)
{
    scanTone (440.0);
    const auto analyser = roll.getTools().getScan().getActiveAnalyser();
    const bool snapBefore = getAppSettings().getBool ("scanAnchorSnap");
    const float ppb = roll.getViewport().getPixelsPerBeat();
    // The mouse handlers are called through the base class, where they are public.
    auto& component = static_cast<juce::Component&> (roll);

    struct Case
    {
        bool snap, alt;
        double beats;
    };

    // The cases are a free drag, a snapped one, one where Alt lifts the snapping, and a release at
    // the pressed beat. Each goes on from the offset the last one left, so only differences are
    // compared.
    for (const auto& c : { Case { false, false, 1.3 }, Case { true, false, 1.3 }, Case { true, true, -0.7 },
                           Case { false, false, 0.0 } })
    {
        // The layer read again at the start the previous case left (a read may start a moment after the release)
        ASSERT_TRUE (waitFor (
            [&]
            {
                const auto info = analyser->getImageInfo();
                // hasImage alone could be true for the picture at the former start; the match of
                // start and offset shows that the new reading has arrived.
                return ! analyser->isAnalysing() && info.hasImage
                       && std::abs (info.startBeat - analyser->startOffsetBeats) < 0.25;
            }));
        getAppSettings().setBool ("scanAnchorSnap", c.snap, false);
        paintLayersAlone();
        const auto tab = roll.getTools().getScan().getScanHandleBounds();
        ASSERT_FALSE (tab.isEmpty());
        const double offsetBefore = analyser->startOffsetBeats;
        const double startBefore = analyser->getImageInfo().startBeat;
        const auto from = tab.getCentre();
        // The pointer also goes 30 px down in each case, which must not count: with 0 beats the
        // layer stays where it is.
        const juce::Point<float> to (from.x + (float) c.beats * ppb, from.y + 30.0f);

        component.mouseDown (tabEvent (roll, from, from, c.alt));
        EXPECT_TRUE (roll.getTools().getScan().scanDragging);
        // The text follows the setting and not Alt, so the case with both still reads as snapping.
        EXPECT_TRUE (roll.getStatusLine().read().startsWith ("Drag to move the scan ("
                                                             + juce::String (c.snap ? "snapping" : "free")));
        component.mouseDrag (tabEvent (roll, to, from, c.alt));
        paintLayersAlone();
        // During the drag the shift is held in scanDragBeats, and the tab is painted that far from
        // where it was pressed.
        EXPECT_NEAR (roll.getTools().getScan().getScanHandleBounds().getCentreX(),
                     from.x + (float) roll.getTools().getScan().scanDragBeats * ppb, 0.01f)
            << "the tab follows the drag";
        component.mouseUp (tabEvent (roll, to, from, c.alt));
        EXPECT_FALSE (roll.getTools().getScan().scanDragging);

        const double moved = analyser->startOffsetBeats - offsetBefore;

        if (c.snap && ! c.alt)
        {
            // The start of the layer is what snaps, not the distance dragged. A beat already on
            // the grid is returned unchanged by snapBeatToGrid, which is the test used here. The
            // distance may therefore differ from the 1.3 beats dragged, by up to half a beat.
            const double start = startBefore + moved;
            EXPECT_NEAR (roll.getContext().snapBeatToGrid (start), start, 1.0e-9) << "the start lies on the grid";
            EXPECT_NEAR (moved, c.beats, 0.5);
        }
        else
            EXPECT_NEAR (moved, c.beats, 1.0 / ppb) << "within the pixel the pointer lies in";

        if (c.beats != 0.0)
            EXPECT_EQ (roll.getStatusLine().read(),
                       "Scan offset " + juce::String (analyser->startOffsetBeats, 2) + " b");
        else
            EXPECT_FALSE (analyser->isAnalysing()) << "a tab let go where it was pressed reads nothing again";
    }

    // The layer is read again at its new start
    ASSERT_TRUE (waitFor ([&] { return ! analyser->isAnalysing() && analyser->getImageInfo().hasImage; }));
    EXPECT_NEAR (analyser->getImageInfo().startBeat, analyser->startOffsetBeats, 0.25);

    // At the note area's right side the view scrolls along, and the layer follows the beat under the pointer
    getAppSettings().setBool ("scanAnchorSnap", false, false);
    paintLayersAlone();
    auto tab = roll.getTools().getScan().getScanHandleBounds();
    const auto from = tab.getCentre();
    // The press position is rounded to a whole pixel before it becomes a beat, as is the edge
    // position below, so that the expected distance can be checked to 1.0e-6.
    const double pressBeat = roll.getViewport().xToBeat ((float) juce::roundToInt (from.x));
    const float scrollBefore = roll.getViewport().getScrollBeat();
    const juce::Point<float> edge ((float) juce::roundToInt (roll.getViewport().getNoteArea().getRight() - 2.0f),
                                   from.y);
    const double offsetBefore = analyser->startOffsetBeats;
    component.mouseDown (tabEvent (roll, from, from, false));
    component.mouseDrag (tabEvent (roll, edge, from, false));
    component.mouseDrag (tabEvent (roll, edge, from, false));
    EXPECT_GT (roll.getViewport().getScrollBeat(), scrollBefore);
    // Taken after the scrolling, so the same pixel now means a later beat. The layer must move by
    // this difference in beats, which is more than the pixels between press and pointer would
    // give.
    const double expected = roll.getViewport().xToBeat (edge.x) - pressBeat;
    component.mouseUp (tabEvent (roll, edge, from, false));
    EXPECT_NEAR (analyser->startOffsetBeats - offsetBefore, expected, 1.0e-6);
    // Brings the view back to beat 0, then waits for the reading that the release started before
    // going on.
    changeView (roll, [] (RollViewport& view) { view.setScrollBeat (0.0f); });
    ASSERT_TRUE (waitFor ([&] { return ! analyser->isAnalysing() && analyser->getImageInfo().hasImage; }));

    // A press beside the tab moves nothing
    paintLayersAlone();
    tab = roll.getTools().getScan().getScanHandleBounds();
    const juce::Point<float> beside (tab.getRight() + 40.0f, tab.getCentreY());
    component.mouseDown (tabEvent (roll, beside, beside, false));
    EXPECT_FALSE (roll.getTools().getScan().scanDragging);
    component.mouseUp (tabEvent (roll, beside, beside, false));
    // TearDown puts back only scanOverlayOnTop, so this setting is restored by the test that
    // changes it.
    getAppSettings().setBool ("scanAnchorSnap", snapBefore, false);
}
