// Feeds arbitrary bytes to the keyboard-map reader, as a damaged .kbm file reaches it, and checks what it gives back:
// a refusal with its reason, or a header in range whose shift of a tuning is finite.

#include "fuzz/FuzzRequire.h"
#include "model/tuning/KeyboardMap.h"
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
    const auto info = readKeyboardMap (decodeScalaBytes (data, size, zeroByteLine));

    if (! info.valid)
    {
        require (info.error.startsWith ("line "));
        return 0;
    }

    require (info.error.isEmpty() && info.middleNote >= 0 && info.middleNote <= 127);
    require (info.referenceNote >= 0 && info.referenceNote <= 127);
    require (std::isfinite (info.referenceFrequency) && info.referenceFrequency > 0.0);

    static const auto builtIns = builtInTunings();

    for (auto* tuning : { &builtIns[0], &builtIns[7], &builtIns[16] })
    {
        const auto mapped = applyKeyboardMap (*tuning, info, "fuzz");
        require (mapped.kbmMiddleNote == info.middleNote && ! mapped.scaleCents.empty());
        require (std::isfinite (mapped.kbmShiftCents) || info.referenceFrequency < 1.0e-300
                 || info.referenceFrequency > 1.0e300);
    }

    return 0;
}
