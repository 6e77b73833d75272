// The active scan layer's audio in the block: the roll's spectrogram layer can be heard while the pattern plays,
// beside the instrument or, with the scan panel's AUDIO choice, in its place.

#include "processor/plugin/shell/VelmoraAudioProcessor.h"

#include "engine/analysis/spectral/ScanLayerList.h"
#include "engine/analysis/spectral/SpectralAnalyzer.h"
#include "processor/plugin/block/BlockPipelineWindow.h"

#include "model/notes/sequence/NoteSequence.h"
#include "processor/ProcessorNamespace.h"
#include "processor/plugin/shell/ProcessorParts.h"

namespace velmora::processor
{

void BlockPipeline::renderScanPlayback (juce::AudioBuffer<float>& audio, const BlockWindow& w) noexcept
{
    const auto numSamples = audio.getNumSamples();

    if (! w.effectivelyPlaying || numSamples <= 0 || audio.getNumChannels() <= 0)
        return;

    // The message thread frees a replaced analyser only once this block no longer marks it
    auto* analyser = parts.scanLayers->markActiveForAudio();

    if (analyser != nullptr && analyser->playbackEnabled.load())
    {
        if (parts.scanAudioOnly.load())
            audio.clear (0, numSamples);

        analyser->renderPlayback (audio.getArrayOfWritePointers(), audio.getNumChannels(), numSamples, w.pos,
                                  w.blockBeats / (double) numSamples);
    }

    parts.scanLayers->releaseActiveForAudio();
}

} // namespace velmora::processor
