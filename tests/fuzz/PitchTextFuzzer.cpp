// Feeds arbitrary bytes to the typed-pitch readers of the Set Pitch prompt (note names under each middle-C octave,
// and the step names of a few equal-division grids) and checks that whatever they accept is a finite pitch inside
// the MIDI range.

#include "model/notes/text/PitchText.h"
#include "model/platform/SafeText.h"
#include "model/tuning/EdoPitchNames.h"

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
    const auto check = [] (double pitch)
    {
        if (! (pitch == -1.0 || (std::isfinite (pitch) && pitch >= 0.0 && pitch < 128.0)))
            std::abort();
    };

    for (const int middleC : { 3, 4, 5 })
        check (parseNumberText (text, middleC));

    for (const int divisions : { 19, 31, 53 })
        check (parseEdoPitchName (text, divisions, 60.0 + (double) (size % 7), -1));

    return 0;
}
