/*
 * Turns notes into a stamp and checks the record and the preview image it draws. Most tests build
 * notes with makeNote, pass them to SavedStamp::fromNotes and compare the offsets, the flattened
 * curves and the derived spans. The preview tests then call renderPreview and read the pixels
 * back, where a pixel counts as painted when it differs from stampPreviewBackground. A stamp whose
 * notes are changed by hand needs updateDerived before renderPreview, because the layout rests on
 * the derived span.
 */
#include "ui/tools/stamps/SavedStamp.h"
#include "engine/settings/ThemeManager.h"
#include "model/notes/curves/CurveEval.h"
#include "model/notes/curves/ExprLayerRender.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace velmora::ui
{

namespace savedstamptest
{
NoteData makeNote (int pitch, double start, double length)
{
    NoteData note;
    note.pitch = pitch;
    note.start = start;
    note.length = length;
    return note;
}

/** The rows of one column whose pixel differs from the preview's background: first and last, -1 when none. */
std::pair<int, int> paintedRows (const juce::Image& image, int x)
{
    int first = -1;
    int last = -1;

    for (int y = 0; y < image.getHeight(); ++y)
    {
        if (image.getPixelAt (x, y).getARGB() != stampPreviewBackground)
        {
            // A negative first means nothing was found yet, so it stays at the first hit while
            // last moves on with each one. Gaps inside the band therefore do not show in the
            // result.
            first = first < 0 ? y : first;
            last = y;
        }
    }

    return { first, last };
}

/** The columns of one row whose pixel differs from the background: first and last. */
std::pair<int, int> paintedColumns (const juce::Image& image, int y)
{
    int first = -1;
    int last = -1;

    for (int x = 0; x < image.getWidth(); ++x)
    {
        if (image.getPixelAt (x, y).getARGB() != stampPreviewBackground)
        {
            first = first < 0 ? x : first;
            last = x;
        }
    }

    return { first, last };
}
} // namespace savedstamptest

TEST (SavedStamp, FromNotesGivesOffsetsAndPlainCurves)
{
    using savedstamptest::makeNote;

    auto bent = makeNote (64, 2.5, 1.0);
    bent.micro = 0.25;
    bent.velocity = 77;
    bent.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (0.25, 0.5), CurvePoint (0.5, 1.0), CurvePoint (0.75, 0.5),
                         CurvePoint (1.0, 0.0) };

    // A pitch LFO takes its span with the points on its ends and puts its rendered wave there.
    NoteLfo vibrato;
    vibrato.t0 = 0.25;
    vibrato.t1 = 0.75;
    // The wave starts and ends on 0.5, the note's own value at 0.25 and 0.75, so the joined curve
    // has no jump there.
    vibrato.renderedPoints = { CurvePoint (0.25, 0.5), CurvePoint (0.4, 2.0), CurvePoint (0.6, -1.0),
                               CurvePoint (0.75, 0.5) };
    bent.lfos = { vibrato };

    // A lane LFO on the slide lane.
    ExprLfo wobble;
    wobble.type = toIndex (ExprLane::slide);
    wobble.t0 = 0.2;
    wobble.t1 = 0.6;
    wobble.renderedPoints = { CurvePoint (0.2, 0.1), CurvePoint (0.4, 0.9), CurvePoint (0.6, 0.1) };
    bent.exprLfos = { wobble };

    // A pressure layer that replaces the lane, a velocity layer and a switched-off pan layer.
    ExprLayer swell;
    swell.target = toIndex (ExprLane::pressure);
    swell.combine = toInt (ExprCombine::replace);
    swell.renderedCurve = { CurvePoint (0.0, 0.2), CurvePoint (1.0, 0.8) };
    ExprLayer loud;
    loud.target = toIndex (ExprLane::velocity);
    loud.renderedCurve = { CurvePoint (0.0, 1.0), CurvePoint (1.0, 1.0) };
    ExprLayer off;
    off.target = toIndex (ExprLane::pan);
    // The curve below is filled in all the same, so an empty pan curve in the stamp can only come
    // from this flag.
    off.disabled = true;
    off.renderedCurve = { CurvePoint (0.0, 0.0), CurvePoint (1.0, 0.0) };
    bent.exprLayers = { swell, loud, off };

    // The bent note comes first but is neither the lowest nor the earliest. Offsets count from
    // pitch 60 and beat 2.0, so it gets 4 and 0.5, and the stamp keeps the order of the input.
    const std::vector<NoteData> notes { bent, makeNote (60, 2.0, 1.0), makeNote (67, 3.0, 1.0) };
    const auto stamp = SavedStamp::fromNotes (notes);

    ASSERT_EQ (stamp.notes.size(), 3u);
    EXPECT_EQ (stamp.noteCount, 3);
    EXPECT_EQ (stamp.pitchSpan, 7);
    // The last note ends at 3.0 + 1.0 = 4.0 and the first starts at 2.0, which leaves 2 beats.
    EXPECT_DOUBLE_EQ (stamp.totalBeats, 2.0);
    EXPECT_TRUE (stamp.previewDirty);
    EXPECT_TRUE (stamp.name.isEmpty());
    EXPECT_TRUE (stamp.tags.isEmpty());
    EXPECT_EQ (stamp.file, juce::File());
    // fromISO8601 gives a default Time for text it can't parse, so a different value shows that
    // the date is well formed.
    EXPECT_FALSE (juce::Time::fromISO8601 (stamp.createdDate) == juce::Time()) << stamp.createdDate;

    const struct
    {
        int pitchOffset;
        double beatOffset;
    } offsets[] = { { 4, 0.5 }, { 0, 0.0 }, { 7, 1.0 } };

    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (stamp.notes[i].pitchOffset, offsets[i].pitchOffset) << i;
        EXPECT_DOUBLE_EQ (stamp.notes[i].beatOffset, offsets[i].beatOffset) << i;
        EXPECT_DOUBLE_EQ (stamp.notes[i].lengthBeats, 1.0) << i;
    }

    const auto& n = stamp.notes[0];
    EXPECT_DOUBLE_EQ (n.microPitch, 0.25);
    EXPECT_EQ (n.velocity, 77) << "a velocity layer leaves the velocity as copied";
    // The points at 0.25, 0.5 and 0.75 lie in the LFO's span, ends included, and give way to its
    // four rendered points: 5 - 3 + 4 = 6.
    EXPECT_EQ (n.pitchPoints,
               (CurvePointList { CurvePoint (0.0, 0.0), CurvePoint (0.25, 0.5), CurvePoint (0.4, 2.0),
                                 CurvePoint (0.6, -1.0), CurvePoint (0.75, 0.5), CurvePoint (1.0, 0.0) }));

    // The curves alone sound as the note did with its LFOs and layers.
    for (double t = 0.0; t <= 1.0; t += 0.05)
    {
        EXPECT_NEAR (evalPitchCurve (n.pitchPoints, t), bent.pitchOffsetAtT (t), 1e-9) << t;
        EXPECT_NEAR (evalLaneCurve (n.pressure, t), bent.laneValueAtT (0, t), 0.005) << t;
    }

    EXPECT_NEAR (evalLaneCurve (n.slide, 0.4), 0.9, 1e-9);
    EXPECT_NEAR (evalLaneCurve (n.slide, 0.1), 0.5, 1e-9) << "outside the LFO's span the lane's default";
    EXPECT_TRUE (n.pan.empty()) << "a switched-off layer leaves nothing";

    // Evaluating a curve needs its points in time order. The comparison looks at t alone, so
    // points sharing one t would still pass.
    for (const auto* curve : { &n.pitchPoints, &n.pressure, &n.slide, &n.pan })
        EXPECT_TRUE (std::is_sorted (curve->begin(), curve->end(),
                                     [] (const CurvePoint& a, const CurvePoint& b) { return a.t < b.t; }));

    // No notes: the default record, without a date.
    const auto empty = SavedStamp::fromNotes ({});
    EXPECT_TRUE (empty.notes.empty());
    EXPECT_TRUE (empty.createdDate.isEmpty());
    EXPECT_EQ (empty.totalBeats, 0.0);

    // One note: no span, its length in beats.
    const auto single = SavedStamp::fromNotes ({ makeNote (50, 7.0, 2.5) });
    EXPECT_EQ (single.pitchSpan, 0);
    EXPECT_DOUBLE_EQ (single.totalBeats, 2.5);
}

TEST (SavedStamp, CopiesShareThePreviewAndAMoveEmptiesTheSource)
{
    auto stamp = SavedStamp::fromNotes ({ savedstamptest::makeNote (60, 0.0, 1.0) });
    stamp.name = "Moved";
    stamp.renderPreview (40, 20);
    ASSERT_TRUE (stamp.preview.isValid());

    const auto copy = stamp;
    // Two juce::Image values are equal when they refer to the same pixel data, so this fails if
    // copying a stamp duplicates the pixels.
    EXPECT_EQ (copy.preview, stamp.preview) << "one shared image";

    SavedStamp moved (std::move (stamp));
    EXPECT_EQ (moved.name, "Moved");
    EXPECT_TRUE (moved.preview.isValid());
    EXPECT_TRUE (stamp.name.isEmpty()); // NOLINT: the moved-from record is defined to be empty
    EXPECT_TRUE (stamp.notes.empty());
    // A plain member-by-member move would leave this int at 1 and previewDirty at false, so the
    // move has to reset them itself.
    EXPECT_EQ (stamp.noteCount, 0);
    EXPECT_FALSE (stamp.preview.isValid());
    EXPECT_TRUE (stamp.previewDirty);
}

TEST (SavedStamp, PreviewOfOneNoteIsABarCentredInTheImage)
{
    // The bar takes the current theme's accent, so the theme is fixed before the preview is drawn.
    getThemeManager().setCurrentThemeIndex (0);
    const auto accent = getThemeManager().getCurrentTheme().accent;

    auto stamp = SavedStamp::fromNotes ({ savedstamptest::makeNote (60, 0.0, 1.0) });
    ASSERT_DOUBLE_EQ (stamp.totalBeats, 1.0);
    stamp.renderPreview (280, 60);

    ASSERT_TRUE (stamp.preview.isValid());
    EXPECT_FALSE (stamp.previewDirty);
    EXPECT_EQ (stamp.preview.getWidth(), 280);
    EXPECT_EQ (stamp.preview.getHeight(), 60);
    EXPECT_EQ (stamp.preview.getPixelAt (0, 0).getARGB(), stampPreviewBackground);
    EXPECT_EQ (stamp.preview.getPixelAt (140, 30).getARGB(), accent);

    // rows 1, H 54, bar height 27: from y 16.5 to 43.5 and from x 3 to 277.
    const auto [top, bottom] = savedstamptest::paintedRows (stamp.preview, 140);
    // The bar's edges cover rows 16 and 43 by half, which is enough to differ from the background.
    // Adding 1 turns the last row into its lower edge: (16 + 43 + 1) / 2 = 30, the middle of 60.
    EXPECT_EQ (top, 16);
    EXPECT_EQ (bottom, 43);
    EXPECT_DOUBLE_EQ ((top + bottom + 1) / 2.0, 30.0);

    const auto [left, right] = savedstamptest::paintedColumns (stamp.preview, 30);
    EXPECT_EQ (left, 2);
    EXPECT_EQ (right, 277);
}

TEST (SavedStamp, PreviewWidensItsRangeForABendAndDropsItsImageWithoutNotes)
{
    // A bend 2 semitones below the lowest note widens the range down: the whole band stays inside the image.
    auto note = savedstamptest::makeNote (60, 0.0, 1.0);
    note.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (0.5, -2.0), CurvePoint (1.0, 0.0) };
    auto bent = SavedStamp::fromNotes ({ note, savedstamptest::makeNote (62, 0.0, 1.0) });
    bent.renderPreview (280, 60);

    // Column 140 is halfway through the one-beat span, at t 0.5, where the bend reaches -2.
    const auto [top, bottom] = savedstamptest::paintedRows (bent.preview, 140);
    EXPECT_GE (top, 2);
    EXPECT_LE (bottom, 57);
    EXPECT_GT (bottom, 45) << "the bend's low point is drawn near the bottom";

    // A span below 0.01 beats is laid out over one beat.
    SavedStamp tiny = SavedStamp::fromNotes ({ savedstamptest::makeNote (60, 0.0, 1.0) });
    tiny.notes[0].lengthBeats = 0.005;
    // The length was changed behind the stamp's back, so totalBeats has to be worked out again
    // before drawing.
    tiny.updateDerived();
    tiny.renderPreview (206, 20);
    // With 3 pixels of margin on each side one beat is 200 pixels wide. Stretched over its own
    // 0.005 beats the note would reach about column 203 instead.
    EXPECT_LE (savedstamptest::paintedColumns (tiny.preview, 10).second, 5) << "a 2-pixel bar from x 3";

    SavedStamp none;
    // A valid image is put in first, so its absence afterwards shows that renderPreview dropped
    // it.
    none.preview = juce::Image (juce::Image::ARGB, 4, 4, true);
    none.renderPreview (280, 60);
    EXPECT_FALSE (none.preview.isValid());
    EXPECT_FALSE (none.previewDirty);
}

} // namespace velmora::ui
