/*
 * Checks the boxes that name selected pitch points: their texts, merging, placement, fading and
 * the states in which none are drawn. Most tests put notes into the roll's working copy, select
 * points, paint the label layer into an image and then read getDrawnBoxes, which reflects the
 * latest paint, so painting has to come first. The box bounds are in unscaled roll coordinates;
 * just the pixel lookups are multiplied by the picture's scale. A derived fixture does the same
 * for the curve handles that are drawn again while an LFO is being edited.
 */
#include "ui/roll/paint/RollPointLabels.h"
#include "support/PianoRollTestSupport.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/lfo/RollLfoEdit.h"
#include "ui/roll/lfo/RollLfoOverlay.h"
#include "ui/roll/paint/RollNoteLayerView.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/tools/RollToolState.h"

#include <cmath>

using namespace velmora::ui;

namespace
{
/** A note of the known view: pitch 60's row spans y = 328..348, 31.25 px per beat from x = 46. */
NoteData labelledNote (int id, std::vector<CurvePoint> points)
{
    // The note covers beats 4 to 12, which is 250 px. The helpers pointX and pointY repeat this
    // start, length and pitch as constants, so they have to change together.
    NoteData note;
    note.id = id;
    note.pitch = 60;
    note.start = 4.0;
    note.length = 8.0;
    note.pitchPoints = std::move (points);
    return note;
}

class RollPointLabelsTest : public KnownViewFixture
{
protected:
    void SetUp() override
    {
        KnownViewFixture::SetUp();
        // The setting is application-wide and outlives the fixture, so TearDown sets it again for
        // the tests that follow. With it off, offsets read like +2.0st.
        getAppSettings().setBool ("pitchLabelsCents", false, false);
    }

    void TearDown() override
    {
        getAppSettings().setBool ("pitchLabelsCents", true, false);
        KnownViewFixture::TearDown();
    }

    void useNotes (std::vector<NoteData> notes)
    {
        // Replaces the notes in the working copy alone; the store does not see them. A test whose
        // code reads the store must fill that as well, as the curve handle test does.
        roll.getWorkingCopy().notes = std::move (notes);
        roll.getWorkingCopy().markWorkingCopyEdited();
    }

    void selectPoints (std::initializer_list<std::pair<int, int>> points)
    {
        // Each pair is a note id and the index of a point in that note. The first pair also gives
        // the primary note, so the list must not be empty.
        auto& selection = roll.getSelection();
        selection.setPrimaryId (points.begin()->first);

        for (const auto& [id, index] : points)
            selection.selectPoint (id, index);
    }

    juce::Image paintLabels (float scale)
    {
        // Rounded up so that a fractional scale does not cut off the last row or column. The image
        // starts out transparent, which lets the tests take alpha 0 to mean that nothing was drawn
        // there.
        juce::Image image (juce::Image::ARGB, (int) std::ceil (roll.getWidth() * scale),
                           (int) std::ceil (roll.getHeight() * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        paintRollLayer (roll, "drawPitchPointLabels", g);
        return image;
    }

    static float uiScale() { return getAppSettings().scale().getUiScale(); }
    float pointY (double value) const
    {
        // The middle of pitch 60's row, moved by the height of the bend. With 20 px rows, a value
        // of 2.0 gives 338 - 40 = 298.
        return roll.getViewport().pitchToY (60.0) + roll.getViewport().getRowHeight() / 2.0f
               + roll.getViewport().pitchSpanToHeight (60.0, value);
    }
    // A point's t runs from 0 to 1 over the note, so t = 0.5 lies 125 px after its start. The
    // 31.25 px per beat is fixed here: it holds for the known view's zoom but follows any scroll.
    float pointX (double t) const { return roll.getViewport().beatToX (4.0) + 31.25f * 8.0f * (float) t; }
};
} // namespace

TEST (RollPointLabels, MergesItemsThatNameTheSameThing)
{
    using Item = RollPointLabels::LabelItem;
    // The count keeps its default here; a label that meets no equal one comes out of the merge
    // with 1.
    const auto item = [] (float x, float y, const char* name, const char* offset)
    {
        Item it;
        it.x = x;
        it.y = y;
        it.label = { name, offset, {} };
        it.key = RollPointLabels::labelKey (it.label);
        return it;
    };

    struct Case
    {
        std::vector<Item> items;
        std::vector<float> xs, ys;
        std::vector<int> counts;
    };

    // Equal labels take the mean x and the smallest y, which is the highest on screen. The
    // three-item case tells a true mean, (100 + 160 + 220) / 3 = 160, from averaging in pairs,
    // which would give 175. In the last case the two D4 items merge across the E4 between them,
    // keep the first one's place in the list, and stay apart from E4 although both end at x 200.
    const Case cases[] = {
        { { item (100, 50, "D4", "+2.0st"), item (200, 40, "D4", "+2.0st") }, { 150 }, { 40 }, { 2 } },
        { { item (100, 50, "D4", "+2.0st"), item (160, 60, "D4", "+2.0st"), item (220, 30, "D4", "+2.0st") },
          { 160 },
          { 30 },
          { 3 } },
        { { item (100, 50, "D4", "+2.0st"), item (200, 40, "E4", "+4.0st"), item (300, 45, "D4", "+2.0st") },
          { 200, 200 },
          { 45, 40 },
          { 2, 1 } },
    };

    for (const auto& c : cases)
    {
        auto items = c.items;
        RollPointLabels::mergeLabelItems (items);
        ASSERT_EQ (items.size(), c.xs.size());

        for (size_t i = 0; i < items.size(); ++i)
        {
            EXPECT_FLOAT_EQ (items[i].x, c.xs[i]);
            EXPECT_FLOAT_EQ (items[i].y, c.ys[i]);
            EXPECT_EQ (items[i].count, c.counts[i]);
        }
    }

    // The parts are joined by two spaces, and an empty detail adds no separator at the end.
    EXPECT_EQ (RollPointLabels::labelKey ({ "D4", "+2st", "+13.69c" }), "D4  +2st  +13.69c");
    EXPECT_EQ (RollPointLabels::labelKey ({ "D4", "+2.0st", {} }), "D4  +2.0st");
}

TEST_F (RollPointLabelsTest, TwoPointsAtOnePitchShareOneBoxAtTheirMeanLiftedNine)
{
    // The third point is left unselected, to show that it gets no box.
    useNotes ({ labelledNote (1, { point (0.25, 2.0), point (0.5, 2.0), point (0.75, 5.0) }) });
    selectPoints ({ { 1, 0 }, { 1, 1 } });

    for (const float scale : { 1.0f, 2.0f })
    {
        const auto image = paintLabels (scale);
        const auto& boxes = roll.getPainters().getPointLabels().getDrawnBoxes();
        ASSERT_EQ (boxes.size(), 1u);

        const auto& box = boxes.front();
        const float s = uiScale();
        EXPECT_EQ (box.count, 2);
        EXPECT_EQ (box.label.offset, "+2.0st");
        // The points lie at x 233.5 and 296, so the box is centred on 264.75.
        EXPECT_NEAR (box.bounds.getCentreX(), (pointX (0.25) + pointX (0.5)) / 2.0f, 0.01f);
        const float pointSize = roll.getPainters().getNoteLayerView().getPointSize();
        // Counted upwards from the point's centre: half the point's size, a gap of 11, the lift of
        // 9 and the box's own height of 26, the last three multiplied by the interface scale.
        EXPECT_NEAR (box.bounds.getY(), pointY (2.0) - pointSize / 2.0f - 26.0f * s - 11.0f * s - 9.0f * s, 0.01f);
        EXPECT_FLOAT_EQ (box.bounds.getHeight(), 26.0f * s);

        // The box's dark fill shows in the picture (away from its text), and nothing lies outside it
        const auto fill = image.getPixelAt (juce::roundToInt ((box.bounds.getRight() - 3.0f) * scale),
                                            juce::roundToInt ((box.bounds.getY() + 3.0f) * scale));
        EXPECT_GE (fill.getAlpha(), 200) << scale;
        EXPECT_LT (fill.getRed(), 40) << scale;
        EXPECT_EQ (image
                       .getPixelAt (juce::roundToInt (pointX (0.75) * scale),
                                    juce::roundToInt ((pointY (5.0) - 30.0f) * scale))
                       .getAlpha(),
                   0)
            << scale;
    }
}

TEST_F (RollPointLabelsTest, AnOverlappingSecondBoxIsDrawnFaded)
{
    // Two points a semitone apart and 10 px apart: the second box covers most of the first
    useNotes ({ labelledNote (1, { point (0.5, 0.0), point (0.54, 1.0) }) });
    // 0.04 of the note's 250 px is 10 px, and one semitone is one row of 20 px. The labels differ,
    // so they are not merged and two boxes remain to overlap.
    selectPoints ({ { 1, 0 }, { 1, 1 } });

    for (const float scale : { 1.0f, 2.0f })
    {
        const auto image = paintLabels (scale);
        const auto& boxes = roll.getPainters().getPointLabels().getDrawnBoxes();
        ASSERT_EQ (boxes.size(), 2u);
        EXPECT_FLOAT_EQ (boxes[0].fade, 1.0f);
        EXPECT_FLOAT_EQ (boxes[1].fade, 0.35f);

        // Where only the faded box lies, its fill is about 0.35 of the full box's alpha
        const auto onlySecond = boxes[1].bounds; // a row higher and 10 px right: its top right is its own
        // The first box's bottom left corner lies outside the second box, which starts further
        // right and ends a row higher, so this pixel shows the full fill alone.
        const auto full = image.getPixelAt (juce::roundToInt ((boxes[0].bounds.getX() + 4.0f) * scale),
                                            juce::roundToInt ((boxes[0].bounds.getBottom() - 4.0f) * scale));
        const auto faded = image.getPixelAt (juce::roundToInt ((onlySecond.getRight() - 4.0f) * scale),
                                             juce::roundToInt ((onlySecond.getY() + 4.0f) * scale));
        // 221 * 0.35 is about 77. The tolerances leave room for rounding in the blend.
        EXPECT_NEAR (full.getAlpha(), 221, 3) << scale;
        EXPECT_NEAR (faded.getAlpha(), 77, 4) << scale;
    }
}

TEST_F (RollPointLabelsTest, LabelTexts)
{
    struct Case
    {
        bool cents;
        int edo;
        double value;
        int noteNumber; ///< the row named (-1: the 31-EDO step 5 of 31)
        const char* offset;
        const char* detail;
    };

    // The row named is the one nearest to 60 plus the value, and a half goes up: -0.5 gives 59.5,
    // which is named as 60. In cents mode the offset is in whole semitones and the rest goes into
    // the detail, so 2.1369 becomes +2st and +13.69 cents. On the 31-step grid the name carries
    // the step, and offset and detail stay empty.
    const Case cases[] = {
        { false, 12, 2.0, 62, "+2.0st", "" }, { false, 12, -0.5, 60, "-0.5st", "" },
        { true, 12, 2.0, 62, "+2st", "" },    { true, 12, 2.1369, 62, "+2st", "+13.69\xc2\xa2" },
        { true, 12, -3.0, 57, "-3st", "" },   { true, 31, 5.0 * 12.0 / 31.0, -1, "", "" },
    };

    for (const auto& c : cases)
    {
        getAppSettings().setBool ("pitchLabelsCents", c.cents, false);
        roll.getKeyScale().setEdoGrid (c.edo, 60.0);
        // The note has no points at all: the text comes from the note's pitch and the value passed
        // in.
        const auto label = roll.getPainters().getPointLabels().buildPointLabel (labelledNote (1, {}), 0, c.value);

        if (c.noteNumber >= 0)
            EXPECT_EQ (label.name, roll.getServices().getRowLabel (c.noteNumber)) << c.value;
        else
            EXPECT_TRUE (label.name.endsWith ("  5\\31")) << label.name;

        // The cent sign takes two bytes in UTF-8, and juce::String's constructor from a plain char
        // pointer expects ASCII, hence fromUTF8.
        EXPECT_EQ (label.offset, juce::String::fromUTF8 (c.offset)) << c.value;
        EXPECT_EQ (label.detail, juce::String::fromUTF8 (c.detail)) << c.value;
    }

    roll.getKeyScale().setEdoGrid (12, 60.0);
}

TEST_F (RollPointLabelsTest, AJustTuningAddsTheRatioAgainstTheKeyRoot)
{
    // Fatal on failure, because without the tuning there are no ratios to look for.
    ASSERT_TRUE (snapToBuiltInTuningOnC (roll, "5-Limit Major"));
    getAppSettings().setBool ("pitchLabelsCents", true, false);

    // G a just fifth above the key's C: 1.955 cents above 12-TET
    const auto fifth = roll.getPainters().getPointLabels().buildPointLabel (labelledNote (1, {}), 0, 7.0 + 0.01955);
    EXPECT_EQ (fifth.name, roll.getServices().getRowLabel (67));
    EXPECT_EQ (fifth.offset, "+7st");
    // A prefix is enough, so the test does not depend on how 1.955 is rounded.
    EXPECT_TRUE (fifth.detail.startsWith ("+1.9")) << fifth.detail;
    EXPECT_TRUE (fifth.detail.endsWith (juce::String::fromUTF8 ("\xc2\xa2 \xc2\xb7 3/2"))) << fifth.detail;

    // A 12-TET pitch the tuning does not hold has no ratio; the root itself is the ratio alone
    EXPECT_EQ (roll.getPainters().getPointLabels().buildPointLabel (labelledNote (1, {}), 0, 7.0).detail, "");
    // The plain 7.0 is under 2 cents away from 3/2 and still gets no ratio, so a match has to be
    // closer than that. Twelve semitones are an octave above the root, and the octave is folded
    // away: the ratio reads 1/1, not 2/1.
    EXPECT_EQ (roll.getPainters().getPointLabels().buildPointLabel (labelledNote (1, {}), 0, 12.0).detail, "1/1");
}

TEST_F (RollPointLabelsTest, NoBoxesForHiddenPointsOrPointsUnderARenderedLfo)
{
    auto note = labelledNote (1, { point (0.2, 2.0), point (0.6, 3.0) });
    // The LFO covers t 0.5 to 0.8, so the selected point at 0.6 falls inside it and the one at 0.2
    // does not.
    NoteLfo lfo;
    lfo.t0 = 0.5;
    lfo.t1 = 0.8;
    lfo.renderedPoints = { point (0.5, 0.0), point (0.8, 1.0) };
    note.lfos.push_back (lfo);
    useNotes ({ note });
    selectPoints ({ { 1, 0 }, { 1, 1 } });

    paintLabels (1.0f);
    ASSERT_EQ (roll.getPainters().getPointLabels().getDrawnBoxes().size(),
               1u); // the point inside the LFO's span has none
    EXPECT_EQ (roll.getPainters().getPointLabels().getDrawnBoxes()[0].label.offset, "+2.0st");

    roll.getPainters().getNoteLayerView().setPitchPointsHidden (true);
    paintLabels (1.0f);
    EXPECT_TRUE (roll.getPainters().getPointLabels().getDrawnBoxes().empty());
    // Shown again before the selection is cleared, so that the last check can pass for one reason
    // only: no point is selected.
    roll.getPainters().getNoteLayerView().setPitchPointsHidden (false);

    roll.getSelection().clearPoints();
    paintLabels (1.0f);
    EXPECT_TRUE (roll.getPainters().getPointLabels().getDrawnBoxes().empty());
}

TEST_F (RollPointLabelsTest, BoxesStayInsideTheNoteArea)
{
    auto late = labelledNote (1, { point (0.98, 0.0) });
    late.start = 24.0;
    auto early = labelledNote (2, { point (0.0, 0.0) });
    early.start = 0.0;
    // Boxes come out in the order of the notes, so index 0 below is the late note and index 1 the
    // early one.
    useNotes ({ late, early });
    selectPoints ({ { 1, 0 }, { 2, 0 } });
    // Scrolled to beat 0, the early point sits exactly on the left edge of the note area, and half
    // of a centred box would cover the keys.
    changeView (roll, [] (RollViewport& view) { view.setScroll (0.0f, 55.0f); });

    paintLabels (1.0f);
    const auto& boxes = roll.getPainters().getPointLabels().getDrawnBoxes();
    ASSERT_EQ (boxes.size(), 2u);
    const float s = uiScale();
    const auto area = roll.getViewport().getNoteArea();

    // The late point lies 5 px inside the right edge: half a box would cross it
    ASSERT_GT (roll.getViewport().beatToX (24.0 + 8.0 * 0.98) + boxes[0].bounds.getWidth() / 2.0f, area.getRight());
    EXPECT_NEAR (boxes[0].bounds.getRight(), area.getRight() - 4.0f * s, 0.01f);

    // At either edge the whole box is moved inwards, leaving a margin of 4 px times the interface
    // scale.
    EXPECT_NEAR (boxes[1].bounds.getX(), (float) roll.getViewport().getKeyWidth() + 4.0f * s, 0.01f);
}

//==============================================================================
class RollCurveHandlesOnTopTest : public RollPointLabelsTest
{
protected:
    juce::Image paintHandles (float scale)
    {
        juce::Image image (juce::Image::ARGB, (int) std::ceil (roll.getWidth() * scale),
                           (int) std::ceil (roll.getHeight() * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        // Calls the overlay directly instead of painting a named layer, so the picture holds the
        // redrawn handles and nothing else. The hidden state is passed in by the caller, which is
        // why the test can switch it on the note layer.
        roll.getPaintPass().getLfoOverlay().drawCurveHandlesOnTop (
            g, roll.getPainters().getNoteLayerView().arePitchPointsHidden());
        return image;
    }

    // True when every pixel is fully transparent; it stops at the first one that is not.
    static bool blank (const juce::Image& image)
    {
        for (int y = 0; y < image.getHeight(); y += 1)
            for (int x = 0; x < image.getWidth(); x += 1)
                if (image.getPixelAt (x, y).getAlpha() != 0)
                    return false;

        return true;
    }
};

TEST_F (RollCurveHandlesOnTopTest, HandlesAreRedrawnOnlyWhileTheLfoOverlayShows)
{
    // The out handle is an offset from the point: 0.1 in t and 1 semitone up. From the point at
    // (296, 298) that leads to (321, 278), where the star is looked up below.
    CurvePoint handled (0.5, 2.0, -0.1, 0.0, 0.1, 1.0, false);
    auto withHandles = labelledNote (1, { point (0.0, 0.0), handled });
    auto other = labelledNote (2, { point (0.0, 0.0) });
    other.pitch = 66;
    NoteLfo lfo;
    other.lfos.push_back (lfo);
    useNotes ({ withHandles, other });
    // The LFO target set below is given the store, so the notes have to be there as well as in the
    // working copy.
    store.setNotes ({ withHandles, other });
    roll.getToolState().currentTool = RollTool::point;
    selectPoints ({ { 1, 1 } });

    for (const float scale : { 1.0f, 2.0f })
    {
        // The pass at the first scale ends with note 1 as its target, so each pass has to clear it
        // before it can test the state without an overlay.
        roll.getLfoEdit().setTarget (-1, -1, nullptr);
        roll.getLfoEdit().pullUpRails.clear();
        EXPECT_TRUE (blank (paintHandles (scale))) << "no overlay, no redraw";

        // Note 2 has the LFO being edited, while the selected point with the handles belongs to
        // note 1, so its handles are drawn again.
        roll.getLfoEdit().setTarget (2, 0, &store);
        const auto image = paintHandles (scale);
        // The out handle's star: 0.1 of the note's 250 px right of the point, one row up
        const float x = pointX (0.5) + 25.0f, y = pointY (2.0) - roll.getViewport().getRowHeight();
        const auto star = image.getPixelAt (juce::roundToInt (x * scale), juce::roundToInt (y * scale));
        EXPECT_GT (star.getAlpha(), 200) << scale;
        EXPECT_GT (star.getRed(), 200) << scale;

        roll.getPainters().getNoteLayerView().setPitchPointsHidden (true);
        EXPECT_TRUE (blank (paintHandles (scale)));
        roll.getPainters().getNoteLayerView().setPitchPointsHidden (false);

        // The note whose LFO is edited keeps its widgets uncluttered
        roll.getLfoEdit().setTarget (1, 0, &store);
        EXPECT_TRUE (blank (paintHandles (scale)));
    }
}

TEST_F (RollPointLabelsTest, RevealModeHidesEveryBoxWhileThePlayPositionIsLeftOfTheNotes)
{
    // The point is at beat 4 + 0.25 * 8 = 6. The two play positions, 0.5 and 20, lie on either
    // side of it.
    useNotes ({ labelledNote (1, { point (0.25, 2.0) }) });
    selectPoints ({ { 1, 0 } });
    roll.getPainters().getNoteLayerView().setRevealMode (true);
    roll.getPlayback().setPlaybackRunning (true);

    // The view starts at beat 2: a play position at beat 0.5 lies left of the note area
    changeView (roll, [] (RollViewport& view) { view.setScroll (2.0f, 55.0f); });
    // Confirms the setup: beat 0.5 is 1.5 beats, about 47 px, left of the first visible beat. If
    // the view changed, the empty result below would no longer show this case.
    ASSERT_LT (roll.getViewport().beatToX (0.5), roll.getViewport().getNoteArea().getX());
    roll.getPlayback().setPlayheadBeat (0.5);
    paintLabels (1.0f);
    EXPECT_TRUE (roll.getPainters().getPointLabels().getDrawnBoxes().empty());

    roll.getPlayback().setPlayheadBeat (20.0);
    paintLabels (1.0f);
    EXPECT_EQ (roll.getPainters().getPointLabels().getDrawnBoxes().size(), 1u)
        << "the play position is right of the point";

    // Playback and reveal mode are both switched off again, so the roll is torn down in its
    // ordinary state.
    roll.getPlayback().setPlaybackRunning (false);
    roll.getPainters().getNoteLayerView().setRevealMode (false);
}
