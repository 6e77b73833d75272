#pragma once

#include "engine/voice/InputRecorder.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <thread>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** The two file slots and the worker of the recorder's background jobs. */
struct InputRecorder::FileSlots
{
    std::array<juce::AudioBuffer<float>, 2> slots;
    std::array<std::atomic<std::int64_t>, 2> lengths {};
    std::atomic<int> current { 0 };
    std::thread worker;

    ~FileSlots()
    {
        if (worker.joinable())
            worker.join();
    }
};

/** The take's WAV writer, fed from the audio thread and drained by "Velmora Rec Writer". */
struct InputRecorder::TakeWriter
{
    juce::TimeSliceThread writerThread { "Velmora Rec Writer" };
    std::unique_ptr<juce::AudioFormatWriter::ThreadedWriter> writer;
    std::atomic<juce::AudioFormatWriter::ThreadedWriter*> liveWriter { nullptr };
    juce::File takeFile;
    juce::File tempFile; ///< what the writer writes until the take is kept
};

} // namespace velmora::engine
