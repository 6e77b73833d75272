/*
 * Paints the kit panel with its pages and detail parts, then works it with made-up mouse events at
 * panel coordinates and checks both what was drawn and what changed in the kit. Painting comes
 * first, as the tests find their targets through the hit regions and route handles of the last
 * paint. Edits must show up in the pad, in the published snapshot the audio side reads, and as one
 * kit change per gesture. The text helpers for values, outputs, keys and bends are checked from
 * tables without the mouse.
 */
#include "ui/instruments/KitPadDetail.h"

#include "engine/instruments/sampler/KitPlayer.h"
#include "engine/instruments/synth/VoiceFilter.h"
#include "engine/settings/ThemeManager.h"
#include "engine/tuning/NoteNames.h"
#include "ui/instruments/BuiltInPanelDrawing.h"
#include "ui/instruments/KitPagesPart.h"

#include "engine/instruments/sampler/SampleTestFiles.h"
#include "support/GuiTestHelpers.h"

#include "ui/widgets/ConfirmDialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace velmora::ui;
using velmora::engine::getThemeManager;
using velmora::engine::KitPlayer;
using velmora::engine::ThemeManager;

namespace
{
// The kit is declared before the panel, so it is destroyed after it and the panel's pointer to it
// stays good to the end. The pages and detail pointers are only views: the panel owns both parts.
struct KitPadDetailTest : ::testing::Test
{
    KitPlayer kit;
    BuiltInKitPanel panel;
    KitPagesPart* pages = nullptr;
    KitPadDetail* detail = nullptr;
    juce::File folder =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("kitpaddetail", "");
    int kitChanges = 0;
    // A clock the fixture controls, given to both the dialogs and the pages, so anything timed
    // stands still unless a test moves it.
    juce::uint32 nowMs = 50000;
    // The theme manager is shared by the whole test program, so the theme is noted here and put
    // back in TearDown.
    int themeBefore = 0;

    void SetUp() override
    {
        themeBefore = getThemeManager().getCurrentThemeIndex();
        folder.createDirectory();
        kit.prepareToPlay (48000.0, 512);
        panel.getDialogs().clock = [this] { return nowMs; };
        panel.setKit (&kit);
        panel.setSize (960, 600);
        panel.onKitChanged = [this] { ++kitChanges; };

        // The raw pointers are taken before the parts are moved into the panel, since the
        // unique_ptrs are empty afterwards.
        auto ownedPages = std::make_unique<KitPagesPart> (panel, kit, [this] { return nowMs; });
        pages = ownedPages.get();
        // Menus are swallowed, so a click on a button that opens one can't leave a real popup
        // behind.
        pages->showMenu = [] (juce::PopupMenu, std::function<void (int)>) {};
        const auto* learn = &pages->getNoteLearn();
        panel.addPart (std::move (ownedPages));
        auto ownedDetail = std::make_unique<KitPadDetail> (panel, learn);
        detail = ownedDetail.get();
        panel.addPart (std::move (ownedDetail));
        paint();
    }

    void TearDown() override
    {
        // Lets messages that are still queued run while the panel and the kit are alive.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        getThemeManager().setCurrentThemeIndex (themeBefore);
        folder.deleteRecursively();
    }

    juce::Image paint() { return testsupport::paintComponent (panel); }

    // Half a second of sine at half scale: 24000 samples at 48 kHz. A step of 0.05 radians per
    // sample is about 382 Hz.
    juce::File tone (const juce::String& name)
    {
        std::vector<float> samples (24000);

        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.5f * (float) std::sin (0.05 * (double) i);

        return instrumenttests::writeMonoWav (folder.getChildFile (name), samples, 48000.0);
    }

    // The press position passed along is p itself, even for drag and release events, so the
    // distance from the drag start always reads zero. A drag can therefore only be followed from
    // the positions of successive events.
    juce::MouseEvent eventAt (juce::Point<float> p, int clicks = 1,
                              juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods, 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &panel, &panel, now, p, now, clicks, false);
    }

    /** A press at from, moves through the points, and the release at the last one (the panel at scale 1). */
    void dragThrough (juce::Point<float> from, std::initializer_list<juce::Point<float>> moves)
    {
        // With no moves the release lands on the press point, which makes this a plain click. The
        // paint at the end brings regions and handles up to date for the next step.
        panel.mouseDown (eventAt (from));
        auto last = from;

        for (const auto p : moves)
        {
            panel.mouseDrag (eventAt (p));
            last = p;
        }

        panel.mouseUp (eventAt (last));
        paint();
    }

    // Ids that were not drawn are absent from the map, and reading them with [] gives 0. That is
    // why the callers keep a copy that isn't const.
    std::map<int, int> regionCounts() const
    {
        std::map<int, int> counts;

        for (const auto& r : panel.getHitRegions())
            ++counts[r.id];

        return counts;
    }

    // Returns null when the region was not drawn. The tests take the bounds or centre from it at
    // once and do not hold the pointer across a paint.
    const KitHitRegion* region (int id, int index) const
    {
        for (const auto& r : panel.getHitRegions())
            if (r.id == id && r.index == index)
                return &r;

        return nullptr;
    }
};
} // namespace

TEST_F (KitPadDetailTest, PaintsEverySectionOnPadsAndMixerAtBothScalesAndThemes)
{
    ASSERT_TRUE (kit.loadPadSampleFile (0, tone ("kick.wav").getFullPathName()));
    // The filter has to be on, or there would be no cutoff handle to measure further down.
    kit.getPad (0).filterOn = true;
    kit.getPad (0).cutoff = 1000.0f;
    kit.getPad (0).resonance = 0.5f;

    for (const bool light : { false, true })
        for (const float scale : { 1.0f, 1.5f })
            for (const auto page : { KitPanelPage::pads, KitPanelPage::mixer })
            {
                SCOPED_TRACE (juce::String (light ? "light " : "dark ") + juce::String (scale) + " page "
                              + juce::String ((int) page));
                getThemeManager().setCurrentThemeIndex (light ? ThemeManager::defaultLightThemeIndex
                                                              : ThemeManager::defaultDarkThemeIndex);
                // Only the component grows with the scale. The regions are expected at the same
                // coordinates at 1.0 and 1.5, so they are kept in unscaled panel units.
                panel.setSize (juce::roundToInt (960 * scale), juce::roundToInt (600 * scale));
                panel.setPage (page);
                const auto image = paint();
                auto counts = regionCounts();

                // The name row, the output, filter, bend and root buttons, the graph: one each.
                for (const int id : { 800, 801, 802, 803, 804, 808, 810, 811, 812, 813, 824 })
                    EXPECT_EQ (counts[id], 1) << id;

                EXPECT_EQ (counts[KitRegion::locateSound], 0) << "the sound is loaded";
                EXPECT_EQ (counts[KitRegion::knob], 16) << "SOUND 5, ENVELOPE 5, FILTER 2, PITCH 4";
                // 14 selectors in all, added up by group.
                EXPECT_EQ (counts[KitRegion::selector], 4 + 5 + 2 + 3);
                EXPECT_EQ (counts[KitRegion::sourceChip], 4);

                EXPECT_EQ (panel.getFilterGraphBounds(), juce::Rectangle<float> (684.0f, 358.0f, 156.0f, 76.0f));
                ASSERT_NE (region (KitRegion::sourceChip, 0), nullptr);
                EXPECT_EQ (region (KitRegion::sourceChip, 0)->bounds,
                           juce::Rectangle<float> (678.0f, 494.0f, 60.0f, 20.0f));
                EXPECT_EQ (region (KitRegion::sourceChip, 3)->bounds,
                           juce::Rectangle<float> (876.0f, 494.0f, 60.0f, 20.0f));
                EXPECT_EQ (region (KitRegion::padOutput, 0)->bounds,
                           juce::Rectangle<float> (808.0f, 224.0f, 140.0f, 20.0f));
                EXPECT_EQ (region (KitRegion::rootButton, 0)->bounds,
                           juce::Rectangle<float> (832.0f, 530.0f, 104.0f, 20.0f));
                EXPECT_EQ (region (KitRegion::knob, (int) KitKnob::random)->bounds,
                           juce::Rectangle<float> (748.0f, 520.0f, 44.0f, 44.0f));

                // The cutoff handle sits on the response at the cutoff: 1 kHz, half way along the 20 Hz..20 kHz axis.
                const auto handle = detail->getCutoffHandleBounds();
                // The graph is inset by 2 units on each side, so the axis starts at 686 and is 152
                // wide. The position is logarithmic: 1000 / 20 = 50, and log 50 / log 1000 is
                // about 0.566, which puts the handle near x = 772.1.
                EXPECT_NEAR (handle.getCentreX(), 686.0f + 152.0f * (float) (std::log (50.0) / std::log (1000.0)),
                             1.0e-3f);
                const auto db = velmora::engine::filterResponseDb (0, 1000.0, 0.5, 1000.0, 48000.0);
                // The height covers 42 dB, from +18 dB at y = 360 down to -24 dB at y = 432. A
                // response of 0 dB would sit at 360 + 72 x 18 / 42, about 390.9.
                EXPECT_NEAR (handle.getCentreY(), 360.0f + 72.0f * (float) (18.0 - db) / 42.0f, 1.0e-3f);
                EXPECT_EQ (handle.getWidth(), 7.0f);

                // The graph's background is painted, and the handle over it.
                const auto px = [&] (float x, float y)
                { return image.getPixelAt (juce::roundToInt (x * scale), juce::roundToInt (y * scale)); };
                // The image is in real pixels, so panel units are multiplied by the scale before
                // reading it.
                const auto background = px (688.0f, 361.0f);
                EXPECT_LT (background.getBrightness(), 0.15f);
                EXPECT_GT (px (handle.getCentreX(), handle.getCentreY()).getBrightness(), 0.5f) << "the handle";
            }
}

TEST_F (KitPadDetailTest, TheSlicePageAndAMissingPadShowWhatTheyShould)
{
    panel.setPage (KitPanelPage::slice);
    paint();
    EXPECT_EQ (regionCounts()[KitRegion::filterGraph], 0) << "SLICE replaces the detail area";

    // A pad whose sound a document named but could not find offers LOCATE… in place of LOAD.
    panel.setPage (KitPanelPage::pads);
    // Pad 0 has no sample here, so naming a missing file is enough to put it in the missing state.
    kit.getPad (0).missingFile = folder.getChildFile ("gone.wav").getFullPathName();
    paint();
    auto counts = regionCounts();
    EXPECT_EQ (counts[KitRegion::locateSound], 1);
    EXPECT_EQ (counts[KitRegion::loadSound], 0);

    // A switched-off filter draws no cutoff handle.
    kit.getPad (0).filterOn = false;
    paint();
    EXPECT_TRUE (detail->getCutoffHandleBounds().isEmpty());

    // A long name is capped at 150 units, so the file line never passes x = 708.
    kit.getPad (0).name = juce::String::repeatedString ("Snare ", 20);
    // 120 characters, far wider than the cap.
    paint();
    EXPECT_EQ (region (KitRegion::padName, 0)->bounds.getWidth(), 150.0f);
}

TEST_F (KitPadDetailTest, DraggingTheCutoffHandleSetsTheCutoffAndIsOneChange)
{
    // Inner graph area: x 686..838, y 360..432. Half way across is sqrt (1000) x 20 Hz; the upper 55 % gives
    // resonance.
    const juce::Point<float> middle (686.0f + 76.0f, 360.0f + 36.0f), threeQuarters (686.0f + 114.0f, 360.0f + 18.0f);
    // The three moves pass through other cutoffs on the way, and only the last one may remain. It
    // lies 114 / 152 = 0.75 along the axis.
    dragThrough (middle, { { 760.0f, 390.0f }, { 780.0f, 385.0f }, threeQuarters });

    const auto& pad = kit.getPad (0);
    EXPECT_TRUE (pad.filterOn) << "dragging switches the filter on";
    // 20 x 1000^0.75 is about 3557 Hz.
    EXPECT_NEAR (pad.cutoff, 20.0f * std::pow (1000.0f, 0.75f), 0.05f);
    // The point is 18 of 72 units below the top, so at 0.75 of the height. Resonance starts at
    // 0.45 and runs over the remaining 0.55: 0.30 / 0.55 is about 0.545.
    EXPECT_NEAR (pad.resonance, (0.75f - 0.45f) / 0.55f, 1.0e-4f);
    EXPECT_EQ (kitChanges, 1) << "one gesture, one change";
    // The test does not publish anything itself, so the drag must have done it.
    EXPECT_NEAR (kit.getPublishedSnapshot()->at (0).cutoff, (double) pad.cutoff, 0.01) << "the sound follows";

    // The handle is drawn where the cutoff went.
    EXPECT_NEAR (detail->getCutoffHandleBounds().getCentreX(), threeQuarters.x, 1.0e-3f);

    // A click on a knob arms a drag and changes nothing: no change reported.
    dragThrough ({ 870.0f, 378.0f }, {});
    EXPECT_EQ (kitChanges, 1);

    // A double-click on the graph opens the filter fully again, as one more change.
    panel.mouseDown (eventAt (middle, 2));
    // The release carries the click count of 2 as well, and the press and release together must
    // add one change only.
    panel.mouseUp (eventAt (middle, 2));
    EXPECT_EQ (pad.cutoff, 20000.0f);
    EXPECT_EQ (pad.resonance, 0.0f);
    EXPECT_EQ (kitChanges, 2);
}

TEST_F (KitPadDetailTest, AChipDroppedOnAKnobMakesARouteShownAsARing)
{
    using velmora::engine::PadRouteSource;
    using velmora::engine::PadRouteTarget;

    const auto chip = region (KitRegion::sourceChip, (int) PadRouteSource::velocity)->bounds.getCentre();
    // The centre of the LEVEL knob in panel units, used both as the drop point and as the centre
    // of the ring.
    const juce::Point<float> levelCentre (416.0f, 264.0f);

    panel.mouseDown (eventAt (chip));
    // The number is the index of the dragged source, here velocity, and -1 means that no chip is
    // being dragged. The release must reset it whether or not a route was made.
    EXPECT_EQ (panel.getSourceDrag(), 0) << "the drag line follows the mouse";
    panel.mouseDrag (eventAt (levelCentre));
    panel.mouseUp (eventAt (levelCentre));
    EXPECT_EQ (panel.getSourceDrag(), -1);

    const int route = kit.findPadRoute (0, (int) PadRouteSource::velocity, (int) PadRouteTarget::level);
    ASSERT_GE (route, 0);
    // A dropped chip starts with a depth of one half in one direction only.
    EXPECT_FLOAT_EQ (kit.getPad (0).routes[(size_t) route].depth, 0.5f);
    EXPECT_FALSE (kit.getPad (0).routes[(size_t) route].bipolar);
    EXPECT_EQ (panel.getDialogs().getVisibleStatus(), juce::String::fromUTF8 ("Velocity \xe2\x86\x92 level"));
    EXPECT_EQ (kitChanges, 1);

    // The knob now draws the route's ring, its handle half a turn of the arc further on.
    const auto image = paint();
    ASSERT_EQ (panel.getRouteHandles().size(), 1u);
    const auto& handle = panel.getRouteHandles()[0];
    EXPECT_EQ (handle.knob, (int) KitKnob::level);
    EXPECT_EQ (handle.source, (int) PadRouteSource::velocity);
    // The ring has a radius of 22.5 units, so the handle must lie at that distance whatever its
    // angle.
    EXPECT_NEAR (handle.handle.getDistanceFrom (levelCentre), 22.5f, 1.0e-3f);

    // On the ring between the knob's value and the handle the pixels take the velocity colour.
    const auto ringAngle = velmora::ui::knobValueAngle (juce::jmin (1.0f, panel.getKnobValue (0) + 0.1f));
    const auto ringPoint = levelCentre.getPointOnCircumference (22.5f, ringAngle);
    const auto ringPixel = image.getPixelAt (juce::roundToInt (ringPoint.x), juce::roundToInt (ringPoint.y));
    const auto velocity = kitModSourceColour (0);
    EXPECT_NEAR (ringPixel.getHue(), velocity.getHue(), 0.06f);
    EXPECT_GT (ringPixel.getSaturation(), 0.4f);

    // Dragged on its ring, the handle sets the depth, as one change.
    const auto start = handle.handle;
    // Ends straight above the centre but 30 units out, off the ring itself. Only the angle counts:
    // up is 0.5 on the arc, so the depth becomes 0.5 minus the knob's value, and is negative if
    // the knob stands higher than that.
    dragThrough (start, { start.translated (0.0f, -6.0f), levelCentre.getPointOnCircumference (30.0f, 0.0f) });
    EXPECT_NEAR (kit.getPad (0).routes[(size_t) route].depth, 0.5f - panel.getKnobValue (0), 1.0e-3f)
        << "straight up is the middle of the arc";
    EXPECT_EQ (kitChanges, 2);

    // A drop anywhere but on a knob makes nothing.
    paint();
    // Pressing the chip and letting go over empty space must leave the one existing route alone
    // and report no change.
    dragThrough (chip, { { 500.0f, 150.0f } });
    EXPECT_EQ (kit.getPad (0).routes.size(), 1u);
    EXPECT_EQ (kitChanges, 2);
}

TEST_F (KitPadDetailTest, RouteTargetValueTextsNameEachTargetsUnit)
{
    struct Row
    {
        int target;
        float value;
        const char* text;
    };

    // The rows sit on the edges of each format. Level reads -inf at -59 but still gives a number
    // at -58.9; a pan of 0.005 is too small to name a side; frequencies change to kHz at 1000;
    // times below one second are given in ms. Target -1 is formatted as a time.
    const Row rows[] = {
        { 0, -6.0f, "-6.0 dB" },   { 0, -59.0f, "-inf dB" }, { 0, -58.9f, "-58.9 dB" },    { 0, 12.0f, "12.0 dB" },
        { 1, -0.35f, "L35" },      { 1, 0.005f, "C" },       { 1, 1.0f, "R100" },          { 2, 2.0f, "+2.0 st" },
        { 2, -12.0f, "-12.0 st" }, { 2, 0.0f, "0.0 st" },    { 3, 20000.0f, "20.00 kHz" }, { 3, 1000.0f, "1.00 kHz" },
        { 3, 440.4f, "440 Hz" },   { 4, 0.5f, "50%" },       { 8, 0.25f, "25%" },          { 5, 0.08f, "80 ms" },
        { 6, 1.25f, "1.25 s" },    { 7, 2.0f, "2.00 s" },    { 9, 0.5f, "500 ms" },        { -1, 0.02f, "20 ms" },
    };

    for (const auto& row : rows)
        EXPECT_EQ (BuiltInKitPanel::modTargetValueText (row.target, row.value), row.text)
            << "target " << row.target << " value " << row.value;
}

TEST_F (KitPadDetailTest, OutputButtonKeyLineAndBendTexts)
{
    struct OutputRow
    {
        int output;
        bool withHost, hostSwitchedOn;
        const char* text;
        bool off;
    };

    // Output n is the stereo pair 2n + 1 and 2n + 2, so 3 reads "Out 7-8".
    const OutputRow outputs[] = {
        { 3, false, false, "OUTPUT  Out 7-8 \xe2\x96\xbe", false }, // the rack editor: no host answer, never off
        { 0, false, false, "OUTPUT  Main \xe2\x96\xbe", false },
        { 3, true, true, "OUTPUT  Out 7-8 \xe2\x96\xbe", false },
        { 3, true, false, "OUTPUT  Out 7-8 (off) \xe2\x96\xbe", true },
        { 0, true, false, "OUTPUT  Main \xe2\x96\xbe", false }, // Main is never off
    };

    for (const auto& row : outputs)
    {
        // Stays empty when there is no host to ask, which must read as "not off" instead of being
        // called.
        std::function<bool (int)> host;

        if (row.withHost)
            host = [&row] (int bus) { return bus == row.output && row.hostSwitchedOn; };

        const auto button = KitPadOutputButton::make (row.output, host);
        EXPECT_EQ (button.text, juce::String::fromUTF8 (row.text));
        EXPECT_EQ (button.off, row.off) << row.text;
    }

    velmora::engine::KitPad pad;
    pad.note = 36;
    pad.keyMode = 1;
    // The root is left at -1, and the line goes by the pad's note.
    pad.rootNote = -1;
    // 127 is the highest MIDI note, so the range has no upper end worth naming and the text says
    // "up". At 60 the end is spelled out.
    pad.highestKey = 127;
    EXPECT_EQ (kitPadKeyLine (pad), "Plays in tune from " + velmora::engine::midiNoteName (36, true) + " up");
    pad.highestKey = 60;
    EXPECT_EQ (kitPadKeyLine (pad), "Plays in tune from " + velmora::engine::midiNoteName (36, true) + " to "
                                        + velmora::engine::midiNoteName (60, true));
    pad.keyMode = 0;
    EXPECT_EQ (kitPadKeyLine (pad), "Plays as recorded on " + velmora::engine::midiNoteName (36, true));

    EXPECT_EQ (kitBendStyleName (0), "SMOOTH");
    EXPECT_EQ (kitBendStyleName (1), "FRETTED");
    EXPECT_EQ (kitBendStyleName (2), "GLISSANDO");
    // A style number past the last one falls back to the last name.
    EXPECT_EQ (kitBendStyleName (7), "GLISSANDO");
}

TEST_F (KitPadDetailTest, TheNameAndADoubleClickedPadAskForANewName)
{
    // The panel's own text dialog asks, laid over the panel.
    const auto renameAndAnswer = [&] (juce::Point<float> p, int clicks, const juce::String& text)
    {
        // Clicks at p, checks that the rename dialog came up, and answers it with the given text.
        // It returns false if there is no such dialog, so the ASSERT at the call stops the test
        // before it compares names.
        panel.mouseDown (eventAt (p, clicks));
        panel.mouseUp (eventAt (p, clicks));
        auto* dialog = panel.getDialogs().getOverlay();

        if (dialog == nullptr || ! dialog->hasTextField() || dialog->getTitle() != "Rename pad")
            return false;

        dialog->addTextField (text, "Name");
        dialog->answer (true);
        // Runs the message loop briefly so that work posted by the answer is done before the kit
        // is checked.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        paint();
        return true;
    };

    // The pad's name in the detail area.
    const auto name = region (KitRegion::padName, 0)->bounds.getCentre();
    ASSERT_TRUE (renameAndAnswer (name, 1, "Deep kick"));
    EXPECT_EQ (kit.getPad (0).name, "Deep kick");
    EXPECT_EQ (kitChanges, 1);

    // A double-click on pad 6's cell.
    const auto six = region (KitRegion::pad, 5)->bounds.getCentre();
    // Index 5 is the cell of pad 6. One click was enough on the name, while a cell needs two. The
    // blanks around the typed name must be trimmed.
    ASSERT_TRUE (renameAndAnswer (six, 2, "  Hat two  "));
    EXPECT_EQ (kit.getPad (5).name, "Hat two");
    EXPECT_EQ (kitChanges, 2);
}

TEST_F (KitPadDetailTest, ClearTakesTheSoundOnlyAndTheAudioThreadHearsIt)
{
    ASSERT_TRUE (kit.loadPadSampleFile (0, tone ("kick.wav").getFullPathName()));
    // Name, level and route are set to values worth keeping, because the checks below need to tell
    // a cleared sound from a reset pad.
    kit.getPad (0).name = "Deep";
    kit.getPad (0).level = -6.0f;
    ASSERT_TRUE (kit.setPadRoute (0, 0, 0, 0.5f, false));
    kit.publishPadSnapshot();
    paint();
    // Makes sure the old sound had reached the audio side, or the null check after the clear would
    // prove nothing.
    ASSERT_NE (kit.getPublishedSnapshot()->at (0).sample, nullptr);

    const auto clear = region (KitRegion::clearSound, 0)->bounds.getCentre();
    panel.mouseDown (eventAt (clear));
    panel.mouseUp (eventAt (clear));

    const auto& pad = kit.getPad (0);
    EXPECT_FALSE (pad.hasSample());
    EXPECT_TRUE (pad.filePath.isEmpty());
    EXPECT_EQ (pad.name, "Deep");
    EXPECT_EQ (pad.level, -6.0f);
    EXPECT_EQ (pad.routes.size(), 1u);
    // Clearing the pad alone would not be enough: the audio side keeps playing from the snapshot
    // until a new one is published.
    EXPECT_EQ (kit.getPublishedSnapshot()->at (0).sample, nullptr) << "the pad no longer plays its old sound";
    EXPECT_EQ (kitChanges, 1);
}

TEST_F (KitPadDetailTest, AClickOnARouteHandleTogglesBipolarExceptForBend)
{
    using velmora::engine::PadRouteSource;
    using velmora::engine::PadRouteTarget;
    // One route that may change direction and one from bend, which must not. They have different
    // targets, so their handles sit on different knobs.
    ASSERT_TRUE (kit.setPadRoute (0, (int) PadRouteSource::velocity, (int) PadRouteTarget::cutoff, 0.3f, false));
    ASSERT_TRUE (kit.setPadRoute (0, (int) PadRouteSource::bend, (int) PadRouteTarget::tune, 0.25f, true));
    paint();

    const auto handleOf = [&] (int source)
    {
        for (const auto& h : panel.getRouteHandles())
            if (h.source == source)
                return h.handle;

        // A point outside the panel, so a handle that is missing makes the check on the press fail
        // instead of hitting something else.
        return juce::Point<float> (-100.0f, -100.0f);
    };

    // The rows run in order on the same kit and build on each other: the first click turns bipolar
    // on, the second turns it off again. changesAfter is the running total, so the bend row stays
    // at 2.
    const struct
    {
        int source, target;
        bool bipolarAfter;
        int changesAfter;
    } rows[] = {
        { (int) PadRouteSource::velocity, (int) PadRouteTarget::cutoff, true, 1 },
        { (int) PadRouteSource::velocity, (int) PadRouteTarget::cutoff, false, 2 },
        { (int) PadRouteSource::bend, (int) PadRouteTarget::tune, true, 2 }, // bend stays bipolar, no change
    };

    for (const auto& row : rows)
    {
        const auto at = handleOf (row.source);
        panel.mouseDown (eventAt (at));
        // Shows that the press went to the handle and not to the knob below it, where a click
        // would also leave the kit unchanged and let the bend row pass for the wrong reason.
        EXPECT_GE (panel.getActiveRoute(), 0) << "the handle took the press";
        panel.mouseUp (eventAt (at));
        paint();
        // The index is looked up again after each click, so the check does not depend on the
        // routes keeping their places.
        const int index = kit.findPadRoute (0, row.source, row.target);
        ASSERT_GE (index, 0);
        EXPECT_EQ (kit.getPad (0).routes[(size_t) index].bipolar, row.bipolarAfter) << row.source;
        EXPECT_EQ (kitChanges, row.changesAfter) << row.source;
    }

    EXPECT_FLOAT_EQ (kit.getPad (0).routes[0].depth, 0.3f) << "clicks leave the depth";
}
