/*
 * Runs the per-frame control of a voice-to-MIDI tracker and the lock-free values other threads
 * read from it. Each analysis frame takes ownership of the tracker, applies a pending release,
 * publishes its measurements, feeds the sound triggers and then goes to the idle, held or release
 * stage, depending on currentNote and the gates. The busy flag guards the emit callback and the
 * working state, so releaseNow, runFrame and the stages below them must run while it is held.
 * Settings and published values are atomics and need no ownership. The small level, scale and
 * retune maps here are shared by the note stages.
 */
#include "engine/voice/VoiceTracker.h"

#include "engine/voice/VoiceTrackerState.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** Holds the tracker for one frame or one command. Only the analysis thread and the message thread contend,
    each for a few microseconds, so a waiting owner just yields.
*/
class VoiceTracker::Ownership
{
public:
    explicit Ownership (VoiceTracker& t)
        : tracker (t)
    {
        while (! tryTake (t))
            std::this_thread::yield();
    }

    // Clearing the flag is the whole release. Code that calls tryTake directly has no such
    // destructor and must store false itself, as releaseNote and processFrame do.
    ~Ownership() { tracker.busy.store (false); }

    static bool tryTake (VoiceTracker& t) noexcept
    {
        // compare_exchange_strong writes the found value into expected, so each attempt needs a
        // fresh false.
        bool expected = false;
        return t.busy.compare_exchange_strong (expected, true);
    }

private:
    VoiceTracker& tracker;
};

VoiceTracker::VoiceTracker()
    : state (std::make_unique<State>())
    , routes (std::make_unique<VoiceRouteEngine> (*this))
    , triggers (std::make_unique<VoiceSoundTriggers> (*this))
{
    for (auto& v : traceHeld)
        v.store (-1.0f);

    for (auto& v : traceOutput)
        v.store (-1.0f);
}

// Defined here because the unique_ptr to State needs the complete type to delete it, and the class
// header only declares it.
VoiceTracker::~VoiceTracker() = default;

//==============================================================================
void VoiceTracker::begin (double sampleRate, int newHopSize, double newBendRange, EmitCallback newEmit)
{
    EmitCallback old;

    {
        const Ownership own (*this);
        old = std::move (emit);
        emit = std::move (newEmit);
        bendRange.store (newBendRange > 0.0 ? newBendRange : 48.0);
        hopSize.store (std::max (1, newHopSize));
        // Both floors keep the hop time positive and the division defined: 256 samples at 44100 Hz
        // give about 5.8 ms.
        hopMs.store ((double) std::max (1, newHopSize) * 1000.0 / std::max (sampleRate, 1.0));
        // The note is forgotten without a note-off, because the callback that started it has
        // already been replaced.
        currentNote.store (-1);

        auto& s = *state;
        s.framesSinceNoteOn = -1;
        s.releaseFrames = 0;
        s.noiseNote = false;
        s.resetCollection();
        steadyNote.store (false);
        steadyNoteLatch.store (false);
        s.restartSteadyWindow();
        routes->clearLoud();
    }

    // The old callback is destroyed here, outside the frame lock, on the caller's thread
}

void VoiceTracker::releaseNote (std::int64_t samplesAgo)
{
    // The distance is stored before the flag, so whoever sees the flag also finds a distance at
    // least as new as that request.
    pendingReleaseSamples.store (samplesAgo);
    releasePending.store (true);

    // Taken by the frame in progress, else right here
    if (Ownership::tryTake (*this))
    {
        takeCommands();
        busy.store (false);
    }
}

void VoiceTracker::takeCommands()
{
    // The exchange lets a single taker run the request. Several requests posted before a frame
    // merge into one release with the newest distance.
    if (releasePending.exchange (false))
        releaseNow (pendingReleaseSamples.load());
}

void VoiceTracker::processFrame (const PitchTracker::Frame& frame)
{
    {
        const Ownership own (*this);
        // Commands come first, so a requested release ends the old note before this frame is
        // judged, and the frame itself already goes to the idle stage.
        takeCommands();
        runFrame (frame);
    }

    // A command posted while the frame ran found the tracker busy: it is taken now, not a frame later
    if (releasePending.load() && Ownership::tryTake (*this))
    {
        takeCommands();
        busy.store (false);
    }
}

//==============================================================================
int VoiceTracker::attackFrames() const noexcept
{
    // The mode chooses a time, which is then converted to hops. At 5.8 ms a hop, mode 1 gives 46 /
    // 5.8 = 8 frames and mode 2 gives 16, while mode 3 gives 2 and is raised to 3.
    const double ms = [this]
    {
        switch (noteEntryMode.load())
        {
            case 1:
                return 46.0;
            case 2:
                return 93.0;
            case 3:
                return 14.0;
            default:
                return 6.0 + 17.0 * (double) breathGuard.load();
        }
    }();

    return juce::jlimit (3, 64, (int) std::lround (ms / std::max (hopMs.load(), 0.5)));
}

juce::String VoiceTracker::vowelHint (int index)
{
    static const char* const hints[] { "as in b-OO-t", "as in b-OA-t", "as in f-A-ther", "as in b-E-d",
                                       "as in b-EE-t" };
    // Indices outside 0..4 take the nearest end, so -1 reads the first entry.
    return hints[index < 0 ? 0 : std::min (index, 4)];
}

double VoiceTracker::logPosition (float x, float lo, float hi) noexcept
{
    // Written as a negated test so that a NaN frequency also returns 0.
    if (! (x > 0.0f && lo > 0.0f))
        return 0.0;

    // The ratio floor of 1.01 keeps the divisor above zero when hi is not above lo. For example,
    // 200 between 100 and 400 is log 2 / log 4 = 0.5.
    const double p = std::log ((double) x / lo) / std::log (std::max ((double) hi / lo, 1.01));
    return juce::jlimit (0.0, 1.0, p);
}

int VoiceTracker::getNoteEventCount() const noexcept { return std::min (eventCount.load(), noteEventSize); }

VoiceTracker::NoteEvent VoiceTracker::getNoteEvent (int i) const noexcept
{
    const int count = eventCount.load();
    const int held = std::min (count, noteEventSize);

    if (! juce::isPositiveAndBelow (i, held))
        return {};

    // Maps age order to the ring. After 70 events in 64 slots, i = 0 reads slot 6, the oldest one
    // left, and i = 63 reads slot 5, the newest.
    const auto slot = (size_t) ((count - held + i) % noteEventSize);
    return { eventTimes[slot].load(), (NoteEventKind) eventKinds[slot].load() };
}

VoiceTracker::TracePoint VoiceTracker::getTracePoint (int framesBack) const noexcept
{
    // traceIndex points at the next slot to write, hence the - 1. The second modulo lifts negative
    // results: with index 1 and framesBack 3, -3 becomes slot 1021.
    const auto slot = (size_t) (((traceIndex.load() - 1 - framesBack) % traceSize + traceSize) % traceSize);
    return { traceHeld[slot].load(), traceOutput[slot].load(), (int) traceNote[slot].load() };
}

void VoiceTracker::copyShape (float* dst16) const noexcept
{
    for (;;)
    {
        const auto before = shapeSequence.load();

        if ((before & 1u) == 0)
        {
            for (size_t i = 0; i < shape.size(); ++i)
                dst16[i] = shape[i].load (std::memory_order_relaxed);

            // An unchanged even sequence means no publish began or ended during the copy;
            // otherwise the copy is repeated.
            if (shapeSequence.load() == before)
                return;
        }

        std::this_thread::yield();
    }
}

void VoiceTracker::addNoteEvent (std::int64_t time, NoteEventKind kind) noexcept
{
    const int count = eventCount.load();
    const auto slot = (size_t) (count % noteEventSize);
    eventTimes[slot].store (time);
    eventKinds[slot].store ((int) kind);
    eventCount.store (count + 1 < 0 ? noteEventSize : count + 1);
}

void VoiceTracker::addTrace (float held, float output, int note) noexcept
{
    const int index = traceIndex.load();
    const auto slot = (size_t) (index % traceSize);
    traceHeld[slot].store (held);
    traceOutput[slot].store (output);
    // The shift by one makes 0 mean no note and keeps 0..127 as 1..128, which fits the byte.
    traceNote[slot].store ((std::uint8_t) juce::jlimit (0, 128, note + 1));
    // The index advances after the slot is filled, and it wraps at a multiple of traceSize so that
    // the slot order has no jump.
    traceIndex.store ((index + 1) % (traceSize * 1024));
}

//==============================================================================
float VoiceTracker::levelUnit (float x) const noexcept
{
    if (x < 1.0e-5f)
        return 0.0f;

    // Places the level between the quiet and loud settings in decibels. With quiet at -50 and loud
    // at -10, an x of 0.1 is -20 dB and gives 30 / 40 = 0.75. The span floor of 1 dB covers
    // settings that meet or cross.
    const float db = std::max (20.0f * std::log10 (x), -80.0f);
    const float quiet = quietDb.load();
    const float span = std::max (loudDb.load() - quiet, 1.0f);
    return juce::jlimit (0.0f, 1.0f, (db - quiet) / span);
}

float VoiceTracker::blendUnit (const PitchTracker::Frame& frame) const noexcept
{
    const float mix = juce::jlimit (0.0f, 1.0f, loudPeakMix.load());
    return levelUnit ((1.0f - mix) * frame.rms + mix * frame.peak);
}

float VoiceTracker::noiseUnit (float rms) const noexcept
{
    if (rms < 1.0e-5f)
        return 0.0f;

    const float db = std::max (20.0f * std::log10 (rms), -80.0f);
    // Unlike levelUnit this ignores the loud setting: full scale lies a fixed 18 or 4 dB above
    // quiet, so noise opens much faster.
    return juce::jlimit (0.0f, 1.0f, (db - quietDb.load()) / (noiseMode.load() != 0 ? 18.0f : 4.0f));
}

double VoiceTracker::retuneWeight (double deviation) const noexcept
{
    // Full correction up to half of a, none from a on, and a smooth fade between. With flexAmount
    // 0, a is 1 and a deviation of 0.75 semitones weighs 0.5; with flexAmount 1, a shrinks to 0.2.
    const double a = 1.0 - 0.8 * juce::jlimit (0.0, 1.0, (double) flexAmount.load());
    const double d = std::abs (deviation);

    if (d <= a * 0.5)
        return 1.0;

    if (d >= a)
        return 0.0;

    const double t = (a - d) / (a * 0.5);
    return (3.0 - 2.0 * t) * t * t;
}

namespace
{
bool inScale (int note, unsigned mask, int root) noexcept
{
    // The second modulo keeps the bit index in 0..11 for notes below the root: note 0 with root 2
    // gives -2, then 10.
    const int pitchClass = ((note - root) % 12 + 12) % 12;
    return (mask >> pitchClass) & 1u;
}

/** The in-scale note nearest x among round(x) - 6 .. round(x) + 6 (the lower on a tie); round(x) when none. */
int searchScale (double x, unsigned mask, int root, double& bestDistance) noexcept
{
    const int centre = (int) std::lround (x);
    int best = centre;
    bestDistance = 1.0e9;

    // The 13 candidates cover all twelve pitch classes, so a scale with at least one note in it
    // always yields a match.
    for (int n = centre - 6; n <= centre + 6; ++n)
    {
        if (! inScale (n, mask, root))
            continue;

        const double d = std::abs (x - n);

        if (d < bestDistance)
        {
            best = n;
            bestDistance = d;
        }
    }

    return best;
}
} // namespace

int VoiceTracker::nearestInScale (double x) const noexcept
{
    // Has no memory, unlike snapPitch, so calling it leaves the hysteresis note alone. An empty
    // mask means plain rounding.
    const unsigned mask = tuneScaleMask.load() & 0x0FFFu;

    if (mask == 0)
        return (int) std::lround (x);

    double distance = 0.0;
    return searchScale (x, mask, tuneRoot.load(), distance);
}

double VoiceTracker::snapPitch (double x) noexcept
{
    const unsigned mask = tuneScaleMask.load() & 0x0FFFu;

    if (mask == 0)
        return (double) std::lround (x);

    const int root = tuneRoot.load();
    double distance = 0.0;
    const int best = searchScale (x, mask, root, distance);
    auto& s = *state;

    // Hysteresis: the previous note holds while it is still in the scale and nearly as close
    if (s.snapNote != -1000 && inScale (s.snapNote, mask, root) && std::abs (x - s.snapNote) < distance + 0.15)
        return (double) s.snapNote;

    s.snapNote = best;
    return (double) best;
}

//==============================================================================
void VoiceTracker::publishFrame (const PitchTracker::Frame& frame) noexcept
{
    if (frame.hasShape)
    {
        // An odd sequence tells copyShape that a write is in progress; the second increment makes
        // it even again.
        shapeSequence.fetch_add (1);

        for (size_t i = 0; i < shape.size(); ++i)
            shape[i].store (frame.shape[i], std::memory_order_relaxed);

        shapeSequence.fetch_add (1);
    }

    vowelLabel.store (frame.vowelLabel);
    vowelMargin.store (frame.vowelMargin);

    // A negative value leaves the last published position in place.
    if (frame.vowelJaw >= 0.0f)
        vowelJaw.store (frame.vowelJaw);

    if (frame.vowelTongue >= 0.0f)
        vowelTongue.store (frame.vowelTongue);

    f1Hz.store (frame.f1Hz);
    f2Hz.store (frame.f2Hz);
}

void VoiceTracker::watchRange (const PitchTracker::Frame& frame) noexcept
{
    const float p = frame.pitchNote;

    // Doubtful or out-of-range pitches return before the run counter, so they neither extend nor
    // clear a range warning.
    if (! (p >= 12.0f && p <= 127.0f && frame.pitchConfidence > 0.55f))
        return;

    const float lo = lowestSeen.load(), hi = highestSeen.load();

    if (lo <= 0.0f || p < lo)
        lowestSeen.store (p);

    if (hi <= 0.0f || p > hi)
        highestSeen.store (p);

    auto& s = *state;
    const int side = p > rangeHi.load() + 0.5f ? 1 : (p < rangeLo.load() - 0.5f ? -1 : 0);

    if (side == 0)
    {
        s.rangeRun = 0;
        rangeWarning.store (0);
        return;
    }

    // The warning needs four counted frames in a row on one side; changing sides starts again at
    // 1.
    s.rangeRun = side == s.rangeSide ? s.rangeRun + 1 : 1;
    s.rangeSide = side;

    if (s.rangeRun > 3)
        rangeWarning.store (side);
}

void VoiceTracker::runFrame (const PitchTracker::Frame& frame)
{
    auto& s = *state;

    // 1-3: published values and the sound triggers, the range watch, a reset request, the peak ring
    publishFrame (frame);

    // Notes wait while the sound triggers match an onset, and after a hit or a rejected sound
    triggers->processFrame (frame, std::max (hopMs.load(), 0.5), emit);
    // The longer hold wins, so a new short hold cannot cut a running one.
    s.triggerLock = std::max (s.triggerLock, triggers->getNoteHold());

    watchRange (frame);

    if (resetRequest.exchange (false))
    {
        releaseNow (1024);
        s.resetCollection();
        s.noiseStartCount = 0;
        s.renoteConfirm = 0;
        s.renoteMarker = false;
        s.triggerLock = 0;
        triggers->reset (emit);
    }

    // Filled before the early returns, so the attack measurement in startPitchedNote also has the
    // levels from before the onset.
    s.peakRing[(size_t) (s.peakCount % State::peakRingSize)] = frame.peak;
    s.peakCount = (s.peakCount + 1) % (State::peakRingSize * 4096);

    // 4: suspended, or nobody to send to
    if (suspended.load())
    {
        if (currentNote.load() >= 0)
            releaseNow (1024);

        return;
    }

    if (! emit)
        return;

    // 5: the routes' release countdowns
    routes->runCountdowns (emit);

    // 6: the gates
    const int transpose = semitoneShift.load() + 12 * octaveShift.load();
    const float sens = sensitivity.load();
    const bool pitched = frame.pitchNote > 20.0f && frame.pitchNote <= 127.0f;
    const bool onset = frame.pitchConfidence > sens && frame.peak > gateOn.load() && pitched;
    const bool voiced = frame.pitchConfidence > 0.55f * sens && frame.peak > gateOff.load() && pitched;

    if (currentNote.load() < 0)
    {
        runIdle (frame, onset, transpose);
        return;
    }

    // With offOnGateOffOnly, level alone keeps the note alive through unpitched frames; holdPitch
    // then leaves the pitch where it was.
    const bool held = voiced || (offOnGateOffOnly.load() && frame.peak > gateOff.load());

    if (held)
        runHeld (frame, transpose);
    else
        runRelease();
}

void VoiceTracker::releaseNow (std::int64_t samplesAgo)
{
    auto& s = *state;
    // Taking the note out first makes a second release harmless: it finds -1 and sends nothing,
    // though the onset collection is still cleared.
    const int note = currentNote.exchange (-1);
    s.resetCollection();
    s.noiseNote = false;
    s.noiseStartCount = 0;
    s.noiseConfirm = 0;

    if (note < 0 || ! emit)
        return;

    // The guard is kept in frames and counts down in runIdle, delaying the next start. At 5.8 ms a
    // hop, 30 ms become 5 frames.
    s.retrigGuard = (int) std::lround (retrigGuardMs.load() / std::max (hopMs.load(), 0.5));

    if (! muteNotes.load())
        sendNoteOff (note);

    // The wheel is centred after the note-off and even when notes are muted, and the glide state
    // follows, so the next bend starts from what the receiver has.
    emit (juce::MidiMessage::pitchWheel (midiChannel, 8192));
    s.lastBendValue = 8192;
    s.bendSemis = 0.0;
    s.wantedBend = 0.0;
    addNoteEvent (framePos.load() - samplesAgo, NoteEventKind::off);
    s.renoteMarker = false;
    routes->startReleaseCountdowns (hopMs.load());
    s.releaseFrames = 0;
}

} // namespace velmora::engine
