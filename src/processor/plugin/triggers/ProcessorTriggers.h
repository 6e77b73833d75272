#pragma once

#include "engine/notes/NoteEngine.h"
#include "processor/plugin/shell/ProcessorSharedState.h"
#include "processor/plugin/triggers/ProcessorKeyTables.h"
#include "processor/plugin/triggers/ProcessorTriggerCues.h"
#include "processor/plugin/triggers/TriggerEngine.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

class MidiIo;
class ProcessorLifetime;
class VelmoraDocument;

/** TRIGGER mode and the trigger cues: the cues and routes with their snapshots and key learn
    (ProcessorTriggerCues), the trigger keys' held keys, the keys' slots and windows that play in the block
    (TriggerEngine), and the "Play Trigger" and "State" parameters' switch. The engine runs on the audio thread;
    the cues, their publishing and the editor's poll run on the message thread.
*/
class ProcessorTriggers
{
public:
    /** What the triggers reach of the processor; every reference outlives this part. */
    struct Links
    {
        VelmoraDocument& document;
        MidiIo& midiIo;
        juce::CriticalSection& renderLock;
        std::shared_ptr<ProcessorLifetime> lifetime;
        NoteEngine& noteEngine;
        NoteEngine::BlockSettings& engineBlock;
        PreviewPlayback& preview;
        std::atomic<double>& playStartBeat;
        std::function<bool (NoteData&)> popFinishedNote; ///< the recorder's next finished note, if any
    };

    explicit ProcessorTriggers (Links linksToUse);

    /** The trigger cues and routes, their snapshots and key learn. */
    ProcessorTriggerCues& getTriggerCues() noexcept { return triggerCues; }
    /** TRIGGER mode's keys, slots and windows (audio thread; the editor reads its views). */
    TriggerEngine& getTriggerEngine() noexcept { return triggerEngine; }
    HeldKeyTable& getHeldKeys() noexcept { return heldKeys; }
    /** The "Play Trigger" and "State" parameters' last values and the named-state switch they start. */
    TriggerStateSwitch& getStateSwitch() noexcept { return stateSwitch; }

    /** Publishes the cues for playback, gives the slots' window copies room for the pattern's curves and rebuilds
        the arrangement's playback (message thread; from another thread it only publishes). */
    void publishTriggerState();

    /** The editor's timer: applies the key learn, grows the window copies when they are short, collects retired
        cues and routes, and pops one recorded note into note (true when there was one): one the block handed
        back, else one the recorder finished. */
    bool pollAudioToUi (NoteData& note);

private:
    Links links;

    HeldKeyTable heldKeys;
    TriggerStateSwitch stateSwitch;
    ProcessorTriggerCues triggerCues;
    TriggerEngine triggerEngine;

    JUCE_DECLARE_NON_COPYABLE (ProcessorTriggers)
};

} // namespace velmora::processor
