// Feeds arbitrary bytes to the typed-pitch reader of the Set Pitch prompt and checks that whatever it accepts is a
// finite pitch inside the MIDI range.

#include "model/notes/PitchText.h"
#include "model/platform/SafeText.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace velmora::model;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // The prompt hands over what a text editor holds: valid UTF-8 without a zero character
    const auto* bytes = reinterpret_cast<const char*> (data);

    if (size > 4096 || ! isStrictUtf8 (bytes, size))
        return 0;

    const auto text = juce::String::fromUTF8 (bytes, (int) size);
    const double pitch = parsePitchText (text);

    if (! (pitch == -1.0 || (std::isfinite (pitch) && pitch >= 0.0 && pitch < 128.0)))
        std::abort();

    return 0;
}
