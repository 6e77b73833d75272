// The Design modal's preview of two sample notes: the band of four rows shrinks when the roll is zoomed out, a
// zero-sized note area draws nothing at all, and the sample notes never draw selected or hovered.

#include "support/ThemeTestSupport.h"

#include "ui/roll/RollDesignPreview.h"
#include "ui/roll/RollSelection.h"
#include "ui/roll/RollViewport.h"

using namespace velmora::ui;

namespace
{
// Keeps the sample notes it is asked to draw, and looks at the selection and the hovered id at
// that very moment, since both may be put back before the preview returns. Each note becomes a
// lime bar of 100 px a beat.
class RecordingPreviewCanvas final : public RollDesignPreviewCanvas
{
public:
    explicit RecordingPreviewCanvas (const RollSelection& rollSelection) noexcept
        : selection (rollSelection)
    {
    }

    void drawPreviewNote (juce::Graphics& g, const NoteData& note) override
    {
        notes.push_back (note);
        // Both flags stay set once raised, so one bad note is enough to fail the test even if a
        // later one draws plainly.
        selectedWhileDrawn = selectedWhileDrawn || ! selection.isNothingSelected();
        hoveredWhileDrawn = hoveredWhileDrawn || hovered != -1;
        g.setColour (juce::Colours::lime);
        g.fillRect (juce::Rectangle<double> (note.start * 100.0, 0.0, note.length * 100.0, 2000.0).toFloat());
    }

    // Returns the id it replaces, which is what lets the preview restore the hover after drawing.
    int exchangeHoveredNoteId (int noteId) override { return std::exchange (hovered, noteId); }

    const RollSelection& selection;
    std::vector<NoteData> notes;
    bool selectedWhileDrawn = false, hoveredWhileDrawn = false;
    // Starts on the first sample note's id, so the hover check fails unless the preview swaps in
    // -1 before it draws.
    int hovered = -9001;
};

class RollDesignPreviewTest : public themetest::IsolatedSettings
{
protected:
    void SetUp() override
    {
        themetest::IsolatedSettings::SetUp();
        // The note area is 1200 - 60 by 800 - 40, so 1140 by 760 px. Row heights come from the
        // 760: 128 rows at zoom 1 are about 5.9 px each.
        view.setCanvasSize (1200, 800);
        view.setKeyWidth (60);
        view.setHeaderHeight (40);
        view.setTimelineBeats (16);
    }

    RollViewport view;
    RollSelection selection;
    // The canvas refers to the selection and the preview is given all three members above it, so
    // this order of declaration has to stay.
    RecordingPreviewCanvas canvas { selection };
    RollDesignPreview preview { view, selection, canvas };
};
} // namespace

TEST_F (RollDesignPreviewTest, BandShrinksWhenZoomedOut)
{
    juce::Image image (juce::Image::ARGB, 500, 120, true);
    juce::Graphics g (image);

    // Rows of 760 / 16 = 47.5 px: four of them are taller than the box less 8, so the band shrinks to fit
    view.setZoomY (8.0f);
    preview.drawDesignPreview (g, { 0.0f, 0.0f, 500.0f, 92.0f });
    EXPECT_LT (preview.getLastLayout().bandScale, 1.0f);
    // Four rows would take 190 px and the box leaves 92 - 8 = 84, so the scale is about 0.44.
    EXPECT_NEAR (preview.getLastLayout().band.getHeight(), 84.0f, 0.01f);

    // Rows of 5.9 px: the band is four rows tall
    view.setZoomY (1.0f);
    preview.drawDesignPreview (g, { 0.0f, 0.0f, 500.0f, 92.0f });
    // Four rows take only 23.75 px of the 84, so the scale stays at exactly 1 and the band sits
    // centred in the 92 px box.
    EXPECT_EQ (preview.getLastLayout().bandScale, 1.0f);
    EXPECT_NEAR (preview.getLastLayout().band.getHeight(), 4.0f * view.getRowHeight(), 0.01f);
    EXPECT_NEAR (preview.getLastLayout().band.getCentreY(), 46.0f, 0.01f);
}

TEST_F (RollDesignPreviewTest, ZeroNoteAreaDrawsNothing)
{
    view.setCanvasSize (60, 800); // the keys take the whole width
    juce::Image image (juce::Image::ARGB, 200, 100, true);
    {
        // The context lives in its own block so that it is finished before the pixels are read.
        // The image starts fully transparent, so any alpha found later was drawn.
        juce::Graphics g (image);
        preview.drawDesignPreview (g, { 0.0f, 0.0f, 200.0f, 92.0f });
    }

    EXPECT_FALSE (preview.getLastLayout().drawn);
    EXPECT_TRUE (canvas.notes.empty());

    for (int y = 0; y < image.getHeight(); y += 7)
        for (int x = 0; x < image.getWidth(); x += 7)
            EXPECT_EQ (image.getPixelAt (x, y).getAlpha(), 0);
}

TEST_F (RollDesignPreviewTest, SampleNotesNeverDrawSelectedOrHovered)
{
    // These are the ids the sample notes use. Note, primary and point selection would all show on
    // them unless the preview clears the selection while it draws.
    selection.selectNote (-9001);
    selection.selectNote (-9002);
    selection.setPrimaryId (-9002);
    selection.selectPoint (-9002, 1);
    // Rows of 760 / 32 = 23.75 px make a band of 95 px, so this test also runs with a shrunken
    // band, at a scale of about 0.88.
    view.setZoomY (4.0f);
    view.setScrollRow (100.0f);

    for (const float scale : { 1.0f, 2.0f })
    {
        // Drawing appends to the list, so it is emptied for each scale. The two flags are not
        // reset and cover both passes.
        canvas.notes.clear();
        juce::Image image (juce::Image::ARGB, (int) (500 * scale), (int) (100 * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        preview.drawDesignPreview (g, { 0.0f, 0.0f, 500.0f, 92.0f });

        ASSERT_EQ (canvas.notes.size(), 2u);
        EXPECT_FALSE (canvas.selectedWhileDrawn);
        EXPECT_FALSE (canvas.hoveredWhileDrawn);
        EXPECT_EQ (canvas.notes[0].id, -9001);
        EXPECT_EQ (canvas.notes[1].id, -9002);
        EXPECT_EQ (canvas.notes[1].pitchPoints.size(), 4u);
        // The sample pitch is the row at the middle of the note area, held to 2..125 so that two
        // rows remain on either side within 0..127.
        EXPECT_EQ (canvas.notes[0].pitch, std::clamp (view.yToNoteNumber (view.getNoteArea().getCentreY()), 2, 125));

        // The offscreen image is made at the display's resolution
        EXPECT_EQ (preview.getLastLayout().imageSize.getHeight(),
                   (int) std::ceil (scale * 4.0f * view.getRowHeight() * preview.getLastLayout().bandScale));
    }

    // Everything is put back
    EXPECT_TRUE (selection.containsNote (-9001));
    EXPECT_EQ (selection.getPrimaryId(), -9002);
    EXPECT_TRUE (selection.containsPoint (-9002, 1));
    EXPECT_EQ (canvas.hovered, -9001);
}

TEST_F (RollDesignPreviewTest, SamplePitchStaysAwayFromTheEnds)
{
    view.setScrollRow (-20.0f); // the top rows
    juce::Image image (juce::Image::ARGB, 500, 100, true);
    juce::Graphics g (image);
    preview.drawDesignPreview (g, { 0.0f, 0.0f, 500.0f, 92.0f });
    ASSERT_EQ (canvas.notes.size(), 2u);
    EXPECT_LE (canvas.notes[0].pitch, 125);
    EXPECT_GE (canvas.notes[0].pitch, 2);

    // Starts are pixel offsets turned into beats: the first is (16 + 68 - 60) / 50 + 2 = 2.48 and
    // the second (184 + 8) / 50 + 2 = 5.84. Lengths are divided by 50 alone, so the second note's
    // 4 beats are 200 px, half of the 400.
    const auto notes = RollDesignPreview::makeSampleNotes (60, 400.0f, 68.0f, 60.0f, 50.0f, 2.0f);
    EXPECT_DOUBLE_EQ (notes[0].start, (0.04 * 400.0 + 68.0 - 60.0) / 50.0 + 2.0);
    EXPECT_DOUBLE_EQ (notes[0].length, 0.34 * 400.0 / 50.0);
    EXPECT_DOUBLE_EQ (notes[1].start, (0.46 * 400.0 + 8.0) / 50.0 + 2.0);
    EXPECT_DOUBLE_EQ (notes[1].length, 4.0);
}
