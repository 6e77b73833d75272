// Teaching a voice sound from the tracker's hits: new takes, held-back variants, retakes and the end of teaching.

#include "engine/voice/VoiceSoundTeach.h"

#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{
namespace
{
// The capture length asked of the history copier. Trimming then shortens the buffer, so a stored
// take usually no longer has this size.
constexpr int historySamples = 24000;

// Compares the shape of two feature lists regardless of their scale: 1 for the same direction, 0
// for unrelated ones. The floor under the divisor makes an all-zero list score 0 instead of
// dividing by zero.
double cosine (const std::array<float, VoiceSoundKit::numFeatures>& x,
               const std::array<float, VoiceSoundKit::numFeatures>& y) noexcept
{
    double xy = 0.0, xx = 0.0, yy = 0.0;

    for (size_t k = 0; k < x.size(); ++k)
    {
        xy += (double) x[k] * y[k];
        xx += (double) x[k] * x[k];
        yy += (double) y[k] * y[k];
    }

    return xy / std::max (std::sqrt (xx) * std::sqrt (yy), 1e-9);
}

void fillFromHistory (juce::AudioBuffer<float>& buffer, const VoiceHistoryCopier& copyHistory)
{
    if (buffer.getNumChannels() != 1 || buffer.getNumSamples() != historySamples)
        buffer.setSize (1, historySamples);

    // Cleared first, so without a copier, or with one that fills only part of the buffer, no audio
    // of an earlier take remains.
    buffer.clear();

    if (copyHistory)
        copyHistory (buffer);

    trimTakeAudio (buffer);
}

/** The take's audio, and the sound's own sample when it is the first take. */
void captureTakeAudio (VoiceSoundKit& sound, int take, const VoiceHistoryCopier& copyHistory)
{
    fillFromHistory (sound.takeAudio[(size_t) take], copyHistory);
    sound.takeHasAudio[(size_t) take] = true;

    if (take == 0)
    {
        // A copy of its own, so what the sound plays doesn't share the take's buffer. Redoing take
        // 1 comes through here too and replaces it.
        sound.sampleAudio.makeCopyOf (sound.takeAudio[0]);
        sound.sampleFromTake = true;
    }
}

void storeTake (VoiceSoundKit& sound, int take, const VoiceSoundHit& hit)
{
    sound.banks[(size_t) take] = hit.features;
    sound.takeDbE[(size_t) take] = voiceHitDb (hit.peakAtFix);
    sound.takeBr[(size_t) take] = hit.brightness;
    sound.takeDb[(size_t) take] = voiceHitDb (hit.peak);
}

// Runs when the twelfth take is stored, or when a hit arrives with the bank already full. It
// overwrites the step and toast set earlier in the same call, but leaves the log line and the
// variant flag.
void finishTeaching (VoiceSoundKit& sound, VoiceSoundTeachResult& result)
{
    result.step = VoiceSoundTeachResult::Step::finished;
    result.stopTeaching = true;
    result.publish = true;
    // Only the guess is shown and used for the guard; sound.kind itself stays as it was.
    const bool isAuto = sound.kind < 1 || sound.kind > 5;
    const int shown = isAuto ? (int) guessVoiceSoundKind (sound) : sound.kind;

    // A guard the user never changed follows the guessed kind
    if (isAuto && sound.guardMs == 30.0f)
        sound.guardMs = defaultGuardMsForKind (shown);

    float hi = -120.0f, lo = 0.0f;

    for (int i = 0; i < sound.takeCount; ++i)
    {
        hi = std::max (hi, sound.takeDb[(size_t) i]);
        lo = std::min (lo, sound.takeDb[(size_t) i]);
    }

    // Returns before the loudness hint, which is for sounds that are meant to fire.
    if (sound.kind == (int) VoiceSoundKind::reject)
    {
        result.toastTitle = "Noises taught";
        result.toastText =
            juce::String (sound.takeCount) + " noises learned - when one is heard live, the system stays SILENT.";
        return;
    }

    result.toastTitle = "Taught - sounds are LIVE";
    result.toastText =
        juce::String (sound.takeCount) + " takes learned. Sounds like a " + voiceSoundKindName (shown) + ". Play it!";

    // Takes from -14 to -10 dB span 4 dB and add the hint; takes from -20 to -9 dB span 11 dB and
    // don't.
    if (hi - lo < 8.0f)
        result.toastText << " Heads-up: every take was about the same loudness - soft and loud hits may miss. "
                            "Re-teach with a soft/normal/hard sweep if they do.";
}
} // namespace

VoiceSoundHit voiceSoundHitOf (const VoiceSoundTriggers::TaughtInfo& taught) noexcept
{
    VoiceSoundHit hit;
    hit.sequence = taught.sequence;
    hit.features = taught.features;
    hit.peak = taught.peak;
    hit.peakAtFix = taught.energy;
    hit.brightness = taught.meanBrightness;
    return hit;
}

// Full scale 1.0 gives 0 dB and 0.5 about -6 dB. Zero, negative or non-finite input ends at the
// -60 dB floor; there is no upper limit here.
float voiceHitDb (float linear) noexcept
{
    const float db = 20.0f * std::log10 (std::max (std::isfinite (linear) ? linear : 0.0f, 0.00001f));
    return std::max (-60.0f, db);
}

// Takes one hit through the stages in order: duplicate check, full bank, retake, variant test, new
// take. Each early return leaves the later stages untouched, so a held-back hit changes neither
// the mean shape nor simLo.
VoiceSoundTeachResult teachFromHit (VoiceSoundKit& sound, VoiceSoundTeachState& state, const VoiceSoundHit& hit,
                                    const VoiceHistoryCopier& copyHistory)
{
    VoiceSoundTeachResult result;

    // A hit seen again is taught only once. An odd sequence number is skipped without being
    // remembered.
    if (hit.sequence == state.lastHitSequence || (hit.sequence & 1) != 0)
        return result;

    state.lastHitSequence = hit.sequence;
    const auto& x = hit.features;
    int n = juce::jlimit (0, VoiceSoundKit::maxTakes, sound.takeCount);
    sound.takeCount = n;
    double s = n == 0 ? 1.0 : -1.0;

    for (int i = 0; i < n; ++i)
        s = std::max (s, cosine (x, sound.banks[(size_t) i]));

    // A pending retake passes even with twelve takes, since it replaces a slot instead of adding
    // one.
    if (n >= VoiceSoundKit::maxTakes && state.retakeIndex < 0)
    {
        finishTeaching (sound, result);
        return result;
    }

    if (state.retakeIndex >= 0 && state.retakeIndex < n)
    {
        const int r = state.retakeIndex;
        // Cleared before storing, so the next hit is taught as a new take again. The mean shape,
        // tmplN and simLo are not changed by a retake.
        state.retakeIndex = -1;
        storeTake (sound, r, hit);
        captureTakeAudio (sound, r, copyHistory);
        result.step = VoiceSoundTeachResult::Step::retaken;
        result.stopTeaching = true;
        result.publish = true;
        result.toastTitle = "Take " + juce::String (r + 1) + " redone";
        result.toastText = "Replaced just that take. The bank re-learned.";
        return result;
    }

    // Brightness 0.35 or less gives 0, 0.5 gives 0.5, and 0.65 or more gives 1. Brighter hits get
    // lower bars: the one for matching earlier takes falls from 0.35 to 0.18, the one for matching
    // the held-back take from 0.5 to 0.35.
    const double w = juce::jlimit (0.0, 1.0, (hit.brightness - 0.35) / 0.3);

    if (sound.kind != (int) VoiceSoundKind::reject && n >= 2)
    {
        const double bar = 0.35 - 0.17 * w;

        if (s < bar)
        {
            const double c = state.hasHeldBackTake ? cosine (x, state.heldBackTake.features) : -1.0;

            // With nothing held back, c is -1 and always falls below the bar. A variant needs two
            // free slots, so with eleven takes stored the hit is held back whatever c is.
            if (c < 0.5 - 0.15 * w || n + 2 > VoiceSoundKit::maxTakes)
            {
                state.heldBackTake = hit;
                state.hasHeldBackTake = true;
                result.step = VoiceSoundTeachResult::Step::heldBack;
                result.toastTitle = "Take held back";
                result.toastText = "Matched the earlier takes at " + juce::String (s, 2) + ", needed "
                                   + juce::String (bar, 2)
                                   + ". If it IS a variant, do it again now - two in a row teaches it.";
                return result;
            }

            // The held-back take and this one agree: a second sound of the pad (the held-back one has no audio)
            storeTake (sound, n, state.heldBackTake);
            sound.takeHasAudio[(size_t) n] = false;
            ++n;
            sound.takeCount = n;
            state.hasHeldBackTake = false;
            result.variantLearned = true;
            result.toastTitle = "New variant learned";
            result.toastText = "Two matching takes taught this pad a second sound.";
        }
    }

    // Stored before the log line is built, because that line reads takeDb back from this slot.
    storeTake (sound, n, hit);
    const float balance = ((x[0] + x[1] + x[2] + x[3]) - (x[12] + x[13] + x[14] + x[15])) * 0.25f;
    result.logLine = juce::Time::getCurrentTime().formatted ("%H:%M:%S  ") + sound.name + " take "
                     + juce::String (n + 1) + "  " + juce::String ((int) sound.takeDb[(size_t) n]) + " dB  br "
                     + juce::String (hit.brightness, 2) + "  bal " + juce::String (balance, 2);
    captureTakeAudio (sound, n, copyHistory);
    sound.takeCount = n + 1;

    // s still measures against the takes stored before this call, so a variant, whose s is below
    // 0.35, never lowers simLo.
    if (sound.takeCount > 1 && s >= 0.35)
        sound.simLo = std::min (sound.simLo, (float) s);

    // Running mean without keeping a sum: a mean of 0.2 over one take and a new value of 0.6 give
    // 0.2 + 0.4 / 2 = 0.4. The divisor uses tmplN, not takeCount, because a held-back take stored
    // as a variant isn't averaged in.
    for (int k = 0; k < VoiceSoundKit::numShape; ++k)
        sound.tmpl[(size_t) k] += (x[(size_t) k] - sound.tmpl[(size_t) k]) / (float) (sound.tmplN + 1);

    sound.tmplN += 1;
    result.step = VoiceSoundTeachResult::Step::taught;
    result.publish = true;

    if (sound.takeCount >= VoiceSoundKit::maxTakes)
        finishTeaching (sound, result);

    return result;
}

bool appendVoiceTeachLog (const juce::File& folder, const juce::String& line)
{
    // The stream opens an existing file at its end, so each call adds a line to the log.
    juce::FileOutputStream out (folder.getChildFile ("trig_teach.log"), 16384);

    if (! out.openedOk())
        return false;

    out.writeText (line + "\r\n", false, false, nullptr);
    return out.getStatus().wasOk();
}

} // namespace velmora::engine
