// Feeds arbitrary bytes as an MTS-ESP master's tuning (another process's tables of note frequencies and its scale
// name, through a stand-in master library) to the tuning client: every pitch, retuning and the fingerprint are
// finite, and the scale name, read from at most 256 bytes, is well-formed text.

#include "fuzz/FuzzRequire.h"
#include "model/platform/MtsEspClient.h"
#include "model/platform/SafeText.h"

#include <cmath>
#include <cstdint>

using namespace velmora::model;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    using SetMaster = void (*) (const std::uint8_t*, std::size_t);
    static platform::MtsEspClient client (juce::StringArray { VELMORA_FUZZ_MTS_LIBRARY });
    static juce::DynamicLibrary master (VELMORA_FUZZ_MTS_LIBRARY);
    static const auto setMaster = reinterpret_cast<SetMaster> (master.getFunction ("fuzzMtsSetMaster"));
    require (client.hasLibrary() && setMaster != nullptr);

    setMaster (data, size);

    const auto name = client.getScaleName();
    require (name.getNumBytesAsUTF8() <= 3 * 256 && isStrictUtf8 (name.toRawUTF8(), name.getNumBytesAsUTF8()));

    const auto pitches = client.getPitches();
    require (pitches.empty() != client.hasMaster() && (pitches.empty() || pitches.size() == 128));

    for (const auto pitch : pitches)
        require (std::isfinite (pitch));

    for (int note = -1; note <= 128; ++note)
        require (std::isfinite (client.getRetuningSemitones (note)));

    require (std::isfinite (client.getFingerprint()));
    return 0;
}
