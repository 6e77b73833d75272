#include "support/PianoRollTestSupport.h"

#include "ui/roll/design/NoteDesignRange.h"
#include "ui/roll/design/RollNoteDesign.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/paint/NotesThumbnail.h"
#include "ui/roll/view/RollViewport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora::ui;

// The Note Design's Global pitch range: typed bounds and the MIN and MAX lines on the roll; and the notes thumbnail
// the States panel draws.

TEST (NoteDesignRange, TypedBoundsReadAsPitchesFrequenciesOrNoteNames)
{
    const double below8Hz = 12.0 * std::log2 (8.0 / 440.0) + 69.0;
    const double of13kHz = 12.0 * std::log2 (13000.0 / 440.0) + 69.0;

    const struct
    {
        const char* text;
        bool inHz;
        int middleC;
        double pitch;
    } cases[] = {
        { "440hz", false, 5, 69.0 },
        { "440", true, 5, 69.0 },
        { " 440 Hz ", false, 5, 69.0 },
        { "8hz", false, 5, below8Hz }, // inside -1..140, so it parses; the commit drops it
        { "5hz", false, 5, -1.0 },
        { "13000hz", false, 5, of13kHz },
        { "30000hz", false, 5, -1.0 },
        { "0hz", false, 5, -1.0 },
        { "60.5", false, 5, 60.5 },
        { "-3", false, 5, -1.0 },
        { "128", false, 5, -1.0 },
        { "cb4", false, 5, 47.0 },
        { "h4", false, 5, -1.0 },
        { "c#x", false, 5, -1.0 },
        { "c", false, 5, 60.0 },
        { "c5", false, 5, 60.0 },
        { "a4", false, 5, 57.0 },
        { "f#3", false, 5, 42.0 },
        { "F# 3", false, 5, 42.0 },
        { "bb", false, 5, 70.0 },
        { "g-1", false, 5, -1.0 },
        { "", false, 5, -1.0 },
        { "C4", false, 4, 60.0 },
        { "cb4", false, 4, 59.0 },
        { "a", false, 4, 69.0 },
        { "f\xe2\x99\xaf"
          "3",
          false, 5, 42.0 }, // U+266F
    };

    for (const auto& c : cases)
        EXPECT_NEAR (parsePitchEntry (juce::String::fromUTF8 (c.text), c.inHz, 440.0, c.middleC), c.pitch, 1.0e-9)
            << c.text;
}

namespace notedesignrangetest
{
class DesignRangeLinesTest : public KnownViewFixture
{
protected:
    int addPitchColouredNote()
    {
        NoteData n;
        n.pitch = 64;
        n.start = 1.0;
        n.length = 2.0;
        n.exprColourSource = toInt (NoteExprSource::pitch);
        const int id = store.addNote (n);
        roll.getWorkingCopy().syncNotesFromStore();
        return id;
    }

    juce::Image paintLines()
    {
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        paintRollLayer (roll, "drawDesignRangeLines", g);
        return image;
    }

    /** Pixels painted on one row of the image across the note area. */
    static int litOnRow (const juce::Image& image, int y)
    {
        int lit = 0;

        for (int x = 200; x < image.getWidth(); ++x)
            lit += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;

        return lit;
    }
};
} // namespace notedesignrangetest

using notedesignrangetest::DesignRangeLinesTest;

TEST_F (DesignRangeLinesTest, TheBoundsShowAsDashedLinesOnlyForANoteColouredByPitchInGlobalMapping)
{
    const int id = addPitchColouredNote();
    auto& st = roll.getPanels().getNoteDesign().getState();
    st.designPanelOpen = true;
    st.designNoteId = id;
    st.designRangeMinPitch = 60.0;
    st.designRangeMaxPitch = 67.0;

    // Relative mapping: no lines
    EXPECT_FALSE (designRangeLinesShown (roll.getContext(), st));
    EXPECT_EQ (litOnRow (paintLines(), (int) pitchRowCentreY (roll.getContext(), 60.0)), 0);

    st.designPitchGlobal = true;
    ASSERT_TRUE (designRangeLinesShown (roll.getContext(), st));
    EXPECT_FLOAT_EQ (pitchRowCentreY (roll.getContext(), 60.0), roll.getViewport().pitchToY (60.0) + 10.0f);

    const auto image = paintLines();
    const int minY = (int) pitchRowCentreY (roll.getContext(), 60.0);
    const int maxY = (int) pitchRowCentreY (roll.getContext(), 67.0);
    const int width = image.getWidth() - 200;

    // Dashes of 6 and gaps of 4: about 60 % of the row is lit
    for (const int y : { minY, maxY })
    {
        EXPECT_GT (litOnRow (image, y), width / 2) << y;
        EXPECT_LT (litOnRow (image, y), width * 3 / 4) << y;
    }

    // The MAX label sits above its line, the MIN label below its own
    const int labelX = (int) roll.getViewport().getNoteArea().getX() + 10;
    EXPECT_GT (image.getPixelAt (labelX, maxY - 8).getAlpha(), 0);
    EXPECT_GT (image.getPixelAt (labelX, minY + 8).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (labelX, minY - 8).getAlpha(), 0);

    // The line under the pointer is the one lit
    DesignRangeLinesView view;
    view.minPitch = 60.0;
    view.maxPitch = 67.0;
    const float x = roll.getViewport().getNoteArea().getCentreX();
    EXPECT_EQ (designRangeLineAt (roll.getContext(), view, { x, (float) minY + 3.0f }), 1);
    EXPECT_EQ (designRangeLineAt (roll.getContext(), view, { x, (float) maxY - 3.0f }), 2);
    EXPECT_EQ (designRangeLineAt (roll.getContext(), view, { x, (float) maxY + 6.0f }), 0);
    EXPECT_EQ (designRangeLineAt (roll.getContext(), view, { 10.0f, (float) minY }), 0) << "over the keys";

    // A note coloured by something else, or a closed panel: nothing
    st.designPanelOpen = false;
    EXPECT_FALSE (designRangeLinesShown (roll.getContext(), st));
}

TEST (NotesThumbnail, NotesSitWhereTheirPitchesAndBeatsPutThem)
{
    juce::Image image (juce::Image::ARGB, 56, 18, true);
    const auto litPixels = [&]
    {
        int lit = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                lit += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;

        return lit;
    };

    renderNotesThumbnail (image, {}, 4.0, 0xffffffffu);
    EXPECT_EQ (litPixels(), 0);

    // One flat note over the whole length: its centre one eighth of the height (14) above the bottom margin (16),
    // its bar 3.5 rows high
    NoteData flat;
    flat.pitch = 60;
    flat.start = 0.0;
    flat.length = 4.0;
    renderNotesThumbnail (image, { flat }, 4.0, 0xffffffffu);
    EXPECT_GT (image.getPixelAt (20, 14).getAlpha(), 200);
    EXPECT_GT (image.getPixelAt (20, 13).getAlpha(), 200);
    EXPECT_EQ (image.getPixelAt (20, 11).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (20, 17).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (1, 14).getAlpha(), 0) << "the 2 px margin";

    // A note of length 0 in a length of 0 (a quarter beat) is still drawn 1.5 px wide
    image.clear (image.getBounds());
    NoteData dot;
    dot.pitch = 60;
    dot.start = 0.0;
    dot.length = 0.0;
    renderNotesThumbnail (image, { dot }, 0.0, 0xffffffffu);
    EXPECT_GT (image.getPixelAt (2, 14).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (5, 14).getAlpha(), 0);

    // A note bending up an octave reaches the top of the picture at its end
    image.clear (image.getBounds());
    NoteData bend;
    bend.pitch = 60;
    bend.start = 0.0;
    bend.length = 4.0;
    bend.pitchPoints = { point (0.0, 0.0), point (1.0, 12.0) };
    renderNotesThumbnail (image, { bend }, 4.0, 0xffffffffu);
    const auto litIn = [&] (int x, int fromY, int toY)
    {
        int lit = 0;

        for (int y = fromY; y <= toY; ++y)
            lit += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;

        return lit;
    };
    EXPECT_GT (litIn (4, 13, 17), 0);
    EXPECT_EQ (litIn (4, 0, 8), 0);
    EXPECT_GT (litIn (53, 0, 5), 0);
    EXPECT_EQ (litIn (53, 9, 17), 0);
}
