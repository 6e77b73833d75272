#pragma once

#include "ui/editor/voicepanel/VoicePanelContext.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** "Measure round-trip (beep)": two beeps through the speakers back into the mic, a raw test tone (the
    system's own loop) and then a note through the synth path, each timed from its start to the moment the
    input hears it. While it runs the tracker's clarity is raised to 0.99 so that the beeps start no notes;
    the measurement always puts it back.
*/
class VoicePanelRoundTrip
{
public:
    explicit VoicePanelRoundTrip (VoicePanelContext& context);
    ~VoicePanelRoundTrip();

    /** The button's action: starts the measurement (the input is asked to run first). */
    void start (double nowMs);
    /** Timer: the next step of a running measurement from the input level (linear). */
    void tick (double nowMs, float inputLevel);
    /** Stops a running measurement and restores the clarity. */
    void cancel();

    bool isActive() const noexcept { return roundTripStage != Stage::idle; }
    /** The last results in ms, negative when not measured. */
    double getRawMs() const noexcept { return rawMs; }
    double getSynthMs() const noexcept { return synthMs; }

    std::function<void()> ensureVoiceInput;

    juce::TextButton roundTripButton;
    juce::Label roundTripStatusLabel;

private:
    enum class Stage
    {
        idle,
        quietBeforeRaw,
        raw,
        quietBeforeSynth,
        synth
    };

    void setStatus (const juce::String& text);
    void beginStage (Stage next, double nowMs);
    void finish();

    VoicePanelContext& ctx;
    Stage roundTripStage = Stage::idle;
    double stageStartMs = 0.0, quietSinceMs = -1.0, noteOffAtMs = -1.0;
    double rawMs = -1.0, synthMs = -1.0;
    float roundTripSavedSensitivity = 0.0f;
};

} // namespace velmora::ui
