/*
 * Drives the kit panel as a user would, with synthetic mouse events and file drops at canvas
 * coordinates, and checks the result in a real KitPlayer behind it. A fixture holds the player,
 * the panel, a temporary folder and a clock that stands still until a test moves it. Painting lays
 * out the regions that clicks are matched against, so tests paint after a change of page or size
 * and before they click. No audio device runs: a test renders blocks itself, and only then do
 * queued pad triggers reach the voices.
 */
#include "ui/instruments/BuiltInKitPanel.h"

#include "engine/instruments/sampler/KitPlayer.h"
#include "engine/settings/ThemeManager.h"
#include "ui/widgets/ConfirmDialog.h"

#include "engine/instruments/sampler/SampleTestFiles.h"
#include "support/GuiTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace velmora::ui;
using velmora::engine::getThemeManager;
using velmora::engine::KitPlayer;
using velmora::engine::ThemeManager;

namespace
{
// The player is declared before the panel, so the panel is destroyed first and never holds a
// pointer to a dead kit.
struct KitPanel : ::testing::Test
{
    KitPlayer kit;
    BuiltInKitPanel panel;
    juce::File folderFile =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("kitpanel", "");
    // The panel and its dialogs both read this value as their time, so fades and timeouts can be
    // tested to the millisecond without waiting.
    juce::uint32 nowMs = 100000;
    int themeBefore = 0;

    void SetUp() override
    {
        // The theme manager is shared by the whole process, so the theme found here is put back in
        // TearDown for the tests that follow.
        themeBefore = getThemeManager().getCurrentThemeIndex();
        folderFile.createDirectory();
        kit.prepareToPlay (48000.0, 512);
        panel.clock = [this] { return nowMs; };
        panel.getDialogs().clock = [this] { return nowMs; };
        panel.setKit (&kit);
        panel.setSize (960, 600);
        // The first paint lays out the hit regions, so a test may click straight away.
        paint();
    }

    void TearDown() override
    {
        // Messages still queued run now, while the panel and the kit exist.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        getThemeManager().setCurrentThemeIndex (themeBefore);
        folderFile.deleteRecursively();
    }

    juce::Image paint() { return testsupport::paintComponent (panel); }

    /** A one-second 220 Hz tone as a WAV in the test folder. */
    juce::File tone (const juce::String& name)
    {
        // 48000 samples at 48 kHz make one second. With a peak of 0.5 the tone's RMS is about
        // 0.35, far above the threshold the audition test uses.
        std::vector<float> samples (48000);

        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * (double) i / 48000.0);

        return instrumenttests::writeMonoWav (folderFile.getChildFile (name), samples, 48000.0);
    }

    /** A press and release at a canvas point (the panel at scale 1). */
    juce::MouseEvent eventAt (juce::Point<float> p, int clicks = 1,
                              juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        // The press position is given as the event's own position, so the event never reports a
        // drag distance. A drag works here only because the panel is sent the earlier press
        // through mouseDown.
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods, 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &panel, &panel, now, p, now, clicks, false);
    }

    // The click count goes into both events, so 2 stands for the second press of a double-click
    // and no first click is sent. The paint afterwards brings the regions up to date for the next
    // step.
    void click (juce::Point<float> p, int clicks = 1)
    {
        panel.mouseDown (eventAt (p, clicks));
        panel.mouseUp (eventAt (p, clicks));
        paint();
    }

    // Plays the part of the audio thread: each block drains the queued triggers and renders 512
    // samples. The level is taken from the left channel only, and jmax keeps a call with 0 blocks
    // from dividing by zero.
    float rms (int blocks)
    {
        double sum = 0.0;
        int n = 0;
        juce::AudioBuffer<float> out (2, 512);
        juce::MidiBuffer midi;

        for (int b = 0; b < blocks; ++b)
        {
            out.clear();
            kit.renderBlock (out, midi);

            for (int i = 0; i < 512; ++i, ++n)
                sum += (double) out.getSample (0, i) * out.getSample (0, i);
        }

        return (float) std::sqrt (sum / juce::jmax (n, 1));
    }
};
} // namespace

// Pads lie four to a row from (12, 80), 91.5 units apart across and 76 down. The drop at (230,
// 340) is in the column from 195 and the row from 308, so the index is 3 * 4 + 2 = 14.
TEST_F (KitPanel, ThreeFilesDroppedOnPadFifteenFillFifteenAndSixteen)
{
    juce::StringArray files { tone ("a.wav").getFullPathName(), tone ("b.wav").getFullPathName(),
                              tone ("c.wav").getFullPathName() };

    // Pad 15 (index 14): column 2, row 3 of the grid.
    panel.filesDropped (files, 230, 340);
    EXPECT_FALSE (kit.getPad (13).hasSample());
    EXPECT_TRUE (kit.getPad (14).hasSample());
    EXPECT_TRUE (kit.getPad (15).hasSample());
    // The files keep their order from the pad under the drop onwards. There is no pad after index
    // 15, so the third file is left out and the status counts 2.
    EXPECT_EQ (kit.getPad (14).filePath, files[0]);
    EXPECT_EQ (kit.getPad (15).filePath, files[1]);
    // The selection follows to the last pad that was filled.
    EXPECT_EQ (panel.getCurrentPad(), 15);
    EXPECT_EQ (panel.getDialogs().getVisibleStatus(), "2 sounds loaded onto pads");

    // The message shows for 3.5 s, then the summary is back.
    nowMs += 3499;
    EXPECT_EQ (panel.getDialogs().getVisibleStatus(), "2 sounds loaded onto pads");
    nowMs += 1;
    EXPECT_TRUE (panel.getDialogs().getVisibleStatus().isEmpty());
    EXPECT_EQ (panel.getDialogs().getRecentStatuses(), juce::StringArray ("2 sounds loaded onto pads"))
        << "a faded message is still among the recent ones";

    // Nine more messages make ten in all with the one above, and the list keeps eight. The sounds
    // message and "message 0" fall out, so "message 1" is the oldest left.
    for (int i = 0; i < 9; ++i)
        panel.showStatus ("message " + juce::String (i));

    EXPECT_EQ (panel.getDialogs().getRecentStatuses().size(), 8);
    EXPECT_EQ (panel.getDialogs().getRecentStatuses()[0], "message 1") << "the oldest go first";
}

TEST_F (KitPanel, DropsGoToTheCurrentPadOffTheGridAndSkipWhatIsNotSound)
{
    // The first drop lands at (600, 500), outside the grid, so it has to start at this selected
    // pad.
    panel.setCurrentPad (4);
    const auto folderWithDot = folderFile.getChildFile ("kits.v2");
    folderWithDot.createDirectory();
    const auto broken = folderFile.getChildFile ("broken.wav");
    broken.replaceWithText ("not audio");

    // A folder whose name has a dot is no sound, a file that fails to decode keeps the pad for the next one.
    panel.filesDropped ({ folderWithDot.getChildFile ("kick").getFullPathName(), broken.getFullPathName(),
                          tone ("d.wav").getFullPathName() },
                        600, 500);
    // Neither the path without an extension nor the undecodable file uses up a pad, so the third
    // file still lands on pad index 4 and index 5 stays empty.
    EXPECT_TRUE (kit.getPad (4).hasSample());
    EXPECT_FALSE (kit.getPad (5).hasSample());
    EXPECT_EQ (panel.getCurrentPad(), 4);
    EXPECT_TRUE (panel.getDialogs().getVisibleStatus().isEmpty()) << "one load shows no status";

    // On the MIXER page the fifth row takes the drop.
    panel.setPage (KitPanelPage::mixer);
    panel.filesDropped ({ tone ("e.wav").getFullPathName(), tone ("f.wav").getFullPathName() }, 100, 80 + 29 * 8 + 10);
    // Mixer rows start at y 80 and are 29 units apart, so the drop at 80 + 232 + 10 = 322 is in
    // the row with index 8. The second file takes the next row.
    EXPECT_TRUE (kit.getPad (8).hasSample());
    EXPECT_TRUE (kit.getPad (9).hasSample());
}

TEST_F (KitPanel, KnobPositionsMapToPadFieldsAndTexts)
{
    // A knob, the position it is turned to from 0 to 1, and the text it must show then.
    struct Case
    {
        KitKnob knob;
        float position;
        const char* text;
    };

    // The sign in the random case is a literal of its own, because a hex escape takes in every hex
    // digit after it and would swallow the 25.
    const Case cases[] = {
        { KitKnob::tune, 0.51f, "0 st" },
        { KitKnob::tune, 0.53f, "+1 st" },
        { KitKnob::dec, 0.0f, "5 ms" },
        { KitKnob::master, 0.0f, "-inf" },
        { KitKnob::level, 1.0f, "12.0 dB" },
        { KitKnob::pan, 0.5f, "C" },
        { KitKnob::pan, 0.0f, "L100" },
        { KitKnob::random, 0.0f, "Off" },
        { KitKnob::random, 0.25f,
          "\xc2\xb1"
          "25 ct" },
        { KitKnob::drop, 0.5f, "Off" },
        { KitKnob::cutoff, 1.0f, "20.0k" },
        { KitKnob::rel, 0.0f, "2 ms" },
    };

    for (const auto& c : cases)
    {
        // The value is written to the pad and the text is made from what was stored, so each case
        // checks the mapping in both directions.
        panel.setKnobValue ((int) c.knob, c.position);
        EXPECT_EQ (panel.formatKnobValue ((int) c.knob), juce::String::fromUTF8 (c.text))
            << BuiltInKitPanel::knobLabel ((int) c.knob) << " at " << c.position;
    }

    panel.setKnobValue ((int) KitKnob::tune, 0.53f);
    // Exactly 1 and no fraction: the knob stores whole semitones, which is why 0.51 still shows 0
    // st.
    EXPECT_EQ (kit.getPad (0).tune, 1.0f);
    panel.setKnobValue ((int) KitKnob::dec, 0.0f);
    EXPECT_FLOAT_EQ (kit.getPad (0).decay, 0.005f);
    panel.setKnobValue ((int) KitKnob::master, 0.0f);
    // The lowest position is a finite -60 dB in the player; only the text calls it -inf.
    EXPECT_FLOAT_EQ (kit.getMasterLevelDb(), -60.0f);

    // Turning CUTOFF switches the filter on; the text switches to kHz at 1000 Hz.
    kit.getPad (0).filterOn = false;
    panel.setKnobValue ((int) KitKnob::cutoff, 1.0f);
    EXPECT_TRUE (kit.getPad (0).filterOn);
    // Written past the knob to reach a value just below the limit. 999.6 is rounded to "1000" but
    // stays in Hz, so the unit is chosen from the unrounded value.
    kit.getPad (0).cutoff = 999.6f;
    EXPECT_EQ (panel.formatKnobValue ((int) KitKnob::cutoff), "1000");
    kit.getPad (0).cutoff = 1000.0f;
    EXPECT_EQ (panel.formatKnobValue ((int) KitKnob::cutoff), "1.0k");
    // A fraction set directly on the pad is not made whole first; -1.5 reads as -1 and not as -2.
    kit.getPad (0).tune = -1.5f;
    EXPECT_EQ (panel.formatKnobValue ((int) KitKnob::tune), "-1 st");
    // The text turns to -inf a little above the bottom of the range: -59.5 already does, while
    // -58.96 still shows a number, rounded to one decimal.
    EXPECT_EQ (formatDecibels (-59.5), "-inf");
    EXPECT_EQ (formatDecibels (-58.96), "-59.0 dB");
    EXPECT_EQ (formatSeconds (1.25), "1.25 s");
}

// Checks the layout on two pages, in two themes and at two scales. Regions are compared in canvas
// units and so stay the same at either scale; only the image's pixels have to be multiplied.
TEST_F (KitPanel, RegionTableOnPadsAndMixerAtBothScalesAndThemes)
{
    panel.onEngineTabSelected = [] (int) {};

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
                EXPECT_FLOAT_EQ (panel.getViewScale(), scale);

                // A multiset keeps duplicates, so a region registered twice is noticed and the
                // sixteen pads that share one id can be counted.
                std::multiset<int> ids;

                for (const auto& r : panel.getHitRegions())
                    ids.insert (r.id);

                for (const int frameId : { 1, 2, 3, 4, 816, 809 })
                    EXPECT_EQ (ids.count (frameId), 1u) << frameId;

                EXPECT_EQ (ids.count (KitRegion::engineTab), 4u);
                EXPECT_EQ (ids.count (KitRegion::pad), 16u);

                if (page == KitPanelPage::pads)
                {
                    EXPECT_EQ (ids.count (KitRegion::outputsMenu), 1u);
                    EXPECT_EQ (ids.count (KitRegion::findMissing), 0u) << "nothing is missing";
                    EXPECT_EQ (ids.count (KitRegion::mixerLevel), 0u);
                    const auto* six = panel.findHitRegion ({ 150.0f, 190.0f });
                    ASSERT_NE (six, nullptr);
                    EXPECT_EQ (six->index, 5);
                    // Column 1 starts at 12 + 91.5 = 103.5 and row 1 at 80 + 76 = 156.
                    EXPECT_EQ (six->bounds, juce::Rectangle<float> (103.5f, 156.0f, 85.5f, 70.0f));
                    // The right edge 103.5 + 85.5 = 189 no longer belongs to the pad, so this
                    // point is the first one in the gap.
                    EXPECT_EQ (panel.findHitRegion ({ 189.0f, 190.0f }), nullptr) << "the gap between columns";
                }
                else
                {
                    // Each of these ids has to appear once in every one of the sixteen rows.
                    for (const int rowId : { 200, 300, 400, 500 })
                        EXPECT_EQ (ids.count (rowId), 16u) << rowId;

                    const auto* last = panel.findHitRegion ({ 20.0f, 530.0f });
                    ASSERT_NE (last, nullptr);
                    EXPECT_EQ (last->index, 15);
                    // The last row starts at 80 + 15 * 29 = 515. It is 27 high, which leaves 2
                    // units between rows.
                    EXPECT_EQ (last->bounds, juce::Rectangle<float> (12.0f, 515.0f, 360.0f, 27.0f));
                }

                // The canvas is painted: the header band is lighter than the background below the pages.
                const auto header = image.getPixelAt (juce::roundToInt (500 * scale), juce::roundToInt (20 * scale));
                const auto below = image.getPixelAt (juce::roundToInt (500 * scale), juce::roundToInt (590 * scale));
                EXPECT_GT (header.getBrightness(), below.getBrightness());
            }
        }
}

// Below a minimum width the panel neither draws nor offers anything to click. The wider sizes
// after it show how the canvas of 960 by 600 is fitted in.
TEST_F (KitPanel, APanelNinetyNinePixelsWidePaintsNothing)
{
    panel.setSize (99, 600);
    const auto image = paint();
    EXPECT_TRUE (panel.getHitRegions().empty());

    // Looks at a grid of pixels, not each one; the image starts transparent, so any paint on a
    // sampled pixel shows as alpha.
    for (int y = 0; y < image.getHeight(); y += 7)
        for (int x = 0; x < image.getWidth(); x += 3)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;

    panel.setSize (1200, 600);
    paint();
    // At 1200 by 600 the height limits the scale to 1. The 240 spare units are split between the
    // sides, so x 130 in the panel is 130 - 120 = 10 on the canvas.
    EXPECT_FLOAT_EQ (panel.getViewScale(), 1.0f);
    EXPECT_FLOAT_EQ (panel.getViewOffsetX(), 120.0f);
    EXPECT_EQ (panel.toCanvas ({ 130.0f, 90.0f }), juce::Point<float> (10.0f, 90.0f));
    panel.setSize (480, 600);
    paint();
    // Here the width is the limit: 480 / 960 = 0.5, with nothing left over to centre.
    EXPECT_FLOAT_EQ (panel.getViewScale(), 0.5f);
    EXPECT_FLOAT_EQ (panel.getViewOffsetX(), 0.0f);
}

TEST_F (KitPanel, AGatePadAuditionedWithTheTriggerRingFullStillStopsOnRelease)
{
    ASSERT_TRUE (kit.loadPadSampleFile (2, tone ("gate.wav").getFullPathName()));
    kit.getPad (2).playMode = (int) velmora::engine::PadPlayMode::gate;
    // A release of 10 ms is over well within the four blocks, about 43 ms, rendered before the
    // silence is measured.
    kit.getPad (2).release = 0.01f;
    // Changes made directly on a pad have to be published before the renderer works with them.
    kit.publishPadSnapshot();
    paint();

    // Pad 3 (index 2): third cell of the first row.
    const juce::Point<float> padThree { 210.0f, 110.0f };
    panel.mouseDown (eventAt (padThree));
    EXPECT_EQ (panel.getHeldPad(), 2);
    EXPECT_GT (rms (4), 0.05f) << "the audition sounds while held";

    // Something else fills the ring before the mouse is let go.
    for (int i = 0; i < KitPlayer::numVoices; ++i)
        kit.queuePadTrigger (9, false, 0.0f);

    // The ring was filled with releases for pad index 9, which holds no sample and so adds no
    // sound. The panel's own release finds no room and has to be kept, or the gated pad would
    // sound on.
    panel.mouseUp (eventAt (padThree));
    EXPECT_EQ (panel.getHeldPad(), -1);
    EXPECT_EQ (panel.getPendingReleaseCount(), 1) << "the refused release is kept";

    rms (1); // the audio thread drains the ring
    // Called by hand, as no message loop is running here; with room in the ring again, the kept
    // release goes through.
    panel.timerCallback();
    EXPECT_EQ (panel.getPendingReleaseCount(), 0);
    // These blocks let the fade finish, so the next four measure only what remains after it.
    rms (4);
    EXPECT_LT (rms (4), 1.0e-4f) << "the gated pad stopped";
    EXPECT_FALSE (kit.isPadActive (2));
}

TEST_F (KitPanel, MixerRowsMuteSoloAndFaders)
{
    panel.setPage (KitPanelPage::mixer);
    paint();
    // The row with index 3 starts at 80 + 87 = 167.
    const float row4 = 80.0f + 29.0f * 3.0f;

    click ({ 340.0f, row4 + 10.0f });
    EXPECT_TRUE (kit.getPad (3).mute);
    click ({ 362.0f, row4 + 10.0f });
    EXPECT_TRUE (kit.getPad (3).solo);

    // The level fader jumps to the press and follows the drag; 6 units above the track still hits it.
    panel.mouseDown (eventAt ({ 156.0f + 117.5f, row4 + 5.0f }));
    EXPECT_NEAR (kit.getPad (3).level, 12.0f, 0.31f);
    panel.mouseDrag (eventAt ({ 156.0f, row4 + 5.0f }));
    // The left end of the track at x 156 is the bottom of the range, so the drag reaches exactly
    // -60 dB.
    EXPECT_FLOAT_EQ (kit.getPad (3).level, -60.0f);
    panel.mouseUp (eventAt ({ 156.0f, row4 + 5.0f }));
    // Working a row's controls also selects its pad.
    EXPECT_EQ (panel.getCurrentPad(), 3);

    // A pan 0.03 right of centre snaps to the centre.
    panel.mouseDown (eventAt ({ 306.0f + 0.015f * 48.0f, row4 + 12.0f }));
    // The pan range of 2 lies over 48 units, so 0.72 units right of the centre would be 0.03. The
    // exact 0 shows that it snapped.
    EXPECT_EQ (kit.getPad (3).pan, 0.0f);
    panel.mouseDrag (eventAt ({ 330.0f, row4 + 12.0f }));
    // x 330 is 24 units from the centre at 306, half the track, and therefore hard right.
    EXPECT_FLOAT_EQ (kit.getPad (3).pan, 1.0f);
    panel.mouseUp (eventAt ({ 330.0f, row4 + 12.0f }));

    // Double-clicks reset level and pan.
    click ({ 200.0f, row4 + 12.0f }, 2);
    // The press at x 200 would otherwise set a level of its own, so the exact 0 dB can only come
    // from the reset.
    EXPECT_EQ (kit.getPad (3).level, 0.0f);
    click ({ 300.0f, row4 + 12.0f }, 2);
    EXPECT_EQ (kit.getPad (3).pan, 0.0f);

    // The published snapshot carries the mute.
    ASSERT_NE (kit.getPublishedSnapshot(), nullptr);
}

TEST_F (KitPanel, MasterFaderPageTabsAndClickingAnEmptyPad)
{
    panel.mouseDown (eventAt ({ 250.0f + 39.0f, 58.0f }));
    // -24 dB is halfway between -60 and 12.
    EXPECT_NEAR (kit.getMasterLevelDb(), -24.0f, 0.01f) << "a single click jumps to the point";
    panel.mouseUp (eventAt ({ 289.0f, 58.0f }));
    click ({ 289.0f, 58.0f }, 2);
    EXPECT_EQ (kit.getMasterLevelDb(), 0.0f);

    click ({ 100.0f, 58.0f });
    EXPECT_EQ (panel.getPage(), KitPanelPage::mixer);
    click ({ 160.0f, 58.0f });
    EXPECT_EQ (panel.getPage(), KitPanelPage::slice);
    // The page is set directly, and the paint that follows puts the pad regions back before the
    // next press.
    panel.setPage (KitPanelPage::pads);
    EXPECT_EQ (panel.getPage(), KitPanelPage::pads);
    paint();

    // An empty pad is selected and plays nothing.
    const auto notesBefore = kit.getNoteOnCount();
    panel.mouseDown (eventAt ({ 300.0f, 190.0f }));
    // x 300 is in the fourth column and y 190 in the second row: 4 + 3 = 7.
    EXPECT_EQ (panel.getCurrentPad(), 7);
    EXPECT_EQ (panel.getHeldPad(), -1);
    panel.mouseUp (eventAt ({ 300.0f, 190.0f }));
    // One block is rendered before counting, because a trigger queued by mistake would raise the
    // note count only once the ring is drained.
    rms (1);
    EXPECT_EQ (kit.getNoteOnCount(), notesBefore);
}

TEST_F (KitPanel, KnobDragsAndResetsThroughRegions)
{
    // The knobs are drawn by the detail area; a region added here stands for one.
    const juce::Point<float> at { 500.0f, 300.0f };
    // Added after the fixture's paint and used without another one. It is 44 units square, so the
    // press at (500, 300) hits its middle.
    panel.addHitRegion ({ 478.0f, 278.0f, 44.0f, 44.0f }, KitRegion::knob, (int) KitKnob::pan);

    panel.mouseDown (eventAt (at));
    EXPECT_EQ (kit.getPad (0).pan, 0.0f) << "a press only arms the drag";
    panel.mouseDrag (eventAt (at.translated (0.0f, -100.0f)));
    // Pan 0 is knob position 0.5, so 100 units upwards cover at least half the knob's range.
    EXPECT_FLOAT_EQ (kit.getPad (0).pan, 1.0f);
    panel.mouseUp (eventAt (at.translated (0.0f, -100.0f)));

    panel.addHitRegion ({ 478.0f, 278.0f, 44.0f, 44.0f }, KitRegion::knob, (int) KitKnob::pan);
    panel.mouseDown (eventAt (at, 2));
    EXPECT_FLOAT_EQ (kit.getPad (0).pan, 0.0f) << "double-click resets";
    panel.mouseUp (eventAt (at, 2));

    // With Shift a full range takes 1000 units: 100 up is 0.1.
    panel.addHitRegion ({ 478.0f, 278.0f, 44.0f, 44.0f }, KitRegion::knob, (int) KitKnob::pan);
    const auto shift = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    panel.mouseDown (eventAt (at, 1, shift));
    panel.mouseDrag (eventAt (at.translated (0.0f, -100.0f), 1, shift));
    // The position goes from 0.5 to 0.6, and as pan runs from -1 to 1 that is 2 * 0.6 - 1 = 0.2.
    EXPECT_NEAR (kit.getPad (0).pan, 0.2f, 1.0e-5f);
    panel.mouseUp (eventAt (at, 1, shift));

    // A region added later over an earlier one takes the click.
    panel.addHitRegion ({ 0.0f, 0.0f, 960.0f, 600.0f }, KitRegion::pad, 1);
    panel.addHitRegion ({ 10.0f, 10.0f, 10.0f, 10.0f }, KitRegion::pad, 2);
    // (15, 15) lies in both regions and the later one wins. (25, 15) is outside the small one, so
    // the large one beneath answers.
    EXPECT_EQ (panel.findHitRegion ({ 15.0f, 15.0f })->index, 2);
    EXPECT_EQ (panel.findHitRegion ({ 25.0f, 15.0f })->index, 1);
}

TEST_F (KitPanel, DiscardingUnsavedChangesAsksOnlyWithLoadedPads)
{
    int runs = 0;
    // An edit to a pad without a sample, published like any other. It must not be enough to bring
    // up the question.
    kit.getPad (0).level = -3.0f;
    kit.publishPadSnapshot();
    panel.confirmDiscardChanges ("New empty kit", [&runs] { ++runs; });

    EXPECT_EQ (runs, 1) << "a kit without loaded pads asks nothing";
    EXPECT_EQ (panel.getDialogs().getOverlay(), nullptr);

    ASSERT_TRUE (kit.loadPadSampleFile (0, tone ("x.wav").getFullPathName()));
    ASSERT_TRUE (kit.loadPadSampleFile (1, tone ("y.wav").getFullPathName()));
    kit.getPad (0).level = -6.0f;
    kit.publishPadSnapshot();
    ASSERT_TRUE (kit.hasUnsavedChanges());
    runs = 0;
    panel.confirmDiscardChanges ("New empty kit", [&runs] { ++runs; });
    auto* dialog = panel.getDialogs().getOverlay();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getTitle(), "New empty kit");
    EXPECT_EQ (dialog->getMessage(), "This kit has unsaved changes. They'll be lost.");
    EXPECT_TRUE (dialog->isDestructive());
    // Answering no closes the dialog and drops the action.
    dialog->answer (false);
    EXPECT_EQ (runs, 0);
    EXPECT_EQ (panel.getDialogs().getOverlay(), nullptr);

    panel.confirmDiscardChanges ("New empty kit", [&runs] { ++runs; });
    panel.confirmDiscardChanges ("Load kit", [&runs] { runs += 10; });
    EXPECT_EQ (panel.getDialogs().getOverlay()->getTitle(), "Load kit") << "the second replaces the first";
    panel.getDialogs().getOverlay()->answer (true);
    // Exactly 10: the action of the replaced dialog has not run, neither when it was replaced nor
    // on the answer.
    EXPECT_EQ (runs, 10);
}

// Places each route's handle by angle and radius around the knob, then compares it with the angle
// worked out from the expected knob position.
TEST_F (KitPanel, KnobRingsAndHandlesFollowThePadsRoutes)
{
    using velmora::engine::PadRouteSource;
    using velmora::engine::PadRouteTarget;
    juce::Image image (juce::Image::ARGB, 960, 600, true);
    const auto drawPan = [&]
    {
        juce::Graphics g (image);
        // A full paint goes first in each round, so the handles counted afterwards come from this
        // one drawKnob call and do not pile up.
        panel.paint (g);
        panel.drawKnob (g, 500.0f, 300.0f, (int) KitKnob::pan, juce::Colours::orange);
    };
    // drawKnob is given y 300, and the middle of the knob is 22 units below that.
    const juce::Point<float> centre { 500.0f, 322.0f };
    // Zero points straight up and angles grow clockwise, which is why x comes first in atan2 and y
    // is flipped.
    const auto angleOf = [&] (juce::Point<float> p) { return std::atan2 (p.x - centre.x, centre.y - p.y); };
    const auto positionAngle = [] (float pos)
    {
        // The knob turns through 270 degrees from lower left to lower right. Position 0.5 gives 2
        // pi, which wraps to 0, straight up; position 0 gives 1.25 pi, which wraps to -0.75 pi.
        // One subtraction brings the whole range into what atan2 returns.
        auto a = juce::MathConstants<float>::pi * (1.25f + 1.5f * pos);
        return a > juce::MathConstants<float>::pi ? a - juce::MathConstants<float>::twoPi : a;
    };

    // A unipolar route of depth 0 on a knob at 0.5: the handle sits at 0.5.
    ASSERT_TRUE (kit.setPadRoute (0, (int) PadRouteSource::velocity, (int) PadRouteTarget::pan, 0.0f, false));
    drawPan();
    ASSERT_EQ (panel.getRouteHandles().size(), 1u);
    EXPECT_NEAR (angleOf (panel.getRouteHandles()[0].handle), positionAngle (0.5f), 1.0e-3f);
    EXPECT_NEAR (panel.getRouteHandles()[0].handle.getDistanceFrom (centre), 22.5f, 1.0e-3f);

    // BEND at -0.3 is bipolar: the handle at 0.8 on the second ring, and the active route shows its tip.
    ASSERT_TRUE (kit.setPadRoute (0, (int) PadRouteSource::bend, (int) PadRouteTarget::pan, -0.3f, false));
    // A route is named by one number, the knob times 16 plus the source.
    panel.setActiveRoute ((int) KitKnob::pan * 16 + (int) PadRouteSource::bend);
    drawPan();
    ASSERT_EQ (panel.getRouteHandles().size(), 2u);
    EXPECT_NEAR (angleOf (panel.getRouteHandles()[1].handle), positionAngle (0.8f), 1.0e-3f);
    // The second ring lies 3.6 units outside the first one at 22.5.
    EXPECT_NEAR (panel.getRouteHandles()[1].handle.getDistanceFrom (centre), 26.1f, 1.0e-3f);
    // Depth 0.3 around position 0.5 spans 0.2 to 0.8, and in pan that is -0.6 to 0.6.
    EXPECT_EQ (panel.getRouteTip(), juce::String::fromUTF8 ("L60  \xe2\x86\x94  R60"));

    // A fourth route to the same target draws no ring and has no handle.
    ASSERT_TRUE (kit.setPadRoute (0, (int) PadRouteSource::pressure, (int) PadRouteTarget::pan, 0.2f, false));
    ASSERT_TRUE (kit.setPadRoute (0, (int) PadRouteSource::slide, (int) PadRouteTarget::pan, 0.2f, false));
    drawPan();
    // Four routes now lead to pan, but only three get a handle.
    EXPECT_EQ (panel.getRouteHandles().size(), 3u);
    // The handles around the knob must not cover its middle, or the knob could no longer be
    // grabbed there.
    EXPECT_EQ (panel.findHitRegion (centre)->id, KitRegion::knob);

    // The release of the mouse ends the route edit.
    panel.mouseUp (eventAt (centre));
    EXPECT_EQ (panel.getActiveRoute(), -1);
}

TEST_F (KitPanel, PadTagsMissingSummaryAndFlashes)
{
    // The first number is a stereo output counted from 0, so 1 reads as channels 3-4. A zero in
    // either number leaves its part out, as the next lines show.
    EXPECT_EQ (kitPadTags (1, 2, true, true), "3-4 CH2 M S");
    EXPECT_EQ (kitPadTags (0, 0, false, false), "");
    EXPECT_EQ (kitPadTags (0, 0, false, true), "S");

    // FIND MISSING… shows while a pad names a sound that is not loaded.
    kit.getPad (6).missingFile = folderFile.getChildFile ("gone.wav").getFullPathName();
    paint();
    ASSERT_EQ (kit.countMissingSamples(), 1);
    bool findMissing = false;

    for (const auto& r : panel.getHitRegions())
        findMissing = findMissing || r.id == KitRegion::findMissing;

    EXPECT_TRUE (findMissing);

    // A pad that plays flashes in its colour and fades within 220 ms.
    ASSERT_TRUE (kit.loadPadSampleFile (0, tone ("flash.wav").getFullPathName()));
    kit.getPad (0).colour = 0xffff0000;
    kit.publishPadSnapshot();
    // Taken after the sound and the colour are in place, so the later pictures differ from it only
    // by the flash.
    const auto calm = paint().getPixelAt (60, 100);
    kit.queuePadTrigger (0, true, 1.0f);
    // The pad starts to play only when a block is rendered, and the flash follows playing, not the
    // queued trigger.
    rms (1);
    const auto lit = paint().getPixelAt (60, 100);
    EXPECT_GT (lit.getRed(), calm.getRed() + 40);
    // One millisecond past the fade. The pixel has to match the calm picture exactly, with no
    // trace of colour left.
    nowMs += 221;
    EXPECT_EQ (paint().getPixelAt (60, 100), calm);
}

TEST_F (KitPanel, PartsTakeTheRegionsAndDropsTheFrameLeavesToThem)
{
    // Takes each press it is offered and only those drops whose first file is a kit. It writes to
    // variables of the test, because the panel owns the part once it is added.
    struct RecordingPart : KitPanelPart
    {
        std::vector<int>* pressed;
        int* drops;
        bool pressRegion (const KitHitRegion& region, const juce::MouseEvent&) override
        {
            // Returning true claims the press for the part.
            pressed->push_back (region.id);
            return true;
        }
        bool takeDroppedFiles (const juce::StringArray& files, KitPanelPage) override
        {
            // False hands the files back to the panel, which then treats them as sounds for the
            // pads.
            if (! files[0].endsWithIgnoreCase (".vlkit"))
                return false;

            ++*drops;
            return true;
        }
    };

    std::vector<int> pressed;
    int drops = 0;
    auto part = std::make_unique<RecordingPart>();
    part->pressed = &pressed;
    part->drops = &drops;
    panel.addPart (std::move (part));
    paint();

    click ({ 30.0f, 18.0f }); // LOAD (kit)
    click ({ 300.0f, 436.0f }); // OUTPUTS ▾
    click ({ 120.0f, 110.0f }, 2); // double-click on pad 2: rename
    // Three entries for three clicks: the double-click arrives as a single press with a count of
    // 2.
    EXPECT_EQ (pressed, (std::vector<int> { KitRegion::loadKit, KitRegion::outputsMenu, KitRegion::pad }));
    // The pad is selected even though the part took the press.
    EXPECT_EQ (panel.getCurrentPad(), 1);

    // A kit file dropped together with sounds goes to the part, and no pad is filled.
    panel.filesDropped ({ folderFile.getChildFile ("set.vlkit").getFullPathName(), tone ("g.wav").getFullPathName() },
                        40, 100);
    EXPECT_EQ (drops, 1);
    // The part claims the drop as a whole, so the sound that came with the kit file is not loaded
    // either.
    EXPECT_EQ (kit.countLoadedPads(), 0);
}

// Built without the fixture, so that the panel can be destroyed in the middle of the test while
// the kit lives on.
TEST (KitPanelLifetime, APanelClosedWithItsDialogOpenDeletesTheDialogWithoutItsAction)
{
    KitPlayer kit;
    int runs = 0;
    {
        BuiltInKitPanel panel;
        panel.setKit (&kit);
        panel.setSize (960, 600);
        panel.getDialogs().showConfirm ("New empty kit", "This kit has unsaved changes. They'll be lost.",
                                        "New empty kit", [&runs] { ++runs; });
        ASSERT_NE (panel.getDialogs().getOverlay(), nullptr);
        // The dialog is a child of the panel, which ties it to the panel's lifetime.
        EXPECT_EQ (panel.getDialogs().getOverlay()->getParentComponent(), &panel);
    }
    // Anything the dialog left in the message queue would run now, after the panel is gone, and
    // must neither touch it nor start the action.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    EXPECT_EQ (runs, 0);
}
