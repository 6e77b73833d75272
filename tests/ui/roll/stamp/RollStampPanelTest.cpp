/*
 * Checks a panel whose painting and pointer handling share one recorded layout: a paint measures
 * and stores the rectangles, and presses, drags and hovers are then tested against them. A test
 * changes the chord tool, the settings or the current tool, paints, looks up a rectangle in the
 * layout and presses it. It then reads the outcome from the chord tool, the settings, the status
 * text or the log of link calls. A change made without a press shows in the layout only after
 * another paint, so the order of change, paint and lookup matters throughout.
 */
#include "support/RollContextFixture.h"

#include "engine/settings/AppSettings.h"
#include "ui/roll/stamp/RollChordTool.h"
#include "ui/roll/stamp/RollStampPanel.h"
#include "ui/roll/tools/RollTool.h"

#include <gtest/gtest.h>

#include <algorithm>

// The Stamp tool's side panel painted into an image and pressed through the rectangles of that paint: a context of
// its own, the chord tool it edits, and doubles for the audition, the custom chord card and the stamp browser.

namespace RollStampPanelTesttest
{
// Holds a panel wired to recording doubles, with helpers that find a chip by kind and value and
// press it where it was painted. The link callbacks write to members of the fixture, so a test
// compares the log instead of opening real cards or menus. The links for the tooltip and the
// audition key are not set here; the tests that need them set their own.
class RollStampPanelTest : public velmora::test::RollContextFixture
{
protected:
    using Kind = velmora::ui::StampPanelChip::Kind;
    using RollChordTool = velmora::ui::RollChordTool;
    using RollTool = velmora::ui::RollTool;
    using CustomChord = velmora::model::CustomChord;

    static velmora::engine::AppSettings& getAppSettings() { return velmora::engine::getAppSettings(); }

    // Puts the panel into a known state: expanded, no stored audition key, Stamp tool chosen. The
    // settings object is shared beyond the fixture, so the old values are read before they are
    // overwritten and TearDown puts them back.
    void SetUp() override
    {
        RollContextFixture::SetUp();
        auto& settings = getAppSettings();
        savedScale = settings.scale().getUiScalePercent();
        savedCollapsed = settings.getBool ("stampPanelCollapsed");
        savedKey = settings.getString ("stampAuditionKey");
        // The tests compare sizes in pixels, such as a width of 380, so the scale is pinned to 100
        // percent.
        settings.setInt ("uiScale", 100, false);
        settings.setBool ("stampPanelCollapsed", false, false);
        settings.setString ("stampAuditionKey", {}, false);
        // The panel is drawn and takes presses under the Stamp tool; with the pencil it does
        // neither.
        tools.currentTool = RollTool::stamp;

        auto& links = panel.links;
        links.isChordPreviewOn = [this] { return previewOn; };
        links.setChordPreviewOn = [this] (bool on) { previewOn = on; };
        links.releaseAuditionNotes = [this] { calls.add ("release"); };
        links.cancelChordPreview = [this] { calls.add ("cancel"); };
        links.openCustomChordEditor = [this] { calls.add ("create"); };
        links.showCustomChordMenu = [this] (int index) { calls.add ("menu " + juce::String (index)); };
        links.reloadStamps = [this] { calls.add ("reload"); };
        // Draws nothing and keeps the rectangle it was given, so a test can compare it with the
        // layout's body.
        links.paintStampsTab = [this] (juce::Graphics&, juce::Rectangle<float> body) { stampsBody = body; };
        // Returning true reports the press as taken, and the distinct words for left and right
        // presses show in the log which link was called.
        links.pressStampsTab = [this] (const juce::MouseEvent&, juce::Point<float>)
        {
            calls.add ("stamps press");
            return true;
        };
        links.rightPressStampsTab = [this] (const juce::MouseEvent&, juce::Point<float>)
        {
            calls.add ("stamps right");
            return true;
        };
    }

    void TearDown() override
    {
        auto& settings = getAppSettings();
        settings.setInt ("uiScale", savedScale, false);
        settings.setBool ("stampPanelCollapsed", savedCollapsed, false);
        settings.setString ("stampAuditionKey", savedKey, false);
    }

    // Refreshes the layout as well as giving an image. The image starts fully transparent, so
    // whatever has a high alpha afterwards was painted by the panel.
    juce::Image paint()
    {
        juce::Image image (juce::Image::ARGB, 1040, 700, true);
        juce::Graphics g (image);
        panel.drawStampPanel (g, frame);
        return image;
    }

    const velmora::ui::StampPanelLayout& layout() const { return panel.getLayout(); }

    // Returns null when the last paint laid out no such chip, which the tests also use to prove a
    // chip is hidden. The pointer goes into the layout's own list, so don't keep it across a
    // paint; copy the bounds instead.
    const velmora::ui::StampPanelChip* chip (Kind kind, int value = 0) const
    {
        for (const auto& c : layout().chips)
            if (c.kind == kind && c.value == value)
                return &c;

        return nullptr;
    }

    int chipCount (Kind kind) const
    {
        return (int) std::count_if (layout().chips.begin(), layout().chips.end(),
                                    [kind] (const velmora::ui::StampPanelChip& c) { return c.kind == kind; });
    }

    /** A press at the centre of a painted rectangle, released, then a paint. */
    void press (juce::Rectangle<float> r, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        // An empty rectangle means the control was not laid out. The assertion leaves this helper
        // alone, so the calling test goes on after the failure is recorded.
        ASSERT_FALSE (r.isEmpty());
        const auto p = r.getCentre();
        // The panel must report the press as taken even where it hits no control, because a place
        // inside the panel still belongs to it.
        EXPECT_TRUE (panel.pressStampPanel (eventAt (p, mods), p.x, p.y));
        panel.release();
        // Lays the panel out again, so the caller sees the chips and boxes that result from the
        // press.
        paint();
    }

    void pressChip (Kind kind, int value = 0)
    {
        paint();
        const auto* c = chip (kind, value);
        ASSERT_NE (c, nullptr);
        // The rectangle is passed by value, so it stays valid when the paint at the end of press
        // rebuilds the chips that c points into.
        press (c->bounds);
    }

    /** True when the painted image is drawn at p (the panel is nearly opaque). */
    static bool drawnAt (const juce::Image& image, juce::Point<float> p)
    {
        return image.getPixelAt ((int) p.x, (int) p.y).getAlpha() > 200;
    }

    // Declared before the panel, which is built on it and reads it at each paint. Tests can
    // therefore set its fields directly and see them in the next layout.
    RollChordTool chords;
    velmora::ui::RollStampPanel panel { context, chords };
    // A roll of 1040 by 700 with the note area's top at 30, and a panel area whose right edge is
    // at 988. The placement and drag limits below follow from these numbers.
    velmora::ui::StampPanelFrame frame { 1040, 700, 30.0f, { 0, 20, 988, 680 } };
    bool previewOn = true;
    // The link calls in the order they came, so a joined comparison checks both which were made
    // and their sequence.
    juce::StringArray calls;
    juce::Rectangle<float> stampsBody;
    int savedScale = 100;
    bool savedCollapsed = false;
    juce::String savedKey;
};
} // namespace RollStampPanelTesttest

using RollStampPanelTesttest::RollStampPanelTest;

TEST_F (RollStampPanelTest, AFreshPanelShowsTriadsMajorRootAndIsPlacedAtTheRollsRight)
{
    const auto image = paint();
    const auto& r = layout().panel;

    // 380 wide, 52 in from the roll's right, 6 under the note area's top
    EXPECT_FLOAT_EQ (r.getX(), 1040.0f - 380.0f - 52.0f);
    EXPECT_FLOAT_EQ (r.getY(), 36.0f);
    EXPECT_FLOAT_EQ (r.getWidth(), 380.0f);
    EXPECT_EQ (panel.stampPanelBounds, r);
    // Stops the test here if the chip is missing, since the next line dereferences it.
    ASSERT_NE (chip (Kind::family, 2), nullptr);
    EXPECT_TRUE (chip (Kind::family, 2)->chosen);
    EXPECT_TRUE (chip (Kind::chord, 0)->chosen);
    EXPECT_EQ (chip (Kind::chord, 0)->text, "Major");
    EXPECT_TRUE (chip (Kind::inversion, 0)->chosen);
    // One chip for each note of the chord: three for a triad, two for a two-note chord further
    // down.
    EXPECT_EQ (chipCount (Kind::inversion), 3);
    EXPECT_FALSE (chip (Kind::arp)->chosen);
    EXPECT_FALSE (chip (Kind::bass)->chosen);
    EXPECT_TRUE (layout().resetChip.isEmpty()); // no stored key: no Reset
    EXPECT_TRUE (layout().gateTrack.isEmpty());

    // The paint covers the recorded panel and nothing below it
    EXPECT_TRUE (drawnAt (image, r.getCentre()));
    EXPECT_TRUE (drawnAt (image, { r.getCentreX(), r.getBottom() - 2.0f }));
    EXPECT_FALSE (drawnAt (image, { r.getCentreX(), r.getBottom() + 2.0f }));
}

TEST_F (RollStampPanelTest, ArpGrowsThePanelBy104AndBassWithArpBy28More)
{
    paint();
    // The height with both toggles off, which the cases add to, so only the differences are fixed
    // here.
    const float plain = layout().panel.getHeight();

    struct Case
    {
        bool arp, bass;
        float extra;
        bool gateShown, includeShown;
    };

    // Bass alone adds a mode chip but no height. The arpeggio adds 104, and the 28 for the chip
    // that includes the bass needs both toggles: 104 + 28 = 132.
    const Case cases[] = {
        { false, true, 0.0f, false, false },
        { true, false, 104.0f, true, false },
        { true, true, 132.0f, true, true },
    };

    for (const auto& c : cases)
    {
        // Set on the tool rather than by pressing chips, so each case starts from exact flags
        // whatever the case before left.
        chords.chordArpEnabled = c.arp;
        chords.chordBassEnabled = c.bass;
        const auto image = paint();
        const auto& r = layout().panel;
        EXPECT_FLOAT_EQ (r.getHeight(), plain + c.extra) << c.arp << c.bass;
        EXPECT_EQ (! layout().gateTrack.isEmpty(), c.gateShown);
        EXPECT_EQ (chip (Kind::bassInArp) != nullptr, c.includeShown);
        EXPECT_EQ (chipCount (Kind::rate), c.arp ? 4 : 0);
        EXPECT_EQ (chip (Kind::bassMode) != nullptr, c.bass);

        // Drawn to the recorded bottom, every chip inside it and above the bottom row
        EXPECT_TRUE (drawnAt (image, { r.getCentreX(), r.getBottom() - 2.0f }));
        EXPECT_FALSE (drawnAt (image, { r.getCentreX(), r.getBottom() + 2.0f }));
        for (const auto& ch : layout().chips)
        {
            EXPECT_TRUE (r.contains (ch.bounds)) << ch.text;
            EXPECT_LT (ch.bounds.getBottom(), layout().bottomRule.getY()) << ch.text;
        }
    }
}

TEST_F (RollStampPanelTest, ChipPressesChooseThroughThePaintedRectangles)
{
    // "Min6" (the last 7th), then Triads clamps the chord to its last type
    pressChip (Kind::family, 3);
    EXPECT_EQ (chords.chordFamilyIndex, 3);
    pressChip (Kind::chord, 8);
    EXPECT_EQ (juce::String (chords.getSelectedChordType().name), "Min6");
    pressChip (Kind::inversion, 3);
    EXPECT_EQ (chords.chordInversion, 3);
    pressChip (Kind::family, 2);
    // Chord 8 does not exist among the triads, whose last index is 5, so the type drops to 5,
    // "Sus4". Inversion 3 needs a fourth note, so it drops to 2.
    EXPECT_EQ (juce::String (chords.getSelectedChordType().name), "Sus4");
    EXPECT_EQ (chords.chordInversion, 2);
    EXPECT_TRUE (chords.chordSettingsChanged);

    // A two-note chord offers only "Root" and "1st"
    pressChip (Kind::family, 1);
    EXPECT_EQ (chipCount (Kind::inversion), 2);
    EXPECT_EQ (chip (Kind::inversion, 1)->text, "1st");
    // The clamp runs again on the change of family: inversion 2 is past the end for two notes and
    // becomes 1.
    EXPECT_EQ (chords.chordInversion, 1);

    // The toggles and the arpeggio's chips
    pressChip (Kind::arp);
    // The bass follows the arpeggio because the chip for including the bass is laid out only when
    // both are on.
    pressChip (Kind::bass);
    EXPECT_TRUE (chords.chordArpEnabled && chords.chordBassEnabled);
    EXPECT_EQ (chip (Kind::bassMode)->text, "Bass below");
    pressChip (Kind::bassMode);
    EXPECT_FALSE (chords.chordBassBelow);
    EXPECT_EQ (chip (Kind::bassMode)->text, "Root is bass");
    pressChip (Kind::bassInArp);
    EXPECT_TRUE (chords.chordBassInArp);

    // Rate 5 can be pressed although only four rate chips are laid out, so a chip's value is not
    // its position in the row.
    const std::pair<Kind, int> arpChips[] = { { Kind::rate, 5 },
                                              { Kind::octaves, 3 },
                                              { Kind::rateMode, 2 },
                                              { Kind::pattern, 4 } };
    for (const auto& [kind, value] : arpChips)
        pressChip (kind, value);

    EXPECT_EQ (chords.chordArpRateIndex, 5);
    EXPECT_EQ (chords.chordArpOctaves, 3);
    EXPECT_EQ (chords.chordArpRateMode, 2);
    EXPECT_EQ (chords.chordArpPattern, 4);

    // "+ Create" opens the card; a press on nothing changes nothing
    pressChip (Kind::create);
    // The log holds this single entry, which also shows that none of the chip presses before it
    // called a recorded link.
    EXPECT_EQ (calls.joinIntoString (","), "create");
    const int family = chords.chordFamilyIndex;
    // A spot beside the right edge, level with the inversion title, where no chip lies. The helper
    // still expects the press to be taken.
    press (juce::Rectangle<float> (layout().panel.getRight() - 6.0f, layout().inversionTitle.getY(), 2.0f, 2.0f));
    EXPECT_EQ (chords.chordFamilyIndex, family);
}

TEST_F (RollStampPanelTest, TheGateFollowsItsTrackAndStopsAtBothEnds)
{
    chords.chordArpEnabled = true;
    paint();
    const auto track = layout().gateTrack;
    ASSERT_FALSE (track.isEmpty());

    const auto start = track.getRelativePoint (0.5f, 0.5f);
    // Not released here: the press sets the gate at once and also starts the drag that the next
    // calls continue.
    ASSERT_TRUE (panel.pressStampPanel (eventAt (start), start.x, start.y));
    EXPECT_NEAR (chords.chordArpGate, 0.5, 1.0e-3);
    // The pointer is 50 px outside the track, yet the drag stays in force and the gate stops at
    // its least value, 0.05 rather than 0.
    EXPECT_TRUE (panel.drag ({ track.getX() - 50.0f, start.y }));
    EXPECT_DOUBLE_EQ (chords.chordArpGate, 0.05);
    EXPECT_TRUE (panel.drag ({ track.getRight() + 50.0f, start.y }));
    EXPECT_DOUBLE_EQ (chords.chordArpGate, 1.0);
    panel.release();
    // After the release no gesture is running, so a movement over the track is refused.
    EXPECT_FALSE (panel.drag ({ track.getX(), start.y }));

    // Whole percent, rounded: 0.29 reads 29 %, not the 28 a cut-off of its binary fraction gives
    const std::pair<double, const char*> texts[] = { { 0.29, "29%" }, { 0.05, "5%" }, { 0.8, "80%" }, { 1.0, "100%" } };
    for (const auto& [gate, text] : texts)
        EXPECT_EQ (velmora::ui::RollStampPanel::gateValueText (gate), text);
}

TEST_F (RollStampPanelTest, TheCompactBarStepsTheChoiceAndItsCollapseIsSaved)
{
    paint();
    const float right = layout().panel.getRight(), top = layout().panel.getY();
    press (layout().collapseButton);
    EXPECT_TRUE (getAppSettings().getBool ("stampPanelCollapsed"));

    // A roll built again opens on the bar, at the panel's right edge and top
    velmora::ui::RollStampPanel again { context, chords };
    juce::Image image (juce::Image::ARGB, 1040, 700, true);
    {
        juce::Graphics g (image);
        again.drawStampPanel (g, frame);
    }
    const auto& bar = again.getLayout();
    EXPECT_TRUE (bar.collapsed);
    EXPECT_FLOAT_EQ (bar.panel.getRight(), right);
    EXPECT_FLOAT_EQ (bar.panel.getY(), top);
    EXPECT_FLOAT_EQ (bar.panel.getHeight(), 30.0f);
    EXPECT_EQ (bar.barTexts[0], "Triads");
    EXPECT_EQ (bar.barTexts[1], "Major");
    EXPECT_EQ (bar.barTexts[2], "Root");

    struct Step
    {
        int segment;
        bool shift;
        int family, type, inversion;
    };

    // The steps run in order, each starting from the state the one before left. Segments 0, 1 and
    // 2 step the family, the chord and the inversion, and Shift steps back. Both directions wrap:
    // Shift takes chord 0 to 5, and the plain press after it takes 5 to 0.
    const Step steps[] = {
        { 1, true, 2, 5, 0 }, // Shift on the first chord: the family's last
        { 1, false, 2, 0, 0 }, { 2, false, 2, 0, 1 }, { 2, true, 2, 0, 0 }, { 0, false, 3, 0, 0 }, { 0, true, 2, 0, 0 },
    };

    for (const auto& s : steps)
    {
        press (layout().barSegments[(size_t) s.segment],
               s.shift ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier)
                       : juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
        EXPECT_EQ (chords.chordFamilyIndex, s.family) << s.segment;
        EXPECT_EQ (chords.chordTypeIndex, s.type) << s.segment;
        EXPECT_EQ (chords.chordInversion, s.inversion) << s.segment;
    }

    // The expand button brings the panel back
    press (layout().collapseButton);
    EXPECT_FALSE (getAppSettings().getBool ("stampPanelCollapsed"));
    EXPECT_FALSE (layout().collapsed);
}

TEST_F (RollStampPanelTest, TheHeaderAndTheCollapsedBarDragThePanelWithinThePanelArea)
{
    paint();
    const auto before = layout().panel;
    // 60 px in and 8 px down from the corner lies on the header, clear of its controls, so the
    // press starts a move.
    auto grab = before.getTopLeft().translated (60.0f, 8.0f);
    ASSERT_TRUE (panel.pressStampPanel (eventAt (grab), grab.x, grab.y));
    EXPECT_TRUE (panel.stampPanelDrag);
    // Drag takes the pointer's position, not a distance. The panel shifts by how far the pointer
    // is from where it was grabbed, so its corner goes from (608, 36) to (508, 76).
    EXPECT_TRUE (panel.drag (grab.translated (-100.0f, 40.0f)));
    panel.release();
    // The drag changes the stored place; the layout's rectangle follows at the next paint.
    paint();
    EXPECT_EQ (layout().panel.getTopLeft(), before.getTopLeft().translated (-100.0f, 40.0f));

    // Far to the right it stops at the panel area's right edge, and coming back moves it at once
    grab = layout().panel.getTopLeft().translated (60.0f, 8.0f);
    ASSERT_TRUE (panel.pressStampPanel (eventAt (grab), grab.x, grab.y));
    panel.drag (grab.translated (2000.0f, 0.0f));
    panel.drag (grab.translated (1990.0f, 0.0f));
    panel.release();
    paint();
    // A drag keeps 10 px clear of the area's edge, which gives 978, whereas the untouched panel
    // starts flush at 988.
    EXPECT_FLOAT_EQ (layout().panel.getRight(), 988.0f - 10.0f);

    // The collapsed bar drags from anywhere but its buttons and segments
    getAppSettings().setBool ("stampPanelCollapsed", true, false);
    paint();
    const auto bar = layout().panel;
    grab = { bar.getX() + 8.0f, bar.getCentreY() };
    ASSERT_TRUE (panel.pressStampPanel (eventAt (grab), grab.x, grab.y));
    EXPECT_TRUE (panel.stampPanelDrag);
    panel.drag (grab.translated (-30.0f, 20.0f));
    panel.release();
    paint();
    EXPECT_EQ (layout().panel.getTopLeft(), bar.getTopLeft().translated (-30.0f, 20.0f));
}

TEST_F (RollStampPanelTest, ThePreviewToggleSilencesTheAuditionAndSaysSoOnTheStatusLine)
{
    paint();
    EXPECT_FALSE (layout().previewLabel.isEmpty());
    press (layout().previewToggle);
    EXPECT_FALSE (previewOn);
    // Turning the preview off first releases the sounding notes and then cancels the pending
    // preview, in this order.
    EXPECT_EQ (calls.joinIntoString (","), "release,cancel");
    EXPECT_EQ (services.status, "Chord preview off (the song still plays)");

    press (layout().previewToggle);
    EXPECT_TRUE (previewOn);
    // Still the two calls from switching off: switching on releases and cancels nothing.
    EXPECT_EQ (calls.size(), 2);
    EXPECT_EQ (services.status, "Chord preview on");

    // The bar's speaker toggles too and never drags
    getAppSettings().setBool ("stampPanelCollapsed", true, false);
    paint();
    press (layout().previewToggle);
    EXPECT_FALSE (previewOn);
    EXPECT_FALSE (panel.stampPanelDrag);
}

TEST_F (RollStampPanelTest, ResetClearsAStoredAuditionKeyAndTheKeyChipCaptures)
{
    int captures = 0;
    int resets = 0;
    // These doubles refer to locals of the test, so the panel must not call them once the test
    // body has ended.
    panel.links.toggleAuditionKeyCapture = [&captures] { ++captures; };
    panel.links.resetAuditionKey = [&resets]
    {
        ++resets;
        // The double has to clear the setting itself, because the paint after the press decides
        // from the stored key whether to lay out the Reset chip.
        getAppSettings().setString ("stampAuditionKey", {}, false);
    };
    getAppSettings().setString ("stampAuditionKey", "ctrl + k", false);
    paint();
    ASSERT_FALSE (layout().resetChip.isEmpty());

    press (layout().keyChip);
    EXPECT_EQ (captures, 1);

    press (layout().resetChip);
    EXPECT_EQ (resets, 1);
    EXPECT_TRUE (getAppSettings().getString ("stampAuditionKey").isEmpty());
    EXPECT_TRUE (layout().resetChip.isEmpty());
}

TEST_F (RollStampPanelTest, TheStampsTabHandsItsBodyToTheBrowserAndReloadsIt)
{
    paint();
    press (layout().stampsTabBox);
    EXPECT_EQ (panel.stampPanelTab, 1);
    EXPECT_EQ (calls.joinIntoString (","), "reload");
    // The chord tab's chips are gone from the layout, so a press in the body cannot hit one of
    // them by its old place.
    EXPECT_TRUE (layout().chips.empty());
    EXPECT_EQ (stampsBody, layout().body);
    EXPECT_FLOAT_EQ (stampsBody.getWidth(), 344.0f);

    // Its height: the room under it, kept to 180..440, plus the tabs
    const float top = layout().panel.getY();
    // With the top at 36 the room is 700 - 90 - 6 = 604, which the limit cuts to 440. The panel is
    // thus 494 high, and here the upper limit decides.
    EXPECT_FLOAT_EQ (layout().panel.getHeight(), juce::jlimit (180.0f, 440.0f, 700.0f - (top + 54.0f) - 6.0f) + 54.0f);

    const auto inBody = stampsBody.getCentre();
    EXPECT_TRUE (panel.pressStampPanel (eventAt (inBody), inBody.x, inBody.y));
    EXPECT_TRUE (panel.pressStampPanel (eventAt (inBody, juce::ModifierKeys::rightButtonModifier), inBody.x, inBody.y));
    EXPECT_EQ (calls.joinIntoString (","), "reload,stamps press,stamps right");

    // The compact bar shows only "Stamps", and a press on it drags
    getAppSettings().setBool ("stampPanelCollapsed", true, false);
    paint();
    EXPECT_EQ (layout().barSegmentCount, 1);
    EXPECT_EQ (layout().barTexts[0], "Stamps");
    // The text is shown but has no box to press, which is why the whole bar is left free for
    // dragging.
    EXPECT_TRUE (layout().barSegments[0].isEmpty());
}

TEST_F (RollStampPanelTest, ARightPressOnACustomChordChipOpensItsMenuAndOtherToolsHideThePanel)
{
    // On any family but Custom a right press on a chord chip opens no menu (and is still the panel's)
    pressChip (Kind::family, 2);
    ASSERT_NE (chip (Kind::chord, 1), nullptr);
    const auto triad = chip (Kind::chord, 1)->bounds.getCentre();
    EXPECT_TRUE (panel.pressStampPanel (eventAt (triad, juce::ModifierKeys::rightButtonModifier), triad.x, triad.y));
    EXPECT_TRUE (calls.isEmpty());

    std::vector<CustomChord> mine (2);
    mine[0].name = "Mine";
    mine[0].intervals = { 0, 4 };
    mine[1].name = "Other";
    mine[1].intervals = { 0, 5, 9 };
    // Set before the family is pressed, so that the paint ending that press lays out a chip for
    // each custom chord.
    chords.setCustomChords (mine);
    pressChip (Kind::family, RollChordTool::customFamily);
    ASSERT_NE (chip (Kind::chord, 1), nullptr);
    const auto p = chip (Kind::chord, 1)->bounds.getCentre();
    EXPECT_TRUE (panel.pressStampPanel (eventAt (p, juce::ModifierKeys::rightButtonModifier), p.x, p.y));
    // The menu gets the chord's index, here 1 for "Other". The log has no earlier entry, so the
    // right press on the triad added none.
    EXPECT_EQ (calls.joinIntoString (","), "menu 1");

    // Another tool: nothing drawn, nothing pressed
    tools.currentTool = RollTool::pencil;
    // This paint is what empties the recorded bounds. The point p lay on a chip a moment ago and
    // is now neither drawn nor taken.
    const auto image = paint();
    EXPECT_TRUE (panel.stampPanelBounds.isEmpty());
    EXPECT_FALSE (drawnAt (image, p));
    EXPECT_FALSE (panel.pressStampPanel (eventAt (p), p.x, p.y));
}

TEST_F (RollStampPanelTest, HoverOverThePreviewToggleTellsWhatItDoes)
{
    // Starts with a text the panel never sets, so an empty tip at the end shows that it was
    // cleared and not merely left alone.
    juce::String tip = "unset";
    panel.links.setTooltip = [&tip] (const juce::String& text) { tip = text; };
    paint();

    EXPECT_TRUE (panel.hover (layout().previewToggle.getCentre()));
    EXPECT_TRUE (tip.startsWith ("Chord preview ON: the Stamp sounds its chords"));
    // No paint follows, yet the next tip changes: hover asks the link for the current state
    // instead of using what was painted.
    previewOn = false;
    EXPECT_TRUE (panel.hover (layout().previewToggle.getCentre().translated (1.0f, 0.0f)));
    EXPECT_TRUE (tip.startsWith ("Chord preview OFF: the Stamp makes no sound of its own"));

    // The header has no tip of its own, so hovering it clears the last one while still counting as
    // inside the panel.
    EXPECT_TRUE (panel.hover (layout().header.getCentre()));
    EXPECT_TRUE (tip.isEmpty());
    EXPECT_FALSE (panel.hover ({ 10.0f, 10.0f }));
}
