// Feeds arbitrary bytes to the voice input's file decoding as an audio file holds them: whatever the bytes,
// decoding never crashes, a refused file says why and keeps nothing, and a decoded one plays and analyses
// inside its own length.

#include "engine/voice/InputRecorder.h"
#include "fuzz/FuzzRequire.h"

#include <cstdint>

using namespace velmora::engine;

namespace
{
const juce::File& scratchFile()
{
    static const auto file = juce::File::createTempFile ("wav");
    return file;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    const auto& file = scratchFile();
    file.replaceWithData (data, size);

    InputRecorder recorder;
    recorder.startCapture (48000.0, false);
    juce::String error;

    if (! recorder.decodeFile (file, 48000.0, error))
    {
        require (error.isNotEmpty() && recorder.fileLength.load() == 0);
        return 0;
    }

    require (recorder.fileLength.load() >= 1);
    std::vector<float> overview;
    recorder.getFileOverview (0.0, 1.0, 16, overview);
    require (overview.size() == 16);

    recorder.fileInputMode.store (true);
    recorder.filePlaying.store (true);
    std::vector<float> block (512, 0.0f);
    const float* channels[] = { block.data() };

    for (int i = 0; i < 4; ++i)
        recorder.feedBlock (channels, 1, 512);

    require (recorder.filePos.load() <= recorder.fileLength.load());
    return 0;
}
