#include "support/RollContextFixture.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/paint/RollNoteStrikes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace velmora::ui;
using namespace velmora::test;

namespace
{
/** Strike labels over a context of their own: rows of 30 px with pitch 72 at y 300, 31.25 px a beat from x 40. */
class RollNoteStrikesTest : public RollContextFixture
{
protected:
    void SetUp() override
    {
        RollContextFixture::SetUp();
        viewport.setZoomY (6.4f);
        viewport.setScroll (0.0f, 45.0f);
        ASSERT_FLOAT_EQ (viewport.noteNumberToY (72), 300.0f);
        getAppSettings().setBool ("noteStrikeAnim", true, false);
        getAppSettings().setBool ("noteStrikeSelectedOnly", false, false);
        playback.setPlaybackRunning (true);
    }

    void TearDown() override
    {
        getAppSettings().setBool ("noteStrikeAnim", false, false);
        getAppSettings().setBool ("noteStrikeSelectedOnly", false, false);
    }

    /** A note in the store, with pitch points (t, semitones) when given; the working copy follows. */
    int strikeTestNote (int pitch, double start, double length, std::vector<std::pair<double, double>> points = {})
    {
        NoteData note;
        note.pitch = pitch;
        note.start = start;
        note.length = length;

        for (const auto& [t, v] : points)
        {
            CurvePoint p;
            p.t = t;
            p.value = v;
            note.pitchPoints.push_back (p);
        }

        const int id = store.addNote (note);
        document.syncNotesFromStore();
        return id;
    }

    /** One tick with the playhead at beat, at a time. */
    void tickAt (double beat, double nowMs)
    {
        playback.setPlayheadBeat (beat);
        strikes.updateNoteStrikesAt (nowMs);
    }

    std::vector<int> struckIds() const
    {
        std::vector<int> ids;

        for (const auto& s : strikes.getStrikes())
            ids.push_back (s.noteId);

        return ids;
    }

    RollNoteStrikes strikes { context };
};

/** How many pixels of a picture's rectangle are near the accent colour, and the largest alpha among them. */
struct StrikeInk
{
    int count = 0;
    int brightest = 0;
};

StrikeInk accentInkOf (const juce::Image& image, juce::Rectangle<int> area)
{
    const auto accent = juce::Colour (getThemeManager().getAccentColour());
    StrikeInk ink;
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);

            if (c.getAlpha() > 20 && std::abs (c.getHue() - accent.getHue()) < 0.08f && c.getSaturation() > 0.3f)
            {
                ++ink.count;
                ink.brightest = std::max (ink.brightest, (int) c.getAlpha());
            }
        }

    return ink;
}
} // namespace

TEST_F (RollNoteStrikesTest, ThePlayheadStrikesWhatItCrossesOnceAndOnlyWhenItMoves)
{
    const int first = strikeTestNote (72, 1.0, 1.0);
    const int second = strikeTestNote (74, 2.0, 1.0);

    // The first tick of playback is a jump: nothing begins within its look-back
    tickAt (0.9, 1000.0);
    EXPECT_TRUE (strikes.getStrikes().empty());

    tickAt (1.05, 1033.0);
    ASSERT_EQ (struckIds(), std::vector<int> { first });
    EXPECT_DOUBLE_EQ (strikes.getStrikeWindow(), 0.15);
    const auto& strike = strikes.getStrikes().front();
    EXPECT_DOUBLE_EQ (strike.startBeat, 1.0);
    EXPECT_DOUBLE_EQ (strike.endBeat, 2.0);
    EXPECT_EQ (strike.name, keyScale.noteName (72));
    EXPECT_TRUE (strike.isHeld());

    // A tick that finds the playhead where it was strikes nothing again (the timer may run faster than the
    // playhead is fed)
    tickAt (1.05, 1049.0);
    EXPECT_EQ (struckIds(), std::vector<int> { first });

    // Crossing the second note's start strikes it; the first is released once the playhead is at its end
    tickAt (2.0, 1100.0);
    EXPECT_EQ (struckIds(), (std::vector<int> { first, second }));
    EXPECT_FALSE (strikes.getStrikes()[0].isHeld());
    EXPECT_DOUBLE_EQ (strikes.getStrikes()[0].releaseTime, 1100.0);
    EXPECT_TRUE (strikes.getStrikes()[1].isHeld());

    // 550 ms after its release the first label is gone; stopping releases the second
    tickAt (2.1, 1650.0);
    EXPECT_EQ (struckIds().size(), 2u);
    tickAt (2.2, 1651.0);
    EXPECT_EQ (struckIds(), std::vector<int> { second });
    playback.setPlaybackRunning (false);
    strikes.updateNoteStrikesAt (1700.0);
    EXPECT_FALSE (strikes.getStrikes().front().isHeld());
    strikes.updateNoteStrikesAt (2251.0);
    EXPECT_TRUE (strikes.getStrikes().empty());
}

TEST_F (RollNoteStrikesTest, JumpsStrikeOnlyWhatBeganWithinTheLastStepOrWhatThePlayheadLandsIn)
{
    const struct
    {
        const char* what;
        double from, to; ///< the tick before the jump and the jump's target
        std::vector<double> starts; ///< notes, one beat long each
        std::vector<int> struck; ///< indices into starts, in the working copy's order
    } cases[] = {
        { "a loop wrap lands in a note that just began", 7.95, 0.3, { 0.0, 0.28, 4.0 }, { 0, 1 } },
        { "a step of 2 beats strikes only within the look-back", 1.0, 3.02, { 1.5, 1.9, 3.0 }, { 2 } },
        { "landing more than a beat into a note strikes nothing", 1.0, 6.5, { 5.4, 6.2 }, { 1 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        NoteEdits::clearNotes (store);
        document.syncNotesFromStore();
        RollNoteStrikes fresh { context };
        std::vector<int> ids;

        for (const double start : c.starts)
            ids.push_back (strikeTestNote (60, start, 1.0));

        // Two regular steps of 0.05 set the look-back, then the jump
        playback.setPlayheadBeat (c.from - 0.1);
        fresh.updateNoteStrikesAt (0.0);
        playback.setPlayheadBeat (c.from - 0.05);
        fresh.updateNoteStrikesAt (33.0);
        playback.setPlayheadBeat (c.from);
        fresh.updateNoteStrikesAt (66.0);
        const auto before = fresh.getStrikes().size();
        EXPECT_NEAR (fresh.getStrikeWindow(), 0.05, 1.0e-9);

        playback.setPlayheadBeat (c.to);
        fresh.updateNoteStrikesAt (99.0);

        std::vector<int> expected, got;

        for (const int i : c.struck)
            expected.push_back (ids[(size_t) i]);

        for (size_t i = before; i < fresh.getStrikes().size(); ++i)
            got.push_back (fresh.getStrikes()[i].noteId);

        EXPECT_EQ (got, expected);

        // A note already held is not struck twice by the next jump into it
        playback.setPlayheadBeat (c.to + 0.01);
        fresh.updateNoteStrikesAt (101.0);
        playback.setPlayheadBeat (c.to);
        fresh.updateNoteStrikesAt (140.0);
        EXPECT_EQ (fresh.getStrikes().size(), before + expected.size());
    }
}

TEST_F (RollNoteStrikesTest, SelectedOnlyStrikesTheSelectionButKnowsEveryNoteAndNotesThatAppearAreStruck)
{
    getAppSettings().setBool ("noteStrikeSelectedOnly", true, false);
    const int plain = strikeTestNote (60, 1.0, 1.0);
    const int chosen = strikeTestNote (64, 1.0, 1.0);
    selection.selectNote (chosen);

    tickAt (0.95, 0.0);
    tickAt (1.02, 33.0);
    EXPECT_EQ (struckIds(), std::vector<int> { chosen });

    // The unselected note entered the known ids: switched back to every note, it is not taken for a new one
    getAppSettings().setBool ("noteStrikeSelectedOnly", false, false);
    tickAt (1.05, 66.0);
    EXPECT_EQ (struckIds(), std::vector<int> { chosen });
    const auto struck = struckIds();
    EXPECT_EQ (std::count (struck.begin(), struck.end(), plain), 0);

    // A note recorded at the playhead (within half a beat) is struck as it appears; one far away is not
    const int recorded = strikeTestNote (67, 0.8, 1.0);
    strikeTestNote (69, 3.0, 1.0);
    tickAt (1.08, 99.0);
    EXPECT_EQ (struckIds(), (std::vector<int> { chosen, recorded }));
}

TEST_F (RollNoteStrikesTest, LabelsFollowTheCurveAndNameTheSemitoneWithItsCents)
{
    const struct
    {
        double pitch;
        const char* cents;
    } texts[] = { { 60.3, "+30" }, { 62.0, "" }, { 60.7, "-30" }, { 59.999, "" } };

    for (const auto& t : texts)
    {
        const auto label = RollNoteStrikes::strikeLabelTexts (keyScale, t.pitch);
        EXPECT_EQ (label.name, keyScale.noteName ((int) std::lround (t.pitch)));
        EXPECT_EQ (label.cents, juce::String (t.cents).isEmpty()
                                    ? juce::String()
                                    : juce::String (t.cents) + juce::String::charToString (0x00a2));
    }

    // A bend of two semitones across the note: the label's pitch follows the curve under the playhead
    const int bent = strikeTestNote (60, 1.0, 2.0, { { 0.0, 0.0 }, { 1.0, 2.0 } });
    tickAt (0.98, 0.0);
    tickAt (1.01, 33.0);
    ASSERT_EQ (struckIds(), std::vector<int> { bent });
    tickAt (2.0, 66.0);
    EXPECT_NEAR (strikes.getStrikes().front().currentPitch, 61.0, 1.0e-6);
    EXPECT_DOUBLE_EQ (strikes.getStrikes().front().initialPitch, 60.0);
}

TEST_F (RollNoteStrikesTest, LabelsRiseAndFadeAndAreDrawnAboveTheirNoteAtScaleOneAndTwo)
{
    strikeTestNote (72, 1.0, 1.0);
    tickAt (0.98, 0.0);
    tickAt (1.01, 1000.0);
    ASSERT_EQ (strikes.getStrikes().size(), 1u);
    const auto& strike = strikes.getStrikes().front();

    // Popped 22 px up over 220 ms, then rising 9 px a second; after the release 22 px a second more, fading
    const struct
    {
        double now;
        float y, alpha;
    } steps[] = { { 1000.0, 300.0f - 3.0f - 15.0f, 1.0f },
                  { 1220.0, 300.0f - 3.0f - 22.0f - 1.98f - 15.0f, 1.0f },
                  { 2220.0, 300.0f - 3.0f - 22.0f - 10.98f - 15.0f, 1.0f } };

    for (const auto& s : steps)
    {
        float alpha = 0.0f;
        const auto r = strikes.strikeLabelBounds (strike, s.now, alpha);
        EXPECT_NEAR (r.getY(), s.y, 1.0e-3) << s.now;
        EXPECT_FLOAT_EQ (r.getX(), xOf (1.0) + 2.0f);
        EXPECT_FLOAT_EQ (r.getWidth(), 64.0f);
        EXPECT_FLOAT_EQ (r.getHeight(), 15.0f);
        EXPECT_FLOAT_EQ (alpha, s.alpha);
    }

    const auto paintAt = [this] (double now, float scale)
    {
        juce::Image image (juce::Image::ARGB, (int) (1040 * scale), (int) (600 * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        strikes.drawNoteStrikesAt (g, now);
        return image;
    };

    for (const float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        float alpha = 0.0f;
        const auto held = strikes.strikeLabelBounds (strike, 1500.0, alpha);
        const auto drawn =
            accentInkOf (paintAt (1500.0, scale), (held * scale).getSmallestIntegerContainer().expanded ((int) scale));
        EXPECT_GT (drawn.count, (int) (20 * scale * scale)) << "the name is drawn in the label's box";
        EXPECT_GT (drawn.brightest, 240);

        // Nothing of the label lies below its note's row top
        EXPECT_EQ (
            accentInkOf (paintAt (1500.0, scale),
                         juce::Rectangle<int> (0, (int) (300 * scale), (int) (1040 * scale), (int) (300 * scale)))
                .count,
            0);
    }

    // Released at 2000 ms: 385 ms later the label stands higher and fainter, 551 ms later it is gone
    playback.setPlaybackRunning (false);
    strikes.updateNoteStrikesAt (2000.0);
    float alpha = 0.0f;
    const auto fading = strikes.strikeLabelBounds (strike, 2385.0, alpha);
    EXPECT_NEAR (alpha, 1.0f - 0.7f * 0.7f, 1.0e-4);
    float heldAlpha = 0.0f;
    EXPECT_LT (fading.getY(), strikes.strikeLabelBounds (strike, 2000.0, heldAlpha).getY() - 8.0f);

    for (const float scale : { 1.0f, 2.0f })
    {
        const auto faded = accentInkOf (paintAt (2385.0, scale), (fading * scale).getSmallestIntegerContainer());
        EXPECT_GT (faded.count, 0);
        EXPECT_LT (faded.brightest, 200) << "the fading label is drawn at about half its alpha";
    }

    strikes.updateNoteStrikesAt (2551.0);
    EXPECT_TRUE (strikes.getStrikes().empty());
}

TEST_F (RollNoteStrikesTest, TheSixtyFifthStrikeRepaintsTheOldestAreaAndOffscreenLabelsStillAge)
{
    // 65 notes starting on one beat, the first far left of the view
    viewport.setScroll (8.0f, 45.0f);
    std::vector<int> ids;

    for (int i = 0; i < 65; ++i)
        ids.push_back (strikeTestNote (40 + i, 10.0 + 0.001 * i, 1.0));

    // The oldest label (the first note) is drawn 100 px left of the note area: not drawn, still kept
    tickAt (9.99, 0.0);
    tickAt (10.0, 33.0);
    ASSERT_EQ (strikes.getStrikes().size(), 1u);
    const auto oldestArea = strikes.getStrikes().front().lastBounds;
    EXPECT_FALSE (oldestArea.isEmpty());

    services.areas.clear();
    tickAt (10.1, 66.0);
    ASSERT_EQ (strikes.getStrikes().size(), RollNoteStrikes::maxStrikes);
    EXPECT_EQ (strikes.getStrikes().front().noteId, ids[1]) << "the oldest strike made way for the 65th";
    EXPECT_EQ (strikes.getStrikes().back().noteId, ids[64]);
    ASSERT_EQ (services.areas.size(), 1u);
    EXPECT_TRUE (services.areas.front().contains (oldestArea.getSmallestIntegerContainer()))
        << "the oldest label's area is repainted";
    EXPECT_FALSE (services.areas.front().contains (juce::Rectangle<int> (0, 0, 1040, 600)))
        << "only the labels' areas are repainted";

    // A label left of the view ages and expires like any other
    NoteEdits::clearNotes (store);
    document.syncNotesFromStore();
    RollNoteStrikes offscreen { context };
    viewport.setScroll (4.26f, 45.0f); // the label's left edge 100 px left of the note area
    strikeTestNote (72, 1.0, 1.0);
    playback.setPlayheadBeat (0.99);
    offscreen.updateNoteStrikesAt (0.0);
    playback.setPlayheadBeat (1.02);
    offscreen.updateNoteStrikesAt (10.0);
    ASSERT_EQ (offscreen.getStrikes().size(), 1u);
    juce::Image image (juce::Image::ARGB, 1040, 600, true);
    {
        juce::Graphics g (image);
        offscreen.drawNoteStrikesAt (g, 20.0);
    }
    EXPECT_EQ (accentInkOf (image, image.getBounds()).count, 0);
    playback.setPlayheadBeat (2.5);
    offscreen.updateNoteStrikesAt (100.0);
    offscreen.updateNoteStrikesAt (651.0);
    EXPECT_TRUE (offscreen.getStrikes().empty());
}

TEST_F (RollNoteStrikesTest, SwitchedOffEveryLabelGoesAtTheNextTickAndTheirAreaIsRepainted)
{
    strikeTestNote (72, 1.0, 4.0);
    tickAt (0.98, 0.0);
    tickAt (1.01, 33.0);
    ASSERT_EQ (strikes.getStrikes().size(), 1u);
    const auto area = strikes.getStrikes().front().lastBounds;

    getAppSettings().setBool ("noteStrikeAnim", false, false);
    services.areas.clear();
    tickAt (1.05, 66.0);
    EXPECT_TRUE (strikes.getStrikes().empty());
    ASSERT_EQ (services.areas.size(), 1u);
    EXPECT_EQ (services.areas.front(), area.expanded (4.0f).getSmallestIntegerContainer());

    // Off, nothing is struck and nothing more is repainted
    tickAt (2.0, 99.0);
    EXPECT_TRUE (strikes.getStrikes().empty());
    EXPECT_EQ (services.areas.size(), 1u);
}
