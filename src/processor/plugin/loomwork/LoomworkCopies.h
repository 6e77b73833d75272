#pragma once

#include "processor/rack/page/LoomworkMenu.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

class VelmoraAudioProcessor;

/** A rack layer's copies as the rack page and their windows see them: how many copies a layer runs or whether it
    plays one instance, which copies keep settings of their own (the layer's own-settings map, under the rack lock),
    what a copy's window changed when it closes, matching a copy to its master again, the copy's menu and hover
    lines, and the timer step that pushes a changed master state to the copies that follow it. Window-free: the
    windows belong to the editor, which tells this part when a copy window opens and closes and whether a master
    window is open. Message thread. */
class LoomworkCopies
{
public:
    static constexpr int numLayers = 8;
    /** A master state that changed is pushed only once the layer's knobs have rested this long. */
    static constexpr double masterRestMs = 700.0;
    /** How often the step keeps what open copy windows changed. */
    static constexpr double captureEveryMs = 1000.0;

    LoomworkCopies (VelmoraAudioProcessor& processorToUse,
                    const std::function<void (const juce::String& text, int milliseconds)>& showStatus,
                    const std::function<void()>& repaintPage);

    /** What this part asks of the editor's windows. */
    struct WindowHooks
    {
        std::function<void (int layer, int copy)> openCopyWindow;
        /** Closes a copy's window without keeping what changed in it. */
        std::function<void (int layer, int copy)> closeCopyWindow;
        /** True while the master window of a layer is open (layer 0: the hosted synth's editor floats). */
        std::function<bool (int layer)> isMasterWindowOpen;
    };

    WindowHooks windows;

    //==============================================================================================
    // Instances and own settings

    /** The master of a layer (layer 0: the hosted synth) and one of its copies; null when there is none. */
    juce::AudioProcessor* getMasterInstance (int layer) const;
    juce::AudioProcessor* getCopyInstance (int layer, int copy) const;
    int getCopyCount (int layer) const;
    bool hasOwnSettings (int layer, int copy) const;
    /** Bits 0..31: the copies of the layer that keep settings of their own. */
    std::uint32_t ownSettingsMaskOf (int layer) const;

    //==============================================================================================
    // Copy windows

    /** A copy's window opened: its state now is what its own changes are measured from. False when the layer
        or the copy is out of range or has no instance. */
    bool copyWindowOpened (int layer, int copy);
    /** Keeps what changed in an open copy window as that copy's own settings: stores the copy's state unless
        the copy has none yet and its state still equals the one its window opened with. */
    void captureCopyOwnSettings (int layer, int copy);
    /** A copy window closed: what it changed is kept (capture) or not, and the copy is no longer watched. */
    void copyWindowClosed (int layer, int copy, bool capture);
    /** Bits 0..31: the copies of the layer whose window is open. */
    std::uint32_t getCopyWindowMask (int layer) const;
    /** Closes the copy's window (without a capture), drops its own settings and gives it the master's state. */
    void matchCopyToMaster (int layer, int copy);

    /** The copy cell's menu: 1 opens its window, 2 matches the master again (only with own settings). */
    LoomworkMenu buildCopyMenu (int layer, int copy) const;
    void handleCopyMenuResult (int layer, int copy, int id);
    /** The copy cell's hover lines: whether it follows the master and, with its own settings, its knobs that
        differ from the master's (the ones a route drives left out). */
    juce::StringArray getCopyTooltip (int layer, int copy) const;

    /** A parameter's text for its current value (at most 16 characters), trimmed, with the unit label. */
    static juce::String parameterValueText (juce::AudioProcessor& instance, juce::AudioProcessorParameter& parameter,
                                            const juce::String& label);

    //==============================================================================================
    // The master push

    /** One timer step: keeps what open copy windows changed (once a second); then, for each layer with copies,
        reads the master's state once; a change (after the layer's knobs rested, and not while the master window
        is open: then when it closes) is set on every copy that follows the master, unless the first of them
        already has it. */
    void syncCopiesToMaster (double nowMs);
    int getPushCount() const noexcept { return pushCount; }
    double getLastPushMs() const noexcept { return lastPushMs; }

    //==============================================================================================
    // How many copies a layer runs

    /** Sets the number of copies (clamped to 1..14); layer 0 keeps the count for when a synth is hosted. A
        refusal shows "Loomwork: " and its reason. One undo step. */
    void setCopies (int layer, int count);
    /** One instance (the synth's own MPE) or copies (layer 0: at least 2, a count of 3 or more stays). */
    void setOneInstance (int layer, bool oneInstance);

    /** The question before many copies: its title, message and confirm label. */
    struct Question
    {
        juce::String title, message, confirm;
    };
    static Question describeCopiesQuestion (int count);
    /** A typed count of this many copies is asked about first. */
    static constexpr int confirmFromCount = 9;

private:
    void status (const juce::String& text, int ms) const;
    juce::MemoryBlock storedOwnSettings (int layer, int copy) const;
    void storeOwnSettings (int layer, int copy, const juce::MemoryBlock& state);
    void eraseOwnSettings (int layer, int copy);
    void pushMasterState (int layer, const juce::MemoryBlock& state);
    bool isMasterOpen (int layer) const { return windows.isMasterWindowOpen && windows.isMasterWindowOpen (layer); }

    VelmoraAudioProcessor& processor;
    const std::function<void (const juce::String&, int)>& showStatus;
    const std::function<void()>& repaintPage;

    std::map<std::pair<int, int>, juce::MemoryBlock> watchedCopies; ///< open copy windows: the state last seen
    std::array<juce::MemoryBlock, numLayers> masterStates;
    std::array<bool, numLayers> masterSeen {}, pendingMasterPush {}, masterWindowWasOpen {};
    std::array<double, numLayers> lastCopyCheckMs {};
    juce::MemoryBlock scratch; ///< a following copy's state, read when a push is due
    int pushCount = 0;
    double lastPushMs = 0.0, lastCaptureMs = 0.0;
};

} // namespace velmora::processor
