// The Design modal's preview of two sample notes: the band of four rows shrinks when the roll is zoomed out, a
// zero-sized note area draws nothing at all, and the sample notes never draw selected or hovered.

#include "support/ThemeTestSupport.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/sequence/NoteSequence.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/PianoRollEditorPainters.h"
#include "ui/roll/design/RollDesignPreview.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/paint/RollNoteLayerView.h"
#include "ui/roll/paint/RollNotePainter.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollHeaderChrome.h"
#include "ui/roll/view/RollViewport.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace velmora::ui;

namespace
{
/** The preview of a roll of its own, drawn with the roll's note painter, selection and hover mark. */
class RollDesignPreviewTest : public themetest::IsolatedSettings
{
protected:
    void SetUp() override
    {
        themetest::IsolatedSettings::SetUp();
        roll = std::make_unique<PianoRollEditor> (store);
        roll->setSize (1200, 800);
        view().setCanvasSize (1200, 800);
        view().setKeyWidth (60);
        view().setHeaderHeight (40);
        view().setTimelineBeats (16);
        preview = std::make_unique<RollDesignPreview> (
            roll->getViewport(), roll->getSelection(), roll->getPaintPass().getNotePainter(), roll->getPointerRouter(),
            roll->getPainters().getNoteLayerView(), roll->getToolState(), roll->getPaintPass().getHeaderChrome());
    }

    void TearDown() override
    {
        preview.reset();
        roll.reset();
        themetest::IsolatedSettings::TearDown();
    }

    RollViewport& view() { return roll->getViewport(); }
    RollSelection& selection() { return roll->getSelection(); }

    /** The preview at a display scale into a 500 x 100 image (logical), its box 500 x 92. */
    juce::Image drawAt (float scale)
    {
        juce::Image image (juce::Image::ARGB, (int) (500 * scale), (int) (100 * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        preview->drawDesignPreview (g, { 0.0f, 0.0f, 500.0f, 92.0f });
        return image;
    }

    /** Whether the column at image x holds a pixel of a note between image rows y0 and y1: one unlike the pixel
        of the same row in the column at gapX, which crosses the rows' lines and the background only.
    */
    static bool noteInColumn (const juce::Image& image, int x, int gapX, int y0, int y1)
    {
        for (int y = std::max (0, y0); y < std::min (image.getHeight(), y1); ++y)
            if (image.getPixelAt (x, y) != image.getPixelAt (gapX, y))
                return true;

        return false;
    }

    /** The highest image row of a note pixel in the column at x (-1 none). */
    static int topOfNote (const juce::Image& image, int x, int gapX)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            if (image.getPixelAt (x, y) != image.getPixelAt (gapX, y))
                return y;

        return -1;
    }

    NoteSequence store;
    std::unique_ptr<PianoRollEditor> roll;
    std::unique_ptr<RollDesignPreview> preview;
};
} // namespace

TEST_F (RollDesignPreviewTest, BandShrinksWhenZoomedOut)
{
    juce::Image image (juce::Image::ARGB, 500, 120, true);
    juce::Graphics g (image);

    // Rows of 760 / 16 = 47.5 px: four of them are taller than the box less 8, so the band shrinks to fit
    view().setZoomY (8.0f);
    preview->drawDesignPreview (g, { 0.0f, 0.0f, 500.0f, 92.0f });
    EXPECT_LT (preview->getLastLayout().bandScale, 1.0f);
    EXPECT_NEAR (preview->getLastLayout().band.getHeight(), 84.0f, 0.01f);

    // Rows of 5.9 px: the band is four rows tall
    view().setZoomY (1.0f);
    preview->drawDesignPreview (g, { 0.0f, 0.0f, 500.0f, 92.0f });
    EXPECT_EQ (preview->getLastLayout().bandScale, 1.0f);
    EXPECT_NEAR (preview->getLastLayout().band.getHeight(), 4.0f * view().getRowHeight(), 0.01f);
    EXPECT_NEAR (preview->getLastLayout().band.getCentreY(), 46.0f, 0.01f);
}

TEST_F (RollDesignPreviewTest, ZeroNoteAreaDrawsNothing)
{
    view().setCanvasSize (60, 800); // the keys take the whole width
    juce::Image image (juce::Image::ARGB, 200, 100, true);
    {
        juce::Graphics g (image);
        preview->drawDesignPreview (g, { 0.0f, 0.0f, 200.0f, 92.0f });
    }

    EXPECT_FALSE (preview->getLastLayout().drawn);
    EXPECT_TRUE (preview->getLastLayout().imageSize.isEmpty()) << "no sample note drawn";

    for (int y = 0; y < image.getHeight(); y += 7)
        for (int x = 0; x < image.getWidth(); x += 7)
            EXPECT_EQ (image.getPixelAt (x, y).getAlpha(), 0);
}

TEST_F (RollDesignPreviewTest, SampleNotesNeverDrawSelectedOrHovered)
{
    view().setZoomY (4.0f);
    view().setScrollRow (100.0f);

    for (const float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);

        // The sample notes as they draw with nothing selected or hovered
        selection() = {};
        roll->getPointerRouter().hoverNote (-1);
        getAppSettings().setBool ("dimUnselectedNotes", true);
        const auto plain = drawAt (scale);

        // Another note selected: the same pixels, though the roll dims the notes outside a selection
        selection().selectNote (7);
        const auto otherSelected = drawAt (scale);

        for (int y = 0; y < plain.getHeight(); ++y)
            for (int x = 0; x < plain.getWidth(); ++x)
                ASSERT_EQ (otherSelected.getPixelAt (x, y), plain.getPixelAt (x, y)) << x << ", " << y;

        // Their ids selected, the second primary with a point selected, the first hovered: the same pixels
        selection() = {};
        selection().selectNote (-9001);
        selection().selectNote (-9002);
        selection().setPrimaryId (-9002);
        selection().selectPoint (-9002, 1);
        roll->getPointerRouter().hoverNote (-9001);
        const auto marked = drawAt (scale);
        ASSERT_TRUE (preview->getLastLayout().drawn);

        for (int y = 0; y < plain.getHeight(); ++y)
            for (int x = 0; x < plain.getWidth(); ++x)
                ASSERT_EQ (marked.getPixelAt (x, y), plain.getPixelAt (x, y)) << x << ", " << y;

        // Two notes: the first over 0.04 m .. 0.38 m of the band, the second over 0.46 m .. 0.96 m, with the
        // background and the rows' lines between them; the band's rows are the sample pitch's two above, its own
        // and one below, and the first note lies in its own row
        const auto& layout = preview->getLastLayout();
        const float u = layout.bandScale;
        const float r = view().getRowHeight() * u;
        const float m = std::min (view().getNoteArea().getWidth() - 16.0f, (500.0f - 16.0f) / u);
        const auto px = [scale] (float logical) { return juce::roundToInt (logical * scale); };
        const int gap = px (8.0f + 0.42f * m * u);
        const int top = px (layout.band.getY()), bottom = px (layout.band.getBottom());
        EXPECT_TRUE (noteInColumn (plain, px (8.0f + 0.2f * m * u), gap, top, bottom)) << "the first note";
        EXPECT_TRUE (noteInColumn (plain, px (8.0f + 0.6f * m * u), gap, top, bottom)) << "the second note";
        EXPECT_FALSE (noteInColumn (plain, px (8.0f + 0.2f * m * u), gap, top, px (layout.band.getY() + 1.5f * r)))
            << "nothing of the first note two rows above its pitch";
        EXPECT_TRUE (noteInColumn (plain, px (8.0f + 0.2f * m * u), gap, px (layout.band.getY() + 2.0f * r),
                                   px (layout.band.getY() + 3.0f * r)))
            << "the first note in the sample pitch's row";

        // The second bends up two semitones along its last two thirds: its end lies higher than its start
        const int startTop = topOfNote (plain, px (8.0f + 0.5f * m * u), gap);
        const int endTop = topOfNote (plain, px (8.0f + 0.93f * m * u), gap);
        ASSERT_GE (startTop, 0);
        ASSERT_GE (endTop, 0);
        EXPECT_LT (endTop, startTop - px (1.5f * r));

        // The offscreen image is made at the display's resolution
        EXPECT_EQ (layout.imageSize.getHeight(),
                   (int) std::ceil (scale * 4.0f * view().getRowHeight() * preview->getLastLayout().bandScale));
    }

    // Everything is put back
    EXPECT_TRUE (selection().containsNote (-9001));
    EXPECT_EQ (selection().getPrimaryId(), -9002);
    EXPECT_TRUE (selection().containsPoint (-9002, 1));
    EXPECT_EQ (roll->getPointerRouter().hoverNote (-1), -9001);
}

TEST_F (RollDesignPreviewTest, SamplePitchStaysAwayFromTheEnds)
{
    view().setScrollRow (-20.0f); // the top rows
    juce::Image image (juce::Image::ARGB, 500, 100, true);
    juce::Graphics g (image);
    preview->drawDesignPreview (g, { 0.0f, 0.0f, 500.0f, 92.0f });
    ASSERT_TRUE (preview->getLastLayout().drawn);
    const auto& layout = preview->getLastLayout();
    const float m = std::min (view().getNoteArea().getWidth() - 16.0f, (500.0f - 16.0f) / layout.bandScale);
    const int gap = juce::roundToInt (8.0f + 0.42f * m * layout.bandScale);
    EXPECT_TRUE (noteInColumn (image, juce::roundToInt (8.0f + 0.2f * m * layout.bandScale), gap,
                               juce::roundToInt (layout.band.getY()), juce::roundToInt (layout.band.getBottom())))
        << "the sample notes are drawn on a pitch kept in range";

    const auto notes = RollDesignPreview::makeSampleNotes (60, 400.0f, 68.0f, 60.0f, 50.0f, 2.0f);
    EXPECT_DOUBLE_EQ (notes[0].start, (0.04 * 400.0 + 68.0 - 60.0) / 50.0 + 2.0);
    EXPECT_DOUBLE_EQ (notes[0].length, 0.34 * 400.0 / 50.0);
    EXPECT_DOUBLE_EQ (notes[1].start, (0.46 * 400.0 + 8.0) / 50.0 + 2.0);
    EXPECT_DOUBLE_EQ (notes[1].length, 4.0);
}
