/*
 * Turns the selected pitch points, and those of a segment being bent, into small text boxes over
 * their notes. A paint goes note by note: it collects one item per labelled point, builds its
 * texts, folds items with equal texts together, then places and draws what is left. The texts come
 * in three forms: plain semitone offsets, cents on the 12-note grid, and steps of an
 * equal-division grid. The last two can add a ratio, found by trying possible chord roots in a
 * fixed order until one yields a name. The scratch items, the fonts and the list of drawn boxes
 * are kept between paints.
 */
#include "ui/roll/paint/RollPointLabels.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "model/tuning/IntervalNames.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollSelectionBoxes.h"
#include "ui/roll/lfo/RollLfoEdit.h"
#include "ui/roll/paint/RollNoteLayer.h"
#include "ui/roll/paint/RollNoteLayerView.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/tools/RollTuningSnap.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr float pointLabelOverlapFade = 0.35f;
constexpr double pointLabelLfoMargin = 1.0e-6;

// The remainder in 0..n-1 for negative values too: -3 with n = 12 gives 9, where a plain % would
// give -3. An n of 0 or less gives 0 instead of dividing by zero.
int pointLabelWrap (int a, int n) noexcept { return n > 0 ? ((a % n) + n) % n : 0; }

// A list that holds nothing but empty texts counts as having no labels, so the ratio search can be
// skipped early.
bool tuningHasRatioLabels (const TuningPreset& tuning)
{
    for (const auto& label : tuning.ratioLabels)
        if (label.isNotEmpty())
            return true;

    return false;
}

/** The offset of a point in semitones, one decimal, "+" only when not negative ("+2.0st", "-0.5st"). */
juce::String semitoneOffsetText (double value)
{
    return juce::String (value >= 0.0 ? "+" : "") + juce::String (value, 1) + "st";
}
} // namespace

juce::String formatCentsText (double cents)
{
    // Values that would round to nothing take no sign, so a tiny drift does not read "-0.00". A
    // value that is not finite reads as zero as well.
    if (! std::isfinite (cents) || std::abs (cents) < 0.005)
        return juce::String::fromUTF8 ("0.00\xc2\xa2");

    return juce::String (cents > 0.0 ? "+" : "-") + juce::String (std::abs (cents), 2)
           + juce::String::fromUTF8 ("\xc2\xa2");
}

//==============================================================================
RollPointLabels::RollPointLabels (const RollContext& context, RollGestureQueries gestureState,
                                  const RollLfoEdit& lfoEditState, const RollNoteLayerView& noteLayerView,
                                  const RollTuningSnap& tuningSnap, RollNoteLayer* noteLayer,
                                  const RollSelectionBoxes* selectionBoxes) noexcept
    : ctx (context)
    , gesture (gestureState)
    , lfoEdit (lfoEditState)
    , view (noteLayerView)
    , tuning (tuningSnap)
    , revealLayer (noteLayer)
    , boxes (selectionBoxes)
{
}

// Built from the shown texts, not from the pitch: two points whose values differ by less than the
// printed decimals get the same key and end up in one box.
juce::String RollPointLabels::labelKey (const PointLabel& label)
{
    auto key = label.name + "  " + label.offset;

    if (label.detail.isNotEmpty())
        key << "  " << label.detail;

    return key;
}

// Compacts the vector in place: the first kept entries are the merged boxes, and later items
// either fold into one of them or move down to the end of that range. Items must arrive with a
// count of 1, because a fold adds exactly one. First appearance decides the order, which later
// decides which box is compared with which for fading.
void RollPointLabels::mergeLabelItems (std::vector<LabelItem>& items)
{
    std::size_t kept = 0;

    for (std::size_t i = 0; i < items.size(); ++i)
    {
        auto& item = items[i];
        bool merged = false;

        for (std::size_t j = 0; j < kept; ++j)
        {
            auto& into = items[j];

            if (into.key != item.key)
                continue;

            // The mean is weighted by the points folded so far, so count must grow after this
            // line. For x of 10, 20 and 60 it runs 10, 15, then (15 * 2 + 60) / 3 = 30.
            into.x = (into.x * (float) into.count + item.x) / (float) (into.count + 1);
            // Screen y grows downwards, so the smaller value is the higher point, and the shared
            // box clears them all.
            into.y = std::min (into.y, item.y);
            ++into.count;
            merged = true;
            break;
        }

        if (! merged)
        {
            // Skips moving an item onto itself while nothing has been folded yet.
            if (kept != i)
                items[kept] = std::move (item);

            ++kept;
        }
    }

    items.resize (kept);
}

//==============================================================================
bool RollPointLabels::isPointLabelled (const NoteData& note, int index) const
{
    // The index must be valid for the note's pitch points, as it is used below without a check.
    // The margin on the LFO's span makes a point lying exactly on either end count as covered
    // despite rounding.
    if (ctx.selection.isPointSelected (note.id, index) || gesture.isSegmentBentAt (note.id, index))
    {
        const auto& point = note.pitchPoints[(size_t) index];

        // Points under a pitch LFO with a rendered wave are the LFO's to show
        for (const auto& lfo : note.lfos)
            if (! lfo.renderedPoints.empty() && point.t >= lfo.t0 - pointLabelLfoMargin
                && point.t <= lfo.t1 + pointLabelLfoMargin)
                return false;

        return true;
    }

    return false;
}

// Can change the clip of g as well as answer, so it has to run inside the caller's saved graphics
// state. Outside reveal mode or with playback stopped it leaves both the clip and the labels
// alone.
bool RollPointLabels::revealHidesLabels (juce::Graphics& g) const
{
    if (! view.isRevealMode() || ! ctx.playback.isRunning())
        return false;

    double beat = view.getTransientMarkBeat();

    // A negative mark beat means there is none, and the playhead's beat, wrapped into the loop, is
    // used instead.
    if (beat < 0.0)
        beat = ctx.playback.wrapIntoLoop (ctx.playback.getPlayheadBeat());

    // Written as a negated comparison so that a NaN beat leaves here too.
    if (! (beat >= 0.0))
        return false;

    if (revealLayer != nullptr && revealLayer->applyRevealClip (g))
        return false;

    // Reached when no reveal clip was applied: the labels are dropped while the beat lies left of
    // the note area or within its first pixel.
    return ctx.viewport.beatToX (beat) < ctx.viewport.getNoteArea().getX() + 1.0f;
}

void RollPointLabels::drawPitchPointLabels (juce::Graphics& g)
{
    // Cleared before the early returns, so a paint that draws nothing also reports no boxes.
    drawnBoxes.clear();

    if (view.arePitchPointsHidden() || (boxes != nullptr && boxes->wantsPointBox()))
        return;

    // Gathered once per paint so that notes without a selection can be passed over without asking
    // the selection about their points one by one.
    std::set<int> noteIds; // the notes with selected points or segments

    for (const auto& [id, index] : ctx.selection.getPoints())
        noteIds.insert (id);

    for (const auto& [id, index] : ctx.selection.getSegments())
        noteIds.insert (id);

    // Restores the clip on every way out, including whatever revealHidesLabels changes.
    const juce::Graphics::ScopedSaveState saved (g);
    const auto area = ctx.viewport.getNoteArea();
    g.reduceClipRegion (area.toNearestInt());

    if (revealHidesLabels (g))
        return;

    // Logical lengths: the editor's transform applies the UI scale
    const float scale = 1.0f;
    const bool cents = getAppSettings().getBool ("pitchLabelsCents");

    if (! labelFonts.made)
        labelFonts = { makeUiFontSemiBold (16.0f), makeUiFont (13.0f), true };

    const float rowHeight = ctx.viewport.getRowHeight();
    const float ppb = ctx.viewport.getPixelsPerBeat();

    for (const auto& note : ctx.document.notes)
    {
        if (note.ghosted || note.pitchPoints.empty())
            continue;

        // A note whose LFO is being edited, or whose LFO span is being dragged, shows no point
        // labels meanwhile.
        if (note.id == lfoEdit.getNoteId() || note.id == gesture.lfoSpanDragNoteId())
            continue;

        const float x = ctx.viewport.beatToX (note.start);
        const float w = ppb * (float) note.length;

        // Skips notes wholly left or right of the view. The finite tests come first because
        // comparisons with NaN are false and would let such a note through.
        if (! std::isfinite (x) || ! std::isfinite (w) || x + w < area.getX() || x > area.getRight())
            continue;

        // Only notes with selected points, or the note a segment bend runs on, have labels
        const bool listed = noteIds.count (note.id) != 0;
        scratchItems.clear();
        const double base = note.exactPitch();
        const float centreY = ctx.viewport.pitchToY (base) + rowHeight / 2.0f;

        for (int i = 0; i < (int) note.pitchPoints.size(); ++i)
        {
            if (! listed && ! gesture.isSegmentBentAt (note.id, i))
                continue;

            if (! isPointLabelled (note, i))
                continue;

            const auto& point = note.pitchPoints[(size_t) i];
            // An auto point takes its value from the note's pitch curve at that position instead
            // of from its own value field.
            const double value = point.isAuto() ? note.pitchOffsetAtT (point.t) : point.value;
            LabelItem item;
            // Here t is a fraction of the note's length: a note at x 100 that is 200 wide puts a
            // point with t 0.25 at 150.
            item.x = x + w * (float) point.t;
            item.y = centreY + ctx.viewport.pitchSpanToHeight (base, value);
            item.label = makePointLabel (note, i, value, cents);
            // The key needs the finished label, and both must be set before the item is moved
            // away.
            item.key = labelKey (item.label);
            scratchItems.push_back (std::move (item));
        }

        if (scratchItems.empty())
            continue;

        // Done per note, so equal texts on two different notes keep separate boxes.
        mergeLabelItems (scratchItems);
        drawNoteLabels (g, note, scratchItems, scale);
    }
}

void RollPointLabels::drawNoteLabels (juce::Graphics& g, const NoteData& note, std::vector<LabelItem>& items, float s)
{
    const auto& bold = labelFonts.bold;
    const auto& small = labelFonts.small;
    const auto area = ctx.viewport.getNoteArea();
    const float rowHeight = ctx.viewport.getRowHeight();
    const float noteX = ctx.viewport.beatToX (note.start);
    const float noteW = ctx.viewport.getPixelsPerBeat() * (float) note.length;
    const double base = note.exactPitch();
    const float centreY = ctx.viewport.pitchToY (base) + rowHeight / 2.0f;
    const float pointSize = view.getPointSize();
    const auto accent = juce::Colour (getThemeManager().getAccentColour());
    // Moves a colour channel about 23% of the way to white: 0 becomes 58 and 255 stays 255, which
    // keeps a dark accent readable on the dark box.
    const auto lift = [] (juce::uint8 c) { return (juce::uint8) (255.0f - (255.0f - (float) c) * 0.7692308f); };
    const auto offsetColour = juce::Colour (lift (accent.getRed()), lift (accent.getGreen()), lift (accent.getBlue()));
    juce::Rectangle<float> previous;

    for (const auto& item : items)
    {
        const float nameWidth = bold.getStringWidthFloat (item.label.name + "  ");
        const float a = std::ceil (nameWidth);
        const float b = item.label.offset.isEmpty() ? 0.0f : std::ceil (small.getStringWidthFloat (item.label.offset));
        float gap = 0.0f, d = 0.0f;

        if (item.label.detail.isNotEmpty())
        {
            gap = small.getStringWidthFloat ("  ");
            d = std::ceil (small.getStringWidthFloat (item.label.detail));
        }

        // The texts plus 7 of padding at each side and 2 spare. The widths are rounded up so that
        // a text is not cut short by a fraction of a pixel.
        const float boxW = a + b + gap + d + 14.0f * s + 2.0f;
        const float boxH = 26.0f * s;
        // Centred on the point, then held inside the right edge, then inside the left. The left
        // limit comes last, so in a view narrower than the box the start of the text stays visible
        // and the right end runs over.
        float left = std::min (area.getRight() - boxW - 4.0f * s, item.x - boxW / 2.0f);
        left = std::max (left, (float) ctx.viewport.getKeyWidth() + 4.0f * s);
        // With a point size of 8 the box's top sits 4 + 26 + 11 = 41 above the point; a merged box
        // goes 9 higher.
        float top = item.y - pointSize / 2.0f - boxH - 11.0f * s;

        if (item.count >= 2)
            top -= 9.0f * s;

        // Clear of the note's LFO waves under the box
        float lfoTop = std::numeric_limits<float>::max();

        for (const auto& lfo : note.lfos)
        {
            if (lfo.renderedPoints.empty())
                continue;

            // The LFO's span is widened by 10 at each end, so a wave just beside the box also
            // pushes it up.
            const float x0 = noteX + noteW * (float) lfo.t0 - 10.0f;
            const float x1 = noteX + noteW * (float) lfo.t1 + 10.0f;

            if (x1 < left || x0 > left + boxW)
                continue;

            for (const auto& p : lfo.renderedPoints)
                lfoTop = std::min (lfoTop, centreY + ctx.viewport.pitchSpanToHeight (base, p.value));
        }

        // The largest float stands for "no wave under the box". Taking the minimum means a wave
        // can raise the box but not lower it.
        if (lfoTop < std::numeric_limits<float>::max())
            top = std::min (top, lfoTop - boxH - 14.0f * s);

        const juce::Rectangle<float> box (left, top, boxW, boxH);
        // Compared with the box just before it, not with all earlier ones: a third box that covers
        // the first but misses the second is drawn at full strength.
        const bool overlaps =
            ! previous.isEmpty() && box.getWidth() > 0.0f && box.getHeight() > 0.0f && previous.intersects (box);
        const float f = overlaps ? pointLabelOverlapFade : 1.0f;
        previous = box;

        // The fade scales the alpha: 221 becomes 77 on an overlapping box.
        g.setColour (juce::Colour (0x0a0f1au).withAlpha ((juce::uint8) std::min (255, juce::roundToInt (221.0f * f))));
        g.fillRoundedRectangle (box, 5.0f * s);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) std::min (255, juce::roundToInt (68.0f * f))));
        g.drawRoundedRectangle (box, 5.0f * s, 0.7f);

        const int textTop = (int) top, textH = (int) (26.0f * s);
        g.setFont (bold);
        g.setColour (juce::Colours::white.withAlpha (f));
        g.drawText (item.label.name, (int) (left + 7.0f * s), textTop, (int) nameWidth, textH,
                    juce::Justification::centredLeft, true);

        g.setFont (small);

        if (item.label.offset.isNotEmpty())
        {
            g.setColour (offsetColour.withAlpha (accent.getFloatAlpha() * f));
            g.drawText (item.label.offset, (int) (left + 7.0f * s + a), textTop, (int) (b + 2.0f), textH,
                        juce::Justification::centredLeft, true);
        }

        if (item.label.detail.isNotEmpty())
        {
            g.setColour (juce::Colours::white.withAlpha (115.0f / 255.0f * f));
            g.drawText (item.label.detail, (int) (left + 7.0f * s + a + b + gap), textTop, (int) (d + 2.0f), textH,
                        juce::Justification::centredLeft, true);
        }

        // Records the box with its final place and fade, so getDrawnBoxes matches the screen.
        drawnBoxes.push_back ({ note.id, box, f, item.label, item.count });
    }
}

//==============================================================================
PointLabel RollPointLabels::buildPointLabel (const NoteData& note, int index, double value) const
{
    return makePointLabel (note, index, value, getAppSettings().getBool ("pitchLabelsCents"));
}

// The cents switch is passed in so that a paint reads the setting once rather than for each point.
// The value is relative to exactPitch(), which makes e the absolute pitch in semitones.
PointLabel RollPointLabels::makePointLabel (const NoteData& note, int index, double value, bool centsMode) const
{
    PointLabel label;
    const auto& keys = ctx.keyScale;
    const bool edo = keys.usesEdoGrid();
    const int n = edo ? keys.getEdoDivisions() : 12;
    const double e = note.exactPitch() + value;

    if (! centsMode)
    {
        // On the 12-note grid the name is rounded from the note's row plus the value, not from e,
        // and is held to the MIDI range 0..127.
        label.name = edo ? ctx.services.formatPitchName (e)
                         : ctx.services.getRowLabel (juce::jlimit (0, 127, (int) std::round (note.pitch + value)));
        label.offset = semitoneOffsetText (value);
        return label;
    }

    if (! edo)
    {
        // For a note on row 60 and e = 64.25, m is 64, the offset "+4st" and the detail "+25.00"
        // cents. Beyond the range m stays at the limit and the cents grow: e = 130 gives m = 127
        // and +300.00.
        const int m = juce::jlimit (0, 127, (int) std::round (e));
        label.name = ctx.services.getRowLabel (m);
        const int steps = m - note.pitch;
        label.offset = juce::String (steps > 0 ? "+" : "") + juce::String (steps) + "st";

        if (const double cents = (e - m) * 100.0; std::abs (cents) >= 0.005)
            label.detail = formatCentsText (cents);

        if (const auto ratio = justRatioLabel (note, index, e); ratio.isNotEmpty())
            label.detail =
                label.detail.isEmpty() ? ratio : label.detail + juce::String::fromUTF8 (" \xc2\xb7 ") + ratio;

        return label;
    }

    // Snaps e to the nearest grid step, counted from the reference pitch. With 19 divisions, a
    // reference of 60 and e = 60.7, q is about 0.632, h is 1 and the step lies at 60.632, which
    // leaves +6.84 cents. If the root is on step 0, the name ends in "1\19".
    const double r = keys.getEdoReferencePitch();
    const double q = 12.0 / n;
    const int h = (int) std::round ((e - r) / q);
    // A key without a root (a negative value) counts from pitch class 0.
    const int rootStep = tuning.grid().degreeOfPitchClass (std::max (0, keys.getRoot()));
    const int k = pointLabelWrap (h - rootStep, n);
    const double stepPitch = q * h + r;
    label.name = ctx.services.formatPitchName (stepPitch) + "  " + juce::String ((n + k) % n) + "\\" + juce::String (n);

    if (const double cents = (e - stepPitch) * 100.0; std::abs (cents) >= 0.005)
        label.offset = formatCentsText (cents);

    if (const auto ratio = edoRatioDetail (note, index, e); ratio.isNotEmpty())
        label.offset = label.offset.isEmpty() ? ratio : label.offset + juce::String::fromUTF8 (" \xc2\xb7 ") + ratio;

    return label;
}

juce::String RollPointLabels::edoRatioDetail (const NoteData& note, int index, double pitch) const
{
    const auto& preset = tuning.getLoadedTuning();

    if (! tuning.edoGridMatchesTuning() || ! tuning.isTuningLoaded() || ! tuningHasRatioLabels (preset))
        return {};

    const auto grid = tuning.grid();
    const int n = grid.n();
    const double q = grid.step();
    const double ref = grid.reference();
    const auto& notes = ctx.document.notes;
    std::vector<int> candidates;
    const auto add = [&candidates] (int step)
    {
        // Negative steps and repeats are dropped; the order of adding is the order of trying.
        if (step >= 0 && std::find (candidates.begin(), candidates.end(), step) == candidates.end())
            candidates.push_back (step);
    };

    // One root is enough when the preset does not depend on it or the key fixes it. Otherwise the
    // order is: the root at the point's beat, the one at the note's start, the note's own step,
    // then the step of the sounding pitch.
    if (! preset.rootDependent || (tuning.getRootMode() == RollTuningSnap::rootFromKey && ctx.keyScale.getRoot() >= 0))
    {
        add (tuning.rootDegreeAt (notes, note.start, note.id, false));
    }
    else
    {
        if (index >= 0 && index < (int) note.pitchPoints.size())
        {
            const double t = note.pitchPoints[(size_t) index].t;
            add (tuning.rootDegreeAt (notes, note.start + note.length * t, note.id, t >= 0.999999999));
        }

        add (tuning.rootDegreeAt (notes, note.start, note.id, false));
        add (pointLabelWrap ((int) std::round ((note.exactPitch() - ref) / q), n));
        add (pointLabelWrap ((int) std::round ((pitch - tuning.referenceOffset() - ref) / q), n));
    }

    // The first candidate that yields a name wins, so reordering the calls above can change the
    // ratio shown.
    for (const int step : candidates)
        if (auto name =
                intervalnames::edoDegreeLabelFromStep (preset, grid, pitch, step, tuning.getReferencePitchHz(), 0.01);
            name.isNotEmpty())
            return name;

    return {};
}

juce::String RollPointLabels::justRatioLabel (const NoteData& note, int index, double pitch) const
{
    const auto& preset = tuning.getLoadedTuning();

    if (! tuning.isOn() || ! tuning.isTuningLoaded() || ctx.keyScale.usesEdoGrid() || ! tuningHasRatioLabels (preset))
        return {};

    const double refHz = tuning.getReferencePitchHz();
    const double shift = tuning.referenceOffset();

    // A preset that ignores the root is looked up once with root 0; a root fixed by the key is
    // likewise the only one tried.
    if (! preset.rootDependent)
        return intervalnames::tunedPitchLabel (preset, pitch, 0, refHz, 0.01);

    if (tuning.getRootMode() == RollTuningSnap::rootFromKey && ctx.keyScale.getRoot() >= 0)
        return intervalnames::tunedPitchLabel (preset, pitch, ctx.keyScale.getRoot(), refHz, 0.01);

    const auto& notes = ctx.document.notes;
    std::vector<int> roots;
    const auto add = [&roots] (int root)
    {
        // Wrapped before the duplicate check, so 60 and 72 both become 0 and are tried once.
        root = pointLabelWrap (root, 12);

        if (std::find (roots.begin(), roots.end(), root) == roots.end())
            roots.push_back (root);
    };

    if (index >= 0 && index < (int) note.pitchPoints.size())
    {
        const double b = note.start + note.length * note.pitchPoints[(size_t) index].t;
        // True for a point on the note's end, within a tiny tolerance; a note of no length is
        // never strict.
        const bool strict = note.length > 0.0 && b >= note.start + note.length - 1.0e-9;

        if (tuningsnap::otherNoteSoundsAt (notes, b, note.id, strict))
            add (tuningsnap::bassPitchClassAt (notes, b, note.id, shift, strict));
    }

    // Looks for one other note sounding at this note's start, where a note ending exactly there
    // does not count. One is enough, since the bass is then worked out from the whole note list.
    for (const auto& other : notes)
        if (other.id != note.id && other.start <= note.start && note.start < other.start + other.length)
        {
            add (tuningsnap::bassPitchClassAt (notes, note.start, note.id, shift, false));
            break;
        }

    // Last resorts: the note's own row, then the sounding pitch with the tuning's reference offset
    // taken out.
    add (note.pitch);
    add ((int) std::round (pitch - shift));

    for (const int root : roots)
        if (auto name = intervalnames::tunedPitchLabel (preset, pitch, root, refHz, 0.01); name.isNotEmpty())
            return name;

    return {};
}

} // namespace velmora::ui
