// Feeds arbitrary text to the ".mpe" notes reader the way a dropped or imported document reaches it (strict
// UTF-8, then the capped JSON reader), sanitises the notes as the commands do, and checks that what is left is
// playable and reads back the same through the writer.

#include "engine/io/NotesFile.h"
#include "fuzz/FuzzRequire.h"
#include "model/platform/SafeText.h"

#include <cmath>
#include <cstdint>

using namespace velmora::engine;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > 256 * 1024)
        return 0;

    const auto text = stringFromUtf8Strictly (reinterpret_cast<const char*> (data), size);
    const auto notes = sanitiseFileNotes (readMpeNotesText (text));

    for (auto& n : notes)
    {
        require (std::isfinite (n.start) && std::isfinite (n.length) && n.length > 0.0 && n.start >= 0.0);
        require (n.pitch >= 0 && n.pitch <= 127 && n.velocity >= 1 && n.velocity <= 127);

        for (auto* curve : { &n.pitchPoints, &n.pressurePoints, &n.slidePoints, &n.panPoints })
            for (auto& p : *curve)
                require (std::isfinite (p.t + p.value + p.inX() + p.inY() + p.outX() + p.outY()));
    }

    const auto again = readMpeNotesText (writeMpeNotesText (notes, {}));
    require (again.size() == notes.size());

    for (size_t i = 0; i < notes.size(); ++i)
        require (again[i].pitch == notes[i].pitch && again[i].pitchPoints.size() == notes[i].pitchPoints.size());

    return 0;
}
