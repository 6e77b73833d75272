#include "engine/instruments/sampler/KitPlayer.h"

#include "engine/instruments/sampler/SampleAnalysis.h"
#include "engine/instruments/sampler/SampleData.h"
#include "model/platform/RegularFile.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
bool isPadIndex (int pad) noexcept { return pad >= 0 && pad < KitPlayer::numPads; }

bool isReadableFile (const juce::String& path)
{
    return path.isNotEmpty() && juce::File::isAbsolutePath (path) && platform::isRegularFile (juce::File (path));
}

/** folder's child name, else the first immediate subfolder that holds it. */
juce::File findByName (const juce::File& folder, const juce::String& name)
{
    if (name.isEmpty() || name.containsAnyOf ("/\\") || name == "." || name == "..")
        return {};

    if (const auto direct = folder.getChildFile (name); direct.existsAsFile())
        return direct;

    for (const auto& sub : folder.findChildFiles (juce::File::findDirectories, false))
        if (const auto candidate = sub.getChildFile (name); candidate.existsAsFile())
            return candidate;

    return {};
}
/** An opaque ARGB colour from hue, saturation and brightness (each 0..1). */
juce::uint32 colourFromHsv (float hue, float saturation, float brightness) noexcept
{
    const float h = (hue - std::floor (hue)) * 6.0f;
    const int sector = std::min ((int) h, 5);
    const float f = h - (float) sector;
    const float v = brightness, p = v * (1.0f - saturation), q = v * (1.0f - saturation * f),
                t = v * (1.0f - saturation * (1.0f - f));
    const float rgb[6][3] = { { v, t, p }, { q, v, p }, { p, v, t }, { p, q, v }, { t, p, v }, { v, p, q } };
    auto byte = [] (float x) { return (juce::uint32) juce::roundToInt (std::clamp (x, 0.0f, 1.0f) * 255.0f); };
    return 0xFF000000u | (byte (rgb[sector][0]) << 16) | (byte (rgb[sector][1]) << 8) | byte (rgb[sector][2]);
}
} // namespace

juce::File kitPathAsFile (const juce::String& path)
{
    if (path.isEmpty())
        return {};

    return juce::File::isAbsolutePath (path) ? juce::File (path)
                                             : juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

bool KitPlayer::loadPadSampleFile (int pad, const juce::String& path)
{
    if (! isPadIndex (pad) || ! isReadableFile (path))
        return false;

    return setPadSample (pad, path, loadSampleData (*this, path));
}

bool KitPlayer::setPadSample (int pad, const juce::String& path, SharedSample sample)
{
    if (! isPadIndex (pad) || sample == nullptr || sample->length <= 0 || sample->channel0 == nullptr)
        return false;

    auto& p = pads[(size_t) pad];
    retireSample (std::move (p.sample));
    p.sample = std::move (sample);
    p.filePath = path;
    p.missingFile.clear();
    p.start = p.end = p.loopEnd = 0;
    p.loopStart = -1;
    publishPadSnapshot();
    return true;
}

bool KitPlayer::relinkPadSample (int pad, const juce::String& path, KitSampleCache& cache)
{
    if (! isPadIndex (pad) || ! isReadableFile (path))
        return false;

    auto& p = pads[(size_t) pad];
    const int start = p.start, end = p.end, loopStart = p.loopStart, loopEnd = p.loopEnd;

    if (! setPadSample (pad, path, cache.getOrLoad (path)))
        return false;

    p.start = start;
    p.end = end;
    p.loopStart = loopStart;
    p.loopEnd = loopEnd;
    p.clampRegion();
    publishPadSnapshot();
    return true;
}

void KitPlayer::clearPadSample (int pad)
{
    if (! isPadIndex (pad))
        return;

    auto& p = pads[(size_t) pad];
    retireSample (std::move (p.sample));
    p.filePath.clear();
    p.missingFile.clear();
    p.start = p.end = p.loopEnd = 0;
    p.loopStart = -1;
    publishPadSnapshot();
}

int KitPlayer::locateMissingSamples (const juce::File& folder)
{
    KitSampleCache cache (*this);
    return locateMissingSamples (folder, cache);
}

int KitPlayer::locateMissingSamples (const juce::File& folder, KitSampleCache& cache)
{
    if (! folder.isDirectory())
        return 0;

    int found = 0;

    for (int i = 0; i < numPads; ++i)
    {
        const auto& p = pads[(size_t) i];

        if (p.hasSample() || p.missingFile.isEmpty())
            continue;

        const auto candidate = findByName (folder, kitPathAsFile (p.missingFile).getFileName());

        if (candidate.existsAsFile() && relinkPadSample (i, candidate.getFullPathName(), cache))
            ++found;
    }

    if (pendingSlicerFile.isNotEmpty())
    {
        const auto candidate = findByName (folder, kitPathAsFile (pendingSlicerFile).getFileName());

        if (candidate.existsAsFile())
            if (auto sample = cache.getOrLoad (candidate.getFullPathName()))
            {
                auto own = std::make_shared<SampleData> (*sample);
                own->startOffset = 0;
                own->loopMode = SampleData::LoopMode::off;
                slicerSample = std::move (own);
                slicerSourcePath = candidate.getFullPathName();
                slicerCuts = parseCuts (pendingSlicerCuts);
                clearPendingSlicerSource();
                publishPadSnapshot();
            }
    }

    return found;
}

int KitPlayer::findPadRoute (int pad, int source, int target) const noexcept
{
    if (! isPadIndex (pad))
        return -1;

    const auto& routes = pads[(size_t) pad].routes;

    for (size_t r = 0; r < routes.size(); ++r)
        if (routes[r].source == source && routes[r].target == target)
            return (int) r;

    return -1;
}

bool KitPlayer::setPadRoute (int pad, int source, int target, float depth, bool bipolar)
{
    if (! isPadIndex (pad))
        return false;

    auto& p = pads[(size_t) pad];
    const PadRoute route { source, target, std::isfinite (depth) ? std::clamp (depth, -1.0f, 1.0f) : 0.0f, bipolar };
    bool done = true;

    if (const int existing = findPadRoute (pad, source, target); existing >= 0)
        p.routes[(size_t) existing] = route;
    else if ((int) p.routes.size() < KitPad::maxRoutes)
        p.routes.push_back (route);
    else
        done = false;

    p.start = std::max (p.start, 0);
    p.clampRegion();
    publishPadSnapshot();
    return done;
}

//==============================================================================
bool KitPlayer::toggleCleanPitching()
{
    const bool on = ! clean.load();
    clean.store (on);

    if (! on)
        return false;

    // The audio thread may still read the old samples: each is replaced by a prepared copy and retired, never
    // changed in place. A sound too short for any level has nothing to prepare; pads holding the same audio (every
    // pad holds its own published copy of a sound) get one prepared copy between them.
    auto needsLevels = [] (const SharedSample& s) { return s != nullptr && s->levels.empty() && s->length > 63; };
    auto preparedCopy = [] (const SharedSample& s)
    {
        auto copy = std::make_shared<SampleData> (*s);
        rebuildSamplePlaybackData (*copy);
        return SharedSample (std::move (copy));
    };

    if (needsLevels (slicerSample))
    {
        auto prepared = preparedCopy (slicerSample);
        retireSample (std::exchange (slicerSample, std::move (prepared)));
    }

    std::vector<SharedSample> prepared;

    for (auto& p : pads)
    {
        if (! p.hasSample() || ! needsLevels (p.sample))
            continue;

        SharedSample replacement;

        if (slicerSample != nullptr && p.filePath == slicerSourcePath)
            replacement = slicerSample;
        else if (const auto known =
                     std::find_if (prepared.begin(), prepared.end(),
                                   [&p] (const SharedSample& s) { return s->buffer == p.sample->buffer; });
                 known != prepared.end())
            replacement = *known;
        else
            replacement = prepared.emplace_back (preparedCopy (p.sample));

        retireSample (std::exchange (p.sample, replacement));
    }

    publishPadSnapshot();
    return true;
}

bool KitPlayer::loadSlicerSample (const juce::String& path)
{
    if (! isReadableFile (path))
        return false;

    auto sample = loadSampleData (*this, path);

    if (sample == nullptr)
        return false;

    slicerSourcePath = path;
    slicerSample = std::move (sample);
    slicerCuts.clear();
    clearPendingSlicerSource();
    return true;
}

int KitPlayer::getSliceCount() const noexcept { return slicerSample != nullptr ? (int) slicerCuts.size() + 1 : 0; }

void KitPlayer::sliceSampleAcrossPads (const std::vector<int>& cuts)
{
    if (slicerSample == nullptr)
        return;

    slicerCuts = sanitizeSliceCuts (*this, cuts);
    const int n = (int) slicerCuts.size() + 1;
    const int length = slicerSample->length;

    for (int i = 0; i < numPads; ++i)
    {
        auto& p = pads[(size_t) i];

        if (i >= n)
        {
            if (isSlicePad (i) && p.hasSample())
                clearPad (i);

            continue;
        }

        const bool wasSlice = isSlicePad (i);
        const int a = i == 0 ? 0 : slicerCuts[(size_t) i - 1];
        const int b = i < n - 1 ? slicerCuts[(size_t) i] : length;

        retireSample (std::move (p.sample));
        p.sample = slicerSample;
        p.filePath = slicerSourcePath;
        p.missingFile.clear();
        p.start = a;
        p.end = b < length ? b : 0;
        p.loopStart = -1;
        p.loopEnd = 0;
        p.name = "Slice " + juce::String (i + 1);

        if (! wasSlice)
        {
            p.note = firstSliceNote + i;
            p.keyMode = (int) PadKeyMode::oneNote;
            p.playMode = (int) PadPlayMode::oneShot;
            p.colour = colourFromHsv (0.08f + 0.8f * (float) i / 16.0f, 0.55f, 0.9f);
        }
    }

    publishPadSnapshot();
}

bool KitPlayer::isSlicePad (int pad) const
{
    if (! juce::isPositiveAndBelow (pad, numPads))
        return false;

    const auto& p = pads[(size_t) pad];
    return p.filePath == slicerSourcePath && p.name.startsWith ("Slice ");
}

std::vector<int> KitPlayer::makeEvenSliceCuts (int count) const
{
    if (slicerSample == nullptr || count <= 0)
        return {};

    const int n = std::min (count, 16);
    const int64_t length = slicerSample->length;
    std::vector<int> cuts;

    for (int i = 1; i < n; ++i)
        cuts.push_back (findNearestZeroCrossing (*slicerSample, (int) (length * i / n), 64));

    return cuts;
}

std::vector<int> KitPlayer::makeRandomSliceCuts (int count, uint64_t seed) const
{
    if (slicerSample == nullptr || count <= 0)
        return {};

    const int n = std::min (count, 16);
    const double slice = (double) slicerSample->length / n;
    uint64_t state = seed;
    std::vector<int> cuts;

    for (int i = 1; i < n; ++i)
    {
        state = (state * 25214903917ull + 11ull) & ((1ull << 48) - 1);
        const double u = (double) (state >> 16) / 4294967296.0;
        const double position = slice * 0.45 * (2.0 * u - 1.0) + i * slice;
        cuts.push_back (findNearestZeroCrossing (*slicerSample, (int) position, 64));
    }

    return cuts;
}

std::vector<int> KitPlayer::detectSliceHits (int maxSlices, float sensitivity) const
{
    if (slicerSample == nullptr)
        return {};

    const auto& source = *slicerSample;
    const int frames = (source.length - 512) / 256;

    if (frames <= 3)
        return {};

    const bool stereo = source.numChannels > 1 && source.channel1 != nullptr && source.channel1 != source.channel0;
    std::vector<double> flux ((size_t) frames, 0.0);
    double previous = 0.0;

    for (int j = 0; j < frames; ++j)
    {
        double energy = 0.0;

        for (int k = 0; k < 512; ++k)
        {
            const size_t at = (size_t) (256 * j + k);
            const double x = (double) source.channel0[at] + (stereo ? (double) source.channel1[at] : 0.0);
            energy += x * x;
        }

        const double e = std::log (energy / 512.0 + 1e-9);
        flux[(size_t) j] = j == 0 ? 0.0 : std::max (e - previous, 0.0);
        previous = e;
    }

    double mean = 0.0, spread = 0.0;

    for (int j = 1; j < frames; ++j)
        mean += flux[(size_t) j];

    mean /= frames - 1;

    for (int j = 1; j < frames; ++j)
        spread += (flux[(size_t) j] - mean) * (flux[(size_t) j] - mean);

    spread = std::sqrt (spread / (frames - 1));
    // A hit is a rise of at least about 2 dB over the frame before: a steady sound, whose energy only wobbles a
    // little from frame to frame, has no hits however small its spread.
    constexpr double minimumHitRise = 0.5;
    const double threshold =
        std::max (mean + (1.5 - 1.3 * std::clamp ((double) sensitivity, 0.0, 1.0)) * spread, minimumHitRise);

    std::vector<int> candidates;

    for (int j = 2; j <= frames - 3; ++j)
    {
        if (flux[(size_t) j] < threshold)
            continue;

        bool peak = true;

        for (int k = std::max (0, j - 3); k <= std::min (frames - 1, j + 3) && peak; ++k)
            peak = flux[(size_t) k] <= flux[(size_t) j];

        if (peak)
            candidates.push_back (j);
    }

    std::stable_sort (candidates.begin(), candidates.end(),
                      [&flux] (int a, int b) { return flux[(size_t) a] > flux[(size_t) b]; });

    const int gap = std::max ((int) (source.sourceRate * 0.06 / 256.0), 2);
    const int limit = std::min (std::max (maxSlices, 1), 16) - 1;
    std::vector<int> taken;

    for (const int j : candidates)
    {
        if ((int) taken.size() >= limit)
            break;

        if (std::none_of (taken.begin(), taken.end(), [j, gap] (int t) { return std::abs (t - j) < gap; }))
            taken.push_back (j);
    }

    std::vector<int> cuts;

    for (const int j : taken)
        cuts.push_back (findNearestZeroCrossing (source, 256 * j + 128, 128));

    std::sort (cuts.begin(), cuts.end());
    return cuts;
}

} // namespace velmora::engine
