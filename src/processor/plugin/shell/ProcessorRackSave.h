#pragma once

#include <juce_events/juce_events.h>

#include <memory>
#include <optional>

#include "processor/platform/PluginGuard.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

class VelmoraAudioProcessor;

/** What a save from a thread other than the message thread (a host's) does first, before the processor's lifetime
    guard: the guard is taken by every job posted to the message thread, plug-ins in the rack may take the message
    lock to give their states, and the message thread takes the rack lock when an effect finishes loading.

    While the rack holds plug-ins, or a sound source one that asks the message lock, the scope holds the message
    thread for the whole save, so that the locks are always taken in one order. Otherwise it writes the rack's
    element at once (it asks no plug-in for a state), and the save gives back that element: a plug-in that arrives
    while the save runs is never asked for its state by a thread that holds the guard without the message lock. Nor
    is one that arrives in a sound source: the save then refuses the calls that would wait for the message thread
    (pluginguard::ScopedMessageLockRefused), which, ending that load, waits for the guard; the plug-in keeps the
    state it was restored or last saved with. On the message thread (or one holding its lock) the scope does
    nothing. Scopes do not nest. */
class RackSaveScope
{
public:
    explicit RackSaveScope (VelmoraAudioProcessor& processor);
    ~RackSaveScope();

    /** The parent element that the scope of the calling thread wrote the rack into, or null when none did. */
    static const juce::XmlElement* rackWrittenEarly() noexcept;

    /** True when the rack holds a plug-in that a save with states asks (under the rack lock). */
    static bool rackHoldsPlugins (VelmoraAudioProcessor& processor);

    /** True when a sound source (the synth host, an effect slot, the MIDI generator) holds a plug-in whose host
        takes the message lock in its state call: those save under a lock of their own, which the message thread
        takes under its own as a load ends, so the scope holds the message thread for the whole save. */
    static bool sourcesAskMessageLock (VelmoraAudioProcessor& processor);

    /** True when the calling thread is neither the message thread nor holds its lock (and one exists). */
    static bool offTheMessageThread() noexcept;

private:
    std::optional<juce::MessageManagerLock> messageLock;
    std::optional<pluginguard::ScopedMessageLockRefused> refusal;
    std::unique_ptr<juce::XmlElement> written;

    JUCE_DECLARE_NON_COPYABLE (RackSaveScope)
};

} // namespace velmora::processor
