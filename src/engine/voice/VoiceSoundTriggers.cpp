/*
 * Turns tracker frames into percussive hits: a frame whose peak passes a threshold starts an
 * onset, up to four frames of it are collected, and the result is matched against the slot table.
 * Each processFrame call first counts cooldowns and the sounding note down, then runs the onset,
 * where runOnset collects, decide picks a slot and fire plays it. While teaching, decide is
 * skipped and endOnset publishes the measured features instead. The onset state belongs to the
 * thread that calls processFrame. Other threads meet it through the slot table, the atomics in
 * Published and the probe's two atomics.
 */
#include "engine/voice/VoiceSoundTriggers.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
// features() lays out two runs of this many values and one more, which has to add up to
// VoiceSoundModel::numFeatures (2 * 16 + 1 = 33).
constexpr int numBands = 16;
// The frame that starts the onset counts as the first of the four.
constexpr int collectFrames = 4;
constexpr int triggerNoteFrames = 7;
constexpr int teachHoldFrames = 40;
constexpr int probeTimeoutFrames = 900;

// Zero or negative peaks give the floor of -60 instead of reaching log10; 0.5 gives about -6 and
// 0.0001 (-80) is raised to -60.
float peakDb (float peak) noexcept { return peak > 0.0f ? std::max (20.0f * std::log10 (peak), -60.0f) : -60.0f; }

template <typename Source, typename Destination>
void loadAll (const Source& source, Destination& destination) noexcept
{
    for (size_t i = 0; i < destination.size(); ++i)
        destination[i] = source[i].load (std::memory_order_relaxed);
}

// The destination's size sets the length, so a 33-value feature vector stored into a 32-value
// block loses its last value, the scaled brightness. The source must be at least as long as the
// destination.
template <typename Source, typename Destination>
void storeAll (const Source& source, Destination& destination) noexcept
{
    for (size_t i = 0; i < destination.size(); ++i)
        destination[i].store (source[i], std::memory_order_relaxed);
}

/** A sequence-guarded block of atomics: odd while written. */
template <typename Fields>
void readGuarded (const std::atomic<int>& sequence, Fields&& read) noexcept
{
    // Repeats until the sequence is even and the same before and after the read. The callback can
    // therefore run several times and must do no more than overwrite its results; the sequence it
    // is given is even.
    for (;;)
    {
        const int before = sequence.load();

        if ((before & 1) == 0)
        {
            read (before);

            if (sequence.load() == before)
                return;
        }

        std::this_thread::yield();
    }
}
} // namespace

/** What an onset has collected so far. */
struct VoiceSoundTriggers::Onset
{
    // An onset stays in done after its decision until the level has fallen, so a long sound is
    // decided once and cannot start again while it is still loud.
    enum class Stage
    {
        idle,
        collecting,
        done
    };

    Stage stage = Stage::idle;
    bool rejected = false; ///< the onset was decided as a sound to reject
    std::array<float, numBands> shapeSum {}, firstShape {}, currentShape {};
    float brightnessSum = 0.0f, maxPeak = 0.0f, maxConfidence = 0.0f;
    int frames = 0;
    // Features frozen at a set frame count, so that later frames of a long sound do not change
    // what is matched or taught.
    std::array<float, VoiceSoundModel::numFeatures> early {};
    bool earlyFixed = false;
    float earlyPeak = 0.0f;
    int fallCount = 0, waitCount = 0;
    std::array<float, 3> recentPeaks {};
    int recentCount = 0;

    // The lower bound of 1 avoids a division by zero before the first onset has set a frame count.
    float meanBrightness() const noexcept { return brightnessSum / (float) std::max (1, frames); }

    std::array<float, numBands> meanBands() const noexcept
    {
        std::array<float, numBands> mean {};

        // The first frame is left out of the mean as soon as there is a second one. With 0.9, 0.5
        // and 0.3 in a band the sum is 1.7, so the mean is (1.7 - 0.9) / 2 = 0.4, and the change
        // stored by features() is 0.3 - 0.9 = -0.6.
        for (int b = 0; b < numBands; ++b)
            mean[(size_t) b] = frames > 1 ? (shapeSum[(size_t) b] - firstShape[(size_t) b]) / (float) (frames - 1)
                                          : firstShape[(size_t) b];

        return mean;
    }

    /** 16 mean bands, 16 changes from the first frame to the current one, a quarter of the mean brightness. */
    std::array<float, VoiceSoundModel::numFeatures> features() const noexcept
    {
        std::array<float, VoiceSoundModel::numFeatures> f {};
        const auto mean = meanBands();

        for (int b = 0; b < numBands; ++b)
        {
            f[(size_t) b] = mean[(size_t) b];
            f[(size_t) (numBands + b)] = currentShape[(size_t) b] - firstShape[(size_t) b];
        }

        f[32] = 0.25f * meanBrightness();
        return f;
    }

    // Mean of the first four bands less the mean of the last four: positive when the first bands
    // are stronger. decide holds it against the slot's tilt window.
    float tilt() const noexcept
    {
        const auto mean = meanBands();
        float low = 0.0f, high = 0.0f;

        for (int b = 0; b < 4; ++b)
        {
            low += mean[(size_t) b];
            high += mean[(size_t) (numBands - 1 - b)];
        }

        return (low - high) / 4.0f;
    }
};

/** The results the panel reads without locks. */
struct VoiceSoundTriggers::Published
{
    struct Decision
    {
        std::atomic<int> sequence { 0 };
        std::atomic<float> similarity { 0.0f }, threshold { 0.0f }, levelDb { -60.0f }, levelFloorDb { 0.0f },
            maxConfidence { 0.0f };
        std::atomic<int> code { 0 };
        std::atomic<float> meanBrightness { 0.0f }, tilt { 0.0f };
        std::atomic<int> slot { -1 };
        std::atomic<float> brightLo { 0.0f }, brightHi { 1.0f }, tiltLo { 0.0f }, tiltHi { 0.0f };
        std::array<std::atomic<float>, numPublishedFeatures> features {};
    } decision;

    struct Taught
    {
        std::atomic<int> sequence { 0 };
        std::array<std::atomic<float>, numPublishedFeatures> features {};
        std::atomic<float> peak { 0.0f }, energy { 0.0f }, meanBrightness { 0.0f };
    } taught;

    // Unlike the two blocks above, a hit has no sequence guard; its count is what tells one hit
    // from the next.
    struct Hit
    {
        std::atomic<int> slot { -1 }, velocity { 0 };
        std::atomic<bool> cutSelf { false };
        std::atomic<int> count { 0 };
    } hit;

    std::array<std::atomic<double>, logSize> logTimes {};
    std::array<std::atomic<int>, logSize> logNotes {}, logVelocities {};
    std::atomic<std::uint32_t> logCount { 0 };
};

VoiceSoundTriggers::VoiceSoundTriggers (VoiceTrackerSettings& s)
    : settings (s)
    , table (std::make_unique<TwoSlot<SlotTable>>())
    , onset (std::make_unique<Onset>())
    , published (std::make_unique<Published>())
{
    table->reset ({}, false);
}

// Defined here because the unique_ptr members need Onset and Published to be complete types when
// they are destroyed.
VoiceSoundTriggers::~VoiceSoundTriggers() = default;

//==============================================================================
void VoiceSoundTriggers::publishSlots (const VoiceSoundModel* slots, int count)
{
    // The table is filled in storage made once (publishing runs on the message thread only): it allocates nothing
    static SlotTable staging;
    auto* next = &staging;
    *next = {};
    // A null pointer publishes an empty table whatever the count says.
    next->count = slots != nullptr ? juce::jlimit (0, maxSlots, count) : 0;

    for (int i = 0; i < next->count; ++i)
    {
        auto& slot = next->slots[(size_t) i];
        slot = slots[i];
        // decide loops up to this count without a check of its own, so the clamp keeps it inside
        // the template array.
        slot.templateCount = juce::jlimit (0, VoiceSoundModel::maxTemplates, slot.templateCount);
        slot.note = juce::jlimit (0, 127, slot.note);
    }

    // Raised before and after the publish: the version is odd while the table is being replaced
    // and two higher afterwards.
    slotVersion.fetch_add (1);
    table->publish (*next);
    slotVersion.fetch_add (1);
}

bool VoiceSoundTriggers::processFrame (const PitchTracker::Frame& frame, double hopMs, const EmitCallback& emit)
{
    fired = false;
    noteHold = 0;
    // Runs before the early return below, so a sounding note still gets its note-off and cooldowns
    // still run out after triggers have been switched off.
    countDown (emit);

    if (! (settings.triggersActive.load() || settings.triggerTeach.load()))
        return false;

    const int index = table->acquire();

    // runOnset, decide and fire work on references into the acquired table, so all of them must be
    // finished before the release.
    if (index >= 0)
        runOnset (frame, table->get (index), hopMs, emit);

    table->release();

    // The note path waits while an onset may still be a sound, and a while after a hit or a rejected sound (for
    // as long as the rejected sound lasts): a sound is played as its own note or not at all, never as a voice note
    const auto stage = onset->stage;

    if (! settings.triggerTeach.load())
    {
        // Set again on each frame that a rejected sound lasts, so the wait runs on from the last
        // such frame.
        if (fired || (onset->rejected && stage == Onset::Stage::done))
            noteHold = notesWaitAfterHit;
        else if (stage == Onset::Stage::collecting)
            noteHold = 1;
    }

    return fired;
}

void VoiceSoundTriggers::countDown (const EmitCallback& emit)
{
    for (auto& c : cooldowns)
        c = std::max (0, c - 1);

    // fire sets the countdown to 7 and this runs at the start of later frames, so a hit on frame N
    // gets its note-off on frame N + 7.
    if (triggerNote >= 0 && --triggerCountdown <= 0)
        sendNoteOff (emit);
}

// Forgets the note even when nothing is sent, which makes a second call harmless.
void VoiceSoundTriggers::sendNoteOff (const EmitCallback& emit)
{
    if (triggerNote >= 0 && emit && ! settings.muteNotes.load())
        emit (juce::MidiMessage::noteOff (16, triggerNote, (juce::uint8) 0));

    triggerNote = -1;
    triggerCountdown = 0;
}

void VoiceSoundTriggers::reset (const EmitCallback& emit)
{
    sendNoteOff (emit);
    // The sums and peaks may stay stale, as the next onset overwrites them when it starts.
    // Cooldowns, the teaching pause and the probe carry on through a reset.
    onset->stage = Onset::Stage::idle;
}

//==============================================================================
void VoiceSoundTriggers::runOnset (const PitchTracker::Frame& frame, const SlotTable& slots, double hopMs,
                                   const EmitCallback& emit)
{
    auto& o = *onset;
    const bool teaching = settings.triggerTeach.load();
    // Shape and brightness switch together, so both come from the same analysis of the frame.
    const bool fast = settings.triggerFastShape.load() && frame.hasFastShape;
    const float* shape = fast ? frame.fastShape : frame.shape;
    const float brightness = fast ? frame.fastCentroid : frame.brightness;

    // The onset threshold
    float threshold = 0.02f;

    // Listening derives the threshold from the most sensitive taught slot, 6 dB under its lowest
    // level. A minLevelDb of -20 gives 10^(-26/20), about 0.05; -30 gives about 0.016, which is
    // raised to 0.02. With no taught slot it is 0.1. Teaching keeps the fixed 0.02.
    if (! teaching)
    {
        float lowest = 1.0e9f;

        for (int i = 0; i < slots.count; ++i)
            if (slots.slots[(size_t) i].hasTemplate)
                lowest = std::min (lowest, std::pow (10.0f, (slots.slots[(size_t) i].minLevelDb - 6.0f) / 20.0f));

        threshold = lowest < 1.0e8f ? juce::jlimit (0.02f, 0.1f, lowest) : 0.1f;
    }

    // Ending lies well below starting, so a level that wavers around the threshold does not split
    // one sound into several onsets. A threshold of 0.05 gives 0.0175.
    const float low = 0.35f * threshold;
    o.recentPeaks[(size_t) (o.recentCount % 3)] = frame.peak;
    ++o.recentCount;
    // 3000 is a multiple of 3, so the ring index runs on without a jump when the counter wraps.
    o.recentCount %= 3000;

    if (teachHold > 0)
        --teachHold;

    bool started = false;

    if (o.stage == Onset::Stage::idle)
    {
        // Written as a negated comparison so that a NaN peak starts nothing. The pause after a
        // taught sound keeps its tail or echo from being taken as the next one.
        if (! (frame.peak > threshold) || (teaching && teachHold > 0))
        {
            runProbe (false, hopMs);
            return;
        }

        started = true;
        o.stage = Onset::Stage::collecting;
        o.rejected = false;

        for (int b = 0; b < numBands; ++b)
            o.shapeSum[(size_t) b] = o.firstShape[(size_t) b] = o.currentShape[(size_t) b] = shape[b];

        o.brightnessSum = brightness;
        o.maxPeak = frame.peak;
        o.maxConfidence = frame.pitchConfidence;
        o.frames = 1;
        o.waitCount = 0;
        o.fallCount = 0;
        o.earlyFixed = false;
        o.earlyPeak = 0.0f;
        // Overwrites peaks from before the onset, which would otherwise count as part of it.
        o.recentPeaks.fill (frame.peak);
    }
    else
    {
        if (o.stage == Onset::Stage::collecting)
        {
            if (o.frames < collectFrames)
            {
                // Tested before this frame is counted, yet the features are taken after it has
                // been added: a count of 2 fixes them over three frames, and a trigWait of 3 over
                // all four.
                const bool fixNow = ! o.earlyFixed && o.frames == (settings.trigWait.load() == 3 ? 3 : 2);

                for (int b = 0; b < numBands; ++b)
                {
                    o.shapeSum[(size_t) b] += shape[b];
                    o.currentShape[(size_t) b] = shape[b];
                }

                o.brightnessSum += brightness;
                // The peak and the pitch confidence grow during the collected frames only; a swell
                // after the fourth frame does not change the level that is judged or taught.
                o.maxPeak = std::max (o.maxPeak, frame.peak);
                o.maxConfidence = std::max (o.maxConfidence, frame.pitchConfidence);
                ++o.frames;

                if (fixNow)
                {
                    o.early = o.features();
                    o.earlyFixed = true;
                    o.earlyPeak = o.maxPeak;
                }
            }

            // Counts the frames after the starting one and, unlike frames, goes on past the four
            // collected.
            ++o.waitCount;
        }

        // The onset ends once the level has stayed low
        o.fallCount = frame.peak < low ? o.fallCount + 1 : 0;

        // Teaching waits for 8 low frames in a row instead of 3, so a short dip inside a sound
        // does not cut the take in two.
        if (o.fallCount >= (teaching ? 8 : 3))
        {
            endOnset (teaching);
            runProbe (false, hopMs);
            return;
        }
    }

    // Every path through this method calls runProbe exactly once, since each call counts as one
    // frame of the measured interval.
    runProbe (started, hopMs);

    // decide returns false while it wants more frames, and is then asked again on the next one.
    if (o.stage == Onset::Stage::collecting && ! teaching && decide (frame, slots, threshold, emit))
        o.stage = Onset::Stage::done;
}

void VoiceSoundTriggers::endOnset (bool teaching) noexcept
{
    auto& o = *onset;
    o.stage = Onset::Stage::idle;

    if (! teaching)
        return;

    auto& t = published->taught;
    std::array<float, VoiceSoundModel::numFeatures> features {};

    // An onset decided on its second frame has no fixed features. If teaching is switched on
    // before it ends, the mean bands stand in and the remaining features stay zero.
    if (o.earlyFixed)
    {
        features = o.early;
    }
    else
    {
        const auto mean = o.meanBands();
        std::copy (mean.begin(), mean.end(), features.begin());
    }

    t.sequence.fetch_add (1);

    storeAll (features, t.features);

    t.peak.store (o.maxPeak, std::memory_order_relaxed);
    // The peak as it was when the features were fixed, which can be lower than the full peak if
    // the fourth frame was the loudest.
    t.energy.store (o.earlyFixed ? o.earlyPeak : o.maxPeak, std::memory_order_relaxed);
    t.meanBrightness.store (o.meanBrightness(), std::memory_order_relaxed);
    t.sequence.fetch_add (1);
    // Counted down before it is tested, so 40 blocks the next 39 frames and a new take can start
    // on the 40th.
    teachHold = teachHoldFrames;
}

// Waits for a first onset without a time limit, then counts frames up to the second. With 10 ms
// hops, an onset 50 frames after the first gives 500 ms. The 900-frame limit counts from the first
// onset.
void VoiceSoundTriggers::runProbe (bool onsetStarted, double hopMs) noexcept
{
    if (probeRequest.exchange (false))
    {
        probeArmed = true;
        probeFrames = -1;
    }

    if (! probeArmed)
        return;

    if (probeFrames < 0)
    {
        if (onsetStarted)
            probeFrames = 0;

        return;
    }

    ++probeFrames;

    // An onset within three frames of the first is not taken as the second one; counting goes on.
    if (onsetStarted && probeFrames > 3)
    {
        probeResult.store ((float) (probeFrames * hopMs));
        probeArmed = false;
    }
    else if (probeFrames >= probeTimeoutFrames)
    {
        probeResult.store (-2.0f);
        probeArmed = false;
    }
}

void VoiceSoundTriggers::armIntervalProbe() noexcept
{
    // The analysis thread restarts the probe at its next frame
    probeResult.store (-1.0f);
    // Raised after the result has been cleared, so the -1 cannot overwrite what the new probe
    // measures.
    probeRequest.store (true);
}

//==============================================================================
namespace
{
// Null weights count as 1 each. Weights enter the lengths as well as the product: (1, 0) against
// (1, 1) gives 0.71 unweighted, and 4 / (2 * 2.24) = 0.89 with weights 4 and 1. The tiny lower
// bounds turn an all-zero vector into a similarity of 0 instead of a division by zero.
float weightedCosine (const float* w, const float* a, const float* b, int n) noexcept
{
    double ab = 0.0, aa = 0.0, bb = 0.0;

    for (int i = 0; i < n; ++i)
    {
        const double weight = w != nullptr ? w[i] : 1.0;
        ab += weight * a[i] * b[i];
        aa += weight * a[i] * a[i];
        bb += weight * b[i] * b[i];
    }

    return (float) (ab / (std::max (std::sqrt (aa), 1.0e-9) * std::max (std::sqrt (bb), 1.0e-9)));
}
} // namespace

// Finds the best slot, names the first gate that fails, and then chooses between committing and
// waiting. Returning false publishes nothing and leaves the onset collecting; returning true
// publishes one decision and ends the matching of this onset.
bool VoiceSoundTriggers::decide (const PitchTracker::Frame& frame, const SlotTable& slots, float threshold,
                                 const EmitCallback& emit)
{
    auto& o = *onset;
    const auto features = o.earlyFixed ? o.early : o.features();
    const auto mean = o.meanBands();

    int best = -1, second = -1;
    float bestScore = -1.0e9f, secondScore = -1.0e9f, bestSimilarity = 0.0f;

    for (int i = 0; i < slots.count; ++i)
    {
        const auto& slot = slots.slots[(size_t) i];

        if (! slot.hasTemplate)
            continue;

        float similarity = -1.0f;

        // The closest single take counts, not an average over the takes. A slot without takes
        // falls back to its 16-band template, compared unweighted with the mean bands.
        if (slot.templateCount > 0)
            for (int k = 0; k < slot.templateCount; ++k)
                similarity = std::max (similarity, weightedCosine (slot.weights.data(), features.data(),
                                                                   slot.templates[(size_t) k].data(),
                                                                   VoiceSoundModel::numFeatures));
        else
            similarity = weightedCosine (nullptr, mean.data(), slot.tmpl.data(), numBands);

        // Slots compete by their margin over their own threshold: 0.80 against 0.70 (margin 0.10)
        // beats 0.85 against 0.80 (margin 0.05), although it is less similar.
        const float score = similarity - slot.threshold;

        if (score > bestScore)
        {
            // The former best moves down to second, as the lead over it is needed for the
            // ambiguity and early-hit tests.
            second = best;
            secondScore = bestScore;
            best = i;
            bestScore = score;
            bestSimilarity = similarity;
        }
        else if (score > secondScore)
        {
            second = i;
            secondScore = score;
        }
    }

    const float levelDb = peakDb (o.maxPeak);
    const float tilt = o.tilt();
    const float brightness = o.meanBrightness();
    const VoiceSoundModel* slot = best >= 0 ? &slots.slots[(size_t) best] : nullptr;

    // The order matters, since the first failing gate is the one reported. The reject test comes
    // after all the others, so a reject slot has to pass every gate before it silences a sound.
    const Decision code = [&]
    {
        if (slot == nullptr)
            return Decision::noSlot;
        if (cooldowns[(size_t) best] > 0)
            return Decision::coolingDown;
        if (bestScore < 0.0f)
            return Decision::tooDifferent;
        if (second >= 0 && bestScore - secondScore < 0.03f)
            return Decision::ambiguous;
        // With the default values the floor is -30 - 20 = -50 dB.
        if (levelDb < slot->minLevelDb - slot->levelMarginDb)
            return Decision::tooQuiet;
        if (o.maxConfidence >= slot->pitchConfCeiling)
            return Decision::sung;
        if (brightness < slot->brightMin - slot->brightTolerance
            || brightness > slot->brightMax + slot->brightTolerance)
            return Decision::wrongBrightness;
        if (tilt < slot->tiltMin - 0.12f || tilt > slot->tiltMax + 0.12f)
            return Decision::wrongTilt;
        // Compares the current frame, not the mean, with the onset's peak: a floor of 0.5 and a
        // peak of 0.4 need at least 0.2 now. A floor of 0 turns the gate off.
        if (slot->decayFloor > 0.0f && frame.peak < slot->decayFloor * o.maxPeak)
            return Decision::peakFell;
        if (slot->isReject)
            return Decision::rejected;
        return Decision::hit;
    }();

    // Early on a clear hit, else once the wait is over or the level has gone
    const int trigWait = settings.trigWait.load();
    // confirmHops is how many frames after the start a clear hit must wait, one fewer when
    // trigWait is 1. With confirmHops 2 and trigWait 3, a clear hit can fire after two frames,
    // while other outcomes may wait for the third.
    const int m = slot != nullptr ? std::max (1, slot->confirmHops - (trigWait == 1 ? 1 : 0)) : 1;
    const bool clearLead = second < 0 || bestScore - secondScore >= 0.1f;
    // Only a hit may commit early; any other outcome can still change as frames come in.
    const bool early = code == Decision::hit && o.waitCount >= m && clearLead;
    const bool quiet = std::all_of (o.recentPeaks.begin(), o.recentPeaks.end(),
                                    [threshold] (float p) { return p < 0.35f * threshold; });

    if (! (early || o.waitCount >= std::max (2, trigWait) || quiet))
        return false;

    auto& d = published->decision;
    // Makes the sequence odd; the second increment below makes it even again, and every field has
    // to be stored between the two.
    d.sequence.fetch_add (1);
    d.similarity.store (bestSimilarity, std::memory_order_relaxed);
    d.threshold.store (slot != nullptr ? slot->threshold : 0.0f, std::memory_order_relaxed);
    d.levelDb.store (levelDb, std::memory_order_relaxed);
    d.levelFloorDb.store (slot != nullptr ? slot->minLevelDb - slot->levelMarginDb : 0.0f, std::memory_order_relaxed);
    d.maxConfidence.store (o.maxConfidence, std::memory_order_relaxed);
    d.code.store ((int) code, std::memory_order_relaxed);
    d.meanBrightness.store (brightness, std::memory_order_relaxed);
    d.tilt.store (tilt, std::memory_order_relaxed);
    d.slot.store (best, std::memory_order_relaxed);
    d.brightLo.store (slot != nullptr ? slot->brightMin : 0.0f, std::memory_order_relaxed);
    d.brightHi.store (slot != nullptr ? slot->brightMax : 1.0f, std::memory_order_relaxed);
    d.tiltLo.store (slot != nullptr ? slot->tiltMin : 0.0f, std::memory_order_relaxed);
    d.tiltHi.store (slot != nullptr ? slot->tiltMax : 0.0f, std::memory_order_relaxed);

    storeAll (features, d.features);

    d.sequence.fetch_add (1);

    if (code == Decision::hit)
        fire (best, *slot, emit);

    // Remembered past the decision so that processFrame can hold back the tracker's notes until
    // this onset ends.
    o.rejected = code == Decision::rejected;
    return true;
}

void VoiceSoundTriggers::fire (int slotIndex, const VoiceSoundModel& slot, const EmitCallback& emit)
{
    // Counted down at the start of later frames: a guard of 5 refuses this slot for the next four
    // frames and allows it on the fifth. Other slots are not held.
    cooldowns[(size_t) slotIndex] = std::max (1, slot.guardHops);

    int velocity = 100;

    if (slot.velocityFromHit)
    {
        // At least 3 dB, so that a slot taught at nearly one level neither divides by zero nor
        // jumps between extremes.
        const float span = std::max (slot.maxLevelDb - slot.minLevelDb, 3.0f);
        // With the default levels, a peak of 0.1 (-20 dB) gives (-20 + 6 + 30) / 24 = 0.67 and so
        // a velocity of 25 + 102 * 0.67, about 93.
        const float x = juce::jlimit (0.0f, 1.0f, (peakDb (onset->maxPeak) + slot.levelGapDb - slot.minLevelDb) / span);
        velocity = juce::jlimit (25, 127, (int) std::lround (25.0f + 102.0f * x));
    }

    if (! settings.muteTriggerNotes.load() && emit)
    {
        // One trigger note sounds at a time, so the previous one is ended before the new one
        // starts, even if both are the same note.
        if (triggerNote >= 0 && ! settings.muteNotes.load())
            emit (juce::MidiMessage::noteOff (16, triggerNote, (juce::uint8) 0));

        if (! settings.muteNotes.load())
            emit (juce::MidiMessage::noteOn (16, slot.note, (juce::uint8) velocity));

        triggerNote = slot.note;
    }

    auto& hit = published->hit;
    hit.slot.store (slotIndex);
    hit.velocity.store (velocity);
    hit.cutSelf.store (slot.cutSelf);
    hit.count.fetch_add (1);
    lastFiredSlot.store (slotIndex);

    // The log
    auto& p = *published;
    const auto n = p.logCount.load();
    const auto entry = (size_t) (n % logSize);
    p.logTimes[entry].store (settings.beatPosition.load());
    p.logNotes[entry].store (slot.note);
    p.logVelocities[entry].store (velocity);
    // Raised after the entry is written, so a reader does not count an entry before its values are
    // there. A plain load and store suffice because fire is the one place that writes it.
    p.logCount.store (n + 1);

    triggerCountdown = triggerNoteFrames;
    fired = true;
}

//==============================================================================
int VoiceSoundTriggers::copyTriggerLog (double* times, int* notes, int* velocities, double since) const noexcept
{
    // Each array needs room for 256 entries, as no capacity is passed in.
    if (times == nullptr || notes == nullptr || velocities == nullptr)
        return 0;

    const auto& p = *published;
    const auto count = p.logCount.load();
    const auto held = std::min<std::uint32_t> (count, logSize);
    int copied = 0;

    // Walks the ring from its oldest entry: with a count of 300 it covers 44 to 299, which are
    // entries 44 to 255 and then 0 to 43.
    for (std::uint32_t i = count - held; i != count; ++i)
    {
        const auto entry = (size_t) (i % logSize);
        const double time = p.logTimes[entry].load();

        // Skips instead of stopping, so the beat positions in the log need not be in rising order.
        if (time < since)
            continue;

        times[copied] = time;
        notes[copied] = p.logNotes[entry].load();
        velocities[copied] = p.logVelocities[entry].load();
        ++copied;
    }

    return copied;
}

VoiceSoundTriggers::DecisionInfo VoiceSoundTriggers::getLastDecision() const noexcept
{
    DecisionInfo info;
    const auto& d = published->decision;

    readGuarded (d.sequence,
                 [&] (int sequence)
                 {
                     // Before the first decision this is 0 and the other fields hold their
                     // defaults; each decision adds 2.
                     info.sequence = sequence;
                     info.similarity = d.similarity.load (std::memory_order_relaxed);
                     info.threshold = d.threshold.load (std::memory_order_relaxed);
                     info.levelDb = d.levelDb.load (std::memory_order_relaxed);
                     info.levelFloorDb = d.levelFloorDb.load (std::memory_order_relaxed);
                     info.maxConfidence = d.maxConfidence.load (std::memory_order_relaxed);
                     info.code = (Decision) d.code.load (std::memory_order_relaxed);
                     info.meanBrightness = d.meanBrightness.load (std::memory_order_relaxed);
                     info.tilt = d.tilt.load (std::memory_order_relaxed);
                     info.slot = d.slot.load (std::memory_order_relaxed);
                     info.brightLo = d.brightLo.load (std::memory_order_relaxed);
                     info.brightHi = d.brightHi.load (std::memory_order_relaxed);
                     info.tiltLo = d.tiltLo.load (std::memory_order_relaxed);
                     info.tiltHi = d.tiltHi.load (std::memory_order_relaxed);

                     loadAll (d.features, info.features);
                 });

    return info;
}

VoiceSoundTriggers::TaughtInfo VoiceSoundTriggers::getLastTaught() const noexcept
{
    TaughtInfo info;
    const auto& t = published->taught;

    readGuarded (t.sequence,
                 [&] (int sequence)
                 {
                     info.sequence = sequence;

                     loadAll (t.features, info.features);

                     info.peak = t.peak.load (std::memory_order_relaxed);
                     info.energy = t.energy.load (std::memory_order_relaxed);
                     info.meanBrightness = t.meanBrightness.load (std::memory_order_relaxed);
                 });

    return info;
}

VoiceSoundTriggers::HitInfo VoiceSoundTriggers::getLastHit() const noexcept
{
    const auto& h = published->hit;
    return { h.slot.load(), h.velocity.load(), h.cutSelf.load(), h.count.load() };
}

} // namespace velmora::engine
