// Feeds arbitrary bytes to the voice-sound kit reader as a kit file holds them: whatever the text, reading never
// crashes, at most eight sounds come back with every value in its range, and what was read writes and reads back
// the same.

#include "engine/voice/VoiceKitFile.h"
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

    std::vector<VoiceSound> sounds;

    if (voicekit::readKitElement (*xml, sounds) != voicekit::ReadResult::ok)
        return 0;

    require (sounds.size() <= (size_t) voicekit::maxSounds);

    for (const auto& s : sounds)
    {
        require (s.note >= 0 && s.note <= 127 && s.type >= 0 && s.type <= 5);
        require (s.guardMs >= 30.0f && s.guardMs <= 250.0f && s.name.length() <= voicekit::maxNameLength);
        require (s.learned.templateCount >= 0 && s.learned.templateCount <= TriggerSlot::maxTemplates);
        require (std::isfinite (s.learned.featureScale) && s.learned.featureScale > 0.0f);

        for (const auto& t : s.takes)
        {
            require (t.audio.getNumSamples() <= voicekit::maxTakeSamples && std::isfinite (t.sampleRate));

            for (const float f : t.features)
                require (std::isfinite (f));
        }

        for (const auto& row : s.learned.templates)
            for (const float f : row)
                require (std::isfinite (f));
    }

    std::vector<VoiceSound> again;
    require (voicekit::readKitText (voicekit::kitText (sounds), again) == voicekit::ReadResult::ok || sounds.empty());
    require (again.size() == sounds.size() || sounds.empty());

    for (size_t i = 0; i < again.size(); ++i)
        require (again[i].note == sounds[i].note && again[i].type == sounds[i].type
                 && again[i].learned.templateCount == sounds[i].learned.templateCount);

    return 0;
}
