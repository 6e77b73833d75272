/*
 * Draws the slicing page and converts positions in the wave box into cuts of the kit's slice
 * source. The kit holds the sample, the cuts and the pads, while the page holds the slice count,
 * the sensitivity, a random counter and the index of the dragged cut. Methods that return cuts
 * propose a layout without touching a pad; others, such as sliceAtHits and dragCutToX, pass one to
 * sliceSampleAcrossPads. paint registers hit regions as it draws, and KitWavePart answers presses
 * on them. Drawing and gestures agree because xOfFrame and frameAtX use the same scale.
 */
#include "ui/instruments/KitSlicePage.h"

#include "engine/instruments/sampler/SampleAnalysis.h"
#include "engine/tuning/NoteNames.h"
#include "ui/instruments/BuiltInKitPanel.h"
#include "ui/instruments/BuiltInPanelDrawing.h"
#include "ui/instruments/KitWaveView.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

namespace velmora::ui
{
// The other methods treat a source that is null, has no frames or has no first channel alike, as
// no source. Code that dereferences getSlicerSample() relies on this test having passed.
bool KitSlicePage::hasUsableSource (const KitPlayer& kit) noexcept
{
    const auto* source = kit.getSlicerSample();
    return source != nullptr && source->length > 0 && source->channel0 != nullptr;
}

// Scales the whole source onto the 936 units of the box. With 93600 frames, frame 46800 gives 12 +
// 46800 * 936 / 93600 = 480.
float KitSlicePage::xOfFrame (const KitPlayer& kit, double frame) noexcept
{
    const auto* source = kit.getSlicerSample();
    // A missing source counts as one frame, which keeps the division below defined.
    const int frames = source != nullptr && source->length >= 2 ? source->length : 1;
    return waveLeft + (float) (frame * waveWidth / frames);
}

// The inverse of xOfFrame, clamped so that a drag outside the box still gives a valid position.
// With 93600 frames, x = 480 gives 46800 and x = 948 gives 93600, which is one past the last
// frame.
int KitSlicePage::frameAtX (const KitPlayer& kit, float x) noexcept
{
    const int frames = hasUsableSource (kit) ? kit.getSlicerSample()->length : 1;
    return juce::jlimit (0, frames, (int) ((x - waveLeft) / waveWidth * (float) frames));
}

int KitSlicePage::sliceCutAt (const KitPlayer& kit, float x) noexcept
{
    const auto& cuts = kit.getSlicerCuts();
    int best = -1;
    // Starting at the reach instead of at infinity rejects far cuts without a second test: a cut
    // exactly 6 units away is not taken.
    float bestDistance = 6.0f;

    for (size_t i = 0; i < cuts.size(); ++i)
        if (const float d = std::abs (xOfFrame (kit, cuts[i]) - x); d < bestDistance)
        {
            bestDistance = d;
            best = (int) i;
        }

    return best;
}

// Slice i lies between cut i - 1 and cut i, with the start and end of the source as the outer
// bounds. Cuts { 1000, 5000 } in 8000 frames give [0, 1000), [1000, 5000) and [5000, 8000). This
// depends on the cuts being in ascending order.
juce::Range<int> KitSlicePage::sliceRange (const KitPlayer& kit, int slice) noexcept
{
    const auto& cuts = kit.getSlicerCuts();
    const int c = (int) cuts.size();
    const int frames = hasUsableSource (kit) ? kit.getSlicerSample()->length : 0;
    // An index past the last slice is pulled back to it: with two cuts, slice 5 reads cuts[1], the
    // same start as slice 2.
    const int lo = slice <= 0 ? 0 : cuts[(size_t) std::min (slice, c) - 1];
    const int hi = slice < c ? cuts[(size_t) std::max (slice, 0)] : frames;
    // Without a usable source the frame count is 0, so the upper bound can fall below the lower
    // one; the range then becomes empty instead of negative.
    return { lo, std::max (lo, hi) };
}

int KitSlicePage::sliceAtFrame (const KitPlayer& kit, int frame) noexcept
{
    const int n = kit.getSliceCount();

    // An empty slice contains no frame, so the search passes over it.
    for (int i = 0; i < n; ++i)
        if (sliceRange (kit, i).contains (frame))
            return i;

    // frameAtX can return the source length, which no half-open range contains, so a press on the
    // right edge lands here and picks the last slice. With no slices the result is 0, still a
    // valid pad index.
    return std::max (0, n - 1);
}

std::vector<int> KitSlicePage::padsWithSoundsOfTheirOwn (const KitPlayer& kit)
{
    std::vector<int> own;

    // The indices come out zero-based and ascending, and callers compare them directly with a
    // slice count.
    for (int pad = 0; pad < KitPlayer::numPads; ++pad)
        if (kit.getPad (pad).hasSample() && ! kit.isSlicePad (pad))
            own.push_back (pad);

    return own;
}

bool KitSlicePage::loadSource (KitPlayer& kit, const juce::File& file, std::vector<int>& cuts)
{
    // The result is also kept in a member, because loadSliceSound returns only a status text and
    // its callers can ask didLastLoadSucceed afterwards.
    lastLoadSucceeded = kit.loadSlicerSample (file.getFullPathName());

    if (! lastLoadSucceeded)
        return false;

    // The cached columns belong to the previous source. They are dropped only after a successful
    // load, since a failed one leaves the old source in place.
    overview.clear();
    cuts = kit.detectSliceHits (sliceCount, sensitivity);

    // A sound in which no hit is found is still sliced, into equal parts. hitCuts has no such
    // fallback and can return an empty list.
    if (cuts.empty())
        cuts = kit.makeEvenSliceCuts (sliceCount);

    return true;
}

juce::String KitSlicePage::loadSliceSound (KitPlayer& kit, const juce::File& file)
{
    std::vector<int> cuts;

    if (! loadSource (kit, file, cuts))
        return "Couldn't read that sound";

    kit.sliceSampleAcrossPads (cuts);
    // The count is read back from the kit after slicing, so the text reports what was laid and not
    // what was asked for.
    return juce::String (kit.getSliceCount()) + " slices from " + file.getFileName();
}

std::vector<int> KitSlicePage::hitCuts (const KitPlayer& kit) const
{
    return kit.detectSliceHits (sliceCount, sensitivity);
}

std::vector<int> KitSlicePage::evenCuts (const KitPlayer& kit) const { return kit.makeEvenSliceCuts (sliceCount); }

std::vector<int> KitSlicePage::nextRandomCuts (const KitPlayer& kit)
{
    // The counter advances before use, so a fresh page starts from 2 and not 1. Each call uses up
    // a layout, even when the caller then drops the cuts.
    ++randomSeed;
    // The multiplication wraps modulo 2^32: a counter of 2 gives 0x3C6EF362. Because the
    // multiplier is odd, different counter values never share a seed.
    const uint32_t seed = randomSeed * 0x9E3779B1u; // the golden-ratio multiplier, kept to 32 bits
    return kit.makeRandomSliceCuts (sliceCount, seed);
}

juce::String KitSlicePage::sliceAtHits (KitPlayer& kit)
{
    kit.sliceSampleAcrossPads (hitCuts (kit));
    return juce::String (kit.getSliceCount()) + " slices at the hits";
}

void KitSlicePage::sliceEvenly (KitPlayer& kit) { kit.sliceSampleAcrossPads (evenCuts (kit)); }

void KitSlicePage::sliceRandomly (KitPlayer& kit) { kit.sliceSampleAcrossPads (nextRandomCuts (kit)); }

// Pads are matched by the source's file path and not by their position, so pads holding other
// files keep their sound.
void KitSlicePage::clearSlices (KitPlayer& kit)
{
    // The path must be read before clearSlicer releases it, as the loop below compares every pad
    // with it.
    const auto path = kit.getSlicerSourcePath();

    for (int pad = 0; pad < KitPlayer::numPads; ++pad)
        if (path.isNotEmpty() && kit.getPad (pad).hasSample() && kit.getPad (pad).filePath == path)
            kit.clearPad (pad);

    kit.clearSlicer();
    kit.publishPadSnapshot();
    overview.clear();
    // The cuts are gone, so a drag still in progress must not go on with an old index.
    dragCut = -1;
}

std::vector<int> KitSlicePage::cutsWithCutAtX (const KitPlayer& kit, float x)
{
    auto cuts = kit.getSlicerCuts();

    if (! hasUsableSource (kit))
        return cuts;

    // The frame under x moves to a nearby zero crossing, searched with a radius of 128 frames, so
    // that the new slice does not start in the middle of a swing and click.
    cuts.push_back (engine::findNearestZeroCrossing (*kit.getSlicerSample(), frameAtX (kit, x), snapRadius));
    // The new cut was appended at the end, but sliceRange takes neighbouring entries as the bounds
    // of a slice. Adding 3000 to { 1000, 5000 } must give { 1000, 3000, 5000 }.
    std::sort (cuts.begin(), cuts.end());
    return cuts;
}

// Lays the cuts directly, with no question and no undo step; the double-click in KitWavePart goes
// through layCuts instead to get both.
void KitSlicePage::addCutAtX (KitPlayer& kit, float x)
{
    if (hasUsableSource (kit))
        kit.sliceSampleAcrossPads (cutsWithCutAtX (kit, x));
}

void KitSlicePage::removeCut (KitPlayer& kit, int cut)
{
    auto cuts = kit.getSlicerCuts();

    // An index outside the list, including the -1 that sliceCutAt returns for a miss, leaves the
    // kit untouched.
    if (cut < 0 || cut >= (int) cuts.size())
        return;

    cuts.erase (cuts.begin() + cut);
    kit.sliceSampleAcrossPads (cuts);
}

// Runs on every mouse move of a drag and slices the pads again each time, so the kit follows the
// cut live. beginCutDrag must have set the index first.
void KitSlicePage::dragCutToX (KitPlayer& kit, float x, bool free)
{
    if (dragCut < 0 || ! hasUsableSource (kit))
        return;

    auto cuts = kit.getSlicerCuts();

    // The cuts may have become fewer since the drag began; the drag then ends instead of writing
    // past the list.
    if (dragCut >= (int) cuts.size())
    {
        dragCut = -1;
        return;
    }

    const int frames = kit.getSlicerSample()->length;
    const int k = dragCut;
    // The neighbours bound the move, so cuts cannot swap places and the index stays valid
    // throughout the drag. With neighbours at 10000 and 30000 the cut can go from 10512 to 29488.
    const int lo = (k == 0 ? 0 : cuts[(size_t) k - 1]) + minCutGap;
    const int hi = (k + 1 < (int) cuts.size() ? cuts[(size_t) k + 1] : frames) - minCutGap;
    int pos = frameAtX (kit, x);

    if (! free)
        pos = engine::findNearestZeroCrossing (*kit.getSlicerSample(), pos, snapRadius);

    // Limiting comes after snapping, so the gap wins over the zero crossing. Neighbours less than
    // 1024 frames apart leave no room: at 1000 and 1800 the bounds are 1512 and 1288, and the cut
    // goes to 1512.
    cuts[(size_t) k] = juce::jlimit (lo, std::max (lo, hi), pos);
    kit.sliceSampleAcrossPads (cuts);
}

//==============================================================================
const WaveColumnCache& KitSlicePage::updateSliceOverview (const KitPlayer& kit)
{
    if (hasUsableSource (kit))
    {
        const auto& source = *kit.getSlicerSample();
        overview.update (source, 0.0, source.length, overviewColumns, {});
    }
    else
    {
        overview.clear();
    }

    return overview;
}

namespace
{
// The right and bottom edges count as outside, the same half-open rule that the slices use.
bool slicePageContains (juce::Rectangle<float> r, juce::Point<float> p) noexcept
{
    return p.x >= r.getX() && p.x < r.getRight() && p.y >= r.getY() && p.y < r.getBottom();
}

} // namespace

void KitSlicePage::paint (juce::Graphics& g, BuiltInKitPanel& panel)
{
    auto* kit = panel.getKit();

    if (kit == nullptr)
        return;

    const auto accent = panel.getAccentColour();
    const bool hasSource = hasUsableSource (*kit);
    panel.drawPillButton (g, { 12.0f, 80.0f, 120.0f, 24.0f },
                          juce::String::fromUTF8 (hasSource ? "NEW SOUND\xe2\x80\xa6" : "LOAD SOUND\xe2\x80\xa6"),
                          accent, ! hasSource, KitRegion::sliceFirst, 0);

    if (hasSource)
    {
        // The trailing 4 is the selector's group: pressSlicePage accepts selector regions whose
        // index divided by 16 is 4 and reads the option from the remainder.
        panel.drawSegmentedSelector (g, { 146.0f, 66.0f, 180.0f, 38.0f }, "SLICES", { "4", "8", "12", "16" },
                                     sliceCount < 4 ? 0 : getSliceCountOption(), 4);
        panel.drawPillButton (g, { 338.0f, 80.0f, 70.0f, 24.0f }, "AUTO", accent, false, KitRegion::sliceFirst + 1, 0);

        g.setColour (juce::Colour (0xff0a0f1a));
        g.fillRect (416.0f, 88.0f, 90.0f, 8.0f);
        g.setColour (juce::Colour (0xff2c3750));
        g.drawRect (416.0f, 88.0f, 90.0f, 8.0f, 1.0f);
        g.setColour (accent.withAlpha (0.85f));
        // The fill uses the same origin and width as setSensitivityFromX, so the bar ends under
        // the mouse. A sensitivity of 0.5 fills 44 units, up to x = 461, and a press at 461 gives
        // 0.5 again.
        g.fillRect (417.0f, 89.0f, std::max (0.0f, 88.0f * sensitivity), 6.0f);
        g.setFont (uiScaledFont (makeLabelFontSemiBold (8.0f)));
        g.setColour (juce::Colour (0xff8496ad));
        g.drawText ("HIT SENSITIVITY", juce::Rectangle<float> (416.0f, 70.0f, 120.0f, 12.0f).toNearestInt(),
                    juce::Justification::centredLeft, false);
        // The region is larger than the bar to make it easier to hit; positions beyond the ends
        // clamp to 0 or 1.
        panel.addHitRegion ({ 414.0f, 80.0f, 94.0f, 24.0f }, KitRegion::sliceFirst + 5, 0);

        panel.drawPillButton (g, { 518.0f, 80.0f, 70.0f, 24.0f }, "EVEN", accent, false, KitRegion::sliceFirst + 2, 0);
        panel.drawPillButton (g, { 594.0f, 80.0f, 84.0f, 24.0f }, "RANDOM", accent, false, KitRegion::sliceFirst + 3,
                              0);
        panel.drawPillButton (g, { 878.0f, 80.0f, 70.0f, 24.0f }, "CLEAR", juce::Colour (0xff94a3b8), false,
                              KitRegion::sliceFirst + 4, 0);
    }

    const juce::Rectangle<float> box { waveLeft, waveTop, waveWidth, waveHeight };
    g.setColour (juce::Colour (0xff0a0f1a));
    g.fillRect (box);
    g.setColour (juce::Colour (0xff2c3750));
    g.drawRect (box, 1.0f);

    if (! hasSource)
    {
        g.setFont (uiScaledFont (makeUiFontSemiBold (15.0f)));
        g.setColour (juce::Colour (0xffb8c2d0));
        g.drawText ("Drop a loop or a long sound here to slice it", juce::Rectangle<int> (12, 118, 936, 232),
                    juce::Justification::centred, false);
        g.setFont (uiScaledFont (makeUiFont (11.0f)));
        g.setColour (juce::Colour (0xff7d8a9c));
        // The pads name their notes the same way
        const auto first = engine::midiNoteName (KitPlayer::firstSliceNote, true);
        const auto second = engine::midiNoteName (KitPlayer::firstSliceNote + 1, true);
        g.drawText ("Each slice plays on a pad - pad 1 on " + first + ", pad 2 on " + second
                        + " and up. Up to 16 slices.",
                    juce::Rectangle<int> (12, 158, 936, 222), juce::Justification::centred, false);
        // The empty box has the same region as the filled one, and pressSlicePage opens the file
        // chooser when there is no source.
        panel.addHitRegion (box, KitRegion::sliceLast, 0);
        // The two painters below need a source: paintSlicePads reads its sample rate without a
        // null check.
        return;
    }

    paintWaveBox (g, panel, *kit);
    paintSlicePads (g, panel, *kit);

    g.setFont (uiScaledFont (makeUiFont (10.5f)));
    g.setColour (juce::Colour (0xff7d8a9c));
    const auto dot = juce::String::fromUTF8 ("  \xc2\xb7  ");
    g.drawFittedText (juce::File (kit->getSlicerSourcePath()).getFileName() + dot + juce::String (kit->getSliceCount())
                          + " slices" + dot
                          + "Click a slice to hear it, double-click the wave to add a cut, drag a cut to move it, "
                            "right-click to remove it. Double-click a slice pad to edit it.",
                      12, 492, 936, 30, juce::Justification::topLeft, 2, 0.8f);
}

void KitSlicePage::paintWaveBox (juce::Graphics& g, BuiltInKitPanel& panel, const KitPlayer& kit)
{
    const juce::Rectangle<float> box { waveLeft, waveTop, waveWidth, waveHeight };
    const auto& columns = updateSliceOverview (kit);
    const auto& cuts = kit.getSlicerCuts();
    const int n = kit.getSliceCount(), c = (int) cuts.size();
    const auto mouse = panel.getMousePos();
    const bool mouseInBox = slicePageContains (box, mouse);
    const int cutUnderMouse = mouseInBox ? sliceCutAt (kit, mouse.x) : -1;

    for (int i = 0; i < n; ++i)
    {
        const auto range = sliceRange (kit, i);
        const float x0 = xOfFrame (kit, range.getStart()), x1 = xOfFrame (kit, range.getEnd());
        // A slice lights up under the mouse only when no cut is in reach, because a press there
        // would take the cut and not play the slice.
        const bool lit =
            i == panel.getCurrentPad() || (mouseInBox && cutUnderMouse < 0 && mouse.x >= x0 && mouse.x < x1);
        const juce::Colour colour (kit.getPad (std::min (i, KitPlayer::numPads - 1)).colour);
        g.setColour (colour.withAlpha (lit ? 0.2f : (i % 2 == 1 ? 0.07f : 0.11f)));
        g.fillRect (x0, 119.0f, x1 - x0, 260.0f);
    }

    // The overview's 2048 columns folded into the box's 936.
    const int pairs = columns.getNumColumns();

    if (pairs > 0)
    {
        // One small fill a bar: cheaper for the renderer than one list of 936 rectangles.
        g.setColour (juce::Colour (0xffb8c7da).withAlpha (0.85f));

        for (int o = 0; o < (int) waveWidth; ++o)
        {
            // Each bar covers the columns from its own position up to the next bar's. With 2048
            // columns, bar 5 takes columns 10, 11 and 12. The max below guarantees at least one
            // column when there are fewer columns than bars.
            const int from = (int) ((double) o * pairs / waveWidth);
            const int to = std::min (pairs, std::max (from + 1, (int) ((double) (o + 1) * pairs / waveWidth)));
            // Starting both at zero makes every bar touch the centre line, even where the signal
            // stays on one side of it.
            float lo = 0.0f, hi = 0.0f;

            for (int k = from; k < to; ++k)
            {
                lo = std::min (lo, columns.getLow (k));
                hi = std::max (hi, columns.getHigh (k));
            }

            // 249 is the middle of the box and 117.9 is 90% of its half height, so a full-scale
            // signal stays clear of the border. Silence is still drawn as a line one unit high.
            g.fillRect (juce::Rectangle<float> (waveLeft + (float) o, 249.0f - 117.9f * hi, 1.0f,
                                                std::max (1.0f, 117.9f * (hi - lo))));
        }
    }

    g.setFont (uiScaledFont (makeLabelFontSemiBold (9.0f)));

    // There is one more slice than there are cuts, so m counts slices: m = 0 gets a tag at the
    // left edge but no line, and cut m - 1 carries the tag m + 1.
    for (int m = 0; m <= c; ++m)
    {
        const float x = m == 0 ? waveLeft : xOfFrame (kit, cuts[(size_t) m - 1]);
        const juce::Colour colour (kit.getPad (std::min (m, 15)).colour);

        if (m >= 1)
        {
            const bool lit = m - 1 == cutUnderMouse || m - 1 == dragCut;
            g.setColour (lit ? juce::Colours::white : lightenedTowardWhite (colour, 5.0f / 6.0f));
            g.fillRect (x - 0.5f, waveTop, lit ? 2.0f : 1.0f, waveHeight);
        }

        const juce::Rectangle<float> tag { x, waveTop, 18.0f, 14.0f };
        g.setColour (colour);
        g.fillRect (tag);
        g.setColour (juce::Colour (0xff0b0f16));
        g.drawText (juce::String (m + 1), tag, juce::Justification::centred, false);
    }

    panel.addHitRegion (box, KitRegion::sliceLast, 0);
}

void KitSlicePage::paintSlicePads (juce::Graphics& g, BuiltInKitPanel& panel, const KitPlayer& kit)
{
    const int n = kit.getSliceCount();
    const auto mouse = panel.getMousePos();
    // The rate divides the slice length further down, so a rate of zero is replaced.
    const double sr = kit.getSlicerSample()->sourceRate > 0.0 ? kit.getSlicerSample()->sourceRate : 44100.0;

    for (int i = 0; i < KitPlayer::numPads; ++i)
    {
        // Two rows of eight cells: pad index 11 is column 3 of row 1, at x = 365.25 and y = 442.
        // The last column ends at 948, level with the wave box.
        const juce::Rectangle<float> cell { 12.0f + (float) (i % 8) * 117.75f, 396.0f + (float) (i / 8) * 46.0f,
                                            111.75f, 40.0f };
        const auto& pad = kit.getPad (i);
        const juce::Colour colour (pad.colour);
        // The flash is updated for pads beyond the last slice too, although their amount stays 0
        // and they keep the plain background.
        const float flash = panel.updatePadFlash (i);
        const float amount = i < n ? 0.1f + 0.45f * flash : 0.0f;
        const bool hover = slicePageContains (cell, mouse);

        g.setColour (juce::Colour (0xff161b26).interpolatedWith (colour, amount));
        g.fillRect (cell);

        if (i == panel.getCurrentPad() && i < n)
        {
            g.setColour (panel.getAccentColour());
            g.drawRect (cell, 2.0f);
        }
        else
        {
            g.setColour (juce::Colour (hover && i < n ? 0xff46546e : 0xff2a3346));
            g.drawRect (cell, 1.0f);
        }

        // Pads without a slice stop here, before the hit region is added, so they show as blank
        // cells that cannot be pressed.
        if (i >= n)
            continue;

        const float x = cell.getX(), y = cell.getY();
        const auto range = sliceRange (kit, i);
        g.setColour (colour);
        g.fillRect (x + 1.0f, y + 5.0f, 3.0f, 30.0f);
        g.setFont (uiScaledFont (makeUiFontSemiBold (12.0f)));
        g.setColour (juce::Colour (0xffeef1f5));
        g.drawText (juce::String (i + 1), juce::Rectangle<float> (x + 10.0f, y, 101.75f, 22.0f),
                    juce::Justification::centredLeft, true);
        g.setFont (uiScaledFont (makeLabelFontSemiBold (9.0f)));
        g.setColour (juce::Colour (0xff7d8a9c));
        g.drawText (engine::midiNoteName (pad.note, true),
                    juce::Rectangle<float> (x + 10.0f, y + 20.0f, 101.75f, 20.0f), juce::Justification::centredLeft,
                    true);
        // 22050 frames at 44100 per second read "0.50 s".
        g.drawText (juce::String ((double) range.getLength() / sr, 2) + " s",
                    juce::Rectangle<float> (x, y, 104.0f, 40.0f), juce::Justification::centredRight, true);
        panel.addHitRegion (cell, KitRegion::sliceItem, i);
    }
}

} // namespace velmora::ui
