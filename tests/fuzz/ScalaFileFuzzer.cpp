// Feeds arbitrary bytes to the Scala scale reader, as a downloaded or damaged .scl file reaches it, and checks what it
// gives back: a refusal with its reason, or a scale that keeps the tuning model's rules, survives being stored as a
// user tuning, and gives finite offsets.

#include "fuzz/FuzzRequire.h"
#include "model/tuning/ScalaFile.h"
#include "model/tuning/TuningLibrary.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace velmora::model;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > 64 * 1024)
        return 0;

    int zeroByteLine = 0;
    const auto text = decodeScalaBytes (data, size, zeroByteLine);
    require (zeroByteLine == 0 || text.isEmpty());

    const auto result = readScalaText (text, "fallback", "/fuzz/x.scl");
    const auto& tuning = result.tuning;

    if (! result.isReadable())
    {
        require (result.error.startsWith ("line ") && tuning.scaleCents.empty() && tuning.numIntervals == 0);
        return 0;
    }

    require (! tuning.scaleCents.empty() && tuning.scaleCents[0] == 0.0);
    require (tuning.numIntervals == (int) tuning.scaleCents.size() && tuning.numIntervals == result.pitchesRead);
    require (result.pitchesRead <= result.declaredCount);
    require (std::isfinite (tuning.periodCents) && tuning.periodCents > 1.0);
    (void) result.describeProblems();

    bool modest = std::abs (tuning.periodCents) < 1.0e9;

    for (double c : tuning.scaleCents)
        modest = modest && std::isfinite (c) && std::abs (c) < 1.0e9;

    for (int note : { 0, 59, 60, 61, 127 })
        require (! modest || std::isfinite (Tuning::centsOffset (tuning, note, 3, 442.0)));

    // far-away pitches end too
    for (double cents : { -1.0e20, 1.0e17, 1.0e300 })
        (void) Tuning::mapCents (tuning, cents);

    TuningPreset stored;
    juce::String error;
    require (userTuningFromJson (userTuningToJson (tuning), stored, error));
    require (stored.scaleCents.size() == tuning.scaleCents.size() && stored.name == tuning.name);
    return 0;
}
