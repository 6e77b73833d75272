// Feeds arbitrary bytes to the voice-sound kit reader as a kit file holds them: whatever the text, reading never
// crashes, never keeps more than the caps (eight sounds, twelve takes, 4 s of take audio a take) and every value
// comes back in its range; what was read writes and reads back the same.

#include "engine/voice/VoiceSoundKitFiles.h"
#include "fuzz/FuzzRequire.h"
#include "fuzz/FuzzXmlInput.h"

#include <cmath>
#include <cstdint>

using namespace velmora::engine;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    const auto xml = xmlOfFuzzInput (data, size);

    if (xml == nullptr)
        return 0;

    // The rate the take audio is read at comes from the input too (8 kHz..192 kHz)
    const double rate = 8000.0 + (double) (size % 23) * 8000.0;
    std::vector<VoiceSoundKit> sounds;

    if (voicekit::readKitElement (*xml, sounds, rate) != voicekit::ReadResult::ok)
        return 0;

    require (! sounds.empty() && sounds.size() <= (size_t) voicekit::maxSounds);
    const int maxSamples = (int) std::ceil (maxStoredTakeSamples * rate / 22050.0) + 1;

    for (const auto& s : sounds)
    {
        require (s.note >= 0 && s.note <= 127 && s.kind >= 0 && s.kind <= 5);
        require (s.takeCount >= 0 && s.takeCount <= VoiceSoundKit::maxTakes && s.tmplN >= 0 && s.tmplN <= 12);
        require (s.guardMs >= voicekit::minGuardMs && s.guardMs <= voicekit::maxGuardMs);
        require (s.name.length() <= voicekit::maxNameLength && std::isfinite (s.simLo));

        for (int t = 0; t < VoiceSoundKit::maxTakes; ++t)
        {
            require (s.takeAudio[(size_t) t].getNumSamples() <= maxSamples);
            require (s.takeAudio[(size_t) t].getNumChannels() <= 1);
            require (s.takeHasAudio[(size_t) t] == (s.takeAudio[(size_t) t].getNumSamples() > 0));
            require (std::isfinite (s.takeDb[(size_t) t]) && std::isfinite (s.takeBr[(size_t) t]));

            for (const float f : s.banks[(size_t) t])
                require (std::isfinite (f));
        }
    }

    std::vector<VoiceSoundKit> again;
    require (voicekit::readKitText (voicekit::kitText (sounds, rate), again, rate) == voicekit::ReadResult::ok);
    require (again.size() == sounds.size());

    for (size_t i = 0; i < again.size(); ++i)
        require (again[i].note == sounds[i].note && again[i].kind == sounds[i].kind
                 && again[i].takeCount == sounds[i].takeCount && again[i].tmplN == sounds[i].tmplN);

    return 0;
}
