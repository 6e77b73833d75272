// The voice panel's round-trip measurement: a raw beep and a synth beep, each timed back into the input.

#include "ui/editor/voicepanel/VoicePanelRoundTrip.h"

#include "engine/voice/InputRecorder.h"
#include "engine/voice/VoiceTracker.h"
#include "processor/plugin/sides/EditorSide.h"
#include "ui/widgets/Fonts.h"

#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr float quietLevel = 0.01f; // -40 dBFS: the room is quiet enough to hear a beep arrive
constexpr float heardLevel = 0.0316f; // -30 dBFS: the beep has arrived
constexpr double quietHoldMs = 250.0, quietWaitMs = 1500.0, beepWaitMs = 1500.0, beepLengthMs = 120.0;

juce::String ms (double value) { return juce::String (value, 1) + " ms"; }

/** When the input heard the beep that started at startMs, the timer's tick at nowMs having seen it arrive: of the
    samples the input took in since the start (its recent samples, newest last) the first that reaches the heard
    level lies count / rate before now. A tick comes up to 33 ms after the block that brought the beep; the samples
    put its arrival within one block of the truth. nowMs when none of them reaches the level.
*/
double heardAtMs (const InputRecorder& recorder, double startMs, double nowMs)
{
    const double rate = recorder.getSampleRate();

    if (rate <= 0.0 || nowMs <= startMs)
        return nowMs;

    const int count =
        (int) std::min (std::ceil ((nowMs - startMs) / 1000.0 * rate), (double) InputRecorder::recentSize);

    if (count < 1)
        return nowMs;

    std::vector<float> recent ((size_t) count);
    recorder.copyRecentInput (recent.data(), count);

    for (int i = 0; i < count; ++i)
        if (std::abs (recent[(size_t) i]) >= heardLevel)
            return std::max (startMs, nowMs - (count - i) / rate * 1000.0);

    return nowMs;
}
} // namespace

VoicePanelRoundTrip::VoicePanelRoundTrip (VoicePanelContext& context)
    : ctx (context)
{
    roundTripButton.setButtonText ("Measure round-trip (beep)");
    roundTripButton.setTooltip ("Two beeps: a raw tone (pure system loop) then the synth path. Speakers up a little, "
                                "or hold an earcup to the mic.");
    roundTripButton.onClick = [this] { start (juce::Time::getMillisecondCounterHiRes()); };
    ctx.addHidden (roundTripButton);

    roundTripStatusLabel.setFont (makeUiFontSemiBold (12.0f));
    roundTripStatusLabel.setColour (juce::Label::textColourId, juce::Colour (0xff38bdf8));
    ctx.addHidden (roundTripStatusLabel);
}

VoicePanelRoundTrip::~VoicePanelRoundTrip() { cancel(); }

void VoicePanelRoundTrip::setStatus (const juce::String& text)
{
    roundTripStatusLabel.setText (text, juce::dontSendNotification);
    roundTripStatusLabel.setVisible (roundTripButton.isVisible() || text.isNotEmpty());
}

void VoicePanelRoundTrip::start (double nowMs)
{
    if (ensureVoiceInput)
        ensureVoiceInput();

    if (! ctx.recorder().isRunning())
    {
        setStatus ("No input available - check the mic below");
        return;
    }

    if (! isActive())
    {
        roundTripSavedSensitivity = ctx.tracker().sensitivity.load();
        ctx.tracker().sensitivity.store (0.99f);
    }

    rawMs = synthMs = -1.0;
    beginStage (Stage::quietBeforeRaw, nowMs);
    setStatus ("waiting for quiet...");
}

void VoicePanelRoundTrip::beginStage (Stage next, double nowMs)
{
    roundTripStage = next;
    stageStartMs = nowMs;
    quietSinceMs = -1.0;

    if (next == Stage::raw)
    {
        const double rate = ctx.side().getAudioProcessor().getSampleRate() > 0.0
                                ? ctx.side().getAudioProcessor().getSampleRate()
                                : 44100.0;
        ctx.side().startTestTone ((int) (beepLengthMs / 1000.0 * rate));
        setStatus ("beep 1 - raw tone...");
    }
    else if (next == Stage::synth)
    {
        ctx.side().sendLatencyTestNote (true);
        noteOffAtMs = nowMs + beepLengthMs;
        setStatus ("beep 2 - through the synth...");
    }
}

void VoicePanelRoundTrip::tick (double nowMs, float inputLevel)
{
    if (noteOffAtMs >= 0.0 && nowMs >= noteOffAtMs)
    {
        ctx.side().sendLatencyTestNote (false);
        noteOffAtMs = -1.0;
    }

    if (! isActive())
        return;

    const double elapsed = nowMs - stageStartMs;
    const bool quiet = std::isfinite (inputLevel) && inputLevel < quietLevel;
    const bool heard = std::isfinite (inputLevel) && inputLevel >= heardLevel;

    switch (roundTripStage)
    {
        case Stage::quietBeforeRaw:
        case Stage::quietBeforeSynth:
        {
            if (quiet && quietSinceMs < 0.0)
                quietSinceMs = nowMs;
            else if (! quiet)
                quietSinceMs = -1.0;

            if ((quietSinceMs >= 0.0 && nowMs - quietSinceMs >= quietHoldMs) || elapsed >= quietWaitMs)
                beginStage (roundTripStage == Stage::quietBeforeRaw ? Stage::raw : Stage::synth, nowMs);

            break;
        }

        case Stage::raw:
        case Stage::synth:
        {
            if (heard)
            {
                (roundTripStage == Stage::raw ? rawMs : synthMs) =
                    heardAtMs (ctx.recorder(), stageStartMs, nowMs) - stageStartMs;

                if (roundTripStage == Stage::raw)
                {
                    beginStage (Stage::quietBeforeSynth, nowMs);
                    setStatus ("raw " + ms (rawMs) + " - waiting for quiet...");
                }
                else
                {
                    finish();
                    setStatus ("Round trip: raw " + ms (rawMs) + ", synth path " + ms (synthMs) + " (the synth adds "
                               + ms (std::max (0.0, synthMs - rawMs)) + ")");
                }
            }
            else if (elapsed >= beepWaitMs)
            {
                finish();
                setStatus ("No beep heard - turn the speakers up a little, or hold an earcup to the mic.");
            }

            break;
        }

        case Stage::idle:
            break;
    }
}

void VoicePanelRoundTrip::cancel()
{
    if (noteOffAtMs >= 0.0)
    {
        ctx.side().sendLatencyTestNote (false);
        noteOffAtMs = -1.0;
    }

    if (isActive())
        finish();
}

void VoicePanelRoundTrip::finish()
{
    roundTripStage = Stage::idle;
    ctx.tracker().sensitivity.store (roundTripSavedSensitivity);
}

} // namespace velmora::ui
