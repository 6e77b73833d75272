/*
 * Checks that a tick of the playhead asks for just enough of the roll to be repainted, and that
 * the playhead is drawn as its settings say. The first tests feed hand-made frames to
 * RollPlayheadRepaint, whose next() compares each frame with the one before and returns the area
 * to repaint. The fixture's tests work on a roll with notes: advancePlayhead() returns the area,
 * paintArea() paints it into a kept image, and compare() holds that image against a whole paint.
 * The last tests draw the cursor or the timeline bar alone and read pixels. The cursor, marker and
 * panel rectangles are read after a paint, so the order of painting and reading matters.
 */
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/playback/RollFollow.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/view/RollViewMoves.h"

#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/design/RollDesignModal.h"
#include "ui/roll/design/RollDesignModalPlayhead.h"
#include "ui/roll/design/RollThemeLook.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/playback/RollPlayheadRepaint.h"
#include "ui/roll/stamp/RollStampPanel.h"
#include "ui/roll/tools/RollBrush.h"
#include "ui/roll/tools/RollBrushPanel.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollHeaderChrome.h"
#include "ui/roll/view/RollHeaderChromePainter.h"

#include "engine/settings/ThemeManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace velmora::ui;

namespace
{
// Stands for a playhead outside the view. It compares unequal to everything, itself included, so
// code that receives it can't find it with ==.
constexpr float none = std::numeric_limits<float>::quiet_NaN();

// Two calls with the same x give frames that count as unchanged, and calls with different x differ
// only in the playhead's place and beat. The beat is simply a tenth of x (300 gives 30) and isn't
// worked out from the view's scroll and zoom.
RollPlayheadRepaint::Frame playingFrame (float x)
{
    RollPlayheadRepaint::Frame f;
    f.playing = true;
    f.view.scrollBeat = 4.0f;
    f.view.scrollRow = 50.0f;
    f.view.zoomX = 2.0f;
    f.view.zoomY = 5.12f;
    f.view.timelineBeats = 64;
    f.view.keyWidth = 46;
    f.view.headerHeight = 88;
    f.view.bounds = { 0, 0, 1000, 600 };
    f.playheadX = x;
    f.beat = x / 10.0;
    f.headroom = 7;
    f.navBar = { 0, 40, 1000, 16 };
    // Has to fit the view above: 46 wide like keyWidth, starting at headerHeight 88, and 600 - 88
    // = 512 high.
    f.keyColumn = { 0, 88, 46, 512 };
    return f;
}

// True also when several rectangles cover the bounds together, or when the area reaches beyond
// them.
bool isWhole (const juce::RectangleList<int>& area, const juce::Rectangle<int>& bounds)
{
    return area.containsRectangle (bounds);
}
} // namespace

//==============================================================================
TEST (RollPlayheadRepaint, AStillViewAsksOnlyForThePlayheadStripsAndTheNavBar)
{
    RollPlayheadRepaint repaint;
    const auto first = playingFrame (300.0f);
    EXPECT_TRUE (isWhole (repaint.next (first), first.view.bounds)); // nothing known yet

    // next() has kept the frame at 300, so this call yields the strips of both places. It then
    // keeps this frame in turn, which is why the same x further down asks for nothing.
    const auto area = repaint.next (playingFrame (312.5f));
    EXPECT_FALSE (isWhole (area, first.view.bounds));
    // The left edge is 300 - 7 = 293, and 312.5 + 7 = 319.5 rounds out to 320, which makes the
    // width 27. The two strips overlap, so no gap is left between them.
    EXPECT_TRUE (area.containsRectangle ({ 293, 0, 27, 600 })); // old x 300 and new x 312.5, 7 px either side
    EXPECT_TRUE (area.containsRectangle (first.navBar));
    EXPECT_FALSE (area.containsPoint ({ 10, 300 })); // the key column: nothing sounded differently
    EXPECT_FALSE (area.containsPoint ({ 600, 300 }));
    int asked = 0;
    for (const auto& r : area)
        asked += r.getWidth() * r.getHeight();
    // The strips take about 27 x 600 = 16200 pixels and the nav bar 1000 x 16 = 16000, together
    // far below the limit of 75000. Overlapping rectangles would only raise the sum, so the check
    // can't pass by counting too little.
    EXPECT_LT (asked, 1000 * 600 / 8);

    // A tick where nothing moved asks for nothing
    EXPECT_TRUE (repaint.next (playingFrame (312.5f)).isEmpty());
}

TEST (RollPlayheadRepaint, ChangesOfTheViewOrOfPlaybackAskForTheWholeRoll)
{
    using Frame = RollPlayheadRepaint::Frame;
    // Each entry changes one thing on top of a playhead step from 300 to 310. That step alone
    // would ask only for strips, so a whole repaint has to come from the entry's own change.
    const struct
    {
        const char* name;
        void (*change) (Frame&);
    } cases[] = {
        { "scrolled sideways", [] (Frame& f) { f.view.scrollBeat += 0.5f; } },
        { "scrolled up", [] (Frame& f) { f.view.scrollRow -= 1.0f; } },
        { "zoomed in time", [] (Frame& f) { f.view.zoomX *= 1.1f; } },
        { "zoomed in pitch", [] (Frame& f) { f.view.zoomY *= 1.1f; } },
        { "resized", [] (Frame& f) { f.view.bounds.setWidth (900); } },
        { "keys widened", [] (Frame& f) { f.view.keyWidth = 60; } },
        { "view follows the playhead", [] (Frame& f) { f.repaintsWhole = true; } },
        { "playback stopped", [] (Frame& f) { f.playing = false; } },
    };

    for (const auto& c : cases)
    {
        // A new object for each case, so that the frame compared against is the plain one at 300
        // and not the changed frame of the case before.
        RollPlayheadRepaint repaint;
        repaint.next (playingFrame (300.0f));
        auto frame = playingFrame (310.0f);
        c.change (frame);
        // Measured against the changed frame's bounds: the resized case has to cover the new width
        // of 900, not the old 1000.
        EXPECT_TRUE (isWhole (repaint.next (frame), frame.view.bounds)) << c.name;
    }

    // After a reset (playback started again) the first tick repaints everything
    RollPlayheadRepaint repaint;
    repaint.next (playingFrame (300.0f));
    // Forgets the frame at 300. Without this the step to 310 would ask for strips only.
    repaint.reset();
    EXPECT_TRUE (isWhole (repaint.next (playingFrame (310.0f)), { 0, 0, 1000, 600 }));
}

TEST (RollPlayheadRepaint, AWrapRepaintsBothStripsAndChangedPitchesTheKeys)
{
    RollPlayheadRepaint repaint;
    repaint.next (playingFrame (900.0f));

    auto frame = playingFrame (100.0f); // wrapped to the loop start
    // A signature other than the previous frame's is what brings the key column into the area. The
    // first test leaves it alone and finds the column untouched.
    frame.soundingSignature = 42;
    const auto area = repaint.next (frame);
    EXPECT_TRUE (area.containsRectangle ({ 893, 0, 16, 600 }));
    EXPECT_TRUE (area.containsRectangle ({ 93, 0, 16, 600 }));
    // The two strips stay separate: a jump from 900 to 100 must not repaint the stretch between
    // them.
    EXPECT_FALSE (area.containsPoint ({ 500, 300 }));
    EXPECT_TRUE (area.containsRectangle (frame.keyColumn));

    // A playhead that leaves the view repaints its old strip only; strips are clipped to the roll
    auto gone = playingFrame (none);
    // The same signature as the frame before, so no change of sounding pitches mixes with the
    // playhead's leaving.
    gone.soundingSignature = 42;
    const auto after = repaint.next (gone);
    EXPECT_TRUE (after.containsRectangle ({ 93, 0, 16, 600 }));
    EXPECT_TRUE (RollPlayheadRepaint::stripAt (none, 7, { 0, 0, 1000, 600 }).isEmpty());
    // The strip would begin left of the roll and is cut at 0. Its right edge is 2 + 7 = 9 plus two
    // more pixels, and the same margin gives the 16 px strips above, such as 93 to 109 around x
    // 100.
    EXPECT_EQ (RollPlayheadRepaint::stripAt (2.0f, 7, { 0, 0, 1000, 600 }), juce::Rectangle<int> (0, 0, 11, 600));
    // Such a value is far outside the range of int, where a plain conversion is undefined in C++.
    // The strip must still come out empty.
    EXPECT_TRUE (RollPlayheadRepaint::stripAt (1.0e30f, 7, { 0, 0, 1000, 600 }).isEmpty());
}

//==============================================================================
namespace
{
class RollPlayheadPaintTest : public KnownViewFixture
{
protected:
    void SetUp() override
    {
        KnownViewFixture::SetUp();
        // Taking the last two numbers as start and length in beats, notes overlap from 1.5 to 2
        // and from 4 to 4.5, and the last one ends at 14. The beats ticked through below cross
        // these starts and ends, so the sounding pitches change as well as the line.
        NoteEdits::addNoteAt (store, 60, 0.0, 2.0);
        NoteEdits::addNoteAt (store, 64, 1.5, 3.0);
        NoteEdits::addNoteAt (store, 67, 4.0, 1.0);
        NoteEdits::addNoteAt (store, 71, 6.0, 8.0);
        // The notes were added to the store directly, so the roll's working copy has to catch up
        // before anything is painted.
        roll.getWorkingCopy().syncNotesFromStore();
        roll.getPlayback().setPlaybackRunning (true);
        // Makes the first advancePlayhead() of each test a first tick, which asks for the whole
        // roll whatever the set-up did before.
        roll.getPaintPass().getHeaderChrome().getPlayheadRepaint().reset();
    }

    // Also called with its result ignored, where a test only needs the rectangles that painting
    // leaves behind.
    juce::Image paintWhole()
    {
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        testsupport::paintTree (roll, g);
        return image;
    }

    /** Paints only area into image as a window's peer does: the dirty region cleared, then painted clipped. */
    void paintArea (juce::Image& image, const juce::RectangleList<int>& area)
    {
        // Without clearing, translucent and antialiased parts would be blended over their own old
        // pixels and come out denser than in a whole paint.
        for (const auto& r : area)
            image.clear (r);

        juce::Graphics g (image);
        // An empty area leaves nothing inside the clip, so the image stays as it is.
        g.reduceClipRegion (area);
        testsupport::paintTree (roll, g);
    }

    struct Difference
    {
        int pixels = 0; ///< pixels that differ at all
        int largest = 0; ///< the largest difference of one channel
    };

    // Walks over the size of a, so both images must be equally large, as two paints of the same
    // roll are.
    static Difference compare (const juce::Image& a, const juce::Image& b)
    {
        Difference d;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y); p != q)
                {
                    ++d.pixels;
                    // The channels are bytes that become int before the subtraction, so a negative
                    // difference doesn't wrap round and abs() gives its true size.
                    d.largest = std::max (
                        { d.largest, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                          std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()) });
                }

        return d;
    }
};
} // namespace

TEST_F (RollPlayheadPaintTest, TicksPaintingOnlyTheirAreaDrawTheSameAsAWholePaint)
{
    auto image = paintWhole();
    EXPECT_TRUE (isWhole (roll.advancePlayhead (0.25), roll.getLocalBounds()));
    paintArea (image, roll.advancePlayhead (0.25)); // nothing moved: nothing painted

    // The first tick's area was checked but not painted, so the kept image is taken again with the
    // playhead at 0.25. From here on only the returned areas update it.
    image = paintWhole();
    roll.advancePlayhead (0.25);

    // Small steps, a step of several beats, a jump back (a loop wrapping) and steps through the sounding notes
    const double beats[] = { 0.3, 0.37, 0.5, 1.6, 1.62, 1.9, 2.05, 4.4, 7.9, 0.1, 0.15, 6.5, 13.99, 14.2 };
    int partial = 0;

    for (const double beat : beats)
    {
        const auto area = roll.advancePlayhead (beat);
        partial += isWhole (area, roll.getLocalBounds()) ? 0 : 1;
        // The image is carried from beat to beat, so a pixel left out of one area stays wrong and
        // shows up in the comparisons that follow.
        paintArea (image, area);
        // Everything matches; only where a strip's edge cuts a resampled picture or an antialiased edge the
        // renderer may round a channel by one step
        const auto d = compare (image, paintWhole());
        EXPECT_LE (d.largest, 1) << "at beat " << beat;
        EXPECT_LE (d.pixels, 8) << "at beat " << beat;
    }

    // Every step has to be partial. If next() asked for the whole roll each time, the comparisons
    // above would match without proving anything.
    EXPECT_EQ (partial, (int) std::size (beats));
}

TEST_F (RollPlayheadPaintTest, APlayheadStepAsksForMuchLessThanTheRollAndCoversTheCursor)
{
    roll.advancePlayhead (3.0);
    paintWhole();
    // Read before the next tick and paint, which move the band to its new place.
    const auto before = roll.getPaintPass().getHeaderChrome().getPlaybackCursor().getBandRect();

    const auto area = roll.advancePlayhead (3.2);
    paintWhole();
    const auto after = roll.getPaintPass().getHeaderChrome().getPlaybackCursor().getBandRect();
    ASSERT_FALSE (before.isEmpty());
    ASSERT_FALSE (after.isEmpty());

    // Rounded outwards, so that pixels the band covers only in part must lie in the area too.
    EXPECT_TRUE (area.containsRectangle (before.getSmallestIntegerContainer()));
    EXPECT_TRUE (area.containsRectangle (after.getSmallestIntegerContainer()));

    int asked = 0;
    for (const auto& r : area)
        asked += r.getWidth() * r.getHeight();

    EXPECT_LT (asked, roll.getWidth() * roll.getHeight() / 8);

    // Scrolling, or a view that follows the playhead, repaints everything
    roll.getViewMoves().setView (2.0f, 50.0f, 2.0f, 5.12f);
    EXPECT_TRUE (isWhole (roll.advancePlayhead (3.4), roll.getLocalBounds()));
    // The tick at 3.4 has already taken in the changed view, so the whole repaint at 3.6 is owed
    // to the follow mode.
    roll.getFollow().setMode (1);
    EXPECT_TRUE (isWhole (roll.advancePlayhead (3.6), roll.getLocalBounds()));
}

TEST_F (RollPlayheadPaintTest, TheLineIsDrawnInTheDocumentsColourOpacityAndSize)
{
    auto* section = dynamic_cast<RollDesignModalPlayhead*> (
        roll.getPanels().getDesignModal().getSection (DesignModalSection::playhead));
    ASSERT_NE (section, nullptr);
    roll.advancePlayhead (3.0);

    const struct
    {
        juce::uint32 colour;
        float opacity, size;
    } looks[] = { { 0xffff0000u, 1.0f, 3.0f }, { 0xff22c55eu, 0.5f, 5.0f }, { 0xff2040ffu, 1.0f, 4.0f } };

    for (const auto& look : looks)
    {
        section->setPlayheadLook ({ look.colour, look.opacity, look.size });

        // The cursor's layer alone on a clear image: what is drawn there is the line and its band
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        {
            juce::Graphics g (image);
            paintRollLayer (roll, "drawPlaybackCursor", g);
        }

        const auto band = roll.getPaintPass().getHeaderChrome().getPlaybackCursor().getBandRect();
        ASSERT_FALSE (band.isEmpty());
        // Size 2 gives the plain lineWidth, and size 3 one and a half times that. The band is
        // three line widths across, one on either side of the line.
        const float width = RollPlaybackCursor::lineWidth * look.size / 2.0f;
        EXPECT_NEAR (band.getWidth(), 3.0f * width, 1.0e-3f) << "size " << look.size;

        // Across one row: the most covered pixel lies wholly on the line (it is at least 2 wide here)
        const int y = (int) band.getCentreY();
        // Starts out fully transparent, so the first pixel with any cover replaces it.
        juce::Colour line;
        float covered = 0.0f;

        // Starts and ends a little outside the band, so that its antialiased edge pixels count
        // towards the coverage.
        for (int x = (int) band.getX() - 2; x <= (int) band.getRight() + 2; ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            covered += pixel.getFloatAlpha();

            if (pixel.getAlpha() > line.getAlpha())
                line = pixel;
        }

        const auto expected = juce::Colour (look.colour);
        const auto name = juce::String::toHexString ((int) look.colour);
        EXPECT_NEAR (line.getRed(), expected.getRed(), 4) << name;
        EXPECT_NEAR (line.getGreen(), expected.getGreen(), 4) << name;
        EXPECT_NEAR (line.getBlue(), expected.getBlue(), 4) << name;

        // The line at 0.9 of the opacity over its band at 0.15 of it
        const float bandAlpha = 0.15f * look.opacity;
        // Ordinary "over" blending. At opacity 1 it gives 1 - 0.85 x 0.1 = 0.915, and at 0.5 it
        // gives 1 - 0.925 x 0.55, about 0.49.
        const float lineAlpha = 1.0f - (1.0f - bandAlpha) * (1.0f - 0.9f * look.opacity);
        EXPECT_NEAR (line.getFloatAlpha(), lineAlpha, 0.02f) << "opacity " << look.opacity;

        // The size widens the line and its band: the row's coverage is the band's plus the line's
        const float wanted = 3.0f * width * bandAlpha + width * (lineAlpha - bandAlpha);
        // The band counts over all three widths, and the line adds only what it has beyond the
        // band. At opacity 1 that is 0.45 + 0.765 = 1.215 line widths. The tolerance is a share of
        // the sum, so it grows with the line.
        EXPECT_NEAR (covered, wanted, 0.12f * wanted) << "size " << look.size;
    }
}

TEST_F (RollPlayheadPaintTest, TheRulersPlayheadMarkerTakesTheDocumentsColour)
{
    auto* section = dynamic_cast<RollDesignModalPlayhead*> (
        roll.getPanels().getDesignModal().getSection (DesignModalSection::playhead));
    ASSERT_NE (section, nullptr);
    roll.getPlayback().setCursor (3.0);

    for (const juce::uint32 colour : { 0xffff0000u, 0xff2040ffu })
    {
        section->setPlayheadLook ({ colour, 1.0f, 2.0f });
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        {
            juce::Graphics g (image);
            // Drawn directly, without the rest of the roll, so nothing painted later can cover the
            // marker. The marker's rectangle is read only after this.
            roll.getPaintPass().getHeaderPainter().drawTimelineBar (g);
        }

        const auto marker = roll.getPaintPass().getHeaderChrome().getTimelineBar().getPlayheadMarkerRect();
        ASSERT_FALSE (marker.isEmpty());

        // The marker's triangle is filled in the colour (or, while dragged, the colour brightened)
        const juce::Colour wanted (colour);
        int found = 0;

        const auto box = marker.getSmallestIntegerContainer();

        // Counts nearly opaque pixels within 8 steps of the colour in each channel, which leaves
        // out the triangle's blended edges.
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                if (const auto c = image.getPixelAt (x, y);
                    c.getAlpha() > 240 && std::abs (c.getRed() - wanted.getRed()) < 8
                    && std::abs (c.getGreen() - wanted.getGreen()) < 8 && std::abs (c.getBlue() - wanted.getBlue()) < 8)
                    ++found;

        EXPECT_GT (found, 4) << juce::String::toHexString ((int) colour);
    }
}

TEST_F (RollPlayheadPaintTest, AThemeChangeGivesTheDocumentTheThemesPlayheadColourAndKeepsOpacityAndSize)
{
    auto* section = dynamic_cast<RollDesignModalPlayhead*> (
        roll.getPanels().getDesignModal().getSection (DesignModalSection::playhead));
    ASSERT_NE (section, nullptr);
    // Opacity and size are set to values of their own, so that finding them again afterwards shows
    // that the theme change left them alone.
    section->setPlayheadLook ({ 0xff123456u, 0.4f, 3.0f });

    const auto& theme = getThemeManager().getCurrentTheme();
    // Only the theme's note colours are handed over. The playhead colour expected below is the
    // theme manager's.
    roll.getPainters().getThemeLook().applyThemeToNotes ((int) theme.note, (int) theme.getNoteTopColour());

    const auto look = roll.getPainters().getPlayheadPicture().getLook();
    EXPECT_EQ (look.colour, getThemeManager().getPlayheadColour());
    EXPECT_FLOAT_EQ (look.opacity, 0.4f);
    EXPECT_FLOAT_EQ (look.size, 3.0f);
}

TEST_F (RollPlayheadPaintTest, TheCursorNeverCoversTheStampOrBrushPanel)
{
    const auto panelOf = [this] (RollTool tool)
    {
        return tool == RollTool::stamp ? roll.getTools().getStampPanel().stampPanelBounds
                                       : roll.getTools().getBrush().getPanel().getLayout().panel;
    };

    for (const auto tool : { RollTool::stamp, RollTool::brush })
    {
        SCOPED_TRACE ((int) tool);
        roll.getToolState().currentTool = tool;
        paintWhole(); // the panel shows with its tool and keeps where it was drawn
        const auto panel = panelOf (tool);
        ASSERT_FALSE (panel.isEmpty());

        // The playhead through the panel's middle: the line stops at the panel and goes on around it
        roll.advancePlayhead (roll.getViewport().xToBeat (panel.getCentreX()));
        // With the cursor's layer alone on a clear image, any pixel that isn't transparent belongs
        // to the cursor.
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        {
            juce::Graphics g (image);
            paintRollLayer (roll, "drawPlaybackCursor", g);
        }

        const auto line = roll.getPaintPass().getHeaderChrome().getPlaybackCursor().getCursorRect();
        ASSERT_FALSE (line.isEmpty());
        const int x = (int) line.getCentreX();
        // Leaves out two pixels along the panel's edge, where rounding or antialiasing could let
        // the line touch a row.
        const auto inside = panel.reduced (2.0f);
        int coveredInside = 0;

        for (int y = (int) inside.getY(); y < (int) inside.getBottom(); ++y)
            coveredInside += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;

        EXPECT_EQ (coveredInside, 0);
        // Picks a row on the line but off the panel: just below the line's top when the panel
        // starts more than 4 px further down, otherwise 3 px under the panel. It shows that the
        // line was drawn at all, without which the empty panel would prove nothing.
        const int outsideY = panel.getY() - 4.0f > line.getY() ? (int) line.getY() + 1 : (int) panel.getBottom() + 3;
        EXPECT_GT (image.getPixelAt (x, outsideY).getAlpha(), 0) << outsideY;
    }

    roll.getToolState().currentTool = RollTool::pencil;
}
