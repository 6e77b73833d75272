// The voice panel's live status: the delay readout and its breakdown, the rate watch, the input line, the voice
// bus flags, the input level and the clip advice, and the controls that follow the engine.

#include "ui/editor/voicepanel/VoicePanelStatus.h"

#include "engine/tuning/NoteNames.h"
#include "engine/voice/InputRecorder.h"
#include "engine/voice/VoiceBus.h"
#include "engine/voice/VoiceTracker.h"
#include "processor/plugin/midi/MidiIo.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/voice/VoiceInput.h"
#include "ui/editor/devices/AudioSendRoute.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/editor/voicepanel/VoiceCommands.h"
#include "ui/editor/voicepanel/VoicePanelGeometry.h"
#include "ui/editor/voicepanel/VoicePanelSourceStrip.h"
#include "ui/editor/voicepanel/VoicePanelState.h"
#include "ui/editor/voicepanel/VoicePanelTabs.h"
#include "ui/editor/voicepanel/VoiceSettingsComponent.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The readout's tooltip is rebuilt at most this often outside the TRIG page. */
constexpr double statusTooltipPeriodMs = 3000.0;
/** The rate is measured over at least this long. */
constexpr double statusRatePeriodMs = 400.0;

/** A linear level in dB, not below -60. */
float statusLevelDb (float level) noexcept
{
    // The logarithm of 0 is minus infinity, so zero and negative levels go straight to the floor.
    // 1.0 gives 0 dB, 0.5 about -6 dB, and anything under 0.001 gives -60 dB.
    return level > 0.0f ? std::max (20.0f * std::log10 (level), -60.0f) : -60.0f;
}

/** A block's length in ms with one decimal, as the input line writes it. */
juce::String statusBufferText (int block, double rate)
{
    // An unknown block or rate gives an empty text, so callers can append the result without a
    // test of their own.
    if (block <= 0 || rate <= 0.0)
        return {};

    // A block of 512 at 48000 Hz reads "buffer 512 (10.7 ms)".
    return "   buffer " + juce::String (block) + " (" + juce::String ((double) block * 1000.0 / rate, 1) + " ms)";
}
} // namespace

//==============================================================================
VoicePanelStatus::LatencyTerms VoicePanelStatus::latencyTerms (const LatencySources& sources) noexcept
{
    // An unknown rate counts as 44100 and an unknown block as 512, so the readout has a figure
    // before audio has run.
    const double rate = std::max (1.0, sources.sampleRate > 0.0 ? sources.sampleRate : 44100.0);
    const int block = sources.blockSize >= 1 ? sources.blockSize : 512;

    LatencyTerms t;
    t.audioIn = (double) block * 1000.0 / rate;
    t.audioOut = t.audioIn;
    // The plug-in build pays one more block for the ring between the sending track and the
    // instrument.
    t.fxRing = sources.plugin ? t.audioIn : 0.0;
    t.analysis = 512.0 * 1000.0 / rate;
    // The longer of the two waits counts, not their sum: a look-ahead of 10 ms beside 3 frames of
    // 5 ms gives 15 ms.
    t.onset = std::max ((double) sources.velLookaheadMs, (double) sources.attackFrames * sources.hopMs);
    t.queue = std::max (sources.queueMs, 0.5);
    // Rounded once, from the exact terms. In the standalone with blocks of 480 at 48000 Hz, an
    // onset of 15 and a queue of 0.5, that is 10 + 10.67 + 15 + 0.5 + 10 = 46.17, shown as 46.
    // Adding up the tooltip's rounded lines can differ slightly.
    t.total = juce::roundToInt (t.fxRing + t.audioIn + t.analysis + t.onset + t.queue + t.audioOut);
    return t;
}

juce::String VoicePanelStatus::latencyText (const LatencyTerms& terms)
{
    juce::String text = "Delay  ~" + juce::String (terms.total) + " ms";

    // One block above 12 ms brings the hint. 512 at 48000 Hz is 10.7 ms and stays quiet, while
    // 1024 is 21.3 ms and reads "buffer 21 ms/leg".
    if (terms.audioIn > 12.0)
        text << "   -  buffer " << juce::roundToInt (terms.audioIn) << " ms/leg, set 128-256";

    return text;
}

juce::String VoicePanelStatus::formatMilliseconds (double ms) { return juce::String (ms, 1) + " ms"; }

// Lists the terms behind the total. The rate warnings are appended as they come, so they must
// bring their own leading line breaks, as those from updateRateWatch() do.
juce::String VoicePanelStatus::latencyTooltip (const LatencySources& sources, const LatencyTerms& t,
                                               const juce::String& rateWarnings)
{
    juce::String tip;
    tip << "~" << t.total << " ms from your voice to the synth receiving MIDI."
        << "\n\nAudio in: " << formatMilliseconds (t.audioIn) << "\n";

    if (sources.plugin)
        tip << "FX ring: " << formatMilliseconds (t.fxRing) << "\n";

    tip << "Analysis: " << formatMilliseconds (t.analysis) << "\nOnset: " << formatMilliseconds (t.onset) << "   ("
        << sources.attackFrames << " frames of " << juce::String (sources.hopMs, 1)
        << " ms)\nQueue: " << formatMilliseconds (t.queue) << "\nAudio out: " << formatMilliseconds (t.audioOut)
        << "\n\nONSET - the one line you are buying rather than paying. It is how long the tracker watches before it "
           "commits, set by Note Entry on TRACKING and by Breath in Instant. It is what buys the right note instead "
           "of the pitch you were sliding through.\n\nTIP: a floor, not a worst case - that is a clean onset. A note "
           "still sliding commits later, and the synth's own attack sits on top of all of it."
        << rateWarnings;
    return tip;
}

juce::String VoicePanelStatus::standaloneInputText (const standaloneaudio::InputInfo& device)
{
    if (! device.hasInput)
        return "No mic detected - click to select";

    return "Mic: " + device.name + statusBufferText (device.bufferSize, device.sampleRate);
}

juce::String VoicePanelStatus::routingHint (int bus) { return describeAudioSendRoute (bus); }

// Chooses the advice for a clipping input, and how many dB the FIX button may take off. A fix of 0
// keeps that button hidden.
VoicePanelStatus::ClipAdvice VoicePanelStatus::clipAdvice (float heldPeak, bool autoGain, float gainDb)
{
    const float peakDb = statusLevelDb (heldPeak);
    // Aims for a peak of -6 dB and asks for at least 3 dB. A held peak of 1.0 is 0 dB, so 6 dB are
    // needed.
    const float needed = std::max (peakDb + 6.0f, 3.0f);

    // A manual cut has no place while the recorder sets the gain, so this case comes before the
    // arithmetic and offers no fix.
    if (autoGain)
        return { "Clipping - Auto-Gain is driving it. Turn Auto-Gain off to set the level by hand.", 0.0f };

    // The cut never takes Gain below -12 dB. With 6 dB needed, a Gain of +3 has 15 dB of room and
    // the full 6 are offered. At -8 only 4 are left, so the advice turns to the interface while
    // the fix stays at 4.
    const float room = std::max (gainDb + 12.0f, 0.0f);
    const float fix = std::min (room, needed);

    // The small tolerance lets a cut that falls short only by rounding still count as enough.
    if (fix >= needed - 0.05f)
        return { "Clipping - lower Gain by about " + juce::String (juce::roundToInt (fix)) + " dB", fix };

    if (gainDb > 0.5f)
        return { "Clipping - lower Gain to 0 dB, then turn your interface down", fix };

    return { "Clipping before Velmora - turn your interface's input down about "
                 + juce::String (juce::roundToInt (needed)) + " dB",
             fix };
}

//==============================================================================
VoicePanelStatus::VoicePanelStatus (VoicePanelContext& context, juce::Component& panelToRepaint,
                                    const VoicePanelGeometry& panelGeometry, VoicePanelInputTab& input,
                                    VoicePanelTrackTab& track, VoicePanelTuneTab& tune, VoicePanelSourceStrip& source)
    : ctx (context)
    , panel (panelToRepaint)
    , geometry (panelGeometry)
    , inputTab (input)
    , trackTab (track)
    , tuneTab (tune)
    , sourceStrip (source)
{
    latencyLabel.setFont (makeUiFont (11.0f));
    latencyLabel.setJustificationType (juce::Justification::centredLeft);
    latencyLabel.setMinimumHorizontalScale (0.7f);
    latencyLabel.setColour (juce::Label::textColourId, juce::Colour (delayColour));
    ctx.addHidden (latencyLabel);

    // The handler is stored in a button that belongs to the input tab and points back here, so
    // this object must exist for as long as the button can be clicked.
    inputTab.gainFixButton.onClick = [this] { fixGain(); };
    // Fills the readout at once, so the label is not blank until the first tick.
    latency = latencyTerms (currentLatencySources());
    setLabel (latencyLabel, latencyText (latency));
}

void VoicePanelStatus::setLabel (juce::Label& label, const juce::String& text)
{
    // Ticks mostly bring the same text again, and then the label is left untouched.
    if (label.getText() != text)
        label.setText (text, juce::dontSendNotification);
}

// Starts the capture that feeds the meters, trying the cheapest way first. A running capture is
// left alone, then voice input is switched on if the user wants it. After that the plug-in build
// waits for its bus, and the standalone tries its device as it is before it asks for the default
// inputs.
void VoicePanelStatus::ensureVoiceInput()
{
    auto& recorder = ctx.recorder();

    if (recorder.isRunning() || recorder.isRecording())
        return;

    if (ctx.panelState().voiceInputOn)
    {
        ctx.editor().getVoice().setVoiceInputActive (true);
        return;
    }

    if (ctx.voiceBus().isPluginBuild())
    {
        // The meters of the fed input, once a host has prepared the plug-in (which opens its voice bus)
        if (ctx.side().getVoiceInput().getBusReader().isOpen())
            recorder.startCapture (ctx.side().getCurrentSampleRate(), true);

        return;
    }

    auto* manager = standaloneaudio::getDeviceManager();

    // Goes on only if the device exists and would not start as it is.
    if (manager == nullptr || recorder.startWithDevice (*manager, true))
        return;

    // Opening a device's default inputs reopens the device: asked once for each device, never on every tick
    const auto device = standaloneaudio::describeInput();

    if (! device.hasDevice || device.name == defaultInputTriedOn)
        return;

    // Noted before the attempt, so a device that fails is not asked again either. Only the last
    // name is kept: after another device has been tried, the first one may be asked once more.
    defaultInputTriedOn = device.name;

    if (ensureAudioInputEnabled())
        recorder.startWithDevice (*manager, true);
}

// Brings every live readout up to date. The order matters in two places, where one step uses what
// another has left in a member.
void VoicePanelStatus::tick (double nowMs, int activeTab)
{
    followAutoGain();

    // The toggle can be used only while the tracker's noise route is on.
    if (const bool noise = ctx.tracker().noiseRouteOn.load(); trackTab.voicelessStartsNotesToggle.isEnabled() != noise)
        trackTab.voicelessStartsNotesToggle.setEnabled (noise);

    // Runs before updateLatency(), which puts the rateText built here into its tooltip.
    updateRateWatch (nowMs);
    updateLatency (nowMs, activeTab);
    // The loaded file's strip refreshes itself with its playback
    updateInputLine();
    updateTuneBindButton();
    // Runs after updateInputLine(), so the input line shows the receiving flags of the previous
    // tick and follows a change one tick later.
    watchBus (nowMs);
    followRange();
    updateInputLevel();
    checkCorrectionPreset (activeTab);
}

void VoicePanelStatus::followAutoGain()
{
    const auto& recorder = ctx.recorder();

    if (! recorder.autoGain.load())
        return;

    // Set without a notification, so a knob that merely follows the recorder is not taken for an
    // edit. The tolerance avoids needless updates.
    if (const double db = recorder.getAutoGainDb(); std::abs (inputTab.gainKnob.getValue() - db) > 0.01)
        inputTab.gainKnob.setValue (db, juce::dontSendNotification);
}

VoicePanelStatus::LatencySources VoicePanelStatus::currentLatencySources() const
{
    auto& bus = ctx.voiceBus();
    const auto& tracker = ctx.tracker();
    LatencySources s;
    s.plugin = bus.isPluginBuild();
    s.sampleRate = bus.getHostSampleRate();
    s.blockSize = bus.getHostBlockSize();

    // The standalone talks to its device directly: its buffer is the block
    if (! s.plugin)
        if (const auto device = standaloneaudio::describeInput(); device.hasDevice)
        {
            s.sampleRate = std::max (1.0, device.sampleRate);
            s.blockSize = device.bufferSize;
        }

    s.velLookaheadMs = tracker.velLookaheadMs.load();
    s.attackFrames = tracker.attackFrames();
    s.hopMs = tracker.getHopMs();
    s.queueMs = ctx.side().getMidiIo().getTimedMidiLatencyMs();
    return s;
}

void VoicePanelStatus::updateLatency (double nowMs, int activeTab)
{
    const auto sources = currentLatencySources();
    latency = latencyTerms (sources);
    // Uses the same 12 ms limit as latencyText(). Change both together, or the label's colour and
    // its buffer hint will disagree.
    const bool slow = latency.audioIn > 12.0;

    if (activeTab == VoiceSettingsComponent::trigTab)
    {
        // The sound delay: a short analysis window and the frames a hit needs to be told apart (a selected
        // Hi-hat or Click sound, or the Fastest timing, takes one frame off)
        const auto& tracker = ctx.tracker();
        const double rate = std::max (1.0, sources.sampleRate);
        // The fast shape analyses 256 samples instead of 512, which at 48000 Hz is 5.3 ms against
        // 10.7.
        const double soundAnalysis = tracker.triggerFastShape.load() ? 256.0 * 1000.0 / rate : latency.analysis;
        const auto& state = ctx.panelState();
        const int selected = state.selectedSound;
        const bool quickKind = selected >= 0 && selected < (int) state.sounds.size()
                               && (state.sounds[(size_t) selected].kind == (int) VoiceSoundKind::hiHat
                                   || state.sounds[(size_t) selected].kind == (int) VoiceSoundKind::click);
        // The condition groups as (quickKind or trigWait is 1), then 2 frames, else 3. With a hop
        // of 5 ms the identity takes 10 or 15 ms.
        const int identityFrames = quickKind || tracker.trigWait.load() == 1 ? 2 : 3;
        const double identity = identityFrames * sources.hopMs;
        // The identity frames stand in for latency.onset, which belongs to sung notes and is left
        // out of this sum.
        const int soundTotal = juce::roundToInt (latency.fxRing + latency.audioIn + soundAnalysis + identity
                                                 + latency.queue + latency.audioOut);
        juce::String text = "Sound delay  ~" + juce::String (soundTotal) + " ms   (hover for the sources)";

        if (slow)
            text << "   -  buffer " << juce::roundToInt (latency.audioIn) << " ms/leg, set 128-256";

        setLabel (latencyLabel, text);

        juce::String tip;
        tip << "~" << soundTotal << " ms from the hit reaching Velmora to its MIDI and sample leaving."
            << "\n\nAudio in: " << juce::String (latency.audioIn, 1) << " ms\n";

        if (sources.plugin)
            tip << "FX ring: " << juce::String (latency.fxRing, 1) << " ms   (mic track -> instrument)\n";

        tip << "Analysis: " << juce::String (soundAnalysis, 1)
            << " ms   (short window)\nIdentity: " << juce::String (identity, 1) << " ms   (this pad, " << identityFrames
            << " frames - TYPE + SPEED)\nQueue: " << juce::String (latency.queue, 1)
            << " ms\nAudio out: " << juce::String (latency.audioOut, 1) << " ms\n\n"
            << (sources.plugin ? "TIP: your INTERFACE's driver latency is on top of this - no plugin can see it. Read "
                                 "it in the DAW's audio settings, or measure the whole chain with a loopback "
                                 "recording."
                               : "TIP: standalone talks to the interface directly, so this is the whole software "
                                 "chain.");

        // This tooltip is compared on every tick, so a new sound or timing shows at once, without
        // the period used for the other pages.
        if (latencyLabel.getTooltip() != tip)
            latencyLabel.setTooltip (tip);
    }
    else
    {
        setLabel (latencyLabel, latencyText (latency));

        if (nowMs - tooltipMs >= statusTooltipPeriodMs)
        {
            // The time is noted even if the text turns out the same, so the tooltip is built once
            // per period and not on every tick after it.
            tooltipMs = nowMs;

            if (const auto tip = latencyTooltip (sources, latency, rateText); latencyLabel.getTooltip() != tip)
                latencyLabel.setTooltip (tip);
        }
    }

    if (const auto colour = juce::Colour (slow ? slowColour : delayColour);
        latencyLabel.findColour (juce::Label::textColourId) != colour)
        latencyLabel.setColour (juce::Label::textColourId, colour);
}

// Compares the samples that arrived with those the clock leads one to expect, and writes the
// warnings that updateLatency() adds to its tooltip.
void VoicePanelStatus::updateRateWatch (double nowMs)
{
    const auto& recorder = ctx.recorder();

    if (nowMs - rateCheckMs > statusRatePeriodMs)
    {
        const auto fed = recorder.getReadouts().getFedSamples();

        // The first pass has no earlier count to subtract, so it only records the starting point.
        if (rateMeasured)
        {
            // 400 ms at 48000 Hz should bring 19200 samples. If 38400 came, the ratio is 2, as
            // with two senders feeding one instance.
            const double expected = (nowMs - rateCheckMs) / 1000.0 * std::max (recorder.getSampleRate(), 1.0);

            if (expected > 1.0)
                rateRatio = (double) (fed - rateCheckSamples) / expected;
        }

        rateMeasured = true;
        rateCheckMs = nowMs;
        rateCheckSamples = fed;
    }

    // Rebuilt on every tick, also between measurements. The last ratio stays in force until the
    // next one, so its warning does not flicker.
    rateText = {};
    const double hostRate = ctx.side().getAudioProcessor().getSampleRate();
    const double streamRate = recorder.getSampleRate();

    // Rates within 1 Hz of each other count as equal, and a rate that is not known yet raises no
    // warning.
    if (hostRate > 0.0 && streamRate > 0.0 && std::abs (hostRate - streamRate) > 1.0)
        rateText << "\n\nSAMPLE RATE MISMATCH - the voice stream is at " << juce::String (streamRate / 1000.0, 1)
                 << "k while the host runs at " << juce::String (hostRate / 1000.0, 1)
                 << "k. Timing is corrected for it, but check the FX and the host agree.";

    // Up to 2 percent either way is accepted. A ratio of 0 means that nothing arrived, which is
    // not a wrong rate and stays unreported.
    if (recorder.isArmed() && (rateRatio > 1.02 || (rateRatio > 0.0 && rateRatio < 0.98)))
        rateText << "\n\nWRONG RATE - more than one Velmora Audio Send may be feeding this instance. Note placement "
                    "corrects for it, but the audio itself is wrong.";
}

void VoicePanelStatus::updateInputLine()
{
    juce::String text;
    bool ok = false;
    auto& bus = ctx.voiceBus();

    if (! bus.isPluginBuild())
    {
        const auto device = standaloneaudio::describeInput();
        text = standaloneInputText (device);
        ok = device.hasInput;
    }
    else
    {
        const auto buffer = statusBufferText (bus.getHostBlockSize(), bus.getHostSampleRate());
        const auto letter = VoiceBus::busLetter (bus.getVoiceBusIndex());
        const auto hint = routingHint (bus.getVoiceBusIndex());

        if (receivingSideChain)
            text = "Audio in: the DAW's side-chain" + buffer;
        else if (receivingBus)
            text = "Audio in: Velmora Audio Send  bus " + letter + buffer;
        else
            text = (dawInputSilent ? "DAW input connected, no signal yet - " : "No audio - ") + hint;

        ok = receivingSideChain || receivingBus;
    }

    auto& button = sourceStrip.inputDeviceButton;

    // Compares with the button's own text, because the source strip writes that text too.
    // inputLineShown forces the first pass through, so the colours are set even if text and state
    // already match.
    if (button.getButtonText() == text && ok == inputOk && inputLineShown)
        return;

    inputLineShown = true;
    inputOk = ok;
    button.setButtonText (text);

    for (auto id : { juce::TextButton::textColourOffId, juce::TextButton::textColourOnId })
        button.setColour (id, juce::Colour (ok ? inputOkColour : inputMissingColour));
}

void VoicePanelStatus::updateTuneBindButton()
{
    auto& control = ctx.side().getVoiceInput().getControlNote();
    auto& button = tuneTab.tuneBindLearnButton;
    juce::String text;

    // Learning comes first, so the prompt shows whatever is bound. A trigger other than the MIDI
    // key shows a dash, and only then does the learned key count. A negative key means that none
    // is learned.
    if (control.isLearningControlNote())
        text = "press a key...";
    else if (ctx.panelState().tuneTrigger != 0)
        text = "-";
    else if (const int key = control.getControlNote(); key >= 0)
        text = midiNoteName (key, true);
    else
        text = "Learn";

    if (button.getButtonText() != text)
        button.setButtonText (text);

    const auto& tracker = ctx.tracker();
    // Tuning counts as engaged only with the gate open and an amount above practically zero.
    const bool engaged = tracker.tuneGate.load() && tracker.autoTuneAmount.load() > 0.001f;

    // tuneColourSet lets the first call through, so the button gets its colour even if the state
    // equals the initial value.
    if (engaged == tuneEngaged && tuneColourSet)
        return;

    tuneColourSet = true;
    tuneEngaged = engaged;
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (engaged ? tuneEngagedColour : tuneIdleColour));

    // The TUNE page's roll outlines itself while tuning is engaged
    if (! geometry.tuneRoll.isEmpty())
        panel.repaint (geometry.tuneRoll.expanded (3));
}

// Turns the counters of the bus and the feed into flags. A counter that moved since the last tick
// means that audio is flowing, so how quickly silence is noticed depends on how often this is
// called.
void VoicePanelStatus::watchBus (double nowMs)
{
    auto& bus = ctx.voiceBus();
    auto& feed = ctx.side().getVoiceInput().getFeed();
    const auto info = bus.getVoiceBusSenderInfo();

    // A sender gets two ticks without a new block and counts as gone on the third. One new block
    // brings it back at once.
    if (info.blockCount == lastSenderBlocks)
        senderAlive = ++senderStillTicks < 3;
    else
    {
        lastSenderBlocks = info.blockCount;
        senderStillTicks = 0;
        senderAlive = true;
    }

    // The input has no such grace: a single tick without a new block clears all three flags.
    if (const int blocks = feed.getFeedBlocks(); blocks == lastInputBlocks)
        receivingSideChain = receivingBus = dawInputSilent = false;
    else
    {
        const auto source = feed.getVoiceSource();
        receivingSideChain = source == processor::VoiceSource::sidechain;
        receivingBus = source == processor::VoiceSource::voiceBus;
        dawInputSilent = source == processor::VoiceSource::none && feed.isSidechainPresent();
        lastInputBlocks = blocks;
    }

    busVersionMismatch = bus.checkVoiceBusVersionMismatch (nowMs);

    const int conflicts = bus.getVoiceBusConflictCount();
    // Raised only on a tick where the count has moved, so it falls again as soon as the conflicts
    // stop growing.
    busReaderConflict = conflicts != lastConflictCount;
    lastConflictCount = conflicts;

    senderRate = info.sampleRate;
    const double hostRate = ctx.side().getAudioProcessor().getSampleRate();
    senderRateMismatch = senderAlive && senderRate > 0.0 && hostRate > 0.0 && std::abs (senderRate - hostRate) > 1.0;

    // The bus line shows these flags: it is repainted when one of them changed
    const int flags = (int) senderAlive | (int) receivingSideChain << 1 | (int) receivingBus << 2
                      | (int) dawInputSilent << 3 | (int) busVersionMismatch << 4 | (int) busReaderConflict << 5
                      | (int) senderRateMismatch << 6;

    // The exchange stands first in the condition, so the new flags are stored even while the bus
    // line has no area to repaint.
    if (std::exchange (busFlags, flags) != flags && ! geometry.busStatus.isEmpty())
        panel.repaint (geometry.busStatus);
}

void VoicePanelStatus::followRange()
{
    const auto& tracker = ctx.tracker();
    const std::pair<VoiceKnob*, float> knobs[] { { &tuneTab.pitchLowKnob, tracker.rangeLo.load() },
                                                 { &tuneTab.pitchHighKnob, tracker.rangeHi.load() } };

    // A knob the user is dragging is left alone
    if (tuneTab.pitchLowKnob.isMouseButtonDown() || tuneTab.pitchHighKnob.isMouseButtonDown())
        return;

    // Set without a notification, so the tracker's own value does not come back to it as an edit.
    for (const auto& [knob, value] : knobs)
        if (std::abs (knob->getValue() - (double) value) > 0.01)
            knob->setValue (value, juce::dontSendNotification);
}

// Follows the input's peak and decides when the clip row shows. Four counters work together:
// peakHoldTicks delays the fall of the held peak, clipHoldTicks keeps the advice going after a
// clip, clipWarningTicks keeps the row on screen, and clipsCountFrom marks the first sample count
// that may raise a warning.
void VoicePanelStatus::updateInputLevel()
{
    const auto& recorder = ctx.recorder();
    inputPeak = recorder.getReadouts().getPeakHold();

    if (inputPeak >= inputPeakHold)
    {
        inputPeakHold = inputPeak;
        peakHoldTicks = 0;
    }
    else if (++peakHoldTicks > 45)
        inputPeakHold *= 0.96f;

    // Advice is built only from input that arrived since the last tick: a device that stopped while clipping
    // leaves its last peak in the meter, and that ends no warning
    const auto live = recorder.getReadouts().getSamplesToAnalysis();
    const bool fresh = live != lastLiveSamples;

    if (live < lastLiveSamples)
        clipsCountFrom = 0; // the capture started again

    lastLiveSamples = live;
    bool advise = false;

    // A block the device already had under way at the old gain when FIX was pressed still clips
    if (fresh && live >= clipsCountFrom && inputPeak >= 0.999f)
    {
        // The advice can go on for up to 60 ticks after the last clip. A real clip also lifts the
        // block that fixGain() has placed on it.
        clipHoldTicks = 60;
        advise = true;
        adviceWaitsForClip = false;
    }
    else
    {
        clipHoldTicks = std::max (0, clipHoldTicks - 1);
        // Without a new clip, advice continues while the hold runs or the held peak is above -1
        // dB, which is about 0.89. It still needs fresh input, and no fix waiting to be proved
        // wrong.
        advise = fresh && ! adviceWaitsForClip && (clipHoldTicks > 0 || statusLevelDb (inputPeakHold) > -1.0f);
    }

    if (! advise)
    {
        // The row outlasts the advice by up to 90 ticks, so it does not blink between clips. The
        // layout runs only on the tick that reaches 0, not on the quiet ones after it.
        if (clipWarningTicks > 0 && --clipWarningTicks == 0)
        {
            showClipRow (clipRowOnTab);
            ctx.layOut();
            ctx.repaintPanel();
        }

        return;
    }

    // Uses the held peak and not the momentary one, so the suggested cut does not jump with every
    // block.
    const auto advice = clipAdvice (inputPeakHold, recorder.autoGain.load(), (float) inputTab.gainKnob.getValue());
    clipFixDb = advice.fixDb;
    setLabel (inputTab.gainWarningLabel, advice.text);
    // Read before the counter is refilled, because afterwards a row that has just appeared could
    // not be told from one already showing.
    const bool wasShown = clipWarningTicks > 0;
    clipWarningTicks = 90;

    if (! wasShown)
    {
        showClipRow (clipRowOnTab);
        ctx.layOut();
    }
    else if (inputTab.gainFixButton.isVisible() != (clipRowOnTab && clipFixDb > 0.0f))
    {
        showClipRow (clipRowOnTab);
        ctx.layOut();
    }
}

// Remembers whether the input tab is in front, so that later ticks can show or hide the row
// without being told again. Callers lay the panel out afterwards.
void VoicePanelStatus::showClipRow (bool inputTabShown)
{
    clipRowOnTab = inputTabShown;
    const bool row = inputTabShown && clipWarningTicks > 0;
    inputTab.gainWarningLabel.setVisible (row);
    inputTab.gainFixButton.setVisible (row && clipFixDb > 0.0f);

    // Hidden controls also lose their bounds, so no old position remains from the last time the
    // row was shown.
    if (! row)
    {
        inputTab.gainWarningLabel.setBounds ({});
        inputTab.gainFixButton.setBounds ({});
    }
}

void VoicePanelStatus::fixGain()
{
    // The offered cut is kept from the last advice, and one that offered nothing leaves the gain
    // alone.
    if (clipFixDb <= 0.0f)
        return;

    auto& knob = inputTab.gainKnob;
    // Sent as a synchronous change, unlike the silent updates elsewhere in this class, so the
    // knob's listeners have handled the new gain before the lines below read the sample count.
    knob.setValue (knob.getValue() - (double) clipFixDb, juce::sendNotificationSync);

    // The peaks held from before the fix (here and in the recorder's meter) would advise another cut at once:
    // only a clip at the new gain advises again
    adviceWaitsForClip = true;
    const auto& recorder = ctx.recorder();
    // Clips count again only a quarter of a second from here, which is 12000 samples at 48000 Hz.
    clipsCountFrom = recorder.getReadouts().getSamplesToAnalysis()
                     + (std::int64_t) (std::max (0.0, recorder.getSampleRate()) * 0.25);
    inputPeakHold = 0.0f;
    peakHoldTicks = 0;
    clipHoldTicks = 0;
    // Must be 0 before showClipRow() runs, since that is what makes the row disappear at once.
    clipWarningTicks = 0;
    showClipRow (clipRowOnTab);
    ctx.layOut();
    ctx.repaintPanel();
}

// Clears the preset's name once a knob has left the preset's values, so the box never names
// settings that no longer hold.
void VoicePanelStatus::checkCorrectionPreset (int activeTab)
{
    auto& box = tuneTab.tunePresetBox;
    const int id = box.getSelectedId();

    // (a preset picked but not yet applied keeps its name: the knobs are set to it as its change arrives)
    if (activeTab != VoiceSettingsComponent::tuneTab || id < 1 || id > 6 || id != tuneTab.appliedTunePresetId)
        return;

    double preset[5] {};

    if (! VoicePanelTuneTab::tunePresetValues (id, preset))
        return;

    // Listed in the order in which tunePresetValues() fills its five numbers, because the loop
    // pairs them by index. Reordering one side alone would compare the wrong knobs.
    const VoiceKnob* knobs[] { &tuneTab.autoTuneKnob, &tuneTab.retuneKnob, &tuneTab.flexKnob, &tuneTab.humanizeKnob,
                               &tuneTab.pitchSmoothKnob };

    // Half a unit is the limit: with a preset value of 40, 40.4 keeps the name and 40.5 clears it.
    // One knob is enough, so the loop ends there.
    for (int i = 0; i < 5; ++i)
        if (std::abs (knobs[i]->getValue() - preset[i]) >= 0.5)
        {
            // Id 0 selects nothing. It is set silently, so that clearing the name is not handled
            // as the pick of another preset.
            box.setSelectedId (0, juce::dontSendNotification);
            return;
        }
}

// Gathers what moves by itself into one repaint. The union is a bounding rectangle, so whatever
// lies between the parts is painted again too.
void VoicePanelStatus::repaintLiveAreas (int activeTab)
{
    auto area = geometry.inputMeter;

    // Only the top 17 scaled units of each card are added. Empty cards are skipped, because their
    // position would still stretch the union.
    for (const auto& card : geometry.cards)
        if (! card.isEmpty())
            area = area.getUnion (card.withHeight (ctx.scaled (17.0f)));

    if (activeTab == VoiceSettingsComponent::tuneTab && ! geometry.tuneRoll.isEmpty())
        area = area.getUnion (geometry.tuneRoll);
    else if (activeTab == VoiceSettingsComponent::routesTab)
        area = area.getUnion (geometry.pageContent);

    if (! area.isEmpty())
        panel.repaint (area);
}

} // namespace velmora::ui
