#include "engine/notes/MidiOutputSetup.h"

#include "engine/notes/InstanceSettings.h"

#include <juce_core/juce_core.h>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
int clampRange (int semitones) noexcept { return juce::jlimit (1, 96, semitones); }
} // namespace

bool MidiOutputSetup::operator== (const MidiOutputSetup& o) const noexcept
{
    return outputMode == o.outputMode && multiChannelOut == o.multiChannelOut && multiChLo == o.multiChLo
           && multiChHi == o.multiChHi && perNoteRange == o.perNoteRange && managerRange == o.managerRange
           && monoRange == o.monoRange && wheelEnabled == o.wheelEnabled && keepChannels == o.keepChannels
           && bendSetup == o.bendSetup;
}

MidiOutputSetup MidiOutputSetup::readFrom (const InstanceSettings& s) noexcept
{
    MidiOutputSetup setup;
    setup.outputMode = s.midiOutputMode.load();
    setup.multiChannelOut = s.multiChannelOut.load();
    setup.multiChLo = s.multiChLo.load();
    setup.multiChHi = s.multiChHi.load();
    setup.perNoteRange = clampRange (s.mpePitchBendRange.load());
    setup.managerRange = clampRange (s.mpeManagerBendRange.load());
    setup.monoRange = clampRange (s.monoBendRange.load());
    setup.wheelEnabled = s.mpeWheelEnabled.load();
    setup.keepChannels = s.mpeKeepCh.load();
    setup.bendSetup = s.bendSetup.load();
    return setup;
}

void MidiOutputSetup::writeTo (InstanceSettings& s) const noexcept
{
    s.midiOutputMode.exchange (outputMode);
    s.multiChannelOut.exchange (multiChannelOut);
    s.multiChLo.exchange (multiChLo);
    s.multiChHi.exchange (multiChHi);
    s.mpePitchBendRange.exchange (perNoteRange);
    s.mpeManagerBendRange.exchange (managerRange);
    s.monoBendRange.exchange (monoRange);
    s.mpeWheelEnabled.exchange (wheelEnabled);
    s.mpeKeepCh.exchange (keepChannels);
    s.bendSetup.exchange (bendSetup);
}

//==============================================================================
// The low bits count the changes under way, the high bits count every change begun. A read that finds a change
// under way, or a count that moved while it read, keeps the last set-up.
namespace
{
constexpr std::uint64_t openChangesMask = 0xffffu, oneChangeBegun = 0x10000u;
} // namespace

MidiOutputSetupWrite::MidiOutputSetupWrite (InstanceSettings& s) noexcept
    : settings (s)
{
    settings.outputSetupWrites.fetch_add (oneChangeBegun + 1u);
}

MidiOutputSetupWrite::~MidiOutputSetupWrite() { settings.outputSetupWrites.fetch_sub (1u); }

const MidiOutputSetup& MidiOutputSetupReader::read (const InstanceSettings& settings) noexcept
{
    // A reader that has a whole set-up keeps it while a change is open or lands during the read; the first read
    // has none to keep, so it tries a few times for a whole one before it takes what it read
    const int tries = readOnce ? 1 : 8;

    for (int attempt = 0; attempt < tries; ++attempt)
    {
        const auto before = settings.outputSetupWrites.load();

        if ((before & openChangesMask) != 0)
            continue;

        const auto fresh = MidiOutputSetup::readFrom (settings);

        if (settings.outputSetupWrites.load() == before)
        {
            setup = fresh;
            readOnce = true;
            return setup;
        }
    }

    if (! readOnce)
    {
        setup = MidiOutputSetup::readFrom (settings);
        readOnce = true;
    }

    return setup;
}

} // namespace velmora::engine
