/*
 * Stores the sampler's settings and swaps its sample record while the audio thread plays. Most
 * setters store a value and then raise settingsVersion with release order, so a reader that
 * acquires the new version finds the value in place. Sample changes edit a copy of the record and
 * publish it through the atomic pointer current. The replaced record waits in the retired list,
 * stamped with renderCounter, until a later publish or releaseRetired call finds the counter at
 * least two further on.
 */
#include "engine/instruments/sampler/BuiltInSampler.h"

#include "engine/instruments/sampler/SampleAnalysis.h"
#include "engine/instruments/sampler/SampleFileLoading.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
/** value limited to lo..hi; a value that is not finite gives fallback. */
template <typename T>
T clampFinite (T value, T lo, T hi, T fallback) noexcept
{
    // The finite test comes first because std::clamp returns a NaN unchanged. An infinite value
    // also gives fallback, not the nearer limit.
    return std::isfinite (value) ? std::clamp (value, lo, hi) : fallback;
}

/** start clamped into the sample, end at least one past it and at most the length. */
juce::Range<int> clampRange (int start, int end, int length) noexcept
{
    const int first = length > 0 ? std::clamp (start, 0, length - 1) : 0;
    // With length 100, a reversed 80..20 becomes 80..81, and 150..200 becomes 99..100.
    return { first, std::max (first + 1, std::min (end, length)) };
}
} // namespace

// -1 lies outside the MIDI notes 0 to 127, whereas the zeros the array starts with would name note
// 0.
BuiltInSampler::BuiltInSampler() { voiceNote.fill (-1); }

BuiltInSampler::~BuiltInSampler()
{
    retired.clear();
    // current owns its record through a raw pointer, so it is deleted by hand. Nothing here waits
    // for a block to finish: rendering must have ended before destruction.
    delete current.exchange (nullptr);
}

const SampleVoice& BuiltInSampler::getVoice (int index) const noexcept
{
    return index >= 0 && index < numKeyboardVoices ? voices[(size_t) index] : channel16Voice;
}

//==============================================================================
void BuiltInSampler::setLevelDb (float db) noexcept
{
    settings.levelDb.store (db, std::memory_order_relaxed);
    // levelDb keeps the value as given; only the gain is limited. -59 dB or less and non-finite
    // values are silent, -6 dB gives about 0.5, and anything above 24 dB gives about 15.8.
    settings.targetGain.store (! std::isfinite (db) || db <= -59.0f ? 0.0f
                                                                    : std::pow (10.0f, std::min (db, 24.0f) / 20.0f));
}

void BuiltInSampler::setOctave (int value) noexcept
{
    settings.octave.store (std::clamp (value, -3, 3), std::memory_order_relaxed);
    settingsChanged();
}

void BuiltInSampler::setSemitones (int value) noexcept
{
    settings.semitones.store (std::clamp (value, -24, 24), std::memory_order_relaxed);
    settingsChanged();
}

void BuiltInSampler::setInterpolation (int q)
{
    settings.quality.store (q, std::memory_order_relaxed);

    // The clean quality reads band-limited levels; a sample without them gets them once.
    if (q == 2)
        if (const auto* sample = current.load(); sample != nullptr && sample->levels.empty())
            changeSample ([] (SampleData& copy) { rebuildSamplePlaybackData (copy); }, false);

    // Raised after the new record is published, so a block that acquires this version can also see
    // the band-limited levels.
    settingsChanged();
}

// Leaves settingsVersion alone, so this store does not by itself make the audio thread hand the
// settings to the voices again.
void BuiltInSampler::setVoiceMode (int mode) noexcept { settings.voiceMode.store (mode, std::memory_order_relaxed); }

void BuiltInSampler::setGlideMs (float ms) noexcept
{
    settings.glideMs.store (clampFinite (ms, 0.0f, 2000.0f, 80.0f), std::memory_order_relaxed);
}

void BuiltInSampler::setDrop (float newSemitones, float ms) noexcept
{
    settings.dropSemitones.store (clampFinite (newSemitones, -48.0f, 48.0f, 0.0f), std::memory_order_relaxed);
    settings.dropMs.store (clampFinite (ms, 5.0f, 2000.0f, 60.0f), std::memory_order_relaxed);
    settingsChanged();
}

void BuiltInSampler::setBendStyle (int style) noexcept
{
    settings.bendStyle.store (style, std::memory_order_relaxed);
    // Also puts into effect a step that setBendStep stored earlier.
    applyBendStyle();
}

void BuiltInSampler::setBendStep (double semitoneStep) noexcept
{
    settings.bendStep.store (std::isfinite (semitoneStep) ? semitoneStep : 1.0, std::memory_order_relaxed);
}

void BuiltInSampler::applyBendStyle() noexcept
{
    const double stepValue = settings.bendStep.load (std::memory_order_relaxed);
    // The applied copy is separate, so getBendStep still returns the step as stored: 0.005 is
    // applied as 1, 0.5 as 0.5.
    settings.appliedBendStep.store (stepValue <= 0.01 ? 1.0 : stepValue, std::memory_order_relaxed);
    settings.appliedBendStyle.store (settings.bendStyle.load (std::memory_order_relaxed), std::memory_order_relaxed);
    settingsChanged();
}

void BuiltInSampler::setAttack (double seconds) noexcept
{
    // The envelope values are stored without a range check, unlike the filter's continuous values
    // further down.
    settings.attack.store (seconds, std::memory_order_relaxed);
    settingsChanged();
}

void BuiltInSampler::setHold (double seconds) noexcept
{
    settings.hold.store (seconds, std::memory_order_relaxed);
    settingsChanged();
}

void BuiltInSampler::setDecay (double seconds) noexcept
{
    settings.decay.store (seconds, std::memory_order_relaxed);
    settingsChanged();
}

void BuiltInSampler::setSustain (double level) noexcept
{
    settings.sustain.store (level, std::memory_order_relaxed);
    settingsChanged();
}

void BuiltInSampler::setRelease (double seconds) noexcept
{
    settings.release.store (seconds, std::memory_order_relaxed);
    settingsChanged();
}

void BuiltInSampler::setFilterOn (bool on) noexcept
{
    settings.filterOn.store (on, std::memory_order_relaxed);
    settingsChanged();
}

void BuiltInSampler::setFilterType (int type) noexcept
{
    settings.filterType.store (type, std::memory_order_relaxed);
    settingsChanged();
}

void BuiltInSampler::setFilterCutoff (double hz) noexcept
{
    settings.cutoff.store (clampFinite (hz, 20.0, 20000.0, 20000.0), std::memory_order_relaxed);
    settingsChanged();
}

void BuiltInSampler::setFilterResonance (double value) noexcept
{
    settings.resonance.store (clampFinite (value, 0.0, 1.0, 0.0), std::memory_order_relaxed);
    settingsChanged();
}

void BuiltInSampler::setFilterDrive (double value) noexcept
{
    settings.drive.store (clampFinite (value, 0.0, 1.0, 0.0), std::memory_order_relaxed);
    settingsChanged();
}

void BuiltInSampler::setFilterMix (double value) noexcept
{
    // A non-finite mix falls back to 1, its default, while resonance and drive fall back to 0.
    settings.filterMix.store (clampFinite (value, 0.0, 1.0, 1.0), std::memory_order_relaxed);
    settingsChanged();
}

// The values repeat the initial ones in BuiltInSamplerSettings, so a changed default has to be
// changed in both places. Going through the setters also updates the derived gain and the applied
// bend style.
void BuiltInSampler::resetSettings()
{
    setLevelDb (0.0f);
    setOctave (0);
    setSemitones (0);
    setInterpolation (1);
    setVoiceMode (0);
    setGlideMs (80.0f);
    setDrop (0.0f, 60.0f);
    setBendStyle (0);
    setAttack (0.005);
    setHold (0.0);
    setDecay (0.1);
    setSustain (1.0);
    setRelease (0.05);
    setFilterOn (true);
    setFilterType (1);
    setFilterCutoff (20000.0);
    setFilterResonance (0.0);
    setFilterDrive (0.0);
    setFilterMix (1.0);
}

//==============================================================================
bool BuiltInSampler::loadSampleFile (const juce::File& file)
{
    juce::String ignored;
    return loadSampleFile (file, ignored);
}

bool BuiltInSampler::loadSampleFile (const juce::File& file, juce::String& error)
{
    auto decoded = decodeForSampler (file, settings.quality.load (std::memory_order_relaxed) == 2, error);

    // A file that can't be read leaves the sampler as it was, path included.
    if (decoded == nullptr)
        return false;

    adoptSample (file, std::move (decoded));
    return true;
}

std::unique_ptr<SampleData> BuiltInSampler::decodeForSampler (const juce::File& file, bool clean, juce::String& error)
{
    if (file == juce::File())
    {
        error = "file not found";
        return nullptr;
    }

    SampleDecodeLimits limits;
    limits.maxBytes = maxDecodedBytes;
    auto decoded = decodeSampleFile (file, limits, error);

    if (decoded == nullptr)
        return nullptr;

    // The loop starts switched off and spans the whole sample, replacing whatever the decoder set.
    // The crossfade is rebuilt after these fields are in place.
    decoded->loopMode = SampleData::LoopMode::off;
    decoded->loopStart = 0;
    decoded->loopEnd = decoded->length;
    decoded->rebuildLoopCrossfade();

    // A negative result means no pitch was detected; the record then keeps the root note it was
    // decoded with.
    if (decoded->channel0 != nullptr)
        if (const int detected = detectRootNote (decoded->channel0, decoded->length, decoded->sourceRate);
            detected >= 0)
            decoded->rootNote = detected;

    if (clean)
        rebuildSamplePlaybackData (*decoded);

    return decoded;
}

void BuiltInSampler::adoptSample (const juce::File& file, std::unique_ptr<SampleData> decoded)
{
    // A null record changes nothing: the current sample and path stay.
    if (decoded == nullptr)
        return;

    // The quality may have turned clean since the record was decoded.
    if (settings.quality.load (std::memory_order_relaxed) == 2 && decoded->levels.empty())
        rebuildSamplePlaybackData (*decoded);

    path = file;
    publish (std::move (decoded));
}

void BuiltInSampler::unloadSample()
{
    path = juce::File();
    publish (nullptr);
}

void BuiltInSampler::nameUnreadSample (const juce::File& file)
{
    // Afterwards hasSample() is false although getSampleFile() still names a file, so a set path
    // does not prove that a sample is loaded.
    publish (nullptr);
    path = file;
}

void BuiltInSampler::publish (std::unique_ptr<SampleData> record)
{
    // release() passes ownership to current. The old record may still be in use by a running
    // block, so it is retired and not deleted here; a null record leaves the sampler without a
    // sample.
    retireSampleData (current.exchange (record.release()));
}

void BuiltInSampler::retireSampleData (SampleData* replaced)
{
    releaseRetired();

    // The stamp is read after the exchange in publish. Read earlier, it could count a block that
    // started before the swap and still picked up the old record.
    if (replaced != nullptr)
        retired.push_back ({ std::unique_ptr<SampleData> (replaced), renderCounter.load() });
}

size_t BuiltInSampler::releaseRetired()
{
    const uint64_t now = renderCounter.load();
    // A record stamped 7 is kept while the counter is 8 and freed at 9. While no blocks run the
    // counter stands still, and recently retired records stay held.
    retired.erase (
        std::remove_if (retired.begin(), retired.end(), [now] (const Retired& r) { return r.stamp + 2 <= now; }),
        retired.end());
    return retired.size();
}

// Copies the record, edits the copy and publishes it, because the audio thread may be reading the
// current one. Without a sample the change is dropped, not remembered for the next load.
template <typename Change>
void BuiltInSampler::changeSample (Change&& change, bool rebuildCrossfade)
{
    const auto* sample = current.load();

    if (sample == nullptr)
        return;

    auto copy = std::make_unique<SampleData> (*sample);
    change (*copy);

    // Has to happen before publishing, since the record must not be written once the audio thread
    // can see it.
    if (rebuildCrossfade)
        copy->rebuildLoopCrossfade();

    publish (std::move (copy));
}

void BuiltInSampler::setRootNote (int note)
{
    changeSample ([note] (SampleData& s) { s.rootNote = note; }, false);
}

void BuiltInSampler::setLoopMode (int mode)
{
    // Only the three known modes reach the voices; anything else plays once.
    const auto loopMode = mode == 1 || mode == 2 ? static_cast<SampleData::LoopMode> (mode) : SampleData::LoopMode::off;
    changeSample ([loopMode] (SampleData& s) { s.loopMode = loopMode; }, true);
}

void BuiltInSampler::setLoopRange (int start, int end)
{
    changeSample (
        [start, end] (SampleData& s)
        {
            const auto range = clampRange (start, end, s.length);
            s.loopStart = range.getStart();
            s.loopEnd = range.getEnd();
        },
        true);
}

void BuiltInSampler::setPlayRange (int start, int end)
{
    // The play range leaves the loop fields untouched, so the crossfade is not rebuilt.
    changeSample (
        [start, end] (SampleData& s)
        {
            const auto range = clampRange (start, end, s.length);
            s.startOffset = range.getStart();
            s.endPosition = range.getEnd();
        },
        false);
}

void BuiltInSampler::setLoopCrossfade (int samples)
{
    changeSample (
        [samples] (SampleData& s)
        {
            // With looping off the usable length is 0 and the crossfade is stored as 0, so the
            // loop mode and range have to be set before the crossfade.
            const int loopLength =
                s.loopMode != SampleData::LoopMode::off && s.loopStart < s.loopEnd ? s.loopEnd - s.loopStart : 0;
            // At most half the loop: for a loop of 1000..1600, a request of 500 is cut to 300. A
            // negative request gives 0.
            s.crossfadeLength = std::max (0, std::min (samples, loopLength / 2));
        },
        true);
}

juce::String BuiltInSampler::getSampleName() const
{
    // The getters read the record without taking ownership. On the message thread, which also does
    // the freeing, it cannot vanish during the read.
    const auto* sample = current.load();
    return sample != nullptr ? sample->name : juce::String();
}

int BuiltInSampler::getRootNote() const noexcept
{
    const auto* sample = current.load();
    // Without a sample the root note reads as 60, middle C.
    return sample != nullptr ? sample->rootNote : 60;
}

int BuiltInSampler::getLoopMode() const noexcept
{
    const auto* sample = current.load();
    return sample != nullptr ? (int) sample->loopMode : 0;
}

int BuiltInSampler::getLoopStart() const noexcept
{
    const auto* sample = current.load();
    return sample != nullptr ? sample->loopStart : 0;
}

int BuiltInSampler::getLoopEnd() const noexcept
{
    const auto* sample = current.load();
    return sample != nullptr ? sample->loopEnd : 0;
}

int BuiltInSampler::getPlayStart() const noexcept
{
    const auto* sample = current.load();
    return sample != nullptr ? sample->startOffset : 0;
}

int BuiltInSampler::getPlayEnd() const noexcept
{
    const auto* sample = current.load();

    if (sample == nullptr)
        return 0;

    // An endPosition of 0 means no end was set, so the sample plays to its length. setPlayRange
    // stores at least 1 and cannot bring this state back.
    return sample->endPosition > 0 ? sample->endPosition : sample->length;
}

int BuiltInSampler::getLoopCrossfade() const noexcept
{
    const auto* sample = current.load();
    return sample != nullptr ? sample->crossfadeLength : SampleData::defaultCrossfadeLength;
}

} // namespace velmora::engine
