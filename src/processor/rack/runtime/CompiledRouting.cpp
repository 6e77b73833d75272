/*
 * Rewrites each layer's MIDI through its chain of note modules and manages the capture buffers
 * that feed the rack buses. prepare derives the module mask from the chains and sizes the buffers,
 * so chains and captureMask must be filled in first. For each block, runNoteModules fills the
 * layer buffers that layerMidi then hands out. The note maps written on the way let later
 * note-offs, aftertouch and mapNoteThroughModules follow what happened to a note.
 */
#include "processor/rack/runtime/CompiledRouting.h"

#include <cmath>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{
namespace
{
bool inScale (int note, int root, std::uint16_t mask) noexcept
{
    // The second remainder brings notes below the root back into 0 to 11: note 2 with root 5 gives
    // -3, then 9.
    const auto pc = (((note - root) % 12) + 12) % 12;
    return ((mask >> pc) & 1u) != 0;
}

bool isBlackKey (int note) noexcept
{
    const auto pc = note % 12;
    return pc == 1 || pc == 3 || pc == 6 || pc == 8 || pc == 10;
}
} // namespace

int snapToScale (int note, int root, std::uint16_t mask) noexcept
{
    if ((mask & 0xfff) == 0 || inScale (note, root, mask))
        return note;

    // Six steps each way reach all twelve pitch classes, so with a non-empty mask the search fails
    // only where the 0 to 127 limits cut it short. In C major, 61 becomes 62, not 60, because the
    // upper neighbour is tried first.
    for (int i = 1; i <= 6; ++i)
    {
        if (note + i <= 127 && inScale (note + i, root, mask))
            return note + i;

        if (note - i >= 0 && inScale (note - i, root, mask))
            return note - i;
    }

    return note;
}

NoteModule::NoteModule()
{
    // In the map -2 means no note-on is remembered, -1 that it was dropped, and 0 to 127 is the
    // note sent in its place.
    for (auto& row : noteMap)
        row.fill (-2);
}

int NoteModule::kindForType (const juce::String& type) noexcept
{
    if (type == "scalelock")
        return scaleLock;

    if (type == "ntranspose")
        return transpose;

    if (type == "nvelocity")
        return velocity;

    return noteFilter;
}

bool NoteModule::passesFilter (const juce::MidiMessageMetadata& m) const noexcept
{
    const auto note = m.numBytes > 1 ? (int) m.data[1] : 0;
    const auto status = m.data[0] & 0xf0;
    const auto v = (status == 0x90 || status == 0x80) && m.numBytes > 2 ? (int) m.data[2] : 0;

    if (note < keyLow || note > keyHigh)
        return false;

    // keys is 0 for all keys, 1 for white keys only, and any other value for black keys only.
    if (keys == 1 && isBlackKey (note))
        return false;

    if (keys != 0 && keys != 1 && ! isBlackKey (note))
        return false;

    return v >= velocityLow && v <= velocityHigh;
}

// Works out the output note from the present settings, without the map. The result can leave 0 to
// 127 when transposing, so callers must check or clamp it.
int NoteModule::fresh (int note, int root, std::uint16_t mask, bool lock) const noexcept
{
    if (kind == transpose)
        return note + semitones;

    if (kind == scaleLock && lock)
        return snapToScale (note, root, mask);

    return note;
}

void NoteModule::process (const juce::MidiBuffer& in, juce::MidiBuffer& out, int root, std::uint16_t scaleMask,
                          bool lock) noexcept
{
    out.clear();
    std::array<std::int8_t, 17> verdict; // -1 none, 0 passes, 1 blocked
    verdict.fill (-1);

    // Looks ahead for the first note-on of each channel, so that controller messages placed before
    // it in the block share its fate. A pitch bend at sample 0 on channel 3 is dropped when the
    // note-on at sample 10 is blocked.
    if (kind == noteFilter)
        for (const auto m : in)
            if (m.numBytes > 2 && (m.data[0] & 0xf0) == 0x90 && m.data[2] > 0)
            {
                const auto c = (m.data[0] & 0x0f) + 1;

                if (verdict[(size_t) c] < 0)
                    verdict[(size_t) c] = passesFilter (m) ? 0 : 1;
            }

    std::array<std::int8_t, 17> current; // the last processed note-on's verdict this block
    current.fill (-1);

    for (const auto m : in)
    {
        if (m.numBytes < 1 || m.data[0] < 0x80 || m.data[0] >= 0xf0)
        {
            out.addEvent (m.data, m.numBytes, m.samplePosition);
            continue;
        }

        const auto status = m.data[0] & 0xf0;
        const auto c = (m.data[0] & 0x0f) + 1;
        const auto n = m.numBytes > 1 ? (int) m.data[1] : 0;
        const auto v = m.numBytes > 2 ? (int) m.data[2] : 0;
        // There is one entry per channel and note, so a repeated note-on replaces the earlier
        // mapping. The mask keeps the index inside the row.
        auto& entry = noteMap[(size_t) c - 1][(size_t) (n & 0x7f)];
        juce::uint8 bytes[3] = { m.data[0], (juce::uint8) n, (juce::uint8) v };

        if (status == 0x90 && v > 0)
        {
            int output = n;

            if (kind == noteFilter)
            {
                const auto blocked = ! passesFilter (m);
                current[(size_t) c] = blocked ? 1 : 0;

                // Outlives the block, so bends and pressure arriving in later blocks without a
                // note-on still follow the channel's last verdict.
                if (c >= 2)
                    channelBlocked[(size_t) c - 1] = blocked ? 1 : 0;

                if (blocked)
                {
                    entry = -1;
                    continue;
                }
            }
            else
            {
                output = fresh (n, root, scaleMask, lock);
            }

            if (output < 0 || output > 127)
            {
                entry = -1;
                continue;
            }

            entry = (std::int8_t) output;
            bytes[1] = (juce::uint8) output;

            if (kind == velocity)
            {
                const auto x = juce::jlimit (0.0, 1.0, (v - 1) / 126.0);
                // Curve 0 leaves the exponent at 1; positive curves lift the middle and negative
                // ones lower it. With an output range of 1 to 127, velocity 64 gives x = 0.5 and
                // stays 64 at curve 0, but becomes 90 at curve 5, where the exponent is 0.5.
                const auto y = std::pow (x, std::pow (2.0, -curve / 5.0));
                // The lower limit of 1 matters because a note-on with velocity 0 would act as a
                // note-off.
                bytes[2] = (juce::uint8) juce::jlimit (1, 127, (int) std::lround (y * (outHigh - outLow) + outLow));
            }

            out.addEvent (bytes, m.numBytes, m.samplePosition);
        }
        else if (status == 0x80 || status == 0x90 || status == 0xa0)
        {
            // Uses the remembered note rather than the current settings, so changing the
            // transposition or scale while a key is held still releases the note that was started.
            int output = entry;

            if (output == -2)
                output = juce::jlimit (-1, 127, fresh (n, root, scaleMask, lock));

            // A note-off ends the pairing, while aftertouch must leave it for the note-off still
            // to come.
            if (status != 0xa0)
                entry = -2;

            if (output < 0)
            {
                // A filter swallows the note-off of a blocked note, whereas the other kinds
                // forward it unchanged. Aftertouch of a dropped note goes nowhere.
                if (kind == noteFilter || status == 0xa0)
                    continue;

                out.addEvent (m.data, m.numBytes, m.samplePosition);
                continue;
            }

            bytes[1] = (juce::uint8) output;
            out.addEvent (bytes, m.numBytes, m.samplePosition);
        }
        else
        {
            if (kind == noteFilter && c >= 2 && (status == 0xe0 || status == 0xd0 || status == 0xb0))
            {
                // The nearest knowledge wins: the last note-on already handled in this block, then
                // the first one still ahead, then the verdict kept from earlier blocks. Channel 1
                // is exempt and passes.
                const auto blocked = current[(size_t) c] >= 0   ? current[(size_t) c] == 1
                                     : verdict[(size_t) c] >= 0 ? verdict[(size_t) c] == 1
                                                                : channelBlocked[(size_t) c - 1] != 0;

                if (blocked)
                    continue;
            }

            out.addEvent (m.data, m.numBytes, m.samplePosition);
        }
    }
}

void CompiledRouting::prepare (int b)
{
    maximum = juce::jmax (b, 4096);
    moduleMask = 0;

    // Only a layer with note modules runs its MIDI through its own buffer and the scratch one (runNoteModules), so
    // only those buffers get room for a block's events.
    for (int i = 0; i < numLayers; ++i)
    {
        if (! chains[(size_t) i].empty())
        {
            moduleMask |= 1u << i;
            layerBuffers[(size_t) i].ensureSize (65536);
        }
    }

    if (moduleMask != 0)
        scratch.ensureSize (65536);

    for (int k = 0; k < numCaptureSlots; ++k)
        if ((captureMask >> k) & 1u)
        {
            captures[(size_t) k].setSize (2, maximum, false, true, true);
            // Not marked clear, so the next clearCaptureSlots zeroes the slot.
            captureClear[(size_t) k] = false;
        }

    prepareBuses();
}

void CompiledRouting::runNoteModules (const juce::MidiBuffer& midi, int root, std::uint16_t scaleMask,
                                      bool lock) noexcept
{
    for (int layer = 0; layer < numLayers; ++layer)
    {
        if (! hasNoteModules (layer))
            continue;

        auto& buffer = layerBuffers[(size_t) layer];
        buffer.clear();

        // Events before the start of the block are left out of the layer's copy.
        for (const auto m : midi)
            if (m.samplePosition >= 0)
                buffer.addEvent (m.data, m.numBytes, m.samplePosition);

        for (auto& module : chains[(size_t) layer])
        {
            module.process (buffer, scratch, root, scaleMask, lock);
            // Swapping makes each module's output the next one's input without copying, and leaves
            // the final result in the layer's buffer.
            buffer.swapWith (scratch);
        }
    }
}

bool CompiledRouting::hasNoteModules (int layer) const noexcept
{
    return layer >= 0 && layer < numLayers && ((moduleMask >> layer) & 1u) != 0;
}

const juce::MidiBuffer& CompiledRouting::layerMidi (int layer, const juce::MidiBuffer& fallback) const noexcept
{
    // Returns a reference, so the events change when runNoteModules next runs, and the fallback
    // must outlive its use.
    return hasNoteModules (layer) ? layerBuffers[(size_t) layer] : fallback;
}

int CompiledRouting::mapNoteThroughModules (int layer, int channel, int note) const noexcept
{
    if (! hasNoteModules (layer) || channel < 1 || channel > 16 || note > 127 || note < 0)
        return note;

    auto n = note;

    for (const auto& module : chains[(size_t) layer])
    {
        const auto mapped = module.noteMap[(size_t) channel - 1][(size_t) n];

        // Both -1 (dropped) and -2 (no note held) end the search. Otherwise each module's output
        // indexes the next map: a transposer of +12 followed by a C major lock takes 61 to 73,
        // then to 74.
        if (mapped < 0)
            return -1;

        n = mapped;
    }

    return n;
}

void CompiledRouting::clearCaptureSlots (int n) noexcept
{
    // A slot already flagged clear is skipped until captureSlot hands it out again, which saves
    // zeroing unused slots every block.
    for (int k = 0; k < numCaptureSlots; ++k)
        if (((captureMask >> k) & 1u) && ! captureClear[(size_t) k])
        {
            captures[(size_t) k].clear (0, juce::jmin (n, captures[(size_t) k].getNumSamples()));
            captureClear[(size_t) k] = true;
        }
}

juce::AudioBuffer<float>* CompiledRouting::captureSlot (int k) noexcept
{
    if (k < 0 || k >= numCaptureSlots || ((captureMask >> k) & 1u) == 0)
        return nullptr;

    // The caller gets a writable buffer, so the slot counts as dirty from here on even if nothing
    // is written.
    captureClear[(size_t) k] = false;
    return &captures[(size_t) k];
}

} // namespace rack

} // namespace velmora::processor
