// Feeds arbitrary bytes to the MIDI file import the way a dropped or imported file reaches it: the framework's
// reader, then the conversion into notes with curves. Every note must be finite and playable, and exporting
// the notes again must work.

#include "engine/io/MidiExport.h"
#include "engine/io/MidiImport.h"
#include "fuzz/FuzzRequire.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

using namespace velmora::engine;

namespace
{
bool finite (const CurvePointList& points)
{
    for (auto& p : points)
        if (! std::isfinite (p.t + p.value) || p.t < 0.0 || p.t > 1.0)
            return false;

    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > 1024 * 1024)
        return 0;

    juce::MemoryInputStream in (data, size, false);
    juce::MidiFile midi;

    if (! midi.readFrom (in, true))
        return 0;

    const auto imported = importMidiFile (midi);
    require (imported.bentNoteCount >= 0 && imported.bentNoteCount <= (int) imported.notes.size());
    require (std::isfinite (imported.bendRange) && imported.bendRange >= 0.0);

    for (auto& n : imported.notes)
    {
        require (std::isfinite (n.start) && std::isfinite (n.length) && n.length >= 0.01);
        require (n.pitch >= 0 && n.pitch <= 127 && n.velocity >= 1 && n.velocity <= 127);
        require (n.releaseVelocity >= 0 && n.releaseVelocity <= 127);
        require (finite (n.pitchPoints) && finite (n.pressurePoints) && finite (n.slidePoints) && finite (n.panPoints));
    }

    // Exporting samples every note's curves across its length: keep to files of a playable size.
    double last = 0.0;

    for (auto& n : imported.notes)
        last = std::max (last, n.start + n.length);

    if (imported.notes.size() <= 200 && last <= 256.0)
    {
        MidiExportOptions options;

        for (int mode = 0; mode <= 4; ++mode)
        {
            options.mode = mode;
            buildExportTracks (imported.notes, {}, options);
        }
    }

    return 0;
}
