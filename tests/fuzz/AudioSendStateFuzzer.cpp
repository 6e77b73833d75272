// Feeds arbitrary bytes to the Audio Send's state reader as a host hands them back: whatever the bytes, reading
// never crashes, the bus stays one of the eight, the gain stays finite within its range, and the state written
// back reads as the same settings.

#include "fuzz/FuzzRequire.h"
#include "fuzz/FuzzRun.h"
#include "ui/audiosend/VoiceSendProcessor.h"

#include <cmath>
#include <cstdint>

using namespace velmora::ui;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    fuzzrun::keepFrameworkForTheRun();
    VoiceSendProcessor send;
    send.setStateInformation (data, (int) size);

    const float gain = send.getGainDb();
    require (send.getBus() >= 0 && send.getBus() <= 7);
    require (std::isfinite (gain) && gain >= VoiceSendProcessor::minGainDb && gain <= VoiceSendProcessor::maxGainDb);

    juce::MemoryBlock state;
    send.getStateInformation (state);
    VoiceSendProcessor again;
    again.setStateInformation (state.getData(), (int) state.getSize());
    require (again.getBus() == send.getBus() && again.enabled.load() == send.enabled.load());
    require (std::abs (again.getGainDb() - gain) < 1.0e-4f);
    return 0;
}
