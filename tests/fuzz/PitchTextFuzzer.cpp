// Feeds arbitrary bytes to the typed-pitch reader of the Set Pitch prompt and checks that whatever it accepts is a
// finite pitch inside the MIDI range.

#include "model/PitchText.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size);
    const double pitch = parsePitchText (text);

    if (! (pitch == -1.0 || (std::isfinite (pitch) && pitch >= 0.0 && pitch < 128.0)))
        std::abort();

    return 0;
}
