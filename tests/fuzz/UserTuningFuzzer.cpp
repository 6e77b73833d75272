// Feeds arbitrary bytes to the user tuning (.vltune) reader and its capped JSON parser, the way a damaged or
// hand-edited file reaches them, and checks what they give back: no crash, and a tuning that is a fixed point of
// writing and reading.

#include "fuzz/FuzzRequire.h"
#include "model/platform/SafeJson.h"
#include "model/platform/SafeText.h"
#include "model/tuning/TuningLibrary.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace velmora::model;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > 64 * 1024)
        return 0;

    // Files reach the reader through the strict decoder.
    const auto text = stringFromUtf8Strictly (reinterpret_cast<const char*> (data), size);

    juce::var json;
    const auto parsed = parseJsonSafely (text, json);
    require (parsed.wasOk() || (json.isVoid() && parsed.getErrorMessage().startsWith ("line ")));

    TuningPreset tuning;
    juce::String error;

    if (! userTuningFromJson (text, tuning, error))
    {
        require (error.isNotEmpty());
        return 0;
    }

    require (! tuning.builtIn && tuning.category == "Custom");
    require (tuning.scaleCents.empty() ? tuning.numIntervals >= 1 : tuning.scaleCents[0] == 0.0);
    require (tuning.kbmMiddleNote < 0 || ! tuning.rootDependent);

    for (int note : { -5, 0, 60, 61, 127, 300 })
        (void) Tuning::centsOffset (tuning, note, 5, 442.0);

    (void) Tuning::degreeTable (tuning, tuning.numIntervals);

    const auto once = userTuningToJson (tuning);
    TuningPreset again;
    require (userTuningFromJson (once, again, error));
    require (userTuningToJson (again) == once);
    return 0;
}
