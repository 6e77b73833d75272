// The voice calibration: measurements, takes, their per-tick capture, checks and the vowel score.

#include "engine/voice/VoiceCalibrator.h"

#include "engine/settings/AppFolders.h"
#include "engine/tuning/NoteNames.h"
#include "engine/voice/InputRecorder.h"
#include "engine/voice/VoiceTracker.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
// Rows are looked up by measurement number, so their order has to match the numbering that volume,
// pitch and vowels use; the second value is the number of takes, which the press and stop code
// clamp against.
constexpr VoiceCalibrator::MeasurementRow rows[VoiceCalibrator::numMeasurements] {
    { "VOLUME", 3 },
    { "PITCH", 2 },
    { "VOWELS", 1 },
};

// Indices into the tracker's routes, used by the four input readers of EngineHost at the end; they
// have to follow the tracker's own route numbering.
constexpr int mouthRoute = 1, jawRoute = 2, tongueRoute = 3, resoRoute = 7;

// Silence would give minus infinity, so the input is held at 1e-6 (-120 dB) and the result at -90
// dB. An amplitude of 0.5 gives about -6 dB.
float toDb (float linear) noexcept { return std::max (-90.0f, 20.0f * std::log10 (std::max (linear, 1.0e-6f))); }

// Equal temperament with note 69 at 440 Hz, rounded to whole Hz: note 60 comes out as 262.
int hzOf (float note) noexcept { return (int) std::lround (440.0 * std::pow (2.0, ((double) note - 69.0) / 12.0)); }

// The fraction is cut off, not rounded, so 47.9 is named as note 47; callers that want the nearest
// note round first.
juce::String noteName (float note) { return midiNoteName ((int) note, true); }

juce::String oneDecimal (float v) { return juce::String (v, 1); }
} // namespace

// The index is clamped, so even -1 (no measurement open) yields a valid row, the first one.
const VoiceCalibrator::MeasurementRow& VoiceCalibrator::measurementRow (int m) noexcept
{
    return rows[juce::jlimit (0, numMeasurements - 1, m)];
}

juce::String VoiceCalibrator::takeLabel (int m, int k)
{
    switch (m)
    {
        case volume:
        {
            static const char* labels[] { "Record your room", "Your quietest real note", "Your loudest note" };
            return labels[k < 0 ? 0 : std::min (k, 2)];
        }
        case pitch:
            return k <= 0 ? "Your LOWEST note" : "Your HIGHEST note";
        case vowels:
            return "Ten short holds - click a circle to start";
        default:
            return "Record the same hit at different volumes";
    }
}

juce::String VoiceCalibrator::takeHint (int m, int k)
{
    switch (m)
    {
        case volume:
            if (k == 0)
                return "Silence, a few seconds.";
            if (k == 1)
                return "The quietest sound you still want turned into notes - sing, hum or play it. Anything softer "
                       "gets ignored.";
            return "As loud as you'd actually record - no louder. This becomes the top of Loudness Range.";
        case pitch:
            if (k == 0)
                return "Five seconds. Sing as low as you can and keep pushing lower - the bar shows how low you are "
                       "getting and marks your best. Only the note you HOLD counts.";
            return "Five seconds. Sing as high as you can cleanly. Same again: push, and the bar marks your best.";
        case vowels:
            return "Hold each vowel ~2 s - it fills and the next arms itself. Breathe between takes. REDO redoes this "
                   "one; click a circle to jump.";
        default:
            return "Play the same sound over and over - soft, medium, hard. Each hit lands as its own take. The spread "
                   "is what teaches velocity.";
    }
}

VoiceCalibrator::VoiceCalibrator (Host& h)
    : host (h)
{
    resetHoldAccumulators();
}

//==============================================================================
// Guided set-up

void VoiceCalibrator::openMeasurement (int m)
{
    // -1 is allowed and means that no measurement is open; pressing or choosing a take then does
    // nothing.
    currentMeasurement = juce::jlimit (-1, numMeasurements - 1, m);
    host.calibrationChanged (true);
}

void VoiceCalibrator::pressGuidedSetup()
{
    guidedActive = ! guidedActive;

    if (guidedActive)
    {
        // Stays on the first measurement when all of them are complete, so that guided mode still
        // has one open to redo.
        currentMeasurement = 0;

        for (int m = 0; m < numMeasurements; ++m)
            if (measurementProgress (m) < 1.0f)
            {
                currentMeasurement = m;
                break;
            }
    }

    host.guidedModeChanged();
    host.calibrationChanged (true);
}

// Does nothing outside guided mode, so advanceGuidedSetup can call it after the last measurement
// without first asking whether the user was being guided.
void VoiceCalibrator::endGuidedMode (bool announce)
{
    if (! guidedActive)
        return;

    guidedActive = false;
    host.guidedModeChanged();

    if (announce)
        host.showToast ("Setup complete", "Everything is applied. SAVE at the bottom keeps it as a profile.");
}

// Runs after each finished take, in guided mode or not. Once the open measurement is complete, its
// result is applied and saved and the next incomplete one is opened. True when the open
// measurement changed, false when the user stays where they are.
bool VoiceCalibrator::advanceGuidedSetup()
{
    if (currentMeasurement < 0 || measurementProgress (currentMeasurement) < 1.0f)
        return false;

    applyMeasurementToSettings (currentMeasurement);
    host.saveVoiceProfile();

    // startTake set this flag before the take began. A redo still applies and saves its new
    // result, but leaves the user on the measurement they came back to.
    if (redoOfCompleteMeasurement)
        return false;

    const int from = currentMeasurement;
    currentMeasurement = -1;

    // The search wraps round and ends at the starting measurement: from 1 it tries 2, 0, then 1.
    // When none is incomplete, currentMeasurement stays -1 and the set-up ends.
    for (int step = 1; step <= numMeasurements; ++step)
        if (const int m = (from + step) % numMeasurements; measurementProgress (m) < 1.0f)
        {
            currentMeasurement = m;
            break;
        }

    captureMeasurement = captureTake = -1;
    vowelHolds.vowelHoldActive = false;

    if (currentMeasurement < 0)
        endGuidedMode (true);

    return true;
}

// Vowels have nothing to apply here; volume and pitch turn their takes into tracker settings and
// profile fields.
void VoiceCalibrator::applyMeasurementToSettings (int m)
{
    if (m == volume)
        applyVolume();
    else if (m == pitch)
        applyPitch();
}

// Turns the room, quiet and loud levels into gates and a loudness range. The tracker gets its
// gates as linear amplitudes, while the profile and the knobs keep dB.
void VoiceCalibrator::applyVolume()
{
    float room = takeLevelDb[0], quiet = takeLevelDb[1], loud = takeLevelDb[2];

    // While Auto-Gain is off the gain is corrected first, so that the loudest note peaks near -6 dB
    if (host.isManualGainEnabled())
    {
        const float gain = host.getManualGainDb();
        // With a gain of 0 dB and a loud note at -20 dB the target is 14 dB. The clamp can keep
        // the loud note away from -6 dB when the correction needed is larger than the gain range
        // allows.
        const float target = juce::jlimit (-12.0f, 48.0f, -6.0f - loud + gain);

        // A correction of half a dB or less is skipped, so repeating the measurement does not keep
        // nudging the gain.
        if (std::abs (target - gain) > 0.5f)
        {
            host.setManualGainDb (target);
            // The takes were recorded with the old gain, so the stored levels move by the same
            // amount. With a change of 14 dB, a room of -60 dB becomes -46 and the gates below are
            // set for the signal as it will arrive.
            const float difference = target - gain;
            room += difference;
            quiet += difference;
            loud += difference;
            takeLevelDb[0] = room;
            takeLevelDb[1] = quiet;
            takeLevelDb[2] = loud;
            takeResultTexts[index (volume, 2)] = takeResultText (volume, 2);
        }
    }

    // The gate opens 8 dB under the quietest wanted note: -38 dB for a quiet level of -30.
    float gateOnDb = quiet - 8.0f;

    // The gate has to sit at least 10 dB above the room, or noise would open it. With quiet at -40
    // and room at -50, -48 is too close, so the midpoint of -45 is taken.
    if (! (gateOnDb >= room + 10.0f))
        gateOnDb = (quiet + room) * 0.5f;

    float roomPeak = 0.0f;

    for (int i = 0; i < levelHistoryCount[0]; ++i)
        roomPeak = std::max (roomPeak, levelHistory[0][(size_t) i]);

    const float roomPeakDb = toDb (roomPeak);
    // A linked gate closes at the level where it opens; the block below replaces this value when
    // the two are separate.
    float gateOffDb = gateOnDb;

    if (! host.isGateLinked())
    {
        // The closing level aims just above the room, but the next two steps hold it 2 to 6 dB
        // under the opening level. Opening at -38 with a room-based value of -52 gives -44. The
        // gap keeps a note that hovers at the gate from switching on and off.
        float t = std::max (roomPeakDb + 3.0f, room + 4.0f);
        t = std::max (t, gateOnDb - 6.0f);
        gateOffDb = std::min (t, gateOnDb - 2.0f);
    }

    // The range starts at the gate when the two are linked, otherwise 3 dB under the quiet note,
    // so that note still lands a little above the bottom.
    const float floorDb = host.isQuietLinked() ? gateOnDb : quiet - 3.0f;
    const auto linear = [] (float db) { return db <= -100.0f ? 0.0f : std::pow (10.0f, db / 20.0f); };

    host.setGates (linear (gateOnDb), linear (gateOffDb));
    host.setLoudnessRange (floorDb, 0.0f);

    auto& p = host.profile();
    p.noiseFloorDb = room;
    p.quietPeakDb = quiet;
    p.loudPeakDb = loud;
    p.haveLevels = true;
    p.gateOnDb = gateOnDb;
    p.gateOffDb = gateOffDb;
    p.loudFloorDb = floorDb;
    // 999 is stored in place of a gain while manual gain is off; it lies far outside the -12 to 48
    // dB that the correction above can set.
    p.inputGainDb = host.isManualGainEnabled() ? host.getManualGainDb() : 999.0f;
    p.haveChain = true;

    host.showLevelsOnKnobs (gateOnDb, gateOffDb, floorDb, 0.0f);
    host.showToast ("Gates set from your voice", "Note starts at " + juce::String (juce::roundToInt (gateOnDb))
                                                     + " dB, stops at " + juce::String (juce::roundToInt (gateOffDb))
                                                     + " dB. Expression spans "
                                                     + juce::String (juce::roundToInt (floorDb)) + " to 0 dB.");
}

void VoiceCalibrator::applyPitch()
{
    const float lo = pitchCheck.pitchRangeNotes[0], hi = pitchCheck.pitchRangeNotes[1];

    // The range is 0 to 0 until two usable notes are known, and that must not overwrite the range
    // in the profile.
    if (! (lo < hi))
        return;

    auto& p = host.profile();
    // The margin leaves room for notes slightly beyond the ones held: picks of 48 and 72 give a
    // trusted range of 45 to 77.
    p.pitchLoNote = lo - 3.0f;
    p.pitchHiNote = hi + 5.0f;
    host.setTrustedRange (lo - 3.0f, hi + 5.0f);
    host.showToast ("Range set from your voice", "Notes outside " + noteName (lo - 3.0f) + " to " + noteName (hi + 5.0f)
                                                     + " are now treated as octave errors rather than notes.");
}

// Rebuilds the state of the takes from the profile, so that progress and result texts agree with
// it, then opens the first incomplete measurement.
void VoiceCalibrator::syncGuidedFromProfile()
{
    const auto& p = host.profile();
    // All three volume takes follow this one field: a stored quiet level of -1 dB or above counts
    // as not measured.
    const bool levels = p.quietPeakDb < -1.0f;

    for (int k = 0; k < 3; ++k)
    {
        takeDone[(size_t) k] = levels;

        if (levels)
        {
            const float db = k == 0 ? p.noiseFloorDb : k == 1 ? p.quietPeakDb : p.loudPeakDb;
            takeLevelDb[(size_t) k] = db;
            takeResultTexts[(size_t) k] = juce::String (juce::roundToInt (db)) + " dB";
        }
    }

    if (p.pitchHiNote > p.pitchLoNote + 1.0f)
    {
        pitchCheck.pitchRangeNotes = { p.pitchLoNote, p.pitchHiNote };
        pitchCheck.pitchPickedNotes = { (int) p.pitchLoNote, (int) p.pitchHiNote };
        takeResultTexts[index (pitch, 0)] = noteName (p.pitchLoNote);
        takeResultTexts[index (pitch, 1)] = noteName (p.pitchHiNote);
    }
    else
    {
        // Clears the session's notes, since measurementProgress and the result line look at them
        // before they fall back on the profile.
        pitchCheck.pitchRangeNotes = { 0.0f, 0.0f };
        pitchCheck.pitchPickedNotes = { -1, -1 };
    }

    // All or nothing: one vowel without repetitions or formants leaves every hold unmarked. Holds
    // stored for the other vowels still count through storedVowelHoldCount.
    bool allVowels = true;

    for (const auto& v : p.vowels)
        allVowels = allVowels && v.reps > 0 && v.f1 > 0.0f && v.f2 > 0.0f;

    vowelHolds.vowelHoldDone.fill (allVowels);

    currentMeasurement = -1;

    for (int m = 0; m < numMeasurements; ++m)
        if (measurementProgress (m) < 1.0f)
        {
            currentMeasurement = m;
            break;
        }

    // No message here, since nothing was measured; loading a complete profile merely ends the
    // guided mode.
    if (currentMeasurement < 0)
        endGuidedMode (false);
}

//==============================================================================
// Takes

void VoiceCalibrator::pressCalibrationTake (int k)
{
    const int m = currentMeasurement;

    if (m < 0)
        return;

    // The clamp keeps k inside the measurement's row, because index and the per-take arrays are
    // used with it unchecked further on.
    k = juce::jlimit (0, measurementRow (m).takes - 1, k);

    // Vowels have their own handling. For the others, a press on the running take finishes it, and
    // a press on another take moves the capture there without evaluating the one that ran.
    if (m == vowels)
        pressVowelTake (k);
    else if (captureMeasurement == m && captureTake == k)
        stopTake (m, k);
    else
        startTake (m, k);
}

void VoiceCalibrator::chooseCalibrationTake (int k)
{
    const int m = currentMeasurement;

    // The choice is ignored during a capture, so the selected take stays the one being recorded.
    if (m < 0 || isCapturing())
        return;

    currentTake[(size_t) m] = juce::jlimit (0, measurementRow (m).takes - 1, k);
    host.calibrationChanged (false);
}

void VoiceCalibrator::startTake (int m, int k)
{
    // Has to be read before takeDone is cleared below, which can lower the progress and make a
    // redo look like a first measurement.
    redoOfCompleteMeasurement = measurementProgress (m) >= 1.0f;
    vowelHolds.vowelHoldActive = false; // a vowel recording that ran is dropped
    captureMeasurement = m;
    captureTake = k;
    levelHistoryCount[index (m, k)] = 0;
    takeDone[index (m, k)] = false;
    currentTake[(size_t) m] = k;

    if (m == pitch)
    {
        const int j = juce::jlimit (0, 1, k);
        pitchCheck.pitchRefusal.clear();
        pitchCheck.pitchFrameCount = 0;
        pitchCheck.pitchTraceTicks = 0;
        // Clears this take's half alone. The other take keeps its histogram and pick, so the low
        // or the high note can be redone by itself.
        pitchCheck.pitchHistogram[(size_t) j].fill (0);
        pitchCheck.pitchPickedNotes[(size_t) j] = -1;
        pitchCheck.pitchCountdown = pitchTakeTicks;
        pitchCheck.pitchNow = 0.0f;
        // Throws away notes heard before the take; otherwise the first tick would count them into
        // the fresh histogram.
        host.resetSeenRange();
    }

    if (! host.isVoiceInputActive())
    {
        host.setVoiceInputActive (true);
        // Set only when the input was off beforehand, so that an input the user had switched on
        // stays on after the take.
        voiceInputForcedOn = true;
    }

    host.calibrationChanged (false);
}

void VoiceCalibrator::switchForcedInputOff()
{
    if (voiceInputForcedOn)
    {
        voiceInputForcedOn = false;
        host.setVoiceInputActive (false);
    }
}

// Finishes a take and stores its result. Reached by a second press or, for pitch, from tick when
// the countdown runs out.
void VoiceCalibrator::stopTake (int m, int k)
{
    const auto i = index (m, k);
    captureMeasurement = captureTake = -1;
    // A take stopped before its first tick holds no levels and does not count as done.
    takeDone[i] = levelHistoryCount[i] > 0;

    if (m == pitch)
    {
        // Has to run before takeResultText, which reads the refusal and the picked note this sets.
        evaluatePitchTake (juce::jlimit (0, 1, k));
        writePitchLog();

        if (pitchCheck.pitchRefusal.isNotEmpty())
            host.showToast ("Take not usable - " + pitchCheck.pitchRefusal,
                            "Nothing was changed. Hold your lowest note for about a second, glide up, then hold your "
                            "highest - the order does not matter, only that both are held.");
    }

    takeResultTexts[i] = takeResultText (m, k);
    // The room uses the average, so one click does not raise it; other takes use the loudest tick.
    // An empty take gets -100, below the -90 that toDb gives for silence.
    takeLevelDb[i] =
        levelHistoryCount[i] == 0 ? -100.0f : toDb (m == volume && k == 0 ? historyMean (i) : historyPeak (i));

    const int takes = measurementRow (m).takes;
    const int last = takes >= 2 ? takes - 1 : 0;
    // Selects the next take and stays on the last: for volume 0, 1, 2, 2.
    currentTake[(size_t) m] = std::min (currentTake[(size_t) m] + 1, last);

    pitchCheck.pitchCountdown = 0;
    switchForcedInputOff();

    // The take's results are complete by now, as advanceGuidedSetup applies and saves them before
    // the host is told. The flag passed on says whether another measurement was opened.
    host.calibrationChanged (advanceGuidedSetup());
}

// Abandons the capture without evaluating it: no result is written and a take that was running
// stays undone, unlike with stopTake.
void VoiceCalibrator::stopCapture()
{
    captureMeasurement = captureTake = -1;
    vowelHolds.vowelHoldActive = false;
    pitchCheck.pitchCountdown = 0;
    switchForcedInputOff();
}

// One step of the running capture. False only in the tick in which a pitch take ran out and was
// finished here; true otherwise, also when idle.
bool VoiceCalibrator::tick()
{
    if (captureMeasurement < 0)
        return true;

    const int m = captureMeasurement, k = captureTake;
    const float level = host.inputLevel();

    // A negative take has no history slot, so the level is then left unrecorded.
    if (k >= 0)
    {
        auto& history = levelHistory[index (m, k)];
        auto& count = levelHistoryCount[index (m, k)];

        // A full history drops its oldest value, so peak and mean of a long take cover the latest
        // historySize ticks.
        if (count >= historySize)
        {
            std::copy (history.begin() + 1, history.end(), history.begin());
            count = historySize - 1;
        }

        history[(size_t) count++] = level;
    }

    if (m == vowels)
    {
        if (vowelHolds.vowelHoldActive)
            vowelHoldTick (level);
    }
    else if (m == pitch)
    {
        // Comes before the countdown, so the pitch of the final tick is still counted.
        capturePitch (k);

        // A countdown of 0 means none is running. A take started with N gets exactly N captures
        // before stopTake is called.
        if (pitchCheck.pitchCountdown > 0 && --pitchCheck.pitchCountdown == 0)
        {
            stopTake (m, k);
            return false;
        }
    }

    return true;
}

void VoiceCalibrator::capturePitch (int k)
{
    // Each read also clears the tracker's value, so a tick sees the notes since the previous one.
    // 0 means that nothing was heard.
    const float low = host.takeLowestSeen();
    const float high = host.takeHighestSeen();

    if (low > 0.0f && high > 0.0f)
    {
        const int lo = juce::jlimit (0, 127, (int) std::lround (low));
        const int hi = juce::jlimit (0, 127, (int) std::lround (high));
        auto& h = pitchCheck.pitchHistogram[(size_t) juce::jlimit (0, 1, k)];

        // Every note between the two extremes gets one count, so a glide leaves no holes: a tick
        // that spans 50 to 53 adds one each to 50, 51, 52 and 53. Held notes stand out because
        // they collect a count tick after tick.
        for (int n = std::min (lo, hi); n <= std::max (lo, hi); ++n)
            ++h[(size_t) n];

        // Follows the direction of the take: the higher extreme while singing up, the lower one
        // while singing down.
        pitchCheck.pitchNow = k >= 1 ? std::max (low, high) : std::min (low, high);
    }

    // One pitch a tick for the log's trace (0 where none was heard)
    if (pitchCheck.pitchTraceTicks < traceCapacity)
        pitchCheck.pitchTrace[(size_t) pitchCheck.pitchTraceTicks++] =
            low > 0.0f && high > 0.0f ? pitchCheck.pitchNow : 0.0f;
}

// Picks the held note from the histogram of take j (0 low, 1 high). It finds the most frequent
// note, refuses takes that are too short or unsteady, then walks outward to the furthest note that
// was held long enough.
void VoiceCalibrator::evaluatePitchTake (int j)
{
    const auto& h = pitchCheck.pitchHistogram[(size_t) j];
    int total = 0, peak = 0, p = 0;

    for (int n = 0; n < 128; ++n)
    {
        total += h[(size_t) n];

        // The strict comparison gives a tie to the lower note, in both takes.
        if (h[(size_t) n] > peak)
        {
            peak = h[(size_t) n];
            p = n;
        }
    }

    // Counts histogram entries, not ticks: a tick that spans four notes adds four.
    pitchCheck.pitchFrameCount = total;
    pitchCheck.pitchPickedNotes[(size_t) j] = -1;
    pitchCheck.pitchRefusal.clear();

    if (total <= 7)
    {
        pitchCheck.pitchRefusal = "no pitch heard - sing during the countdown";
        return;
    }

    // Reads 0 outside the 128 notes, so a peak at either end can be checked with its neighbours.
    const auto at = [&h] (int n) { return n >= 0 && n < 128 ? h[(size_t) n] : 0; };

    // The neighbours count as well, since a held voice wavers across semitone borders. Counts of
    // 3, 6 and 5 make 14 and are refused; 15 pass.
    if (at (p) + at (p - 1) + at (p + 1) <= 14)
    {
        pitchCheck.pitchRefusal = j == 0 ? "hold the low note steadier" : "hold the high note steadier";
        return;
    }

    // Outward from the peak: notes that clear the threshold move the pick, sparse ones keep the walk going and
    // the fourth empty note in a row ends it
    const int threshold = std::max (3, peak / 6);
    // Example for the low take with a peak of 60 at note 50, so a threshold of 10: note 49 with 20
    // becomes the pick, 48 with 4 keeps the walk alive, and 47 to 44 being empty ends it. The
    // result is 49.
    const int step = j == 0 ? -1 : 1;
    int pick = p, empties = 0;

    for (int n = p + step; n >= 0 && n < 128; n += step)
    {
        if (h[(size_t) n] >= threshold)
        {
            pick = n;
            empties = 0;
        }
        else if (h[(size_t) n] >= 1)
        {
            empties = 0;
        }
        else if (++empties >= 4)
        {
            break;
        }
    }

    pitchCheck.pitchPickedNotes[(size_t) j] = pick;

    // The range needs a pick from both takes; with just one, the previous range stays as it is.
    if (pitchCheck.pitchPickedNotes[0] >= 0 && pitchCheck.pitchPickedNotes[1] >= 0)
    {
        // Sorted, so the range is still right when the "low" take was sung above the "high" one.
        const int lo = std::min (pitchCheck.pitchPickedNotes[0], pitchCheck.pitchPickedNotes[1]);
        const int hi = std::max (pitchCheck.pitchPickedNotes[0], pitchCheck.pitchPickedNotes[1]);

        // At least three semitones are required. Picks of 57 and 59 are refused and the range is
        // cleared, while both picks are kept.
        if (hi - lo > 2)
        {
            pitchCheck.pitchRangeNotes = { (float) lo, (float) hi };
        }
        else
        {
            pitchCheck.pitchRefusal = "both notes were the same - redo the high one";
            pitchCheck.pitchRangeNotes = { 0.0f, 0.0f };
        }
    }
}

// An unset log folder falls back to the app's data folder.
juce::File VoiceCalibrator::getPitchLogFile() const
{
    return (logFolder == juce::File() ? getAppDataFolder() : logFolder).getChildFile ("pitch_calib.log");
}

// Adds one entry per finished pitch take. The stream starts at the end of an existing file, so
// earlier entries are kept.
void VoiceCalibrator::writePitchLog() const
{
    juce::String text;
    text << "\n--- glide " << juce::Time::getCurrentTime().toString (true, true, true, false)
         << "   ticks=" << pitchCheck.pitchTraceTicks << "   frames=" << pitchCheck.pitchFrameCount
         << "   picked=" << oneDecimal (pitchCheck.pitchRangeNotes[0]) << ".."
         << oneDecimal (pitchCheck.pitchRangeNotes[1]) << "\n";

    if (pitchCheck.pitchRefusal.isNotEmpty())
        text << "  REFUSED: " << pitchCheck.pitchRefusal << "\n";

    text << "  seq:";
    // Thins a long trace: 150 ticks give a step of 3 and 50 values. The minimum of 1 keeps the
    // loop moving for takes under 40 ticks.
    const int step = std::max (1, pitchCheck.pitchTraceTicks / 40);

    for (int i = 0; i < pitchCheck.pitchTraceTicks; i += step)
        text << " " << (int) std::lround (pitchCheck.pitchTrace[(size_t) i]);

    text << "\n";

    for (int j = 0; j < 2; ++j)
    {
        const auto& h = pitchCheck.pitchHistogram[(size_t) j];

        // Leaves out a take that has no counts. The other take's histogram survives from its own
        // recording, so one entry can show both.
        if (std::all_of (h.begin(), h.end(), [] (int c) { return c == 0; }))
            continue;

        text << (j == 0 ? "  [LOW]\n" : "  [HIGH]\n");

        for (int n = 0; n < 128; ++n)
            if (h[(size_t) n] > 0)
                text << "    " << noteName ((float) n) << " (" << hzOf ((float) n) << " Hz)  " << h[(size_t) n] << "\n";
    }

    const auto file = getPitchLogFile();
    file.getParentDirectory().createDirectory();
    juce::FileOutputStream out (file, 16384);

    // Line ends are converted by hand and the stream is told to leave them alone. When the file
    // cannot be opened, the entry is dropped and the calibration carries on.
    if (out.openedOk())
        out.writeText (text.replace ("\n", "\r\n"), false, false, nullptr);
}

// Clears both the session's takes and the stored profile. Progress looks at both, so whichever was
// left would still show a measurement as complete.
void VoiceCalibrator::resetCalibration()
{
    captureMeasurement = captureTake = -1;
    pitchCheck.pitchCountdown = 0;
    vowelHolds.vowelHoldActive = false;
    switchForcedInputOff();

    currentTake.fill (0);

    for (auto& t : takeResultTexts)
        t.clear();

    takeLevelDb.fill (0.0f);
    levelHistoryCount.fill (0);
    takeDone.fill (false);
    // The holds' averages go too, so that a later hold cannot bring the old ones back into the profile
    vowelHolds.vowelHoldDone.fill (false);
    vowelHolds.holdResultValid.fill (false);
    vowelHolds.lastHeldSlot = -1;
    vowelHolds.currentVowelHold = 0;
    vowelHolds.vowelScore = -1;
    vowelHolds.vowelHint.clear();
    resetHoldAccumulators();

    pitchCheck.pitchRangeNotes = { 0.0f, 0.0f };
    pitchCheck.pitchFrameCount = 0;
    pitchCheck.pitchRefusal.clear();

    for (auto& h : pitchCheck.pitchHistogram)
        h.fill (0);

    pitchCheck.pitchPickedNotes = { -1, -1 };

    // The profile is reset first, so that applying and saving work on the cleared one.
    host.resetProfile();
    host.applyVowelCalibration();
    host.saveVoiceProfile();

    guidedActive = false;
    host.guidedModeChanged();
    currentMeasurement = -1;
    host.showToast ("Calibration cleared", "Back to a first-run setup. Saved profiles are still in the list.");
    host.calibrationChanged (true);
}

//==============================================================================
// Texts and progress

float VoiceCalibrator::historyPeak (size_t i) const noexcept
{
    float v = 0.0f;

    for (int n = 0; n < levelHistoryCount[i]; ++n)
        v = std::max (v, levelHistory[i][(size_t) n]);

    return v;
}

// Averages linear amplitudes, not dB, and gives 0 for an empty history instead of dividing by
// zero.
float VoiceCalibrator::historyMean (size_t i) const noexcept
{
    double sum = 0.0;

    for (int n = 0; n < levelHistoryCount[i]; ++n)
        sum += levelHistory[i][(size_t) n];

    return levelHistoryCount[i] > 0 ? (float) (sum / levelHistoryCount[i]) : 0.0f;
}

// The latest recorded level; after the take has ended it stays at the last value until the take is
// started again.
float VoiceCalibrator::getLiveLevel (int m, int k) const noexcept
{
    const auto i = index (m, k);
    return levelHistoryCount[i] > 0 ? levelHistory[i][(size_t) levelHistoryCount[i] - 1] : 0.0f;
}

int VoiceCalibrator::getPitchHistogram (int j, int note) const noexcept
{
    return note >= 0 && note < 128 ? pitchCheck.pitchHistogram[(size_t) (j & 1)][(size_t) note] : 0;
}

juce::String VoiceCalibrator::takeResultText (int m, int k) const
{
    const auto i = index (m, k);

    if (levelHistoryCount[i] == 0)
        return "no signal";

    const auto peak = oneDecimal (toDb (historyPeak (i)));

    if (m == pitch)
    {
        // Comes before the pick, because notes too close together leave a valid pick next to a
        // refusal.
        if (pitchCheck.pitchRefusal.isNotEmpty())
            return pitchCheck.pitchRefusal;

        const int note = pitchCheck.pitchPickedNotes[(size_t) juce::jlimit (0, 1, k)];

        if (note < 0)
            return "not captured";

        return noteName ((float) note) + "   " + juce::String (hzOf ((float) note)) + " Hz";
    }

    if (m == volume)
    {
        if (k == 0)
            return "room " + oneDecimal (toDb (historyMean (i))) + " dB";

        return (k == 1 ? "quiet " : "loud ") + peak + " dB";
    }

    return "peak " + peak + " dB";
}

juce::String VoiceCalibrator::measurementResultLine (int m) const
{
    const auto& p = host.profile();
    const auto levelsLine = [] (float room, float quiet, float loud)
    { return "room " + oneDecimal (room) + "   quiet " + oneDecimal (quiet) + "   loud " + oneDecimal (loud) + " dB"; };

    if (m == volume)
    {
        // Takes of this session go before the profile: with none done the stored levels are shown,
        // with one or two the count.
        const int n = (int) takeDone[0] + (int) takeDone[1] + (int) takeDone[2];

        if (n == 0)
            return p.haveLevels ? levelsLine (p.noiseFloorDb, p.quietPeakDb, p.loudPeakDb) : "Not measured";

        if (n == 3)
            return levelsLine (takeLevelDb[0], takeLevelDb[1], takeLevelDb[2]);

        return juce::String (n) + " of 3 takes";
    }

    if (m == pitch)
    {
        float lo = pitchCheck.pitchRangeNotes[0], hi = pitchCheck.pitchRangeNotes[1];

        if (lo >= hi)
        {
            if (! (p.pitchHiNote > p.pitchLoNote + 1.0f))
                return "Not measured";

            lo = p.pitchLoNote;
            hi = p.pitchHiNote;
        }

        // Rounded before use, so that the Hz values, names and span describe the same notes: 45.4
        // and 76.6 become 45 and 77, shown as 110-698 Hz and 32 st.
        const float l = (float) std::lround (lo), h = (float) std::lround (hi);
        return juce::String (hzOf (l)) + "-" + juce::String (hzOf (h)) + " Hz   " + noteName (l) + "-" + noteName (h)
               + "   " + juce::String ((int) (h - l)) + " st";
    }

    if (m == vowels)
    {
        int a = vowelHoldsDone();

        if (a == 0)
            a = storedVowelHoldCount();

        return a > 0 ? juce::String (a) + " of " + juce::String (numHolds) + " holds" : juce::String ("Not measured");
    }

    return {};
}

int VoiceCalibrator::vowelHoldsDone() const
{
    return (int) std::count (vowelHolds.vowelHoldDone.begin(), vowelHolds.vowelHoldDone.end(), true);
}

// Each vowel can contribute two holds, low and high; one counts when it has repetitions and a
// pitch.
int VoiceCalibrator::storedVowelHoldCount() const
{
    int n = 0;

    for (const auto& v : host.profile().vowels)
        for (const auto* r : { &v.low, &v.high })
            if (r->reps > 0 && r->f0 > 0.0f)
                ++n;

    return n;
}

// From 0 to 1, where 1 is what the set-up treats as complete. Values in the profile count as much
// as takes of this session.
float VoiceCalibrator::measurementProgress (int m) const
{
    const auto& p = host.profile();

    if (m == volume)
    {
        const float done = (float) ((int) takeDone[0] + (int) takeDone[1] + (int) takeDone[2]) / 3.0f;
        return std::max (done, p.haveLevels ? 1.0f : 0.0f);
    }

    if (m == pitch)
    {
        // Each picked note is worth 0.4, so two picks without an accepted range reach 0.8 and the
        // measurement stays incomplete.
        float progress = pitchCheck.pitchRangeNotes[1] > pitchCheck.pitchRangeNotes[0]
                             ? 1.0f
                             : 0.4f
                                   * (float) ((int) (pitchCheck.pitchPickedNotes[0] >= 0)
                                              + (int) (pitchCheck.pitchPickedNotes[1] >= 0));

        if (p.pitchHiNote > p.pitchLoNote + 1.0f)
            progress = std::max (progress, 1.0f);

        return progress;
    }

    if (m == vowels)
        return std::max ((float) vowelHoldsDone(), (float) storedVowelHoldCount()) / (float) numHolds;

    return 0.0f;
}

//==============================================================================
// The engine's host

VoiceCalibrator::EngineHost::EngineHost (InputRecorder& r, VoiceTracker& t)
    : recorder (r)
    , tracker (t)
{
}

float VoiceCalibrator::EngineHost::inputLevel() { return recorder.getInputLevel(); }
// Reading and clearing is one atomic step, so a note the tracker publishes in between cannot be
// wiped unseen.
float VoiceCalibrator::EngineHost::takeLowestSeen() { return tracker.lowestSeen.exchange (0.0f); }
float VoiceCalibrator::EngineHost::takeHighestSeen() { return tracker.highestSeen.exchange (0.0f); }
float VoiceCalibrator::EngineHost::f1Hz() { return tracker.f1Hz.load (std::memory_order_relaxed); }
float VoiceCalibrator::EngineHost::f2Hz() { return tracker.f2Hz.load (std::memory_order_relaxed); }
float VoiceCalibrator::EngineHost::heldPitch() { return tracker.heldPitchOut.load (std::memory_order_relaxed); }
float VoiceCalibrator::EngineHost::mouthInput() { return tracker.getRoutes().getRouteInput (mouthRoute); }
float VoiceCalibrator::EngineHost::jawInput() { return tracker.getRoutes().getRouteInput (jawRoute); }
float VoiceCalibrator::EngineHost::tongueInput() { return tracker.getRoutes().getRouteInput (tongueRoute); }
float VoiceCalibrator::EngineHost::resoInput() { return tracker.getRoutes().getRouteInput (resoRoute); }

// Reports success in every case, since copyShape is used here without a result to check.
bool VoiceCalibrator::EngineHost::readShape (float* dst16)
{
    tracker.copyShape (dst16);
    return true;
}

void VoiceCalibrator::EngineHost::resetSeenRange()
{
    tracker.lowestSeen.exchange (0.0f);
    tracker.highestSeen.exchange (0.0f);
}

// Expects linear amplitudes, which applyVolume converts from dB beforehand. The exchange serves as
// a store; the old value is not used.
void VoiceCalibrator::EngineHost::setGates (float on, float off)
{
    tracker.gateOn.exchange (on);
    tracker.gateOff.exchange (off);
}

// Takes dB, unlike setGates.
void VoiceCalibrator::EngineHost::setLoudnessRange (float quietDb, float loudDb)
{
    tracker.quietDb.exchange (quietDb);
    tracker.loudDb.exchange (loudDb);
}

// The limits are note numbers and include the margins that applyPitch adds.
void VoiceCalibrator::EngineHost::setTrustedRange (float lo, float hi)
{
    tracker.rangeLo.exchange (lo);
    tracker.rangeHi.exchange (hi);
}

} // namespace velmora::engine
