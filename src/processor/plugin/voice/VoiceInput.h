#pragma once

#include "engine/voice/InputRecorder.h"
#include "engine/voice/VoiceBus.h"
#include "engine/voice/VoiceTracker.h"
#include "processor/plugin/voice/FeedbackHistory.h"
#include "processor/plugin/voice/VoiceControlNote.h"
#include "processor/plugin/voice/VoiceInputFeed.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** The processor's voice input: the recorder of the block's input, the reader of the Audio Send's voice bus and
    the feed that picks sidechain or bus each block, the voice tracker with its routes (and the panel's route
    texts that travel with them), and the voice panel's control note.

    The bus reader is opened on the message thread and on the host's prepare thread (under one lock); the block
    only reads it.
*/
class VoiceInput
{
public:
    VoiceInput() = default;
    ~VoiceInput();

    /** Stops the voice analysis and lets go of its callback: once this returns no analysis frame reaches the
        tracker (and through it the MIDI rings). Message thread; safe to call again. */
    void stopAnalysis();

    InputRecorder& getRecorder() noexcept { return recorder; }
    const VoiceBus& getBusReader() const noexcept { return voiceBusReader; }
    VoiceBus& getBusReader() noexcept { return voiceBusReader; }
    const VoiceInputFeed& getFeed() const noexcept { return feed; }
    VoiceInputFeed& getFeed() noexcept { return feed; }
    VoiceTracker& getTracker() noexcept { return tracker; }
    /** The voice panel's control note and latency test figures. */
    VoiceControlNote& getControlNote() noexcept { return controlNote; }
    /** The recent voice input beside the recent output (the editor's feedback-loop detector reads it). */
    const FeedbackHistory& getFeedbackHistory() const noexcept { return feedbackHistory; }
    FeedbackHistory& getFeedbackHistory() noexcept { return feedbackHistory; }
    /** True the first time it is asked (message thread): the first editor of this instance loads the default
        voice preset, a reopened one does not. */
    bool takeDefaultVoicePresetTurn() noexcept { return ! std::exchange (defaultVoicePresetTaken, true); }

    //==============================================================================
    /** Opens the reader on bus (0..7) unless it is open on it already; around the open, suspend (true) and
        (false) are called (the host's processing). A failed open leaves it closed. */
    template <typename Suspend>
    void openBus (int bus, Suspend&& suspend)
    {
        const std::lock_guard<std::mutex> lock (busOpenLock);

        if (voiceBusReader.isOpen() && voiceBusReader.getBusIndex() == bus)
            return;

        suspend (true);
        voiceBusReader.open (bus);
        suspend (false);
    }

    /** prepareToPlay: opens the reader on bus when it is closed. */
    void openBusIfClosed (int bus);
    /** Message thread: takes over a bus of another version left idle for 2000 ms; true while it persists. */
    bool reclaimBusIfAbandoned (double nowMs);
    /** Message thread: the voice bus checked for a block cut short (VoiceBus::watchSize). */
    void watchBus();
    /** Message thread: why the voice bus is not attached, or what it uses instead of its name; empty when fine. */
    juce::String getBusProblem();

    //==============================================================================
    /** The voice routes as the state's "VoiceRoutes" element, and the reading of one (atomic stores only:
        the voice threads may read the routes meanwhile). A read sets voiceRoutesChanged for the editor.
    */
    std::unique_ptr<juce::XmlElement> writeVoiceRoutes();
    void readVoiceRoutes (const juce::XmlElement& element);
    std::atomic<bool> voiceRoutesChanged { false };

    /** The panel's route slots and spacing texts that travel with the routes. */
    juce::String getVoiceRouteSlots() const;
    juce::String getVoiceRouteSpacing() const;
    void setRouteTexts (const juce::String& slots, const juce::String& spacing);

private:
    bool defaultVoicePresetTaken = false;
    InputRecorder recorder;
    VoiceBus voiceBusReader;
    std::mutex busOpenLock; ///< prepareToPlay and the bus choice may run on different threads
    VoiceInputFeed feed;
    VoiceTracker tracker;
    VoiceControlNote controlNote;
    FeedbackHistory feedbackHistory;
    juce::String voiceRouteSlots, voiceRouteSpacing;
    juce::SpinLock routeTextLock;

    JUCE_DECLARE_NON_COPYABLE (VoiceInput)
};

} // namespace velmora::processor
