#include "ui/instruments/KitSlicePage.h"

#include "engine/instruments/SampleAnalysis.h"

#include <algorithm>
#include <cmath>

namespace velmora::ui
{
bool KitSlicePage::hasUsableSource (const KitPlayer& kit) noexcept
{
    const auto* source = kit.getSlicerSample();
    return source != nullptr && source->length > 0 && source->channel0 != nullptr;
}

float KitSlicePage::xOfFrame (const KitPlayer& kit, double frame) noexcept
{
    const auto* source = kit.getSlicerSample();
    const int frames = source != nullptr && source->length >= 2 ? source->length : 1;
    return waveLeft + (float) (frame * waveWidth / frames);
}

int KitSlicePage::frameAtX (const KitPlayer& kit, float x) noexcept
{
    const int frames = hasUsableSource (kit) ? kit.getSlicerSample()->length : 1;
    return juce::jlimit (0, frames, (int) ((x - waveLeft) / waveWidth * (float) frames));
}

int KitSlicePage::sliceCutAt (const KitPlayer& kit, float x) noexcept
{
    const auto& cuts = kit.getSlicerCuts();
    int best = -1;
    float bestDistance = 6.0f;

    for (size_t i = 0; i < cuts.size(); ++i)
        if (const float d = std::abs (xOfFrame (kit, cuts[i]) - x); d < bestDistance)
        {
            bestDistance = d;
            best = (int) i;
        }

    return best;
}

juce::Range<int> KitSlicePage::sliceRange (const KitPlayer& kit, int slice) noexcept
{
    const auto& cuts = kit.getSlicerCuts();
    const int c = (int) cuts.size();
    const int frames = hasUsableSource (kit) ? kit.getSlicerSample()->length : 0;
    const int lo = slice <= 0 ? 0 : cuts[(size_t) std::min (slice, c) - 1];
    const int hi = slice < c ? cuts[(size_t) std::max (slice, 0)] : frames;
    return { lo, std::max (lo, hi) };
}

int KitSlicePage::sliceAtFrame (const KitPlayer& kit, int frame) noexcept
{
    const int n = kit.getSliceCount();

    for (int i = 0; i < n; ++i)
        if (sliceRange (kit, i).contains (frame))
            return i;

    return std::max (0, n - 1);
}

juce::String KitSlicePage::loadSliceSound (KitPlayer& kit, const juce::File& file)
{
    if (! kit.loadSlicerSample (file.getFullPathName()))
        return "Couldn't read that sound";

    kit.sliceSampleAcrossPads (kit.detectSliceHits (sliceCount, sensitivity));

    if (! hasUsableSource (kit) || kit.getSliceCount() < 2)
        kit.sliceSampleAcrossPads (kit.makeEvenSliceCuts (sliceCount));

    return juce::String (kit.getSliceCount()) + " slices from " + file.getFileName();
}

juce::String KitSlicePage::sliceAtHits (KitPlayer& kit)
{
    kit.sliceSampleAcrossPads (kit.detectSliceHits (sliceCount, sensitivity));
    return juce::String (kit.getSliceCount()) + " slices at the hits";
}

void KitSlicePage::sliceEvenly (KitPlayer& kit) { kit.sliceSampleAcrossPads (kit.makeEvenSliceCuts (sliceCount)); }

void KitSlicePage::sliceRandomly (KitPlayer& kit)
{
    ++randomSeed;
    const uint32_t seed = randomSeed * 0x9E3779B1u; // the golden-ratio multiplier, kept to 32 bits
    kit.sliceSampleAcrossPads (kit.makeRandomSliceCuts (sliceCount, seed));
}

void KitSlicePage::clearSlices (KitPlayer& kit)
{
    const auto path = kit.getSlicerSourcePath();

    for (int pad = 0; pad < KitPlayer::numPads; ++pad)
        if (path.isNotEmpty() && kit.getPad (pad).hasSample() && kit.getPad (pad).filePath == path)
            kit.clearPad (pad);

    kit.clearSlicer();
    kit.publishPadSnapshot();
    dragCut = -1;
}

void KitSlicePage::addCutAtX (KitPlayer& kit, float x)
{
    if (! hasUsableSource (kit))
        return;

    auto cuts = kit.getSlicerCuts();
    cuts.push_back (engine::findNearestZeroCrossing (*kit.getSlicerSample(), frameAtX (kit, x), snapRadius));
    std::sort (cuts.begin(), cuts.end());
    kit.sliceSampleAcrossPads (cuts);
}

void KitSlicePage::removeCut (KitPlayer& kit, int cut)
{
    auto cuts = kit.getSlicerCuts();

    if (cut < 0 || cut >= (int) cuts.size())
        return;

    cuts.erase (cuts.begin() + cut);
    kit.sliceSampleAcrossPads (cuts);
}

void KitSlicePage::dragCutToX (KitPlayer& kit, float x, bool free)
{
    if (dragCut < 0 || ! hasUsableSource (kit))
        return;

    auto cuts = kit.getSlicerCuts();

    if (dragCut >= (int) cuts.size())
    {
        dragCut = -1;
        return;
    }

    const int frames = kit.getSlicerSample()->length;
    const int k = dragCut;
    const int lo = (k == 0 ? 0 : cuts[(size_t) k - 1]) + minCutGap;
    const int hi = (k + 1 < (int) cuts.size() ? cuts[(size_t) k + 1] : frames) - minCutGap;
    int pos = frameAtX (kit, x);

    if (! free)
        pos = engine::findNearestZeroCrossing (*kit.getSlicerSample(), pos, snapRadius);

    cuts[(size_t) k] = juce::jlimit (lo, std::max (lo, hi), pos);
    kit.sliceSampleAcrossPads (cuts);
}

} // namespace velmora::ui
