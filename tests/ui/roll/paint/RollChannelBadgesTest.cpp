#include "ui/roll/paint/RollChannelBadges.h"
#include "support/PianoRollTestSupport.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"

#include <cmath>

using namespace velmora::ui;

namespace
{
/** A stand-in processor whose instrument is the built-in synth (its own sound source: solid badges). */
struct BuiltInSynthRollHost : StubRollHost
{
    SynthSummary getSynthSummary() const override { return {}; }
};

/** A stand-in processor whose hosted plug-in is missing (no sound source of its own: outlined badges). */
struct NoSoundSourceRollHost : StubRollHost
{
    SynthSummary getSynthSummary() const override
    {
        SynthSummary summary;
        summary.engine = "none";
        return summary;
    }
};

class RollChannelBadgesTest : public KnownViewFixture
{
protected:
    void TearDown() override
    {
        roll.setRollHost (nullptr);
        KnownViewFixture::TearDown();
    }

    static NoteData channelNote (int id, int channel, bool bent, double start = 4.0, double length = 8.0)
    {
        NoteData note;
        note.id = id;
        note.pitch = 60;
        note.start = start;
        note.length = length;
        note.channel = channel;

        if (bent)
            note.pitchPoints = { point (0.0, 0.0), point (1.0, 1.0) };

        return note;
    }

    void useNotes (std::vector<NoteData> notes)
    {
        roll.getWorkingCopy().notes = std::move (notes);
        roll.getWorkingCopy().markWorkingCopyEdited();
    }

    /** Rows of the given height: 500 px of rows show 128 / zoom of them. */
    void useRowHeight (float rowHeight)
    {
        changeView (roll, [rowHeight] (RollViewport& view) { view.setZoomY (rowHeight * 128.0f / 500.0f); });
        ASSERT_NEAR (roll.getViewport().getRowHeight(), rowHeight, 0.01f);
    }

    juce::Image paintBadges (float scale)
    {
        juce::Image image (juce::Image::ARGB, (int) std::ceil (roll.getWidth() * scale),
                           (int) std::ceil (roll.getHeight() * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        roll.getPainters().getChannelBadges().drawChannelBadges (g);
        return image;
    }

    static juce::Colour at (const juce::Image& image, juce::Point<float> p, float scale)
    {
        return image.getPixelAt (juce::roundToInt (p.x * scale), juce::roundToInt (p.y * scale));
    }
};
} // namespace

TEST (RollChannelBadges, RadiusAndColours)
{
    struct Case
    {
        float rowHeight, radius;
    };

    for (const auto& c : { Case { 10.0f, 4.5f }, Case { 15.0f, 5.1f }, Case { 24.0f, 8.0f }, Case { 40.0f, 8.0f } })
        EXPECT_NEAR (RollChannelBadges::badgeRadius (c.rowHeight), c.radius, 1e-5f) << c.rowHeight;

    EXPECT_EQ (RollChannelBadges::channelColour (1), RollChannelBadges::channelColour (16)); // both hue 0
    EXPECT_NE (RollChannelBadges::channelColour (1), RollChannelBadges::channelColour (2));
    EXPECT_FLOAT_EQ (RollChannelBadges::channelColour (1).getHue(), 0.0f);
    EXPECT_NEAR (RollChannelBadges::channelColour (2).getHue(), 7.0f / 15.0f, 0.01f);
    // Yellow-green is bright enough for dark text; blue is not
    EXPECT_EQ (RollChannelBadges::channelTextColour (juce::Colour::fromHSV (3.0f / 15.0f, 0.7f, 1.0f, 1.0f)),
               juce::Colour (0xff0b0e14));
    EXPECT_EQ (RollChannelBadges::channelTextColour (juce::Colour::fromHSV (10.0f / 15.0f, 0.7f, 1.0f, 1.0f)),
               juce::Colours::white);
}

TEST_F (RollChannelBadgesTest, RoundBadgeHasItsNumberOnlyWhenLargeEnough)
{
    BuiltInSynthRollHost host;
    roll.setRollHost (&host);
    useNotes ({ channelNote (1, 3, true) });
    const auto colour = RollChannelBadges::channelColour (3);

    struct Case
    {
        float rowHeight, radius;
        bool numbered;
    };

    for (const auto& c : { Case { 10.0f, 4.5f, false }, Case { 24.0f, 8.0f, true } })
    {
        useRowHeight (c.rowHeight);

        for (const float scale : { 1.0f, 2.0f })
        {
            const auto image = paintBadges (scale);
            const auto& badges = roll.getPainters().getChannelBadges().getDrawnBadges();
            ASSERT_EQ (badges.size(), 1u);
            const auto& badge = badges.front();
            EXPECT_TRUE (badge.round);
            EXPECT_TRUE (badge.solid);
            EXPECT_FLOAT_EQ (badge.size, c.radius);
            EXPECT_EQ (badge.numbered, c.numbered);

            const float rowTop = roll.getViewport().pitchToY (60.0);
            EXPECT_FLOAT_EQ (badge.centre.x, roll.getViewport().beatToX (4.0));
            EXPECT_FLOAT_EQ (badge.centre.y, rowTop + c.rowHeight / 2.0f);

            // Inside the disc, left of where a number goes: the channel's colour; outside it nothing
            const auto inside = at (image, badge.centre.translated (-0.6f * c.radius, 0.0f), scale);
            EXPECT_NEAR (inside.getRed(), colour.getRed(), 6) << c.rowHeight << " at " << scale;
            EXPECT_NEAR (inside.getGreen(), colour.getGreen(), 6);
            EXPECT_NEAR (inside.getBlue(), colour.getBlue(), 6);
            EXPECT_EQ (at (image, badge.centre.translated (0.0f, -c.radius - 3.0f), scale).getAlpha(), 0);

            // The number is drawn in the contrast colour over the centre
            const auto centre = at (image, badge.centre, scale);
            const bool marked = std::abs (centre.getRed() - colour.getRed()) > 40
                                || std::abs (centre.getGreen() - colour.getGreen()) > 40
                                || std::abs (centre.getBlue() - colour.getBlue()) > 40;

            if (c.numbered)
            {
                // "3" has no ink at its exact centre in every face: look across the middle row
                bool ink = marked;

                for (float dx = -3.0f; dx <= 3.0f && ! ink; dx += 0.5f)
                    for (float dy = -3.0f; dy <= 3.0f && ! ink; dy += 0.5f)
                    {
                        const auto p = at (image, badge.centre.translated (dx, dy), scale);
                        ink = std::abs (p.getRed() - colour.getRed()) > 60
                              || std::abs (p.getGreen() - colour.getGreen()) > 60
                              || std::abs (p.getBlue() - colour.getBlue()) > 60;
                    }

                EXPECT_TRUE (ink) << scale;
            }
            else
            {
                EXPECT_FALSE (marked) << scale;
            }
        }
    }
}

TEST_F (RollChannelBadgesTest, OutlinedWithoutASoundSourceAndFlagsOnPlainNotes)
{
    NoSoundSourceRollHost host;
    roll.setRollHost (&host);
    auto plain = channelNote (2, 5, false);
    plain.pitch = 66;
    useNotes ({ channelNote (1, 3, true), plain, channelNote (3, 0, true, 16.0) });

    for (const float scale : { 1.0f, 2.0f })
    {
        const auto image = paintBadges (scale);
        const auto& badges = roll.getPainters().getChannelBadges().getDrawnBadges();
        ASSERT_EQ (badges.size(), 2u); // the automatic channel's note has none
        EXPECT_TRUE (badges[0].round);
        EXPECT_FALSE (badges[0].solid);
        EXPECT_FALSE (badges[1].round);
        EXPECT_FLOAT_EQ (badges[1].size, 10.0f); // half of a 20 px row
        EXPECT_FLOAT_EQ (badges[1].centre.y, roll.getViewport().pitchToY (66.0) + 1.0f);

        // Outline style: the disc is dark, about 140 / 255 opaque
        // (left of the channel number the 6.8 px badge of a 20 px row carries)
        const auto inside = at (image, badges[0].centre.translated (-0.66f * badges[0].size, 0.0f), scale);
        EXPECT_NEAR (inside.getAlpha(), 140, 8);
        EXPECT_LT (inside.getRed(), 40);

        // The flag fills its corner of the note's row
        const auto flag = at (image, badges[1].centre.translated (3.0f, 3.0f), scale);
        EXPECT_GT (flag.getAlpha(), 100) << scale;
    }
}

TEST_F (RollChannelBadgesTest, NothingForNarrowNotesOrPatternsWithoutOwnChannels)
{
    useNotes ({ channelNote (1, 0, true), channelNote (2, 0, false) });
    paintBadges (1.0f);
    EXPECT_TRUE (roll.getPainters().getChannelBadges().getDrawnBadges().empty());

    // 1/64 beat at 31.25 px per beat is under 2 px wide
    useNotes ({ channelNote (1, 4, true, 4.0, 1.0 / 64.0) });
    paintBadges (1.0f);
    EXPECT_TRUE (roll.getPainters().getChannelBadges().getDrawnBadges().empty());

    // A selected note's badge carries a white ring 2 px outside it
    useNotes ({ channelNote (1, 4, true) });
    roll.getSelection().setPrimaryId (1);
    useRowHeight (24.0f);
    const auto image = paintBadges (1.0f);
    ASSERT_EQ (roll.getPainters().getChannelBadges().getDrawnBadges().size(), 1u);
    const auto& badge = roll.getPainters().getChannelBadges().getDrawnBadges().front();
    const auto ring = at (image, badge.centre.translated (0.0f, -badge.size - 2.0f), 1.0f);
    EXPECT_GT (ring.getAlpha(), 120);
    EXPECT_GT (ring.getRed(), 150);
    EXPECT_GT (ring.getBlue(), 150);
}

TEST_F (RollChannelBadgesTest, TheEditedDesignFollowsTheFocusedNote)
{
    auto second = channelNote (2, 7, false, 16.0);
    second.pitch = 64;
    useNotes ({ channelNote (1, 3, true), second });
    auto& source = roll.getWorkingCopy().getDesignSource();

    roll.getSelection().setPrimaryId (2);
    paintBadges (1.0f);
    EXPECT_EQ (source.noteId, 2);
    EXPECT_TRUE (source.valid);
    EXPECT_EQ (source.note.pitch, 64);
    EXPECT_EQ (source.store, &store);

    // Focus leaving every note keeps the last design; only a newly focused note takes over
    roll.getSelection().clearPrimary();
    paintBadges (1.0f);
    EXPECT_EQ (source.noteId, 2);

    source.noteId = 1; // chosen elsewhere (the Design panel)
    paintBadges (1.0f);
    EXPECT_EQ (source.noteId, 1) << "no focus change, nothing followed";

    roll.getSelection().setPrimaryId (2);
    paintBadges (1.0f);
    EXPECT_EQ (source.noteId, 2);
}
