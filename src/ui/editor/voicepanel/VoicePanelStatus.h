#pragma once

#include "processor/plugin/shell/StandaloneAudioDevice.h"
#include "ui/editor/voicepanel/VoicePanelContext.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class VoicePanelInputTab;
class VoicePanelTrackTab;
class VoicePanelTuneTab;
class VoicePanelSourceStrip;
struct VoicePanelGeometry;

/** What the voice panel's timer reports about the live voice path: the delay readout with its breakdown, the
    sample-rate watch, the input line (which microphone, or which host input, and its buffer), the voice bus
    flags the paint shows, the input level with its held peak, the clip advice with its FIX, and the controls
    that follow the engine (the gain under Auto-Gain, the range, the bind key button, the correction preset
    name). Message thread only; every engine value is read as one atomic load.
*/
class VoicePanelStatus
{
public:
    /** The delay readout's colours: the buffer is too long, and all is well. */
    static constexpr juce::uint32 slowColour = 0xfff87171, delayColour = 0xff64748b;
    /** The input button's text colour while audio arrives, and while it does not. */
    static constexpr juce::uint32 inputOkColour = 0xff4ade80, inputMissingColour = 0xffef4444;
    /** The bind key button while live tuning is engaged, and otherwise. */
    static constexpr juce::uint32 tuneEngagedColour = 0xff166534, tuneIdleColour = 0xff1a2235;

    /** The delay from the voice to the synth receiving MIDI, term by term, in milliseconds. */
    struct LatencyTerms
    {
        double audioIn = 0.0, fxRing = 0.0, analysis = 0.0, onset = 0.0, queue = 0.0, audioOut = 0.0;
        int total = 0;
    };

    /** What the terms are made of: the host (or device) rate and block, and the tracker's onset settings. */
    struct LatencySources
    {
        double sampleRate = 44100.0;
        int blockSize = 512;
        bool plugin = true; ///< inside a host the Audio Send ring adds one block
        float velLookaheadMs = 15.0f;
        int attackFrames = 3;
        double hopMs = 5.8;
        double queueMs = 0.0;
    };

    static LatencyTerms latencyTerms (const LatencySources& sources) noexcept;
    /** "Delay  ~23 ms", with the buffer note when one leg of audio is above 12 ms. */
    static juce::String latencyText (const LatencyTerms& terms);
    /** The readout's tooltip outside the TRIG page (the rate warnings appended). */
    static juce::String latencyTooltip (const LatencySources& sources, const LatencyTerms& terms,
                                        const juce::String& rateText);
    /** A time with one decimal and " ms". */
    static juce::String formatMilliseconds (double ms);

    /** What the standalone's input button says of its device: "Mic: " with the name and the buffer, or that
        there is none.
    */
    static juce::String standaloneInputText (const standaloneaudio::InputInfo& device);

    /** How the voice reaches a plug-in on a bus (0..7) in the running host (describeAudioSendRoute). */
    static juce::String routingHint (int bus);

    /** The clip advice for a held peak (linear) and the gain knob: the text and the amount FIX takes off. */
    struct ClipAdvice
    {
        juce::String text;
        float fixDb = 0.0f;
    };

    static ClipAdvice clipAdvice (float heldPeak, bool autoGain, float gainDb);

    /** The panel is repainted where its live areas lie in the geometry of its last layout pass. */
    VoicePanelStatus (VoicePanelContext& context, juce::Component& panel, const VoicePanelGeometry& geometry,
                      VoicePanelInputTab& input, VoicePanelTrackTab& track, VoicePanelTuneTab& tune,
                      VoicePanelSourceStrip& source);

    /** The input runs while the panel is open: live when voice input is on, else for the meters (inside a host
        once it opened the voice bus; in the standalone on its device, whose default inputs are opened once
        for a device that has none active). Nothing changes while a take records or capture runs.
    */
    void ensureVoiceInput();

    /** The timer's status work for one tick, in order: the engine-driven controls, the delay readout and the
        rate watch, the input line, the bind key button, the bus watch, the range knobs, the input level with the
        clip advice and the correction preset name. nowMs is the high-resolution counter.
    */
    void tick (double nowMs, int activeTab);

    /** The parts of a tick, in the order tick runs them. */
    void followAutoGain();
    void updateLatency (double nowMs, int activeTab);
    void updateRateWatch (double nowMs);
    void updateInputLine();
    void updateTuneBindButton();
    void watchBus (double nowMs);
    void followRange();
    void updateInputLevel();
    void checkCorrectionPreset (int activeTab);
    /** One repaint of the union of the live areas: the meter, the cards' title strips and the page's live view. */
    void repaintLiveAreas (int activeTab);

    /** FIX: the gain knob lowered by the advised amount (as a turn of the knob), the warning row hidden. */
    void fixGain();
    /** Shows the clip warning row and FIX only on INPUT and while a warning stands. */
    void showClipRow (bool inputTabShown);

    // What the paint and the other parts read
    double getRateRatio() const noexcept { return rateRatio; }
    const juce::String& getRateText() const noexcept { return rateText; }
    const LatencyTerms& getLatencyTerms() const noexcept { return latency; }
    bool isSenderAlive() const noexcept { return senderAlive; }
    bool isReceivingSideChain() const noexcept { return receivingSideChain; }
    bool isReceivingBus() const noexcept { return receivingBus; }
    bool isDawInputSilent() const noexcept { return dawInputSilent; }
    bool hasBusVersionMismatch() const noexcept { return busVersionMismatch; }
    bool hasBusReaderConflict() const noexcept { return busReaderConflict; }
    bool hasSenderRateMismatch() const noexcept { return senderRateMismatch; }
    double getSenderRate() const noexcept { return senderRate; }
    bool isInputOk() const noexcept { return inputOk; }
    float getInputPeak() const noexcept { return inputPeak; }
    float getInputPeakHold() const noexcept { return inputPeakHold; }
    int getClipHoldTicks() const noexcept { return clipHoldTicks; }
    int getClipWarningTicks() const noexcept { return clipWarningTicks; }
    float getClipFixDb() const noexcept { return clipFixDb; }

    /** The delay readout under the page. */
    juce::Label latencyLabel;

private:
    LatencySources currentLatencySources() const;
    void setLabel (juce::Label& label, const juce::String& text);

    VoicePanelContext& ctx;
    juce::Component& panel;
    const VoicePanelGeometry& geometry;
    VoicePanelInputTab& inputTab;
    VoicePanelTrackTab& trackTab;
    VoicePanelTuneTab& tuneTab;
    VoicePanelSourceStrip& sourceStrip;

    LatencyTerms latency;
    double tooltipMs = -1.0e9;
    double rateCheckMs = 0.0, rateRatio = 0.0;
    std::int64_t rateCheckSamples = 0;
    bool rateMeasured = false;
    juce::String rateText;

    std::int64_t lastSenderBlocks = 0;
    int senderStillTicks = 0, lastInputBlocks = 0, lastConflictCount = 0;
    bool senderAlive = false, receivingSideChain = false, receivingBus = false, dawInputSilent = false;
    bool busVersionMismatch = false, busReaderConflict = false, senderRateMismatch = false;
    double senderRate = 0.0;
    int busFlags = -1;
    bool inputOk = false, inputLineShown = false;

    bool tuneEngaged = false, tuneColourSet = false;
    juce::String defaultInputTriedOn; ///< the standalone device whose default inputs were last asked for

    float inputPeak = 0.0f, inputPeakHold = 0.0f, clipFixDb = 0.0f;
    std::int64_t lastLiveSamples = 0;
    std::int64_t clipsCountFrom = 0; ///< the input count from which a clip advises again after FIX
    int peakHoldTicks = 0, clipHoldTicks = 0, clipWarningTicks = 0;
    bool clipRowOnTab = false, adviceWaitsForClip = false;
};

} // namespace velmora::ui
