#include "engine/instruments/sampler/KitPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
const KitPadDefault padDefaults[16] = {
    { "Kick", 36, 0xFFE8774A, 0 },    { "Rim", 37, 0xFFC9A94A, 0 },        { "Snare", 38, 0xFFE0C050, 0 },
    { "Clap", 39, 0xFFD86FA6, 0 },    { "Closed hat", 42, 0xFF4FC1D9, 1 }, { "Open hat", 46, 0xFF3F9FD8, 1 },
    { "Low tom", 45, 0xFF9A7BE0, 0 }, { "Mid tom", 47, 0xFF8A6BD0, 0 },    { "High tom", 50, 0xFF7A5BC0, 0 },
    { "Crash", 49, 0xFFC9CED8, 0 },   { "Ride", 51, 0xFFAAB2C0, 0 },       { "Shaker", 70, 0xFF5FD38A, 0 },
    { "Perc 1", 60, 0xFF4FBF9A, 0 },  { "Perc 2", 62, 0xFF3FAF8A, 0 },     { "Perc 3", 64, 0xFFE85A5A, 0 },
    { "Perc 4", 65, 0xFFD0D870, 0 },
};

int roundHalfAway (double x) noexcept { return (int) std::round (x); }

/** The pad's sample copy for one publication: its region, loop and fine tune. */
std::unique_ptr<SampleData> makePublishedCopy (const KitPad& pad)
{
    auto copy = std::make_unique<SampleData> (*pad.sample);
    const int length = copy->length;
    copy->rootNote = 60;
    copy->fineCents = roundHalfAway (-(double) pad.fine);
    copy->startOffset = pad.start < 0 ? 0 : std::min (pad.start, std::max (length - 2, 0));

    if (pad.end < 1)
        copy->endPosition = 0;
    else if (pad.end < copy->startOffset + 1)
        copy->endPosition = copy->startOffset + 1;
    else
        copy->endPosition = std::min (pad.end, length);

    const auto mode = static_cast<PadPlayMode> (pad.playMode);

    if (mode == PadPlayMode::loop || mode == PadPlayMode::pingPong)
    {
        const int e = copy->endPosition > 0 ? copy->endPosition : length;
        copy->loopStart = pad.loopStart < 0 || pad.loopStart < copy->startOffset
                              ? copy->startOffset
                              : std::min (pad.loopStart, std::max (copy->startOffset, e - 2));

        if (pad.loopEnd <= 0)
            copy->loopEnd = e;
        else if (pad.loopEnd < copy->loopStart + 2)
            copy->loopEnd = copy->loopStart + 2;
        else
            copy->loopEnd = std::min (pad.loopEnd, e);

        if (mode == PadPlayMode::pingPong)
        {
            copy->loopMode = SampleData::LoopMode::pingPong;
            copy->crossfadeLength = 0;
            copy->loopCrossfade.setSize (0, 0);
        }
        else
        {
            copy->loopMode = SampleData::LoopMode::forward;
            copy->crossfadeLength = std::min ((copy->loopEnd - copy->loopStart) / 4, (int) (copy->sourceRate * 0.008));
            copy->rebuildLoopCrossfade();
        }
    }
    else
    {
        copy->loopMode = SampleData::LoopMode::off;
        copy->loopStart = 0;
        copy->loopEnd = length;
        copy->loopCrossfade.setSize (0, 0);
    }

    return copy;
}
} // namespace

const KitPadDefault& getKitPadDefault (int pad) noexcept { return padDefaults[juce::jlimit (0, 15, pad)]; }

juce::String kitOutputBusName (int n)
{
    if (n <= 0)
        return "Main";

    return "Out " + juce::String (2 * n + 1) + "-" + juce::String (2 * n + 2);
}

//==============================================================================
void KitPad::clampLoopPoints() noexcept
{
    if (! hasSample())
        return;

    const int length = sample->length;
    const int e = end > 0 ? end : length;

    if (loopStart >= 0)
        loopStart = loopStart < start ? start : std::min (loopStart, std::max (start, e - 16));

    if (loopEnd > 0)
    {
        const int m = std::min ((loopStart >= 0 ? loopStart : start) + 16, e);
        loopEnd = loopEnd < m ? m : std::min (loopEnd, e);
    }

    if (start >= loopStart)
        loopStart = -1;

    if (loopEnd >= e)
        loopEnd = 0;
}

void KitPad::clampRegion() noexcept
{
    if (! hasSample())
        return;

    const int length = sample->length;
    start = start < 0 ? 0 : std::min (start, std::max (length - 2, 0));

    if (end > 0)
        end = end < start + 1 ? start + 1 : std::min (end, length);

    clampLoopPoints();
}

//==============================================================================
KitPlayer::KitPlayer()
{
    audio.gainRamp.assign (1, 1.0f);

    for (int i = 0; i < numPads; ++i)
        clearPad (i);

    publishPadSnapshot();
    savedGeneration = editGeneration;
}

KitPlayer::~KitPlayer()
{
    reclaimRetired (true);
    delete publishedSnapshot.exchange (nullptr);
}

void KitPlayer::clearPad (int index)
{
    if (index < 0 || index >= numPads)
        return;

    auto& pad = pads[(size_t) index];
    retireSample (std::move (pad.sample));
    pad = KitPad();

    const auto& d = padDefaults[index];
    pad.name = d.name;
    pad.note = d.note;
    pad.colour = d.colour;
    pad.chokeGroup = d.chokeGroup;
}

void KitPlayer::emptySlicer()
{
    slicerSample.reset();
    slicerSourcePath.clear();
    slicerCuts.clear();
    clearPendingSlicerSource();
}

void KitPlayer::resetToNewKit()
{
    for (int i = 0; i < numPads; ++i)
        clearPad (i);

    kitName = "New kit";
    setKitFilePath ({});
    emptySlicer();
    publishPadSnapshot();
    savedGeneration = editGeneration;
    ++changeCount;
}

void KitPlayer::setKitName (const juce::String& name)
{
    const auto trimmed = name.trim();
    kitName = trimmed.isEmpty() ? juce::String ("Kit") : trimmed;
}

juce::String KitPlayer::getKitFilePath() const
{
    const auto path = std::atomic_load (&kitFilePath);
    return path != nullptr ? *path : juce::String();
}

void KitPlayer::setKitFilePath (const juce::String& path)
{
    std::atomic_store (&kitFilePath, std::shared_ptr<const juce::String> (std::make_shared<juce::String> (path)));
}

void KitPlayer::setMasterLevelDb (float db) noexcept
{
    masterLevelDb = std::isfinite (db) ? std::clamp (db, -60.0f, 12.0f) : 0.0f;
    audio.masterGainTarget.store (masterLevelDb <= -59.0f ? 0.0f : std::pow (10.0f, masterLevelDb / 20.0f));
}

int KitPlayer::countLoadedPads() const noexcept
{
    return (int) std::count_if (pads.begin(), pads.end(), [] (const KitPad& p) { return p.hasSample(); });
}

int KitPlayer::countMissingSamples() const noexcept
{
    return (int) std::count_if (pads.begin(), pads.end(),
                                [] (const KitPad& p) { return ! p.hasSample() && p.missingFile.isNotEmpty(); });
}

void KitPlayer::clearPendingSlicerSource()
{
    pendingSlicerFile.clear();
    pendingSlicerCuts.clear();
}

//==============================================================================
void KitPlayer::publishPadSnapshot()
{
    ++editGeneration;
    auto block = std::make_unique<KitPadSnapshots>();
    const bool anySolo = std::any_of (pads.begin(), pads.end(), [] (const KitPad& p) { return p.solo; });

    for (int i = 0; i < numPads; ++i)
    {
        auto& pad = pads[(size_t) i];
        auto& s = (*block)[(size_t) i];

        if (pad.hasSample())
        {
            SharedSample copy (makePublishedCopy (pad));
            retireSample (std::move (pad.sample));
            pad.sample = copy;
            s.sample = copy.get();
        }

        s.note = pad.note;
        s.level = pad.level;
        s.pan = std::clamp (pad.pan, -1.0f, 1.0f);
        s.tune = pad.tune;
        s.attack = pad.attack;
        s.hold = pad.hold;
        s.decay = pad.decay;
        s.sustain = pad.sustain;
        s.release = pad.release;
        s.velocityAmount = pad.velocityAmount;
        s.playMode = pad.playMode;
        s.chokeGroup = pad.chokeGroup;
        s.output = pad.output;
        s.keyMode = pad.keyMode;
        s.rootNote = pad.rootNote;
        s.highestKey = std::max (pad.note, pad.highestKey);
        s.followBend = pad.followBend;
        s.voiceMode = pad.voiceMode;
        s.glideTime = pad.glideMs / 1000.0;
        s.randomPitch = pad.randomPitch / 100.0;
        s.dropSemitones = pad.dropSemitones;
        s.dropTime = pad.dropMs / 1000.0;
        s.bendStyle = pad.bendStyle;
        s.routeCount = std::min ((int) pad.routes.size(), KitPad::maxRoutes);
        std::copy_n (pad.routes.begin(), s.routeCount, s.routes.begin());
        s.audible = ! pad.mute && (! anySolo || pad.solo);
        s.filterActive = pad.filterOn
                         || std::any_of (pad.routes.begin(), pad.routes.begin() + s.routeCount,
                                         [] (const PadRoute& r) { return r.target == 3 || r.target == 4; });
        s.filterType = pad.filterType;
        s.cutoff = pad.cutoff;
        s.resonance = pad.resonance;
    }

    // The voice copies the audio thread owns are not the pad's own; the swap publishes both at once.
    if (auto* old = publishedSnapshot.exchange (block.release()))
    {
        reclaimRetired (false);
        retired.push_back ({ {}, std::unique_ptr<KitPadSnapshots> (old), renderEpoch.load() });
    }
}

void KitPlayer::retireSample (SharedSample sample)
{
    if (sample == nullptr)
        return;

    reclaimRetired (false);
    retired.push_back ({ std::move (sample), nullptr, renderEpoch.load() });
}

void KitPlayer::reclaimRetired (bool all)
{
    const uint64_t now = renderEpoch.load();
    retired.erase (std::remove_if (retired.begin(), retired.end(),
                                   [all, now] (const RetiredItem& item) { return all || item.epoch + 2 <= now; }),
                   retired.end());
}

} // namespace velmora::engine
