#include "support/PianoRollTestSupport.h"
#include "ui/roll/design/RollNoteDesign.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/paint/RollNotePainter.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollViewMoves.h"
#include "ui/widgets/SoftwareFrame.h"

#include "engine/settings/ThemeManager.h"

#include <cmath>
#include <limits>

using namespace velmora::ui;

namespace
{
constexpr std::uint32_t solidColour = 0xff2060c0;

/** Paints single notes straight through drawNote into a cleared image of the roll's size.

    The view shows pitches 77 down to 59 in rows of 20 px, 31.25 px per beat from x = 46; a note starting on
    a multiple of 4 beats starts on a whole pixel, and pitch 60's row spans y = 428..448.
*/
class PianoRollNotePainterTest : public PianoRollFixture
{
protected:
    void SetUp() override
    {
        PianoRollFixture::SetUp();
        getAppSettings().setBool ("dimUnselectedNotes", false, false);
        getAppSettings().setBool ("hideGhostsDuringPlayback", false, false);
        roll.getViewMoves().setView (0.0f, 50.0f, 2.0f, 5.12f);
        roll.getToolState().cleanUi = true; // labels only where a test asks for them
        roll.getPaintPass().getNotePainter().invalidateNoteLook();
    }

    /** Switches shadows and shading off for the current theme (restored by the destructor). */
    struct FlatLook
    {
        FlatLook()
        {
            auto& settings = getAppSettings();
            shadow = settings.look().getThemeNoteShadow (theme, getThemeManager().isLightTheme());
            depth = settings.look().getThemeShadingDepth (theme);
            settings.look().setThemeNoteShadow (theme, 0.0f, false);
            settings.look().setThemeShadingDepth (theme, 0.0f, false);
        }

        ~FlatLook()
        {
            getAppSettings().look().setThemeNoteShadow (theme, shadow, false);
            getAppSettings().look().setThemeShadingDepth (theme, depth, false);
        }

        juce::String theme = getCurrentThemeName();
        float shadow = 1.0f, depth = 1.0f;
    };

    static NoteData makeNote (int id, int pitch, double start, double length)
    {
        NoteData note;
        note.id = id;
        note.pitch = pitch;
        note.start = start;
        note.length = length;
        note.customColours = true;
        note.colourTop = note.colourBottom = solidColour;
        return note;
    }

    /** Makes the notes the roll's working copy (join flags and labels read it). */
    void useNotes (std::vector<NoteData> list)
    {
        roll.getWorkingCopy().notes = std::move (list);
        roll.getWorkingCopy().markWorkingCopyEdited();
    }

    juce::Image paintNote (const NoteData& note, bool selected)
    {
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        roll.getPaintPass().getNotePainter().drawNote (g, note, selected);
        return image;
    }

    float rowCentre (double pitch) const
    {
        return roll.getViewport().pitchToY (pitch) + roll.getViewport().getRowHeight() * 0.5f;
    }

    static int countPainted (const juce::Image& image)
    {
        int count = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                count += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;

        return count;
    }

    static bool near (juce::Colour a, juce::Colour b, int tolerance)
    {
        return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
               && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
    }
};
} // namespace

//==============================================================================
TEST_F (PianoRollNotePainterTest, FlatNoteFillsItsRectangleAndNothingBeside)
{
    const auto note = makeNote (1, 60, 4.0, 4.0);
    useNotes ({ note });
    const auto image = paintNote (note, false);

    const int left = (int) roll.getViewport().beatToX (4.0), right = (int) roll.getViewport().beatToX (8.0);
    const int yc = (int) rowCentre (60);

    EXPECT_EQ (image.getPixelAt ((left + right) / 2, yc).getAlpha(), 255);
    EXPECT_TRUE (near (image.getPixelAt ((left + right) / 2, yc), juce::Colour (solidColour), 30));
    EXPECT_EQ (image.getPixelAt (left + 2, yc).getAlpha(), 255);
    EXPECT_EQ (image.getPixelAt (right - 3, yc).getAlpha(), 255);

    // Left and right of the bar, and two rows up, stay empty
    EXPECT_EQ (image.getPixelAt (left - 2, yc).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (right + 2, yc).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt ((left + right) / 2, (int) rowCentre (62)).getAlpha(), 0);
}

TEST_F (PianoRollNotePainterTest, SelectedNoteShowsADarkOutlineInsideItsEdge)
{
    const auto note = makeNote (1, 60, 4.0, 4.0);
    useNotes ({ note });
    roll.getSelection().selectNote (1);

    const auto plain = paintNote (note, false);
    const auto selected = paintNote (note, true);
    const int left = (int) roll.getViewport().beatToX (4.0), mid = (int) roll.getViewport().beatToX (6.0);
    const int yc = (int) rowCentre (60);

    const auto edge = selected.getPixelAt (left + 1, yc);
    EXPECT_NE (edge, plain.getPixelAt (left + 1, yc));
    EXPECT_LT (edge.getPerceivedBrightness() + 0.1f, selected.getPixelAt (mid, yc).getPerceivedBrightness());

    // The selected fill is lighter than the note's own colour
    EXPECT_GT (selected.getPixelAt (mid, yc).getPerceivedBrightness(),
               plain.getPixelAt (mid, yc).getPerceivedBrightness());
}

TEST_F (PianoRollNotePainterTest, AlphaFactorFollowsGhostAndOpacity)
{
    struct Case
    {
        bool ghost;
        float opacity;
        float expected;
    };

    for (const auto& c : { Case { false, 1.0f, 1.0f }, Case { true, 1.0f, 0.3f }, Case { true, 0.5f, 0.15f },
                           Case { false, 0.5f, 0.5f } })
    {
        const FlatLook flat;
        roll.getPaintPass().getNotePainter().invalidateNoteLook();
        auto note = makeNote (1, 60, 4.0, 4.0);
        note.ghosted = c.ghost;
        note.opacity = c.opacity;
        useNotes ({ note });
        const auto image = paintNote (note, false);
        const auto pixel = image.getPixelAt ((int) roll.getViewport().beatToX (6.0), (int) rowCentre (60));
        EXPECT_NEAR (pixel.getFloatAlpha(), c.expected, 0.02f) << c.ghost << " " << c.opacity;
    }
}

TEST_F (PianoRollNotePainterTest, ColourByPitchFollowsTheGlobalMapping)
{
    // A black-to-white pitch gradient on the note at 60; the roll's notes reach 60 .. 72
    struct Case
    {
        bool global;
        double low, high;
        bool hz;
        float expected; ///< the grey level 0..1 of the painted note
    };

    const Case cases[] = {
        { false, 48.0, 72.0, false, 0.0f }, // Relative: 60 is the notes' lowest pitch
        { true, 48.0, 72.0, false, 0.5f }, // Global, bounds in notes
        { true, 48.0, 72.0, true, 0.5f }, // Hz only changes how the bounds are shown
        { true, 72.0, 48.0, false, 0.5f }, // bounds in either order
        { true, 54.0, 60.0, false, 1.0f }, // the note at the top bound
        { true, 60.0, 60.1, false, 0.0f }, // bounds closer than half a semitone: 60 .. 60.5
        { true, 64.0, 76.0, true, 0.0f }, // below the range: clamped
    };

    auto& design = roll.getPanels().getNoteDesign().getState();
    auto note = makeNote (1, 60, 4.0, 4.0);
    note.customColours = false;
    note.exprColourSource = toInt (NoteExprSource::pitch);
    note.exprGradientIndex = -1;
    note.exprGradientStops = { { 0.0f, 0xff000000 }, { 1.0f, 0xffffffff } };
    useNotes ({ note, makeNote (2, 72, 12.0, 4.0) });

    for (const auto& c : cases)
    {
        const FlatLook flat;
        design.designPitchGlobal = c.global;
        design.designRangeMinPitch = c.low;
        design.designRangeMaxPitch = c.high;
        design.designRangeInHz = c.hz;
        roll.getPaintPass().getNotePainter().invalidateNoteLook();

        const auto image = paintNote (note, false);
        const auto pixel = image.getPixelAt ((int) roll.getViewport().beatToX (6.0), (int) rowCentre (60));
        const auto expected = juce::Colour::greyLevel (c.expected);
        EXPECT_TRUE (near (pixel, expected, 40))
            << c.global << " " << c.low << ".." << c.high << " hz " << c.hz << ": " << pixel.toDisplayString (true);
    }

    design.designPitchGlobal = false;
}

TEST_F (PianoRollNotePainterTest, BentNoteRibbonFollowsItsCurve)
{
    auto note = makeNote (1, 60, 4.0, 4.0);
    note.pitchPoints = { { 0.0, 0.0 }, { 1.0, 7.0 } };
    useNotes ({ note });
    const auto image = paintNote (note, false);

    // Near the end the curve is close to 7 semitones up
    const double t = 0.9;
    const int x = (int) roll.getViewport().beatToX (4.0 + 4.0 * t);
    const float curveY = rowCentre (60) + roll.getViewport().pitchSpanToHeight (60.0, 7.0 * t);

    EXPECT_GT (image.getPixelAt (x, (int) curveY).getAlpha(), 200);
    EXPECT_EQ (image.getPixelAt (x, (int) rowCentre (60)).getAlpha(), 0);

    // Halfway it is 3.5 semitones up
    EXPECT_GT (image
                   .getPixelAt ((int) roll.getViewport().beatToX (6.0),
                                (int) (rowCentre (60) + roll.getViewport().pitchSpanToHeight (60.0, 3.5)))
                   .getAlpha(),
               200);
}

// A note's body is drawn through a clip brought down to the note's own reach (its shadow and outline included): what
// it paints must not depend on the clip. Each note, painted whole, equals pixel for pixel the same note painted in two
// halves through complementary clips split along a row through its middle, and its paint reaches the shadow's rows.
TEST_F (PianoRollNotePainterTest, NoteBodiesPaintTheSamePixelsWhateverTheClip)
{
    struct Case
    {
        const char* name;
        double length, bend;
        float lineWidth, scale;
        bool selected = false; ///< with the handles of its pitch points
    };

    const Case cases[] = {
        { "flat", 3.0, 0.0, -1.0f, 1.0f },
        { "bent up", 4.0, 5.0, -1.0f, 1.0f },
        { "bent down", 3.0, -4.0, -1.0f, 1.0f },
        { "steep", 0.5, 9.0, -1.0f, 1.0f },
        { "very thin", 3.0, 3.0, 0.05f, 1.0f },
        { "flat at scale 2", 3.0, 0.0, -1.0f, 2.0f },
        { "bent up at scale 2", 4.0, 5.0, -1.0f, 2.0f },
        { "steep at scale 2", 0.5, -9.0, -1.0f, 2.0f },
        { "very thin at scale 2", 3.0, 3.0, 0.05f, 2.0f },
        { "bent up, selected", 4.0, 5.0, -1.0f, 1.0f, true },
        { "bent down, selected, at scale 2", 3.0, -4.0, -1.0f, 2.0f, true },
    };

    auto& painter = roll.getPaintPass().getNotePainter();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto note = makeNote (1, 64, 4.1, c.length);
        note.customColours = false; // the theme's bands and shading
        note.lineWidth = c.lineWidth;

        if (c.bend != 0.0)
            note.pitchPoints = { { 0.0, 0.0 }, { 0.5, c.bend * 0.5, -0.1, 0.0, 0.1, 0.0 }, { 1.0, c.bend } };

        useNotes ({ note });
        roll.getSelection().clearNotes();

        if (c.selected)
            roll.getSelection().selectNote (1);

        // The Point tool shows the handles of a selected note's points
        const juce::ScopedValueSetter<RollTool> tool (roll.getToolState().currentTool,
                                                      c.selected ? RollTool::point : roll.getToolState().currentTool);

        const int width = (int) ((float) roll.getWidth() * c.scale),
                  height = (int) ((float) roll.getHeight() * c.scale);
        const auto outline = painter.getNoteOutlinePath (note).getBounds() * c.scale;
        const int split = (int) outline.getCentreY();

        auto paint = [&] (juce::Image& image, juce::Rectangle<int> clip)
        {
            juce::Graphics g (image);
            g.reduceClipRegion (clip);
            g.addTransform (juce::AffineTransform::scale (c.scale));
            painter.drawNote (g, note, c.selected);
        };

        juce::Image whole (juce::Image::ARGB, width, height, true), halves (juce::Image::ARGB, width, height, true);
        paint (whole, { 0, 0, width, height });
        paint (halves, { 0, 0, width, split });
        paint (halves, { 0, split, width, height - split });

        int differing = 0, painted = 0, lowest = -1;

        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const auto a = whole.getPixelAt (x, y);
                differing += a.getARGB() != halves.getPixelAt (x, y).getARGB() ? 1 : 0;

                if (a.getAlpha() > 0)
                    ++painted, lowest = y;
            }

        EXPECT_GT (painted, 20);
        EXPECT_EQ (differing, 0);

        // The shadow falls below the body and is not cut off by the note's clip: the paint reaches the offset further
        // down than the body does without its shadow
        if (const float offset = painter.getNoteShadowOffset() * c.scale; offset >= 1.0f)
        {
            int bareLowest = -1;

            {
                const FlatLook flat;
                painter.invalidateNoteLook();
                juce::Image bare (juce::Image::ARGB, width, height, true);
                paint (bare, { 0, 0, width, height });

                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        if (bare.getPixelAt (x, y).getAlpha() > 0)
                            bareLowest = y;
            }

            painter.invalidateNoteLook();
            EXPECT_GE (lowest, bareLowest + (int) offset - 1);
        }
    }
}

TEST_F (PianoRollNotePainterTest, BentNoteStartsAtItsFirstPitchPoint)
{
    auto note = makeNote (1, 60, 4.0, 4.0);
    note.pitchPoints = { { 0.5, 0.0 }, { 1.0, 0.0 } };
    useNotes ({ note });
    const auto image = paintNote (note, false);
    const int yc = (int) rowCentre (60);

    EXPECT_EQ (image.getPixelAt ((int) roll.getViewport().beatToX (5.0), yc).getAlpha(), 0);
    EXPECT_GT (image.getPixelAt ((int) roll.getViewport().beatToX (7.0), yc).getAlpha(), 200);
}

TEST_F (PianoRollNotePainterTest, NotesOutsideTheViewPaintNothing)
{
    const double visibleBeats = roll.getViewport().xToBeat ((float) roll.getWidth()) + 1.0;

    for (const auto& note : { makeNote (1, 60, -10.0, 4.0), makeNote (2, 60, visibleBeats, 4.0) })
    {
        auto bent = note;
        bent.pitchPoints = { { 0.0, 0.0 }, { 1.0, 3.0 }, { 1.0, 3.0, -0.2, 1.0, 0.0, 0.0 } };
        useNotes ({ note, bent });
        roll.getSelection().setNoteIds ({ note.id });
        EXPECT_EQ (countPainted (paintNote (note, true)), 0) << note.start;
        EXPECT_EQ (countPainted (paintNote (bent, true)), 0) << note.start;
    }
}

TEST_F (PianoRollNotePainterTest, JoinedBarsHaveSquareInnerCorners)
{
    const auto first = makeNote (1, 60, 4.0, 4.0);
    const auto second = makeNote (2, 60, 8.0, 4.0);
    const auto lone = makeNote (3, 62, 16.0, 4.0);
    useNotes ({ first, second, lone });

    const auto joined = paintNote (first, false);
    const auto alone = paintNote (lone, false);

    // Top-right corner pixel: covered when joined, cut by the rounding when not
    const int joinedRight = (int) roll.getViewport().beatToX (8.0) - 1;
    const int aloneRight = (int) roll.getViewport().beatToX (20.0) - 1;
    EXPECT_EQ (joined.getPixelAt (joinedRight, (int) roll.getViewport().pitchToY (60)).getAlpha(), 255);
    EXPECT_LT (alone.getPixelAt (aloneRight, (int) roll.getViewport().pitchToY (62)).getAlpha(), 200);

    // Its outer (left) corner stays round
    EXPECT_LT (
        joined.getPixelAt ((int) roll.getViewport().beatToX (4.0), (int) roll.getViewport().pitchToY (60)).getAlpha(),
        200);

    // Micro offsets that round to the same cent still join; a cent apart they do not
    auto nearly = second;
    nearly.micro = 0.004;
    useNotes ({ first, nearly });
    EXPECT_EQ (roll.getPaintPass().getNotePainter().getNoteJoinFlags (1), 2);
    EXPECT_EQ (roll.getPaintPass().getNotePainter().getNoteJoinFlags (2), 1);
    nearly.micro = 0.01;
    useNotes ({ first, nearly });
    EXPECT_EQ (roll.getPaintPass().getNotePainter().getNoteJoinFlags (1), 0);
}

TEST_F (PianoRollNotePainterTest, LabelNeedsATallEnoughRowAndRoom)
{
    getAppSettings().setInt ("uiScale", 100, false);

    struct Case
    {
        float rowHeight;
        double length;
        bool labelled;
    };

    // 8 px rows are too short (size 6); 9 px rows fit; a note 30 px wide leaves no room, 31.25 px does
    for (const auto& c : { Case { 8.0f, 4.0, false }, Case { 9.0f, 4.0, true }, Case { 20.0f, 0.96, false },
                           Case { 20.0f, 1.0, true } })
    {
        roll.getViewMoves().setView (0.0f, 50.0f, 2.0f, c.rowHeight * 128.0f / 500.0f);
        roll.getPaintPass().getNotePainter().invalidateNoteLook();
        const auto note = makeNote (1, 60, 4.0, c.length);
        useNotes ({ note });

        const auto bare = paintNote (note, false);
        roll.getToolState().cleanUi = false;
        const auto labelled = paintNote (note, false);
        roll.getToolState().cleanUi = true;

        bool differs = false;

        for (int y = 0; y < bare.getHeight() && ! differs; ++y)
            for (int x = 0; x < bare.getWidth() && ! differs; ++x)
                differs = bare.getPixelAt (x, y) != labelled.getPixelAt (x, y);

        EXPECT_EQ (differs, c.labelled) << c.rowHeight << " " << c.length;
    }
}

TEST_F (PianoRollNotePainterTest, PaintPassesSplitShadowAndBody)
{
    auto& settings = getAppSettings();
    const auto theme = getCurrentThemeName();
    const float oldShadow = settings.look().getThemeNoteShadow (theme, getThemeManager().isLightTheme());
    const float oldDistance = settings.look().getThemeShadowDist (theme);
    settings.look().setThemeNoteShadow (theme, 1.0f, false);
    settings.look().setThemeShadowDist (theme, 2.0f, false); // about 4 px at 20 px rows
    roll.getPaintPass().getNotePainter().invalidateNoteLook();

    const auto flat = makeNote (1, 60, 4.0, 4.0);
    auto bent = makeNote (2, 64, 4.0, 4.0);
    bent.pitchPoints = { { 0.0, 0.0 }, { 1.0, 0.0 } };
    useNotes ({ flat, bent });

    const int x = (int) roll.getViewport().beatToX (6.0);
    const int centre = (int) rowCentre (60);
    const int belowFlat = (int) (roll.getViewport().pitchToY (60) + roll.getViewport().getRowHeight()) + 1;

    struct Case
    {
        int pass;
        bool body, shadow;
    };

    for (const auto& c : { Case { 0, true, true }, Case { 1, false, true }, Case { 2, true, false } })
    {
        roll.getPaintPass().getNotePainter().notePaintPass = c.pass;
        const auto image = paintNote (flat, true);
        EXPECT_EQ (image.getPixelAt (x, centre).getAlpha() == 255, c.body) << c.pass;
        EXPECT_EQ (image.getPixelAt (x, belowFlat).getAlpha() > 0, c.shadow) << c.pass;
    }

    // A bent note without a cached outline draws nothing in the shadow pre-pass; the body pass caches none
    // for a ribbon built from columns, so it casts its own shadow
    roll.getPaintPass().getNotePainter().notePaintPass = 1;
    EXPECT_EQ (countPainted (paintNote (bent, true)), 0);
    EXPECT_EQ (roll.getPaintPass().getNotePainter().getNoteShapes().isShadowDrawn (2), false);
    roll.getPaintPass().getNotePainter().notePaintPass = 0;

    settings.look().setThemeNoteShadow (theme, oldShadow, false);
    settings.look().setThemeShadowDist (theme, oldDistance, false);
}

TEST_F (PianoRollNotePainterTest, BrokenAndHugeValuesDoNotCrash)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();

    std::vector<NoteData> cases;
    auto add = [&] (auto change)
    {
        auto note = makeNote ((int) cases.size() + 1, 60, 4.0, 4.0);
        change (note);
        cases.push_back (note);
    };

    add ([&] (NoteData& n) { n.start = nan; });
    add ([&] (NoteData& n) { n.length = inf; });
    add ([&] (NoteData& n) { n.micro = nan; });
    add ([&] (NoteData& n) { n.length = 1.0e12; });
    add (
        [&] (NoteData& n)
        {
            n.start = -1.0e12;
            n.length = 2.0e12;
        });
    add ([&] (NoteData& n) { n.opacity = std::numeric_limits<float>::quiet_NaN(); });
    add (
        [&] (NoteData& n)
        {
            n.lineWidth = std::numeric_limits<float>::quiet_NaN();
            n.pitchPoints = { { 0.0, 0.0 }, { 1.0, 1.0 } };
        });
    add ([&] (NoteData& n) { n.pitchPoints = { { 0.0, nan }, { nan, 1.0e9 }, { 1.0, -1.0e9 } }; });
    add (
        [&] (NoteData& n)
        {
            n.length = 1.0e9;
            n.pitchPoints = { { 0.0, 0.0 }, { 1.0, 12.0 } };
        });
    add (
        [&] (NoteData& n)
        {
            n.length = 1.0e-9;
            n.pitchPoints = { { 0.0, 0.0 }, { 1.0, 12.0 } };
        });
    add (
        [&] (NoteData& n)
        {
            n.widthSource = toInt (NoteExprSource::velocity);
            n.velocity = 0;
            n.pitchPoints = { { 0.0, 0.0 }, { 1.0, 2.0 } };
        });
    add (
        [&] (NoteData& n)
        {
            n.widthSource = toInt (NoteExprSource::pitch);
            n.length = 1.0e6;
            n.pitchPoints = { { 0.0, 0.0 }, { 1.0, 2.0 } };
        });
    add (
        [&] (NoteData& n)
        {
            n.exprColourSource = toInt (NoteExprSource::pitch);
            n.pitchPoints = { { 0.0, 0.0 }, { 1.0, 2.0 } };
        });
    add (
        [&] (NoteData& n)
        {
            n.hasChop = true;
            n.chop->slicePositions = { 0.0, 0.5, 1.0 };
            n.chop->rangeEnd = nan;
        });

    useNotes (cases);

    for (const auto& note : cases)
    {
        for (const bool selected : { false, true })
        {
            paintNote (note, selected);
            roll.getPaintPass().getNotePainter().getNoteOutlinePath (note);
        }
    }

    // A flat note far longer than the view still fills the view's part of its row
    const auto image = paintNote (cases[3], false);
    EXPECT_EQ (image.getPixelAt (roll.getWidth() - 10, (int) rowCentre (60)).getAlpha(), 255);
}

TEST_F (PianoRollNotePainterTest, OutlinePathCoversTheNote)
{
    const auto flat = makeNote (1, 60, 4.0, 4.0);
    auto bent = makeNote (2, 60, 4.0, 4.0);
    bent.pitchPoints = { { 0.0, 0.0 }, { 1.0, 7.0 } };

    const auto flatPath = roll.getPaintPass().getNotePainter().getNoteOutlinePath (flat);
    EXPECT_TRUE (flatPath.contains (roll.getViewport().beatToX (6.0), rowCentre (60)));
    EXPECT_FALSE (flatPath.contains (roll.getViewport().beatToX (6.0), rowCentre (62)));

    const auto bentPath = roll.getPaintPass().getNotePainter().getNoteOutlinePath (bent);
    EXPECT_TRUE (bentPath.contains (roll.getViewport().beatToX (7.6),
                                    rowCentre (60) + roll.getViewport().pitchSpanToHeight (60.0, 6.3)));
    EXPECT_FALSE (bentPath.contains (roll.getViewport().beatToX (7.6), rowCentre (60)));
}

// Bent notes are filled in one pass, column by column, straight into the frame when it allows (a software frame
// moved, by whole pixels or parts of one, but not scaled): each one, painted that way and through the renderer's own
// path fills, looks the same. Pixels differ by a few levels where the renderer's edge tables and the exact coverage
// part (at most 64 levels, at anti-aliased edges), and few of the painted pixels by more than 24 (the thinnest
// ribbons show the most). Steep, selected and scaled notes keep the renderer's fills: their pixels stay exactly the
// same.
TEST_F (PianoRollNotePainterTest, BentNotesFilledStraightIntoTheFrameLookAsThroughTheRenderer)
{
    struct Case
    {
        const char* name;
        double length, bend;
        float lineWidth;
        bool themeColours, selected, straight;
        float scale = 1.0f;
        float shift = 0.0f; ///< the frame moved across by part of a pixel, as a picture's is to land its note on one
    };

    const Case cases[] = {
        { "gentle bend", 4.0, 1.0, -1.0f, true, false, true },
        { "bent up", 4.0, 5.0, -1.0f, true, false, true },
        { "bent down", 3.0, -4.0, -1.0f, true, false, true },
        { "very thin", 3.0, 3.0, 0.05f, true, false, true },
        { "own colour", 4.0, 5.0, -1.0f, false, false, true },
        { "steep", 0.5, 9.0, -1.0f, true, false, false },
        { "short and steep", 0.25, -7.0, -1.0f, true, false, false },
        { "thick", 2.0, 3.0, 0.9f, true, false, false },
        { "selected", 3.0, 4.0, -1.0f, true, true, false },
        { "bent up at scale 2", 4.0, 5.0, -1.0f, true, false, false, 2.0f },
        { "bent up, as in its picture", 4.0, 5.0, -1.0f, true, false, true, 1.0f, -0.125f },
        { "own colour, as in its picture", 3.0, -4.0, -1.0f, false, false, true, 1.0f, -0.125f },
    };

    auto& painter = roll.getPaintPass().getNotePainter();
    const juce::Colour background (0xff1b2330);

    // Ends of the usual roundness (pointed ends run steeply, as steep notes do); restored at the end
    struct UsualEnds
    {
        UsualEnds() { getAppSettings().look().setThemeBendRound (theme, 1.0f, false); }
        ~UsualEnds() { getAppSettings().look().setThemeBendRound (theme, round, false); }

        juce::String theme = getCurrentThemeName();
        float round = getAppSettings().look().getThemeBendRound (theme);
    } usualEnds;

    painter.invalidateNoteLook();

    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (format == juce::Image::ARGB ? "ARGB " : "RGB ") + c.name);
            auto note = makeNote (1, 64, 4.1, c.length);
            note.customColours = ! c.themeColours;
            note.lineWidth = c.lineWidth;
            note.pitchPoints = { { 0.0, 0.0 }, { 0.4, c.bend * 0.5, -0.1, 0.0, 0.1, 0.0 }, { 1.0, c.bend } };
            useNotes ({ note });
            roll.getSelection().clearNotes();

            if (c.selected)
                roll.getSelection().selectNote (1);

            auto blank = [&]
            {
                juce::Image image (format, roll.getWidth(), roll.getHeight(), true);

                if (format == juce::Image::RGB)
                    image.clear (image.getBounds(), background);

                return image;
            };

            auto paint = [&] (bool straight)
            {
                auto image = blank();
                softwareframe::setDirectFillsAllowed (straight);

                {
                    juce::Graphics g (image);
                    g.setOrigin ({ 3, -2 });
                    g.reduceClipRegion (roll.getViewport().getNoteArea().getSmallestIntegerContainer());
                    g.addTransform (juce::AffineTransform::scale (c.scale));
                    g.addTransform (juce::AffineTransform::translation (c.shift, 0.0f));
                    painter.drawNote (g, note, c.selected);
                }

                softwareframe::setDirectFillsAllowed (true);
                return image;
            };

            const auto renderer = paint (false), straight = paint (true), empty = blank();
            int worst = 0, painted = 0, apart = 0, differing = 0;

            // Premultiplied channels: over an empty frame, a faint pixel's colour means little on its own
            for (int y = 0; y < renderer.getHeight(); ++y)
                for (int x = 0; x < renderer.getWidth(); ++x)
                {
                    const auto a = renderer.getPixelAt (x, y).getPixelARGB();
                    const auto b = straight.getPixelAt (x, y).getPixelARGB();
                    const int d =
                        std::max ({ std::abs (a.getAlpha() - b.getAlpha()), std::abs (a.getRed() - b.getRed()),
                                    std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue()) });
                    worst = std::max (worst, d);
                    apart += d > 24 ? 1 : 0;
                    differing += d > 0 ? 1 : 0;
                    painted += a.getNativeARGB() != empty.getPixelAt (x, y).getPixelARGB().getNativeARGB() ? 1 : 0;
                }

            EXPECT_GT (painted, 300);
            EXPECT_LE (worst, 64);
            EXPECT_LE (apart, painted / 10);

            if (c.straight)
                EXPECT_GT (differing, 0) << "painted through the renderer";
            else
                EXPECT_EQ (differing, 0);
        }

    painter.invalidateNoteLook();
}
