#include "ui/instruments/KitWavePart.h"

#include "engine/instruments/sampler/KitPlayer.h"
#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "ui/instruments/KitPagesPart.h"
#include "ui/instruments/KitSlicePage.h"
#include "ui/widgets/ConfirmDialog.h"

#include "KitPageTestSupport.h"
#include "engine/instruments/sampler/SampleTestFiles.h"
#include "support/GlyphAudit.h"
#include "support/GuiTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace velmora::ui;
using velmora::engine::getThemeManager;
using velmora::engine::ThemeManager;

namespace
{
struct KitWavePartTest : ::testing::Test
{
    kitpagetests::KitTestFolder temp;
    KitPlayer kit;
    BuiltInKitPanel panel;
    KitWavePart* wave = nullptr;
    int kitChanges = 0;
    int themeBefore = 0;
    juce::File chosenFile;
    juce::String chooserTitle;

    void SetUp() override
    {
        // The pictures are the dark theme's unless a test asks for another: the theme a settings file of the shared
        // home names (another test's) is not this one's
        themeBefore = getThemeManager().getCurrentThemeIndex();
        getThemeManager().setCurrentThemeIndex (ThemeManager::defaultDarkThemeIndex);
        kit.prepareToPlay (44100.0, 512);
        panel.setKit (&kit);
        panel.setSize (960, 600);
        panel.clock = [] { return (juce::uint32) 100000; };
        panel.onKitChanged = [this] { ++kitChanges; };
        panel.chooseFile = [this] (const ChooserRequest& request, std::function<void (const juce::File&)> result)
        {
            chooserTitle = request.title;

            if (chosenFile != juce::File())
                result (chosenFile);
        };
        wave = &addBuiltInKitPanelParts (panel, kit);
        paint();
    }

    void TearDown() override
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        getThemeManager().setCurrentThemeIndex (themeBefore);
    }

    KitWaveView& view() { return wave->getWaveView(); }

    juce::Image paint() { return testsupport::paintComponent (panel); }

    /** A one-second 220 Hz tone at half scale. */
    juce::File tone (const juce::String& name)
    {
        std::vector<float> samples (44100);

        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * (double) i / 44100.0);

        return instrumenttests::writeMonoWav (temp.folder.getChildFile (name), samples, 44100.0);
    }

    /** Eight noise hits, half a second apart (four seconds), made by sox. */
    juce::File eightHitLoop()
    {
        return kitpagetests::makeSoxSound (
            temp.folder.getChildFile ("eight.wav"),
            { "synth", "0.06", "pinknoise", "fade", "q", "0", "0.06", "0.05", "pad", "0", "0.44", "repeat", "7" });
    }

    juce::MouseEvent eventAt (juce::Point<float> canvas, int clicks = 1,
                              juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        const auto p = canvas * panel.getViewScale();
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods, 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &panel, &panel, now, p, now, clicks, false);
    }

    void click (juce::Point<float> p, int clicks = 1, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        panel.mouseDown (eventAt (p, clicks, mods));
        panel.mouseUp (eventAt (p, clicks, mods));
        paint();
    }

    std::multiset<int> regionIds() const
    {
        std::multiset<int> ids;

        for (const auto& r : panel.getHitRegions())
            ids.insert (r.id);

        return ids;
    }

    /** Loads the eight-hit loop through "LOAD SOUND…" and the chooser, on the SLICE page. */
    void sliceEightHits()
    {
        panel.setPage (KitPanelPage::slice);
        paint();
        chosenFile = eightHitLoop();
        click ({ 60.0f, 90.0f }); // "LOAD SOUND…"
        chosenFile = juce::File();
    }
};
} // namespace

TEST_F (KitWavePartTest, TheWaveViewPaintsItsRegionsAndWaveAtBothScalesAndThemes)
{
    ASSERT_TRUE (kit.loadPadSampleFile (0, tone ("tone.wav").getFullPathName()));
    const auto padColour = juce::Colour (kit.getPad (0).colour);

    for (const bool light : { false, true })
        for (const float scale : { 1.0f, 1.5f })
        {
            getThemeManager().setCurrentThemeIndex (light ? ThemeManager::defaultLightThemeIndex
                                                          : ThemeManager::defaultDarkThemeIndex);
            panel.setSize (juce::roundToInt (960 * scale), juce::roundToInt (600 * scale));

            for (const auto page : { KitPanelPage::pads, KitPanelPage::mixer })
            {
                panel.setPage (page);
                const auto image = paint();
                const auto ids = regionIds();

                for (const int id : { KitRegion::waveView, KitRegion::waveControlA, KitRegion::waveControlB })
                    EXPECT_EQ (ids.count (id), 1u) << id;

                const auto* overview = panel.findHitRegion ({ 500.0f, 83.0f });
                ASSERT_NE (overview, nullptr);
                EXPECT_EQ (overview->bounds, juce::Rectangle<float> (388.0f, 78.0f, 560.0f, 11.0f));
                EXPECT_EQ (panel.findHitRegion ({ 500.0f, 210.0f })->bounds,
                           juce::Rectangle<float> (388.0f, 202.0f, 560.0f, 16.0f));
                EXPECT_EQ (view().getPeaks().getNumColumns(), 560);
                // Columns of 79 frames over a 200-frame period: the crest falls in about every other one.
                EXPECT_NEAR (std::max (view().getPeaks().getPeak (100), view().getPeaks().getPeak (101)), 0.5f, 0.01f);

                // On the centre line the played wave shows in the pad's colour; 30 units above it (beyond the
                // half-scale tone's 24.5) the view stays dark.
                const auto centre = image.getPixelAt (juce::roundToInt (500 * scale), juce::roundToInt (150 * scale));
                const auto above = image.getPixelAt (juce::roundToInt (500 * scale), juce::roundToInt (115 * scale));
                EXPECT_NEAR (centre.getHue(), padColour.getHue(), 0.05f);
                EXPECT_GT (centre.getBrightness(), 0.6f);
                EXPECT_LT (above.getBrightness(), 0.15f);
            }
        }

    // A pad without audio shows its message and only the view's region.
    panel.setSize (960, 600);
    panel.setPage (KitPanelPage::pads);
    panel.setCurrentPad (3);
    paint();
    const auto ids = regionIds();
    EXPECT_EQ (ids.count (KitRegion::waveView), 1u);
    EXPECT_EQ (ids.count (KitRegion::waveControlA), 0u);
    EXPECT_EQ (ids.count (KitRegion::waveControlB), 0u);

    // Pressing it asks for a sound for that pad, which loads onto it.
    chosenFile = tone ("other.wav");
    click ({ 600.0f, 150.0f });
    EXPECT_TRUE (kit.getPad (3).hasSample());
    EXPECT_EQ (kit.getPad (3).filePath, chosenFile.getFullPathName());
}

TEST_F (KitWavePartTest, TheWheelZoomsAroundTheMouseAndADoubleClickFits)
{
    ASSERT_TRUE (kit.loadPadSampleFile (0, tone ("tone.wav").getFullPathName()));
    paint();

    juce::MouseWheelDetails notch {};
    notch.deltaY = 1.0f;
    notch.isSmooth = false;

    // Outside the view the wheel passes through; over it a notch up zooms in to 0.8^8 of the sound.
    panel.mouseWheelMove (eventAt ({ 600.0f, 300.0f }), notch);
    EXPECT_DOUBLE_EQ (view().getViewLength(), 44100.0);

    const float x = 388.0f + 140.0f; // a quarter into the view
    panel.mouseWheelMove (eventAt ({ x, 150.0f }), notch);
    EXPECT_NEAR (view().getViewLength(), 44100.0 * std::pow (0.8, 8.0), 1.0);
    EXPECT_NEAR (view().frameAtX (kit.getPad (0), x), 44100.0 / 4.0, 1.0) << "the frame under the mouse stays";
    EXPECT_TRUE (view().infoText (kit.getPad (0)).startsWith ("x6.0"));
    paint();
    EXPECT_EQ (view().getPeaks().getNumColumns(), 560);

    // The overview bar scrolls the view with the mouse at the bar's scale.
    const auto startBefore = view().getViewStart();
    panel.mouseDown (eventAt ({ 388.0f + 140.0f, 83.0f }));
    panel.mouseDrag (eventAt ({ 388.0f + 196.0f, 83.0f }));
    panel.mouseUp (eventAt ({ 388.0f + 196.0f, 83.0f }));
    EXPECT_NEAR (view().getViewStart() - startBefore, 4410.0, 1.0);
    EXPECT_EQ (kitChanges, 0) << "scrolling the view changes nothing in the kit";

    click ({ 700.0f, 150.0f });
    click ({ 700.0f, 150.0f }, 2);
    EXPECT_DOUBLE_EQ (view().getViewLength(), 44100.0);
    EXPECT_DOUBLE_EQ (view().getViewStart(), 0.0);
}

TEST_F (KitWavePartTest, DraggingTheEndFlagIsOneChangeAndStopsAtTheLastFrame)
{
    ASSERT_TRUE (kit.loadPadSampleFile (0, tone ("tone.wav").getFullPathName()));
    paint();
    const auto alt = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);

    // The end flag sits at the right edge of the lane.
    panel.mouseDown (eventAt ({ 946.0f, 210.0f }, 1, alt));
    EXPECT_EQ (view().getDraggedFlag(), KitWaveView::Flag::end);
    panel.mouseDrag (eventAt ({ 668.0f, 210.0f }, 1, alt));
    EXPECT_EQ (kit.getPad (0).end, 22050);
    panel.mouseDrag (eventAt ({ 948.0f, 210.0f }, 1, alt));
    EXPECT_EQ (kit.getPad (0).end, 0) << "the last frame means to the end";
    panel.mouseDrag (eventAt ({ 500.0f, 210.0f }, 1, alt));
    panel.mouseUp (eventAt ({ 500.0f, 210.0f }, 1, alt));
    EXPECT_EQ (kit.getPad (0).end, 8820);
    EXPECT_EQ (kitChanges, 1) << "one drag, one change";
    EXPECT_EQ (view().getDraggedFlag(), KitWaveView::Flag::none);

    // A press and release on the flag without moving it changes nothing.
    paint();
    const float endX = view().xOfFrame (8820);
    panel.mouseDown (eventAt ({ endX, 210.0f }, 1, alt));
    panel.mouseUp (eventAt ({ endX, 210.0f }, 1, alt));
    EXPECT_EQ (kitChanges, 1);

    // In the view, a press away from the flags and handles auditions the pad until the release.
    panel.mouseDown (eventAt ({ 450.0f, 170.0f }));
    EXPECT_EQ (panel.getHeldPad(), 0);
    panel.mouseUp (eventAt ({ 450.0f, 170.0f }));
    EXPECT_EQ (panel.getHeldPad(), -1);
}

TEST_F (KitWavePartTest, TheSlicePageRegionsAtBothScalesWithAndWithoutASource)
{
    for (const float scale : { 1.0f, 1.5f })
    {
        panel.setSize (juce::roundToInt (960 * scale), juce::roundToInt (600 * scale));
        panel.setPage (KitPanelPage::slice);
        paint();
        auto ids = regionIds();
        EXPECT_EQ (ids.count (817), 1u);
        EXPECT_EQ (ids.count (823), 1u);
        EXPECT_EQ (ids.count (818), 0u) << "no AUTO without a source";
        EXPECT_EQ (ids.count (KitRegion::sliceItem), 0u);
        EXPECT_EQ (ids.count (KitRegion::waveView), 0u) << "the SLICE page replaces the waveform view";
    }

    panel.setSize (960, 600);
    sliceEightHits();
    EXPECT_EQ (chooserTitle, "Choose a loop or a long sound to slice");
    EXPECT_EQ (panel.getDialogs().getVisibleStatus(), "8 slices from eight.wav");

    for (const float scale : { 1.0f, 1.5f })
    {
        panel.setSize (juce::roundToInt (960 * scale), juce::roundToInt (600 * scale));
        const auto image = paint();
        const auto ids = regionIds();

        for (int id = 817; id <= 823; ++id)
            EXPECT_EQ (ids.count (id), 1u) << id;

        EXPECT_EQ (ids.count (KitRegion::selector), 4u);
        EXPECT_EQ (ids.count (KitRegion::sliceItem), 8u);

        const auto* padEight = panel.findHitRegion ({ 12.0f + 7 * 117.75f + 50.0f, 410.0f });
        ASSERT_NE (padEight, nullptr);
        EXPECT_EQ (padEight->id, KitRegion::sliceItem);
        EXPECT_EQ (padEight->index, 7);
        EXPECT_EQ (panel.findHitRegion ({ 60.0f, 460.0f }), nullptr) << "pad 9 holds no slice";

        // The hits show as bright columns over the dark box; the quiet between them stays dark.
        const auto hit = image.getPixelAt (juce::roundToInt ((12.0f + 936.0f / 8.0f + 1.0f) * scale),
                                           juce::roundToInt (249 * scale));
        const auto quiet =
            image.getPixelAt (juce::roundToInt ((12.0f + 936.0f / 16.0f) * scale), juce::roundToInt (200 * scale));
        EXPECT_GT (hit.getBrightness(), 0.5f);
        EXPECT_LT (quiet.getBrightness(), 0.3f);
    }
}

TEST_F (KitWavePartTest, AnEightHitLoopSlicesIntoPadsOneToEightAtTheHits)
{
    sliceEightHits();
    ASSERT_EQ (kit.getSliceCount(), 8);
    EXPECT_EQ (panel.getPage(), KitPanelPage::slice);
    EXPECT_EQ (panel.getCurrentPad(), 0);

    const auto path = temp.folder.getChildFile ("eight.wav").getFullPathName();

    for (int i = 0; i < 8; ++i)
    {
        const auto& pad = kit.getPad (i);
        EXPECT_EQ (pad.filePath, path) << i;
        EXPECT_NEAR (pad.start, 22050 * i, 600) << i;

        if (i < 7)
            EXPECT_NEAR (pad.end, 22050 * (i + 1), 600) << i;
        else
            EXPECT_EQ (pad.end, 0) << "the last slice plays to the end";
    }

    for (int i = 8; i < 16; ++i)
        EXPECT_FALSE (kit.getPad (i).hasSample()) << i;

    // EVEN and the SLICES selector: 4 slices at the quarters.
    click ({ 146.0f + 10.0f, 95.0f }); // "4"
    click ({ 550.0f, 90.0f }); // "EVEN"
    EXPECT_EQ (kit.getSlicerCuts(), kit.makeEvenSliceCuts (4));
    EXPECT_FALSE (kit.getPad (4).hasSample()) << "the fifth slice pad is emptied";

    // AUTO slices at the hits again, never more than the count.
    click ({ 146.0f + 170.0f, 95.0f }); // "16"
    click ({ 370.0f, 90.0f }); // "AUTO"
    EXPECT_EQ (kit.getSliceCount(), 8);
    EXPECT_EQ (panel.getDialogs().getVisibleStatus(), "8 slices at the hits");

    // RANDOM twice gives two layouts.
    click ({ 630.0f, 90.0f });
    const auto first = kit.getSlicerCuts();
    click ({ 630.0f, 90.0f });
    EXPECT_NE (kit.getSlicerCuts(), first);
    EXPECT_EQ (kit.getSliceCount(), 16);
}

TEST_F (KitWavePartTest, ACutDraggedInTheWaveBoxMovesAndIsOneChange)
{
    sliceEightHits();
    paint();
    const auto before = kit.getSlicerCuts();
    const int changesBefore = kitChanges;
    const auto alt = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);

    const float x = KitSlicePage::xOfFrame (kit, before[2]);
    panel.mouseDown (eventAt ({ x, 300.0f }, 1, alt));
    panel.mouseDrag (eventAt ({ x + 10.0f, 300.0f }, 1, alt));
    panel.mouseDrag (eventAt ({ x + 20.0f, 300.0f }, 1, alt));
    EXPECT_EQ (kit.getSlicerCuts()[2], KitSlicePage::frameAtX (kit, x + 20.0f));
    EXPECT_EQ (kit.getPad (3).start, kit.getSlicerCuts()[2]) << "the slice pads follow while dragging";

    // Onto its neighbour it stops 512 frames before it.
    panel.mouseDrag (eventAt ({ KitSlicePage::xOfFrame (kit, before[3]) + 2.0f, 300.0f }, 1, alt));
    panel.mouseUp (eventAt ({ KitSlicePage::xOfFrame (kit, before[3]) + 2.0f, 300.0f }, 1, alt));
    EXPECT_EQ (kit.getSlicerCuts()[2], before[3] - KitSlicePage::minCutGap);
    EXPECT_EQ (kitChanges, changesBefore + 1) << "one drag, one change";

    // A double-click away from the cuts adds one at a zero crossing; a right-click on a cut removes it.
    paint();
    const float between = KitSlicePage::xOfFrame (kit, (before[4] + before[5]) / 2);
    click ({ between, 300.0f });
    click ({ between, 300.0f }, 2);
    EXPECT_EQ (kit.getSliceCount(), 9);
    click ({ KitSlicePage::xOfFrame (kit, kit.getSlicerCuts()[5]), 300.0f }, 1,
           juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (kit.getSliceCount(), 8);
    EXPECT_EQ (kitChanges, changesBefore + 3);
}

TEST_F (KitWavePartTest, ASliceAuditionReleasedWithTheTriggerRingFullStillStops)
{
    sliceEightHits();
    kit.getPad (1).playMode = (int) velmora::engine::PadPlayMode::gate;
    kit.getPad (1).release = 0.01f;
    kit.getPad (1).end = 0; // play on to the end of the loop while held
    kit.publishPadSnapshot();
    paint();

    juce::AudioBuffer<float> out (2, 512);
    juce::MidiBuffer midi;
    auto render = [&] (int blocks)
    {
        double sum = 0.0;

        for (int b = 0; b < blocks; ++b)
        {
            out.clear();
            kit.renderBlock (out, midi);
            sum += out.getRMSLevel (0, 0, 512);
        }

        return sum / blocks;
    };

    // Slice 2 of the wave box: a click there makes pad 2 current and plays it while held.
    const juce::Point<float> sliceTwo { KitSlicePage::xOfFrame (kit, kit.getSlicerCuts()[0] + 4000), 300.0f };
    panel.mouseDown (eventAt (sliceTwo));
    EXPECT_EQ (panel.getCurrentPad(), 1);
    EXPECT_EQ (panel.getHeldPad(), 1);
    render (2);
    EXPECT_TRUE (kit.isPadActive (1));

    for (int i = 0; i < KitPlayer::numVoices; ++i)
        kit.queuePadTrigger (9, false, 0.0f);

    panel.mouseUp (eventAt (sliceTwo));
    EXPECT_EQ (panel.getPendingReleaseCount(), 1) << "the refused release is kept";

    render (1);
    panel.timerCallback();
    EXPECT_EQ (panel.getPendingReleaseCount(), 0);
    render (8);
    EXPECT_FALSE (kit.isPadActive (1)) << "the gated slice stopped";

    // A slice pad: one click plays it, a double-click opens it on PADS.
    click ({ 12.0f + 117.75f * 2 + 50.0f, 410.0f });
    EXPECT_EQ (panel.getCurrentPad(), 2);
    click ({ 12.0f + 117.75f * 2 + 50.0f, 410.0f }, 2);
    EXPECT_EQ (panel.getPage(), KitPanelPage::pads);
}

TEST_F (KitWavePartTest, ClearEmptiesOnlyTheSlicePadsAndADroppedSoundSlices)
{
    ASSERT_TRUE (kit.loadPadSampleFile (12, tone ("keep.wav").getFullPathName()));
    ASSERT_TRUE (kit.hasUnsavedChanges());
    panel.setPage (KitPanelPage::slice);
    paint();

    const juce::StringArray dropped { eightHitLoop().getFullPathName() };
    panel.filesDropped (dropped, 400, 300);
    ASSERT_NE (panel.getDialogs().getOverlay(), nullptr) << "unsaved changes with loaded pads ask first";
    panel.getDialogs().getOverlay()->answer (true);
    ASSERT_EQ (kit.getSliceCount(), 8);

    // An unreadable sound says so and keeps the slices.
    kit.markSaved();
    panel.filesDropped ({ temp.folder.getChildFile ("none.wav").getFullPathName() }, 400, 300);
    paint();
    EXPECT_EQ (panel.getDialogs().getVisibleStatus(), "Couldn't read that sound");
    EXPECT_EQ (kit.getSliceCount(), 8);

    click ({ 900.0f, 90.0f }); // "CLEAR"
    ASSERT_NE (panel.getDialogs().getOverlay(), nullptr);
    panel.getDialogs().getOverlay()->answer (true);
    EXPECT_EQ (kit.getSliceCount(), 0);
    EXPECT_FALSE (kit.getPad (0).hasSample());
    EXPECT_TRUE (kit.getPad (12).hasSample()) << "a pad with another sound keeps it";
}

TEST_F (KitWavePartTest, EnvelopeHandlesDragThroughTheViewAndZoomedInFramesShowAsSquares)
{
    ASSERT_TRUE (kit.loadPadSampleFile (0, tone ("tone.wav").getFullPathName()));
    auto& pad = kit.getPad (0);
    pad.attack = 0.1f;
    pad.hold = 0.0f;
    pad.decay = 0.2f;
    pad.sustain = 0.5f;
    kit.publishPadSnapshot();
    paint();

    // With no hold, the press between ATK and the coinciding HOLD takes ATK.
    const auto handles = view().envelopeHandlePositions (pad);
    panel.mouseDown (eventAt (handles[1]));
    EXPECT_EQ (view().getDraggedHandle(), KitWaveView::Handle::attack);
    panel.mouseDrag (eventAt ({ view().xOfFrame (0.25 * 44100.0), handles[1].y }));
    panel.mouseUp (eventAt ({ view().xOfFrame (0.25 * 44100.0), handles[1].y }));
    EXPECT_NEAR (pad.attack, 0.25f, 0.002f);
    EXPECT_EQ (kitChanges, 1);

    // DEC up to the envelope's top line sets the sustain to 1, down to its bottom to 0.
    paint();
    const auto dec = view().envelopeHandlePositions (pad)[2];
    panel.mouseDown (eventAt (dec));
    EXPECT_EQ (view().getDraggedHandle(), KitWaveView::Handle::decay);
    panel.mouseDrag (eventAt ({ dec.x, 98.0f }));
    EXPECT_FLOAT_EQ (pad.sustain, 1.0f);
    panel.mouseDrag (eventAt ({ dec.x, 199.0f }));
    EXPECT_FLOAT_EQ (pad.sustain, 0.0f);
    panel.mouseUp (eventAt ({ dec.x, 199.0f }));
    EXPECT_EQ (kitChanges, 2);

    // Zoomed in (48 frames at the least, under 0.35 a column), each frame is a 3 x 3 square on the line through
    // them: at a frame the wave is about 3 pixels tall, between two frames only the line's 1.3.
    view().setWaveView (pad, 1000.0, 20.0);
    EXPECT_DOUBLE_EQ (view().getViewLength(), 48.0);
    const auto image = paint();
    const auto* samples = kit.getPad (0).sample->channel0;
    auto tallness = [&image] (float x, float y)
    {
        int lit = 0;

        for (int row = (int) y - 3; row <= (int) y + 3; ++row)
            lit += image.getPixelAt (juce::roundToInt (x), row).getBrightness() > 0.45f;

        return lit;
    };
    int squares = 0, tallBetween = 0;

    for (int f = 1001; f < 1040; ++f)
    {
        const float x = view().xOfFrame (f), y = 145.0f - 49.0f * samples[f];
        const float xm = view().xOfFrame (f + 0.5), ym = 145.0f - 49.0f * 0.5f * (samples[f] + samples[f + 1]);
        squares += tallness (x, y) >= 3;
        tallBetween += tallness (xm, ym) >= 3;
    }

    EXPECT_GE (squares, 37);
    EXPECT_LE (tallBetween, 2);
}

// The SLICE page tells which notes the slices play on in the octave numbering the pads show
TEST_F (KitWavePartTest, TheSlicePageNamesTheSliceNotesAsThePadsShowThem)
{
    const auto writes = [this] (const juce::String& text)
    {
        juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
        testsupport::GlyphRecorder recorder (image);
        {
            juce::Graphics g (recorder);
            panel.paintEntireComponent (g, false);
        }
        return recorder.wrote (text);
    };

    ASSERT_EQ (kit.getPad (0).note, KitPlayer::firstSliceNote) << "pad 1 plays the first slice";
    const int middleC = velmora::engine::getAppSettings().getMiddleC();

    for (const auto& [octave, first, second] :
         { std::tuple { 3, "C1", "C#1" }, std::tuple { 4, "C2", "C#2" }, std::tuple { 5, "C3", "C#3" } })
    {
        SCOPED_TRACE (octave);
        velmora::engine::getAppSettings().setInt ("middleC", octave, false);
        panel.setPage (KitPanelPage::pads);
        EXPECT_TRUE (writes (first)) << "pad 1 reads its note";
        panel.setPage (KitPanelPage::slice);
        EXPECT_TRUE (writes (juce::String ("pad 1 on ") + first + ", pad 2 on " + second));
    }

    velmora::engine::getAppSettings().setInt ("middleC", middleC, false);
}

TEST_F (KitWavePartTest, SlicingOverALoadedPadAsksFirstAndIsOneUndoStep)
{
    const auto kick = tone ("kick.wav");
    ASSERT_TRUE (kit.loadPadSampleFile (0, kick.getFullPathName()));
    kit.getPad (0).name = "Kick";
    kit.publishPadSnapshot();
    kit.markSaved();
    const auto padStates = [this]
    {
        juce::StringArray names;
        for (int pad = 0; pad < 3; ++pad)
            names.add (kit.getPad (pad).name + ":" + juce::File (kit.getPad (pad).filePath).getFileName());
        return names.joinIntoString (" ");
    };
    const auto kickPads = padStates();

    // LOAD SOUND over the Kick pad asks, and Cancel leaves the kit as it was
    panel.setPage (KitPanelPage::slice);
    paint();
    chosenFile = eightHitLoop();
    click ({ 60.0f, 90.0f }); // "LOAD SOUND…"
    auto* question = panel.getDialogs().getOverlay();
    ASSERT_NE (question, nullptr) << "the slices would replace the Kick pad";
    EXPECT_EQ (kit.getPad (0).name, "Kick") << "nothing is replaced before the answer";
    question->answer (false);
    EXPECT_EQ (padStates(), kickPads);
    EXPECT_EQ (kit.getSliceCount(), 0) << "the new source is given up too";

    // Replace: the slices go onto pads 1 to 8, their notes named as the pads name them
    click ({ 60.0f, 90.0f });
    ASSERT_NE (panel.getDialogs().getOverlay(), nullptr);
    panel.getDialogs().getOverlay()->answer (true);
    ASSERT_EQ (kit.getSliceCount(), 8);
    EXPECT_EQ (kit.getPad (0).name, "Slice 1");
    EXPECT_EQ (kit.getPad (0).note, KitPlayer::firstSliceNote);
    chosenFile = juce::File();
    const auto sliced = padStates();

    // Ctrl+Z brings the Kick pad back in one step, playing its sound; Ctrl+Shift+Z slices again
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_EQ (padStates(), kickPads);
    EXPECT_EQ (kit.getSliceCount(), 0);
    EXPECT_FALSE (panel.keyPressed (juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0)))
        << "loading and slicing was one step";

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, kit.getPad (0).note, (juce::uint8) 100), 0);
    juce::AudioBuffer<float> buffer (2, 512);
    float peak = 0.0f;
    for (int b = 0; b < 8; ++b)
    {
        buffer.clear();
        kit.renderBlock (buffer, b == 0 ? midi : juce::MidiBuffer());
        peak = std::max (peak, buffer.getMagnitude (0, 0, 512));
    }
    EXPECT_GT (peak, 0.05f) << "the Kick pad plays its sound again";

    EXPECT_TRUE (panel.keyPressed (
        juce::KeyPress ('z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ (padStates(), sliced);

    // After the redo the step is there to undo once more, and only once
    EXPECT_TRUE (panel.undoOrRedo (false));
    EXPECT_FALSE (panel.undoOrRedo (false));
}
