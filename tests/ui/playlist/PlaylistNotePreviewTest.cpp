/*
 * Checks how a pattern's notes are drawn inside a playlist clip. The painter first reduces the
 * notes to a preview, with a pitch range and the curves of bent notes, then maps pitches to rows
 * of the clip's note area and paints them. Most tests draw one clip into a transparent image and
 * read the alpha of single pixels, asking the same preview for the expected heights. The last test
 * goes through the whole view and compares two paints.
 */
#include "model/notes/curves/CurveEval.h"
#include "ui/playlist/FakePlaylistSource.h"
#include "ui/playlist/PlaylistClipNotePainter.h"
#include "ui/playlist/PlaylistView.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
// Each bend point is a position within the note followed by an offset in semitones, so { 1, 2 }
// ends two semitones up. Without points the note is plain.
NoteData makeNote (int pitch, double start, double length, std::vector<CurvePoint> bend = {})
{
    NoteData note;
    note.pitch = pitch;
    note.start = start;
    note.length = length;
    note.pitchPoints = std::move (bend);
    return note;
}

/** One clip of pattern 1 on one track, drawn at 24 px a beat from x 168 (beat 0). */
struct NotePreview : ::testing::Test
{
    // The pattern is 4 beats long, so a longer clip repeats it. The list width is what puts beat 0
    // at x 168.
    NotePreview()
    {
        view.setSize (1000, 300);
        view.setListWidth (168);
        source.addPattern (1, 4);
    }

    PlaylistClipInfo& addClip (double start, double length) { return source.addClip (0, 1, start, length); }

    // Draws the first clip of the first track, so a clip has to be added before. The image starts
    // fully transparent, which means that any alpha found later was painted by the notes.
    juce::Image draw (juce::Rectangle<float> area, bool selected = false)
    {
        juce::Image image (juce::Image::ARGB, 1000, 100, true);
        juce::Graphics g (image);
        painter.draw (g, area, view, source, 0, 0, source.getClip (0, 0), juce::Colours::red, selected);
        return image;
    }

    // Coordinates are truncated, so x 190.9 reads the same pixel as x 190.
    static float alphaAt (const juce::Image& image, float x, float y)
    {
        return image.getPixelAt ((int) x, (int) y).getFloatAlpha();
    }

    FakePlaylistSource source;
    PlaylistViewport view;
    // Lives as long as the fixture, so notes prepared in one draw can be reused by the next.
    PlaylistClipNotePainter painter;
};
} // namespace

//==============================================================================
TEST (PlaylistNotePreviewRange, WidensThePitchRangeByBends)
{
    struct Case
    {
        const char* name;
        std::vector<NoteData> notes;
        int lowest, highest, bent;
    };

    // The curve goes down to 60 - 1.5 = 58.5, which is rounded outwards to row 58.
    auto chopped = makeNote (60, 0, 1, { { 0, 0 }, { 1, -1.5 } });
    chopped.hasChop = true;

    // Bends widen the range to whole semitones even where no curve is kept: a wobble of 0.04
    // reaches 60.04 and so row 61, and a single point at 3 reaches 63. The range stops at 127,
    // although 126 + 5 would be 131. Without notes it stays crossed, lowest 127 and highest 0,
    // which marks the preview as empty.
    const Case cases[] = {
        { "one plain note", { makeNote (60, 0, 1) }, 60, 60, 0 },
        { "bent up two", { makeNote (60, 0, 1, { { 0, 0 }, { 1, 2 } }) }, 60, 62, 1 },
        { "small wobble is plain", { makeNote (60, 0, 1, { { 0, 0 }, { 1, 0.04 } }) }, 60, 61, 0 },
        { "one point is plain", { makeNote (60, 0, 1, { { 0, 3 } }) }, 60, 63, 0 },
        { "chop samples its curve", { chopped }, 58, 60, 1 },
        { "clamped", { makeNote (126, 0, 1, { { 0, 0 }, { 1, 5 } }) }, 126, 127, 1 },
        { "nothing", {}, 127, 0, 0 },
    };

    for (const auto& c : cases)
    {
        const auto preview = PlaylistClipNotePainter::makePreview (c.notes);
        EXPECT_EQ (preview.lowest, c.lowest) << c.name;
        EXPECT_EQ (preview.highest, c.highest) << c.name;
        EXPECT_EQ ((int) preview.curves.size(), c.bent) << c.name;
    }

    EXPECT_TRUE (PlaylistClipNotePainter::makePreview ({}).isEmpty());
}

TEST (PlaylistNotePreviewColour, DarkensTheClipColourWhenSelected)
{
    EXPECT_EQ (PlaylistClipNotePainter::getNoteColour (juce::Colour (0xff3399ff), false),
               juce::Colours::white.withAlpha ((juce::uint8) 0x9e));
    // When selected, the clip colour is scaled to two thirds per channel, for example 0x99 = 153
    // to 102 = 0x66.
    EXPECT_EQ (PlaylistClipNotePainter::getNoteColour (juce::Colour (0xff3399ff), true), juce::Colour (0xbf2266aa));
    // The note area is inset by 4 pixels at each side, starts 14 below the clip's top and ends 3
    // above its bottom: 42 + 14 = 56 against 28 + 31 = 59.
    EXPECT_EQ (PlaylistClipNotePainter::getNoteArea ({ 200, 28, 96, 31 }), juce::Rectangle<float> (204, 42, 88, 14));
}

TEST_F (NotePreview, DrawsAPlainNoteAsABarInTheMiddleOfItsRow)
{
    source.notes[1] = { makeNote (60, 0, 1) };
    addClip (0, 4);
    const juce::Rectangle<float> area (168, 10, 96, 14);
    const auto image = draw (area);
    // Asks for the preview after drawing, so the expected height comes from the mapping the
    // painter itself uses.
    const float y = painter.prepare (source, 0, 0, source.getClip (0, 0)).pitchToY (area, 60);

    EXPECT_FLOAT_EQ (y, 17); // one row: the middle
    EXPECT_NEAR (alphaAt (image, 170, y), 0x9e / 255.0f, 0.15f);
    EXPECT_EQ (alphaAt (image, 170, y - 3), 0.0f);
    EXPECT_GT (alphaAt (image, 190, y), 0.3f); // 24 px long ...
    EXPECT_EQ (alphaAt (image, 191, y), 0.0f); // ... with a one-pixel gap at its end
    EXPECT_EQ (alphaAt (image, 200, y), 0.0f);
}

TEST_F (NotePreview, LeavesNoGapAfterAShortNote)
{
    // The bar covers x 168 to 171. Pixel 170 must still be painted, as a one-pixel gap would take
    // a third of so short a note.
    source.notes[1] = { makeNote (60, 0, 3.0 / 24.0) }; // 3 px
    addClip (0, 4);
    const juce::Rectangle<float> area (168, 10, 96, 14);
    const auto image = draw (area);

    EXPECT_GT (alphaAt (image, 170, 17), 0.3f);
    EXPECT_EQ (alphaAt (image, 171, 17), 0.0f);
}

TEST_F (NotePreview, ShowsNothingInAnAreaUnderSixPixels)
{
    source.notes[1] = { makeNote (60, 0, 1) };
    addClip (0, 4);
    // The area is 5 pixels high. The rows checked reach beyond it on both sides, so a bar drawn
    // outside the area would be caught too.
    const auto image = draw ({ 168, 10, 96, 5 });

    for (int y = 8; y < 18; ++y)
        EXPECT_EQ (alphaAt (image, 175, (float) y), 0.0f) << y;
}

TEST_F (NotePreview, PutsUnbentNotesLowWhenABendWidensTheRange)
{
    // The bend to 62 gives three rows of 8 pixels, so the centre of row 60 lies 4 above the bottom
    // edge at 34.
    source.notes[1] = { makeNote (60, 0, 1), makeNote (60, 2, 1, { { 0, 0 }, { 1, 2 } }) };
    addClip (0, 4);
    const juce::Rectangle<float> area (168, 10, 96, 24);
    const auto image = draw (area);
    const auto& preview = painter.prepare (source, 0, 0, source.getClip (0, 0));
    const float low = preview.pitchToY (area, 60);

    EXPECT_EQ (preview.getRows(), 3);
    EXPECT_FLOAT_EQ (low, 30); // a sixth of 24 above the bottom
    EXPECT_GT (alphaAt (image, 175, low), 0.3f);
    // The bend starts at 60 and ends near 62, near the top of the area.
    // The bend follows its curve from 60 up to 62, drawn 2 beats in (x 216).
    for (const double x : { 218.5, 228.5, 236.5 })
    {
        // Turns the pixel back into beats since the note's start, such as 12.5 / 24 = 0.52 for x
        // 228.5. The expected height then comes from the curve evaluation itself, whatever shape
        // the curve has between its points.
        const double t = (x - 216) / 24;
        const float y = preview.pitchToY (area, 60 + evalPitchCurve (source.notes[1][1].pitchPoints, t));
        EXPECT_GT (alphaAt (image, (float) x, y), 0.5f) << x;
        EXPECT_EQ (alphaAt (image, (float) x, y + 4), 0.0f) << x;
    }
}

TEST_F (NotePreview, RepeatsTheNotesForEachPassAndCutsThemAtPassEnds)
{
    // A note that runs past the pattern's end (3.5 .. 4.5) is cut at each pass boundary.
    source.notes[1] = { makeNote (60, 0, 1), makeNote (62, 3.5, 1) };
    // Ten beats of a 4-beat pattern make two full passes and a last one of two beats, starting at
    // x 168, 264 and 360.
    addClip (0, 10);
    const juce::Rectangle<float> area (168, 10, 240, 14);
    const auto image = draw (area);
    const auto& preview = painter.prepare (source, 0, 0, source.getClip (0, 0));
    const float y60 = preview.pitchToY (area, 60), y62 = preview.pitchToY (area, 62);

    for (const double pass : { 0.0, 4.0, 8.0 })
        EXPECT_GT (alphaAt (image, (float) (168 + pass * 24 + 2), y60), 0.3f) << pass;

    EXPECT_GT (alphaAt (image, 168 + 3.6f * 24, y62), 0.3f);
    EXPECT_EQ (alphaAt (image, 168 + 4.1f * 24, y62), 0.0f); // cut at the pass end
    EXPECT_GT (alphaAt (image, 168 + 7.6f * 24, y62), 0.3f);
}

TEST_F (NotePreview, PreparesThePatternsNotesOnceUntilTheyChange)
{
    source.notes[1] = { makeNote (60, 0, 1) };
    addClip (0, 4);
    const juce::Rectangle<float> area (168, 10, 96, 14);
    draw (area);
    draw (area);
    // The fake source counts how often its notes are copied, and the second draw must not add to
    // that.
    EXPECT_EQ (source.noteCopies, 1);

    source.notes[1] = { makeNote (60, 0, 1), makeNote (72, 1, 1) };
    // The version has to rise along with the notes, since it tells the painter of a change without
    // the notes being copied for a comparison.
    source.patterns[0].notesVersion++;
    draw (area);
    EXPECT_EQ (source.noteCopies, 2);
    EXPECT_EQ (painter.prepare (source, 0, 0, source.getClip (0, 0)).highest, 72);
}

TEST (PlaylistNotePreviewInView, DrawsNotesInsideTheClip)
{
    FakePlaylistSource source;
    source.addPattern (1, 4);
    source.addClip (0, 1, 2, 4);
    PlaylistView view;
    view.setSource (&source);
    view.setSize (1000, 300);

    // Painted before the pattern has notes, as the reference for the same pixel later.
    juce::Image without (juce::Image::ARGB, 1000, 300, true);
    {
        // The inner scope ends the graphics context before the image is read.
        juce::Graphics g (without);
        view.paintTimeline (g, 1000);
    }

    source.notes[1] = { makeNote (60, 0, 2) };
    source.patterns[0].notesVersion++;
    juce::Image with (juce::Image::ARGB, 1000, 300, true);
    {
        juce::Graphics g (with);
        view.paintTimeline (g, 1000);
    }

    const auto area = PlaylistClipNotePainter::getNoteArea (view.getClipHitList().front().getBounds());
    // A single pitch gives one row, so its bar runs through the centre of the area, and 10 pixels
    // in is well within the two-beat note.
    const int x = (int) area.getX() + 10, y = (int) area.getCentreY();
    EXPECT_GT (with.getPixelAt (x, y).getBrightness(), without.getPixelAt (x, y).getBrightness() + 0.2f);
}
