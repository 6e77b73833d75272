#pragma once

#include "engine/voice/VoiceProfile.h"

#include <juce_core/juce_core.h>

#include <array>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

class InputRecorder;
class VoiceTracker;

/** The voice calibration: three measurements (VOLUME: the room, the quietest and the loudest note; PITCH: the
    lowest and the highest held note; VOWELS: ten short holds), their takes, the per-tick capture that the voice
    panel's 30 Hz timer drives on the message thread, the checks that refuse a take, the step that applies a
    finished measurement to the voice settings and the vowel score. It reads and sets the voice engine only
    through its Host, so it runs on a stand-in as well as on the live tracker and recorder.
*/
class VoiceCalibrator
{
public:
    static constexpr int numMeasurements = 3;
    static constexpr int takeSlots = 6;
    static constexpr int historySize = 110;
    static constexpr int numHolds = 10;
    static constexpr int pitchTakeTicks = 150;
    static constexpr int traceCapacity = 700;
    static constexpr int holdTicksNeeded = 6;
    static constexpr float holdLevelFloor = 0.04f;
    enum Measurement
    {
        volume = 0,
        pitch = 1,
        vowels = 2
    };

    struct MeasurementRow
    {
        const char* title;
        int takes;
    };

    /** Row m of the measurement table; below 0 reads row 0 and above 2 row 2. */
    static const MeasurementRow& measurementRow (int m) noexcept;
    static juce::String takeLabel (int m, int k);
    static juce::String takeHint (int m, int k);

    /** What the calibration reads (levels, pitch, formants, the vowel shape) and what it sets (gates, the
        loudness range, the trusted range, the profile, the voice input switch) and tells (toasts). */
    class Host
    {
    public:
        virtual ~Host() = default;

        virtual float inputLevel() = 0;
        /** The lowest (highest) pitch since the last call, zeroed by the same exchange; 0 for none. */
        virtual float takeLowestSeen() = 0;
        virtual float takeHighestSeen() = 0;
        virtual float f1Hz() = 0;
        virtual float f2Hz() = 0;
        virtual float heldPitch() = 0;
        /** Inputs of the mouth (brightness), jaw, tongue and reso routes, 0..1. */
        virtual float mouthInput() = 0;
        virtual float jawInput() = 0;
        virtual float tongueInput() = 0;
        virtual float resoInput() = 0;
        /** One read of the 16-value vowel shape; false when the writer was busy (the sequence odd or changed). */
        virtual bool readShape (float* dst16) = 0;
        virtual void resetSeenRange() = 0;

        virtual void setGates (float gateOnLinear, float gateOffLinear) = 0;
        virtual void setLoudnessRange (float quietDb, float loudDb) = 0;
        virtual void setTrustedRange (float lo, float hi) = 0;

        virtual VoiceProfile& profile() = 0;
        virtual void applyVowelCalibration() = 0;
        virtual void saveVoiceProfile() = 0;
        virtual void resetProfile() { profile() = {}; }

        virtual bool isVoiceInputActive() = 0;
        virtual void setVoiceInputActive (bool on) = 0;

        /** The manual gain, enabled only while Auto-Gain is off; setting it applies the gain at once. */
        virtual bool isManualGainEnabled() = 0;
        virtual float getManualGainDb() = 0;
        virtual void setManualGainDb (float db) = 0;
        virtual bool isGateLinked() = 0;
        virtual bool isQuietLinked() = 0;
        /** Shows the new levels on the knobs without applying them again. */
        virtual void showLevelsOnKnobs (float gateOnDb, float gateOffDb, float quietDb, float fullDb) = 0;

        virtual void showToast (const juce::String& title, const juce::String& text) = 0;
        /** The state changed; refreshTab: re-apply the page (a measurement was applied and the card moved on). */
        virtual void calibrationChanged (bool refreshTab) = 0;
        /** The guided mode or the open card changed (the button text follows guidedActive). */
        virtual void guidedModeChanged() {}
    };

    /** The host's levels and pitch come from the live tracker and recorder; the rest stays with the host. */
    class EngineHost;

    explicit VoiceCalibrator (Host& host);

    // Guided set-up
    void pressGuidedSetup();
    bool advanceGuidedSetup();
    void applyMeasurementToSettings (int m);
    void syncGuidedFromProfile();
    void openMeasurement (int m);

    // Takes
    void pressCalibrationTake (int k);
    /** Makes take k of the open measurement the current one; nothing while a take records. */
    void chooseCalibrationTake (int k);
    /** One tick of the panel's timer while a take records; false when it ended a PITCH take by its countdown
        (the timer then skips its final repaint for this tick). */
    bool tick();
    /** Ends a running capture without evaluating it (the CAL page was left). */
    void stopCapture();
    void resetCalibration();

    // Vowel holds
    void vowelHoldTick (float level);
    void finishVowelHold (int slot);
    void resetHoldAccumulators();
    juce::String vowelHoldDescription (int slot) const;
    void storeVowelCalibration();
    void redoVowelHold();
    void resetAllVowelHolds();
    void chooseVowelHold (int slot);

    // Texts and progress
    juce::String takeResultText (int m, int k) const;
    juce::String measurementResultLine (int m) const;
    float measurementProgress (int m) const;
    int storedVowelHoldCount() const;
    int vowelHoldsDone() const;

    /** The pitch log ("pitch_calib.log") goes into this folder; the app-data folder unless set. */
    void setLogFolder (const juce::File& folder) { logFolder = folder; }
    juce::File getPitchLogFile() const;

    // Getters for the view
    bool isGuidedActive() const noexcept { return guidedActive; }
    bool isCapturing() const noexcept { return captureMeasurement >= 0; }
    int getCurrentMeasurement() const noexcept { return currentMeasurement; }
    int getCaptureMeasurement() const noexcept { return captureMeasurement; }
    int getCaptureTake() const noexcept { return captureTake; }
    int getCurrentTake (int m) const noexcept { return currentTake[(size_t) juce::jlimit (0, 2, m)]; }
    bool isTakeDone (int m, int k) const noexcept { return takeDone[index (m, k)]; }
    const juce::String& getTakeResultText (int m, int k) const noexcept { return takeResultTexts[index (m, k)]; }
    float getTakeLevelDb (int m, int k) const noexcept { return takeLevelDb[index (m, k)]; }
    int getLevelHistoryCount (int m, int k) const noexcept { return levelHistoryCount[index (m, k)]; }
    const float* getLevelHistory (int m, int k) const noexcept { return levelHistory[index (m, k)].data(); }
    /** The newest captured level of a take (linear), 0 when it holds none. */
    float getLiveLevel (int m, int k) const noexcept;
    float getPitchNow() const noexcept { return pitchCheck.pitchNow; }
    int getPitchCountdown() const noexcept { return pitchCheck.pitchCountdown; }
    float getPitchRangeNote (int i) const noexcept { return pitchCheck.pitchRangeNotes[(size_t) (i & 1)]; }
    int getPitchPickedNote (int i) const noexcept { return pitchCheck.pitchPickedNotes[(size_t) (i & 1)]; }
    int getPitchHistogram (int j, int note) const noexcept;
    int getPitchFrameCount() const noexcept { return pitchCheck.pitchFrameCount; }
    const juce::String& getPitchRefusal() const noexcept { return pitchCheck.pitchRefusal; }
    bool isVowelHoldActive() const noexcept { return vowelHolds.vowelHoldActive; }
    int getCurrentVowelHold() const noexcept { return vowelHolds.currentVowelHold; }
    /** The hold completed last (REDO takes it again unless the running hold is well under way), -1 none. */
    int getLastHeldSlot() const noexcept { return vowelHolds.lastHeldSlot; }
    bool isVowelHoldDone (int slot) const noexcept
    {
        return vowelHolds.vowelHoldDone[(size_t) juce::jlimit (0, 9, slot)];
    }
    bool isHoldResultValid (int slot) const noexcept
    {
        return vowelHolds.holdResultValid[(size_t) juce::jlimit (0, 9, slot)];
    }
    int getVoicedTicks() const noexcept { return vowelHolds.voicedTicks; }
    int getHoldWait() const noexcept { return vowelHolds.holdWait; }
    int getVowelScore() const noexcept { return vowelHolds.vowelScore; }
    const juce::String& getVowelHint() const noexcept { return vowelHolds.vowelHint; }
    bool isRedoOfCompleteMeasurement() const noexcept { return redoOfCompleteMeasurement; }
    bool isVoiceInputForcedOn() const noexcept { return voiceInputForcedOn; }

private:
    static size_t index (int m, int k) noexcept
    {
        return (size_t) (juce::jlimit (0, 2, m) * takeSlots + juce::jlimit (0, takeSlots - 1, k));
    }
    void startTake (int m, int k);
    void stopTake (int m, int k);
    void pressVowelTake (int k);
    void captureLevel (int m, int k);
    void capturePitch (int k);
    void evaluatePitchTake (int j);
    void writePitchLog() const;
    void switchForcedInputOff();
    void endGuidedMode (bool announce);
    void applyVolume();
    void applyPitch();
    void gradeVowels();
    float historyPeak (size_t i) const noexcept;
    float historyMean (size_t i) const noexcept;

    Host& host;
    juce::File logFolder;

    bool guidedActive = false;
    int currentMeasurement = -1;
    std::array<int, numMeasurements> currentTake {};
    int captureMeasurement = -1, captureTake = -1;
    std::array<bool, numMeasurements * takeSlots> takeDone {};
    std::array<juce::String, numMeasurements * takeSlots> takeResultTexts;
    std::array<float, numMeasurements * takeSlots> takeLevelDb {};
    std::array<std::array<float, historySize>, numMeasurements * takeSlots> levelHistory {};
    std::array<int, numMeasurements * takeSlots> levelHistoryCount {};
    /** The pitch measurement's range, picks, histogram, countdown and trace. */
    struct PitchCheck
    {
        std::array<float, 2> pitchRangeNotes {};
        std::array<int, 2> pitchPickedNotes { -1, -1 };
        std::array<std::array<int, 128>, 2> pitchHistogram {};
        int pitchFrameCount = 0;
        juce::String pitchRefusal;
        int pitchCountdown = 0;
        float pitchNow = 0.0f;
        int pitchTraceTicks = 0;
        std::array<float, traceCapacity> pitchTrace {};
    };
    PitchCheck pitchCheck;
    bool redoOfCompleteMeasurement = false;
    bool voiceInputForcedOn = false;

    /** The vowel holds: which hold runs, what each gave, the running sums and the grade. */
    struct VowelHolds
    {
        bool vowelHoldActive = false;
        int currentVowelHold = 0;
        std::array<bool, numHolds> vowelHoldDone {}, holdResultValid {};
        int openHoldsAtStart = 0;
        int lastHeldSlot = -1;
        int holdWait = 0;
        int voicedTicks = 0;
        std::array<std::array<float, 2>, numHolds> holdJawTongue {}, holdFormants {}, holdFormantRange {};
        std::array<std::array<float, 3>, numHolds> holdBrightResoPitch {};
        std::array<std::array<float, VoiceProfile::shapeBands>, numHolds> holdShape {};
        int vowelScore = -1;
        juce::String vowelHint;

        struct HoldSums
        {
            double jaw = 0, tongue = 0;
            int jawCount = 0;
            double f1 = 0, f2 = 0;
            float f1Min = 1.0e9f, f1Max = 0, f2Min = 1.0e9f, f2Max = 0;
            int f1Count = 0, f2Count = 0;
            double bright = 0, reso = 0, pitchHz = 0;
            int bothCount = 0;
            std::array<double, VoiceProfile::shapeBands> shape {};
            int shapeCount = 0;
        };
        HoldSums sums;
    };
    VowelHolds vowelHolds;

    JUCE_DECLARE_NON_COPYABLE (VoiceCalibrator)
};

/** Reads levels, pitch, formants and the shape from the recorder and the tracker and sets the tracker's gates
    and ranges (one atomic exchange each); the profile, the panel's knobs and the toasts stay with a subclass. */
class VoiceCalibrator::EngineHost : public VoiceCalibrator::Host
{
public:
    EngineHost (InputRecorder& recorder, VoiceTracker& tracker);

    float inputLevel() override;
    float takeLowestSeen() override;
    float takeHighestSeen() override;
    float f1Hz() override;
    float f2Hz() override;
    float heldPitch() override;
    float mouthInput() override;
    float jawInput() override;
    float tongueInput() override;
    float resoInput() override;
    bool readShape (float* dst16) override;
    void resetSeenRange() override;
    void setGates (float gateOnLinear, float gateOffLinear) override;
    void setLoudnessRange (float quietDb, float loudDb) override;
    void setTrustedRange (float lo, float hi) override;

protected:
    InputRecorder& recorder;
    VoiceTracker& tracker;
};

} // namespace velmora::engine
