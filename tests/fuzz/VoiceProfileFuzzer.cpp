// Feeds arbitrary bytes to the voice-profile reader as a profile file holds them: whatever the text, reading
// never crashes, and every value read back is finite.

#include "engine/voice/VoiceProfile.h"
#include "fuzz/FuzzRequire.h"

#include <cmath>
#include <cstdint>

using namespace velmora::engine;

namespace
{
const juce::File& scratchFile()
{
    static const auto file = juce::File::createTempFile ("vvc");
    return file;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    const auto& file = scratchFile();
    file.replaceWithData (data, size);

    VoiceProfile profile;

    if (! loadVoiceProfileFile (file, profile))
        return 0;

    require (std::isfinite (profile.noiseFloorDb) && std::isfinite (profile.inputGainDb));
    require (std::isfinite (profile.pitchLoNote) && std::isfinite (profile.pitchHiNote));

    for (const auto& v : profile.vowels)
    {
        require (std::isfinite (v.f1) && std::isfinite (v.f2) && std::isfinite (v.f0));

        for (int b = 0; b < VoiceProfile::shapeBands; ++b)
            require (std::isfinite (v.low.shape[b]) && std::isfinite (v.high.shape[b]));
    }

    // What was read writes and reads back the same
    const auto again = VoiceProfile::fromProperties (*profile.toProperties());
    require (again.name == profile.name && again.vowels[4].reps == profile.vowels[4].reps);
    return 0;
}
