/*
 * Turns a beat range into a stereo audio file: a loop asks for each block's MIDI, has the callback
 * fill the audio, measures the peak and hands the samples to a format writer. The writer's bytes
 * pass through a checked stream whose FileWriteCheck outlives it, because the last failures show
 * up only when the writer is destroyed. A failure or cancel inside the loop still goes through the
 * release block before the temporary file is deleted. After a whole render an optional second pass
 * reads the file back and scales it, since the peak is known only at the end; the last step moves
 * the result over the target.
 */
#include "engine/io/AudioRender.h"

#include "engine/io/AudioRenderFiles.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
// The render and the normalised copy both take their depth from here, so the second pass keeps the
// first one's format: 32 bits give 24 for FLAC and stay 32 for WAV.
int fileBitDepth (const AudioRenderSettings& settings) noexcept
{
    return settings.flac ? juce::jmin (24, settings.bitsPerSample) : settings.bitsPerSample;
}

std::unique_ptr<juce::AudioFormat> makeFormat (bool flac)
{
    if (flac)
        return std::make_unique<juce::FlacAudioFormat>();

    return std::make_unique<juce::WavAudioFormat>();
}

/** A writer on a checked stream; null when the stream or the writer could not be made. */
std::unique_ptr<juce::AudioFormatWriter> makeWriter (juce::AudioFormat& format, const juce::File& file,
                                                     double sampleRate, int channels, int bits, FileWriteCheck& check)
{
    auto stream = std::make_unique<CheckedFileOutputStream> (file, check);

    if (! stream->openedOk())
        return {};

    // The format takes the stream over only when it returns a writer; on null the unique_ptr still
    // owns the stream and closes it. The file may exist by then, so callers delete it.
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (stream.get(), sampleRate, (unsigned int) channels, bits, {}, 0));

    if (writer != nullptr)
        stream.release(); // the writer owns it now

    return writer;
}

// Only the first numSamples count: the last block of a render is usually shorter than the buffer,
// and what lies past it is never written.
float bufferPeak (const juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    float peak = 0.0f;

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        peak = juce::jmax (peak, buffer.getMagnitude (ch, 0, numSamples));

    return peak;
}

/** Writes a copy of the rendered file scaled by gain to a temporary sibling of target and returns it; a
    nonexistent file when anything fails (nothing is left behind then).
*/
juce::File writeNormalisedCopy (const juce::File& rendered, const juce::File& target, float gain,
                                const AudioRenderSettings& settings)
{
    // The render's temporary name has no audio extension: read it with the format it was written in.
    const auto format = makeFormat (settings.flac);
    // The reader takes over the released stream (true also deletes it when no reader can be made),
    // so nothing here has to free it.
    auto input = rendered.createInputStream();
    std::unique_ptr<juce::AudioFormatReader> reader (input != nullptr ? format->createReaderFor (input.release(), true)
                                                                      : nullptr);

    // No copy has been started yet, so there is nothing to delete.
    if (reader == nullptr || reader->lengthInSamples <= 0)
        return {};

    const auto normalised = makeTemporarySibling (target);
    FileWriteCheck check;
    auto writer =
        makeWriter (*format, normalised, reader->sampleRate, (int) reader->numChannels, fileBitDepth (settings), check);
    bool ok = writer != nullptr;

    if (ok)
    {
        constexpr int chunk = 8192;
        juce::AudioBuffer<float> buffer ((int) reader->numChannels, chunk);

        // The last chunk is cut to what is left: 20000 frames go as 8192, 8192 and 3616.
        for (juce::int64 pos = 0; ok && pos < reader->lengthInSamples; pos += chunk)
        {
            const auto n = (int) juce::jmin ((juce::int64) chunk, reader->lengthInSamples - pos);
            ok = reader->read (&buffer, 0, n, pos, true, true);
            buffer.applyGain (0, n, gain);
            ok = ok && writer->writeFromAudioSampleBuffer (buffer, 0, n);
        }

        // The writer must be gone before the check is read: its destruction finishes the file and
        // destroys the stream, which only then records a failed last flush or a short file.
        writer.reset();
        ok = ok && ! check.failed;
    }

    if (! ok)
    {
        normalised.deleteFile();
        return {};
    }

    return normalised;
}
} // namespace

//==============================================================================
bool renderBlocksToAudioFile (const juce::File& file, const AudioRenderCallback& render,
                              const BlockMidiSource& blockMidi, const ReleaseMidiSource& releaseMidi,
                              const AudioRenderSettings& settings, const std::atomic<bool>* cancel)
{
    // Refused before a temporary file exists. The audio callback is required, while either MIDI
    // source may be empty.
    if (settings.sampleRate <= 0.0 || settings.blockSize < 1 || settings.bpm <= 0.0 || ! render)
        return false;

    // The render lands beside the file and takes its place only when whole: an existing file survives
    // a failed write or a cancel.
    const auto temporary = makeTemporarySibling (file);
    const auto format = makeFormat (settings.flac);
    FileWriteCheck check;
    auto writer = makeWriter (*format, temporary, settings.sampleRate, 2, fileBitDepth (settings), check);

    if (writer == nullptr)
    {
        temporary.deleteFile();
        return false;
    }

    const auto isCancelled = [cancel] { return cancel != nullptr && cancel->load (std::memory_order_acquire); };
    // Beats become seconds through the tempo: 16 beats at 120 bpm are 8 s, plus a 2 s tail is 10
    // s, or 480000 frames at 48 kHz. A total of 0 or less skips the loop.
    const auto total = (juce::int64) (
        (settings.tailSeconds + (settings.endBeat - settings.startBeat) * 60.0 / settings.bpm) * settings.sampleRate);
    juce::AudioBuffer<float> buffer (2, settings.blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    juce::int64 written = 0;
    double beat = settings.startBeat;
    int events = 0;
    float peak = 0.0f;
    bool failed = false;
    bool cancelled = false;

    while (written < total)
    {
        // With 480000 frames and blocks of 512, 937 blocks are full and the last has n = 256. The
        // render callback still gets the whole buffer; only n frames are measured and written.
        const auto n = (int) juce::jmin ((juce::int64) settings.blockSize, total - written);
        const auto beats = n / settings.sampleRate * settings.bpm / 60.0;

        if (isCancelled())
        {
            cancelled = true;
            break;
        }

        buffer.clear();
        midi.clear();
        // Decided by the block's start, so a block that crosses endBeat still counts as playing;
        // blockMidi gets its length in beats to find the end inside it.
        const auto playing = beat < settings.endBeat;
        if (blockMidi)
            blockMidi (beat, beats, n, playing, midi);

        // Counted before the callback, which gets the MIDI by non-const reference and may change
        // it. The count is added only once the block is written.
        const auto blockEvents = midi.getNumEvents();

        try
        {
            render (buffer, midi);
        }
        catch (...)
        {
            failed = true;
            break;
        }

        // Asked again because a cancel can arrive while the block renders; its audio is then
        // dropped unwritten.
        if (isCancelled())
        {
            cancelled = true;
            break;
        }

        peak = juce::jmax (peak, bufferPeak (buffer, n));

        if (! writer->writeFromAudioSampleBuffer (buffer, 0, n) || check.failed)
        {
            failed = true;
            break;
        }

        written += n;
        events += blockEvents;

        // Reaches 1 with the last block, before the file is closed, normalised and moved, so 1
        // does not yet mean that the file is in place.
        if (settings.progress != nullptr)
            settings.progress->store ((float) ((double) written / (double) total), std::memory_order_relaxed);

        beat += beats;
    }

    // The instrument is left without hanging notes, whatever ended the render.
    midi.clear();
    if (releaseMidi)
        releaseMidi (midi);
    // This block's audio is thrown away: it only carries the note-offs to the instrument and
    // counts in neither the peak nor the events.
    buffer.clear();

    // An exception here is swallowed, so it neither changes the outcome of the blocks nor skips
    // the cleanup below.
    try
    {
        render (buffer, midi);
    }
    catch (...)
    {
    }

    writer.reset(); // closes the file
    failed = failed || check.failed;

    if (failed || cancelled)
    {
        temporary.deleteFile();
        return false;
    }

    // Stored only for a whole render, and before normalising: the peak is that of the unscaled
    // audio. The final move can still fail after this.
    if (settings.eventCount != nullptr)
        settings.eventCount->store (events);

    if (settings.peak != nullptr)
        settings.peak->store (peak);

    auto finished = temporary;

    // 10^-0.05 is about 0.891, the amplitude at -1 dBFS, so a peak of 0.5 gives a gain of about
    // 1.78. The peak test keeps near silence, and the infinite gain of a zero peak, from being
    // applied; a gain within 0.001 of 1 is not worth a second pass.
    if (const auto gain = (float) (std::pow (10.0, -0.05) / peak);
        settings.normalise && peak >= 0.00001f && std::abs (gain - 1.0f) >= 0.001f)
    {
        // A failed normalisation keeps the render as it is.
        if (const auto normalised = writeNormalisedCopy (temporary, file, gain, settings); normalised.existsAsFile())
        {
            // The first render is deleted only now that the scaled copy is complete, so one whole
            // file exists throughout.
            temporary.deleteFile();
            finished = normalised;
        }
    }

    if (! finished.replaceFileIn (file))
    {
        finished.deleteFile();
        return false;
    }

    return true;
}

// Creating the folder on each call brings it back when the system's temporary folder has been
// emptied between exports.
juce::File getAudioExportFolder()
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Velmora_AudioExport");
    folder.createDirectory();
    return folder;
}

} // namespace velmora::engine
