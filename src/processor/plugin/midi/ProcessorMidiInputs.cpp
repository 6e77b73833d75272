/*
 * Brings MIDI from opened input ports into the audio block and remembers where each note came
 * from. handleIncoming runs in the port callbacks: it stamps the port's activity, stores a
 * note-on's port in portOfNote and pushes short messages into deviceInputRing, which drainInto
 * empties into the block's buffer. Draining and markHostNotes turn the stored port into a source
 * mark that sourceOfNote and recordNoteSource read. applyInputScaleLock copies marks to the
 * snapped pitch, so the notes must be marked before it runs. namesLock guards the enabled names
 * and portLock the port table.
 */
#include "processor/plugin/midi/ProcessorMidiInputs.h"

#include "processor/plugin/block/MidiBufferCopy.h"

#include "processor/rack/runtime/CompiledRouting.h"

#include <cstring>
#include <thread>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace
{
/** Real-time and transport messages a port sends that the block never sees. */
bool isFilteredFromBlock (std::uint8_t status) noexcept
{
    return status == 0xfe || status == 0xf8 || status == 0xfa || status == 0xfb || status == 0xfc || status == 0xf0
           || status == 0xf2;
}

bool isNoteOn (const std::uint8_t* data, int size) noexcept
{
    return size >= 3 && (data[0] & 0xf0) == 0x90 && data[2] > 0;
}
} // namespace

ProcessorMidiInputs::ProcessorMidiInputs()
{
    // 0xff stands for "not remapped"; it cannot clash with a target, since MIDI notes end at 127.
    remap.fill (0xff);
    // Reserved up front so that the scale lock can build a block of ordinary size on the audio
    // thread without allocating.
    scaleScratch.ensureSize (16 * 1024);
}

// The port callbacks capture this object, so the ports have to stop before its members go away.
ProcessorMidiInputs::~ProcessorMidiInputs() { closeAll(); }

void ProcessorMidiInputs::closeAll()
{
    for (auto& input : openInputs)
        input->stop();

    openInputs.clear();
    anyInputOpen.store (false);
}

//==============================================================================
bool ProcessorMidiInputs::setMidiInputEnabled (const juce::String& name, bool enable)
{
    if (name.isEmpty())
        return true;

    // Several devices may share a name (two units of one controller): a name switches all of them
    if (! enable)
    {
        for (auto it = openInputs.begin(); it != openInputs.end();)
        {
            if ((*it)->getName() == name)
            {
                (*it)->stop();
                it = openInputs.erase (it);
            }
            else
            {
                ++it;
            }
        }

        {
            const juce::SpinLock::ScopedLockType sl (namesLock);
            enabledNames.removeString (name);
        }

        // Stays true while another port is still open, so closing one does not silence the rest.
        anyInputOpen.store (! openInputs.empty(), std::memory_order_release);
        return true;
    }

    // Opening the name again would add a second port for the same device to openInputs.
    if (getEnabledMidiInputs().contains (name))
        return true;

    auto& system = platform::getMidiPorts();
    bool opened = false;

    for (const auto& info : system.listInputs())
    {
        if (info.name != name)
            continue;

        auto port = system.openInput (info.identifier, [this] (const juce::String& portName, const juce::MidiMessage& m)
                                      { handleIncoming (portName, m, juce::Time::getMillisecondCounter()); });

        // One unit that fails does not stop its namesakes; the call succeeds if at least one
        // opened.
        if (port == nullptr)
            continue;

        port->start();
        openInputs.push_back (std::move (port));
        opened = true;
    }

    if (! opened)
        return false;

    {
        const juce::SpinLock::ScopedLockType sl (namesLock);
        enabledNames.add (name);
    }

    // Set last: if no other input was open, messages that arrive between the port's start and this
    // store stamp its activity but do not enter the ring.
    anyInputOpen.store (true, std::memory_order_release);
    return true;
}

void ProcessorMidiInputs::setEnabledMidiInputs (const juce::StringArray& names)
{
    const juce::SpinLock::ScopedLockType sl (namesLock);
    enabledNames = names;
}

juce::StringArray ProcessorMidiInputs::getEnabledMidiInputs() const
{
    const juce::SpinLock::ScopedLockType sl (namesLock);
    return enabledNames;
}

juce::String ProcessorMidiInputs::getEnabledMidiInputsJoined() const
{
    const juce::SpinLock::ScopedLockType sl (namesLock);
    return enabledNames.joinIntoString ("|");
}

void ProcessorMidiInputs::setPortTable (const juce::StringArray& names)
{
    const juce::SpinLock::ScopedLockType sl (portLock);
    numPorts = juce::jmin (maxPorts, names.size());

    for (int i = 0; i < maxPorts; ++i)
    {
        auto& entry = ports[(size_t) i];
        entry.name = i < numPorts ? names[i] : juce::String();
        // An index may now belong to another port, so old times would show activity that port
        // never had; 0 reads as "never".
        entry.channelTime.store (0);
        entry.anyTime.store (0);
    }
}

int ProcessorMidiInputs::sourceOfPort (const juce::String& name) const
{
    const juce::SpinLock::ScopedLockType sl (portLock);

    // Only the first routedPorts entries have a source of their own. The result agrees with the
    // note marks: index 2 is kept as 3 in portOfNote, marked as 7 and read back as source 6, which
    // is 4 + 2.
    for (int i = 0; i < juce::jmin (numPorts, routedPorts); ++i)
        if (ports[(size_t) i].name == name)
            return 4 + i;

    return -1;
}

int ProcessorMidiInputs::millisSince (const juce::String& name, Activity kind, std::uint32_t nowMs) const
{
    // This takes and releases namesLock before portLock is taken, so the two are not held
    // together.
    if (! getEnabledMidiInputs().contains (name))
        return -1;

    const juce::SpinLock::ScopedLockType sl (portLock);

    for (int i = 0; i < numPorts; ++i)
    {
        const auto& entry = ports[(size_t) i];

        if (entry.name != name)
            continue;

        const auto t = (kind == Activity::channelMessage ? entry.channelTime : entry.anyTime).load();
        // Unsigned subtraction keeps the age right when the millisecond counter wraps between the
        // two times.
        return t == 0 ? -1 : (int) (nowMs - t);
    }

    return -1;
}

//==============================================================================
void ProcessorMidiInputs::handleIncoming (const juce::String& portName, const juce::MidiMessage& message,
                                          std::uint32_t nowMs) noexcept
{
    const auto size = message.getRawDataSize();

    if (size <= 0)
        return;

    const auto* data = message.getRawData();
    const auto stamp = nowMs == 0 ? 1u : nowMs; // 0 means "never"

    // The ring has one producer: ports whose callbacks run on threads of their own push one at a time.
    while (pushing.test_and_set (std::memory_order_acquire))
        std::this_thread::yield();

    if (portName.isNotEmpty())
    {
        const juce::SpinLock::ScopedLockType sl (portLock);

        for (int i = 0; i < numPorts; ++i)
        {
            auto& entry = ports[(size_t) i];

            if (entry.name != portName)
                continue;

            entry.anyTime.store (stamp, std::memory_order_relaxed);

            // System messages such as clock stamp only anyTime, so a port that sends nothing else
            // shows no channel activity.
            if (data[0] < 0xf0)
                entry.channelTime.store (stamp, std::memory_order_relaxed);

            // Stored before the note is pushed below, because the drain looks up the port when it
            // pops the note. The index is kept plus one so that 0 can mean no known port.
            if (isNoteOn (data, size))
                portOfNote[noteIndex (data[0] & 0x0f, data[1])].store ((std::uint8_t) (i + 1),
                                                                       std::memory_order_relaxed);
            break;
        }
    }

    // Messages left out here have already stamped their port, so a port that sends only clock
    // still counts as active. The size limit also matches the three bytes the copy below may fill.
    if (anyInputOpen.load (std::memory_order_acquire) && ! isFilteredFromBlock (data[0]) && size <= 3)
    {
        ShortMidi m;
        m.size = (std::uint8_t) size;
        std::memcpy (m.bytes, data, (size_t) size);

        if (! deviceInputRing.push (m))
            dropped.fetch_add (1, std::memory_order_relaxed);
    }

    // Each path that took the flag has to reach this line; an early return in between would leave
    // the other port threads yielding forever.
    pushing.clear (std::memory_order_release);
}

//==============================================================================
void ProcessorMidiInputs::drainInto (juce::MidiBuffer& midi) noexcept
{
    // Only what was waiting when the block began: ports that keep pushing meanwhile wait for the next block, so
    // a flood never holds the block or grows its buffer past one ring's worth.
    ShortMidi m;
    midicopy::OrderedAppend appended (midi);

    for (auto waiting = deviceInputRing.size(); waiting > 0 && deviceInputRing.pop (m); --waiting)
    {
        appended.add (m.bytes, m.size, 0);
        // Source 3 is the general one for device input; markNote replaces it with the port's own
        // source when that port is routed.
        markNote (m.bytes, m.size, 3);
    }
}

void ProcessorMidiInputs::markHostNotes (const juce::MidiBuffer& midi) noexcept
{
    for (const auto meta : midi)
    {
        if (! isNoteOn (meta.data, meta.numBytes))
            continue;

        // A host note takes the source of the port that last sent the same channel and key, if one
        // did: p = 2 gives mark 6, hence source 5. Without a routed port the mark is 4, hence
        // source 3.
        const auto index = noteIndex (meta.data[0] & 0x0f, meta.data[1]);
        const int p = portOfNote[index].load (std::memory_order_relaxed);
        sourceMarks[index].store ((std::uint8_t) (p >= 1 && p <= routedPorts ? 4 + p : 4), std::memory_order_relaxed);
    }
}

void ProcessorMidiInputs::markNote (const std::uint8_t* data, int size, int source) noexcept
{
    if (! isNoteOn (data, size))
        return;

    const auto index = noteIndex (data[0] & 0x0f, data[1]);
    const int p = portOfNote[index].load (std::memory_order_relaxed);
    // Marks are the source plus one, which leaves 0 for a note that was never marked. A source
    // other than 3 is kept as given, whatever port last sent the key.
    const int mark = (source == 3 && p >= 1 && p <= routedPorts) ? 3 + p + 1 : source + 1;
    sourceMarks[index].store ((std::uint8_t) mark, std::memory_order_relaxed);
}

int ProcessorMidiInputs::sourceOfNote (int channel, int note) const noexcept
{
    const int mark = sourceMarks[noteIndex (channel, note)].load (std::memory_order_relaxed);
    return mark > 0 ? mark - 1 : 3;
}

void ProcessorMidiInputs::recordNoteSource (NoteOnTable& table, const std::uint8_t* data, int size, int channel,
                                            int source) noexcept
{
    if (! isNoteOn (data, size))
        return;

    const int statusChannel = data[0] & 0x0f;
    // A negative source asks for the marked one, looked up by the channel in the status byte and
    // not by the channel parameter.
    const int s = source >= 0 ? source : sourceOfNote (statusChannel, data[1]);
    table.append (data[1], 0, s, juce::jlimit (0, 16, channel), statusChannel + 1);
}

//==============================================================================
void ProcessorMidiInputs::applyInputScaleLock (juce::MidiBuffer& midi, bool enabled, int root,
                                               std::uint16_t mask) noexcept
{
    // With the lock off the pass still runs while a remapped note is held. If 61 went out as 60,
    // its release must also become 60, or that note would hang.
    if (midi.isEmpty() || (! enabled && ! anyRemapActive))
        return;

    // The second modulo handles negative roots: -1 becomes 11.
    root = ((root % 12) + 12) % 12;
    scaleScratch.clear();
    bool rewritten = false;
    // The events come in time order: each goes at the end in one step (addEvent would search the whole buffer for
    // its place, a cost that grows with the square of a flooding port's messages)
    midicopy::OrderedAppend rewrite (scaleScratch);

    for (const auto meta : midi)
    {
        const auto* data = meta.data;
        const int status = meta.numBytes >= 3 ? (data[0] & 0xf0) : 0;
        std::uint8_t bytes[3] = { 0, 0, 0 };

        if (status == 0x80 || status == 0x90 || status == 0xa0)
        {
            const int c = data[0] & 0x0f;
            const int note = data[1] & 0x7f;
            auto& slot = remap[(size_t) (c * 128 + note)];
            std::memcpy (bytes, data, 3);

            if (status == 0x90 && data[2] > 0)
            {
                // With the lock off a note keeps its pitch and clears any older mapping of its
                // key, so its release is not rewritten.
                const int t = enabled ? rack::snapToScale (note, root, mask) : note;
                slot = t == note ? 0xff : (std::uint8_t) t;

                if (t != note)
                {
                    bytes[1] = (std::uint8_t) t;
                    // The sounding pitch needs the played key's mark, or a later lookup by the
                    // snapped note would find the wrong source.
                    sourceMarks[noteIndex (c, t)].store (sourceMarks[noteIndex (c, note)].load());
                    rewritten = true;
                }
            }
            else
            {
                const int t = slot;

                // Poly pressure follows the mapping but must not end it, since the note is still
                // down; only a release frees the slot.
                if (status != 0xa0)
                    slot = 0xff;

                if (t <= 127)
                {
                    bytes[1] = (std::uint8_t) t;
                    rewritten = true;
                }
            }

            rewrite.add (bytes, 3, meta.samplePosition);
            continue;
        }

        rewrite.add (data, meta.numBytes, meta.samplePosition);
    }

    // Worked out afresh after the whole block, because a block can both start and release remapped
    // notes.
    anyRemapActive = false;

    for (auto r : remap)
    {
        if (r != 0xff)
        {
            anyRemapActive = true;
            break;
        }
    }

    // If no event changed, the original buffer stands and the copy is spared.
    if (rewritten)
        midicopy::copyMidiBuffer (midi, scaleScratch);

    scaleScratch.clear();
}

} // namespace velmora::processor
