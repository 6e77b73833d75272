// The recorder's file input: decoding on the worker thread into the idle slot, playback in the block
// callback, seeking, the overview, and the whole-file analysis through the live input chain.

#include "engine/voice/InputRecorder.h"

#include "engine/io/AudioFileLength.h"

#include "engine/voice/InputRecorderParts.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

// Hands one job at a time to the worker. jobBusy is claimed by exchange, so of two callers
// arriving together just one gets true back; the other gets false, and neither its job nor its
// whenFree runs. whenFree is posted to the message thread after the job ends, not called on the
// worker.
bool InputRecorder::startBackgroundJob (std::function<void()> job, std::function<void()> whenFree)
{
    if (runState.jobBusy.exchange (true))
        return false;

    // The previous worker has finished (busy was clear): joining it does not wait
    if (files->worker.joinable())
        files->worker.join();

    // Assigning to a std::thread that is still joinable terminates the program, so the join has to
    // come before this.
    files->worker = std::thread (
        [this, job = std::move (job), whenFree = std::move (whenFree)]
        {
            juce::Thread::setCurrentThreadName ("Velmora Voice Job");
            job();
            runState.jobBusy.store (false);

            if (whenFree)
                juce::MessageManager::callAsync (whenFree);
        });

    return true;
}

// Refused or accepted, the callback is called once per request, but not from the same place. An
// accepted decode answers later on the message thread; a refusal answers inside this call, before
// it returns.
void InputRecorder::decodeFileAsync (const juce::File& file, double rate,
                                     std::function<void (bool, juce::String)> callback)
{
    // The answer comes once the worker is free: a file's callback that starts its analysis finds it so
    auto outcome = std::make_shared<std::pair<bool, juce::String>> (false, juce::String());
    // outcome is shared by the job, which writes it, and the answer, which is posted only after
    // the job has ended, so the two need no lock.
    auto job = [this, file, rate, outcome] { outcome->first = decodeFile (file, rate, outcome->second); };
    std::function<void()> answer;

    if (callback)
        answer = [callback, outcome] { callback (outcome->first, outcome->second); };

    if (! startBackgroundJob (std::move (job), std::move (answer)) && callback)
        callback (false, "Still busy with the previous file - try again in a moment");
}

// Decodes, mixes to mono and resamples into the slot that current does not name, so the loaded
// file can go on playing meanwhile. Until the stores at the end only the idle slot's buffer is
// touched: a failed decode leaves the loaded file, its length and its position as they were.
bool InputRecorder::decodeFile (const juce::File& file, double rate, juce::String& error)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    auto reader = createAudioFileReader (formats, file);

    const auto held = reader != nullptr ? readableFrames (*reader, file) : 0;

    // A reader without channels is refused here because the mix below divides by the channel
    // count.
    if (reader == nullptr || held <= 0 || reader->numChannels == 0)
    {
        error = "Unreadable audio file";
        return false;
    }

    const double target = rate > 0.0 ? rate : 44100.0;
    const double source = reader->sampleRate > 0.0 ? reader->sampleRate : target;
    const auto sourceLength = std::min (held, (juce::int64) (2700.0 * source));
    // Two caps apply: 2700 seconds of source, then 134217728 output samples. At a target of 48000
    // the first one decides (129600000 samples); at 96000 the second does, and the file is cut at
    // about 1398 seconds. A very short file can round down to 0 here, and then fails below as
    // having no audio.
    const auto outLength = std::min ((juce::int64) ((double) sourceLength * target / source), (juce::int64) 134217728);
    const int idle = 1 - files->current.load();
    auto& slot = files->slots[(size_t) idle];

    try
    {
        slot.setSize (1, (int) std::max ((juce::int64) 1, outLength), false, false, false);
    }
    catch (const std::bad_alloc&)
    {
        error = "Out of memory for a file this long";
        return false;
    }

    // Chunks of 65536 source samples; each output sample interpolates between the channel averages of its
    // two neighbouring source samples
    constexpr int chunk = 65536;
    const int channels = (int) reader->numChannels;
    juce::AudioBuffer<float> block (channels, chunk);
    std::vector<float> mono ((size_t) chunk + 1, 0.0f);
    // Source samples per output sample. From 44100 to 48000 it is 0.91875: output 100 lies at
    // 91.875, so it takes source samples 91 and 92, mono[92] and mono[93] in the first chunk, with
    // 0.875 of the way to the second.
    const double step = source / target;
    auto* out = slot.getWritePointer (0);
    juce::int64 written = 0;
    float carried = 0.0f;

    for (juce::int64 start = 0; start < sourceLength && written < outLength; start += chunk)
    {
        const int count = (int) std::min ((juce::int64) chunk, sourceLength - start);

        // A read that fails part way ends the loop but keeps what was decoded so far, so a damaged
        // file loads shortened. Only a failure before the first output sample is reported as an
        // error.
        if (! reader->read (&block, 0, count, start, true, true))
            break;

        // mono[0] is the previous chunk's last sample, mono[k + 1] the chunk's sample k
        mono[0] = carried;

        for (int k = 0; k < count; ++k)
        {
            float sum = 0.0f;

            for (int c = 0; c < channels; ++c)
                sum += block.getSample (c, k);

            // A damaged float file can hold infinities and NaNs: they play and analyse as silence.
            const auto mixed = sum / (float) channels;
            mono[(size_t) k + 1] = std::isfinite (mixed) ? mixed : 0.0f;
        }

        if (start == 0)
            mono[0] = mono[1];

        const juce::int64 chunkEnd = start + count;

        for (; written < outLength; ++written)
        {
            const double position = (double) written * step;
            const auto index = (juce::int64) std::floor (position);

            if (index + 1 >= chunkEnd && chunkEnd < sourceLength)
                break; // the next neighbour lies in the next chunk

            const double frac = position - (double) index;
            // An index of start - 1 gives a = 0, the carried sample. Output put off at source
            // index 65535 is therefore computed in the second chunk from mono[0] and mono[1].
            // After the file's last sample there is no neighbour, so b stays on it and the value
            // is held.
            const auto a = (size_t) (std::clamp (index - start, (juce::int64) -1, (juce::int64) count - 1) + 1);
            const auto b = std::min (a + 1, (size_t) count);
            out[written] = (float) (mono[a] + frac * (mono[b] - mono[a]));
        }

        carried = mono[(size_t) count];
    }

    if (written < 1)
    {
        error = "Could not decode any audio";
        return false;
    }

    // The slot's length is stored before current names the slot, so a thread that loads the new
    // index also finds the new length. The new file comes up stopped and at its start.
    files->lengths[(size_t) idle].store (written);
    filePlaying.store (false);
    filePos.store (0);
    files->current.store (idle);
    fileLength.store (written);
    return true;
}

// Copies up to n samples from the playhead and returns how many were written; the rest of dst is
// left untouched, so the caller must deal with a short count.
int InputRecorder::playFile (float* dst, int n) noexcept
{
    if (! filePlaying.load (std::memory_order_relaxed))
        return 0;

    const int slotIndex = files->current.load();
    const auto length = files->lengths[(size_t) slotIndex].load();

    if (length < 1)
    {
        filePlaying.store (false);
        return 0;
    }

    const auto* src = files->slots[(size_t) slotIndex].getReadPointer (0);
    auto pos = filePos.load();
    int played = 0;

    while (played < n)
    {
        if (fileLoop.load (std::memory_order_relaxed))
        {
            // The bounds are read again on each turn and forced to start < end <= length, so each
            // copy moves at least one sample and the loop cannot hang, even with the ends
            // reversed. With a loop of 100 to 104, the playhead at 102 and n = 8, it copies 2, 4
            // and 2 samples and ends at 102.
            const auto start = std::clamp (loopStart.load(), (std::int64_t) 0, length - 1);
            const auto end = std::min (std::max (loopEnd.load(), start + 1), length);

            if (pos >= end || pos < start)
                pos = start;

            const int count = (int) std::min ((std::int64_t) (n - played), end - pos);
            std::copy (src + pos, src + pos + count, dst + played);
            played += count;
            pos += count;
        }
        else
        {
            // Reached only when samples are still wanted. A file that ends exactly with a block
            // stays marked as playing until the next call, which returns 0.
            if (pos >= length)
            {
                filePlaying.store (false);
                break;
            }

            const int count = (int) std::min ((std::int64_t) (n - played), length - pos);
            std::copy (src + pos, src + pos + count, dst + played);
            played += count;
            pos += count;
        }
    }

    filePos.store (pos);
    return played;
}

void InputRecorder::seekFileFraction (double fraction)
{
    // Scaled by length - 1, so a fraction of 1 lands on the last sample and not after it.
    if (fileLength.load() > 0)
        seekFileSample ((std::int64_t) ((double) (fileLength.load() - 1) * juce::jlimit (0.0, 1.0, fraction)));
}

void InputRecorder::seekFileSample (std::int64_t index)
{
    const auto length = fileLength.load();
    const auto pos = std::clamp (index, (std::int64_t) 0, std::max ((std::int64_t) 0, length - 1));
    filePos.store (pos);

    if (filePlaying.load() || length < 1)
        return;

    // Paused: the recent views show the audio just before the playhead
    const auto* src = files->slots[(size_t) files->current.load()].getReadPointer (0);

    for (int i = 0; i < recentSize; ++i)
    {
        // The sample at the playhead itself is left out: the last entry is pos - 1. Places before
        // the file's start are filled with silence.
        const auto at = pos - recentSize + i;
        rings.recent[(size_t) i] = at >= 0 ? src[at] : 0.0f;
    }

    // The ring was filled whole from index 0, oldest first, so the write position goes back to 0,
    // where the oldest sample is. The release makes the samples visible to a reader that acquires
    // the position.
    rings.recentWritePos.store (0, std::memory_order_release);
}

// Positions count decoded samples, so the seconds are right only while sampleRate is the rate the
// file was decoded to.
double InputRecorder::getFilePositionSeconds() const noexcept
{
    const double rate = sampleRate.load();
    return rate > 0.0 ? (double) filePos.load() / rate : 0.0;
}

double InputRecorder::getFileLengthSeconds() const noexcept
{
    const double rate = sampleRate.load();
    return rate > 0.0 ? (double) fileLength.load() / rate : 0.0;
}

void InputRecorder::getFileOverview (double from, double to, int count, std::vector<float>& out) const
{
    out.assign ((size_t) std::max (count, 1), 0.0f);
    const int slotIndex = files->current.load();
    const auto length = files->lengths[(size_t) slotIndex].load();

    if (length < 1 || fileLength.load() < 1)
        return;

    from = juce::jlimit (0.0, 1.0, from);
    // A reversed range collapses to zero width, which keeps the span from going negative.
    to = juce::jlimit (from, 1.0, to);
    const auto* src = files->slots[(size_t) slotIndex].getReadPointer (0);
    const double span = (to - from) * (double) length / (double) out.size();

    for (size_t bin = 0; bin < out.size(); ++bin)
    {
        const auto a = std::min ((std::int64_t) (from * (double) length + (double) bin * span), length - 1);
        const auto b = std::min ((std::int64_t) (from * (double) length + (double) (bin + 1) * span), length);
        // Limits the work to at most 1023 reads per bin, however long the file. A bin of 4800
        // samples is read at every 9th, 534 in all, so a peak between two of them can be missed.
        const auto stride = std::max ((std::int64_t) 1, (b - a) / 512);
        float peak = 0.0f;

        for (auto i = a; i < b; i += stride)
            peak = std::max (peak, std::abs (src[i]));

        out[bin] = peak;
    }
}

void InputRecorder::copyAnalyserSettings (PitchTracker& target) const
{
    const auto& own = pitchTracker;
    target.jawLoHz.store (own.jawLoHz.load());
    target.jawHiHz.store (own.jawHiHz.load());
    target.tongueLoHz.store (own.tongueLoHz.load());
    target.tongueHiHz.store (own.tongueHiHz.load());
    target.expectF2LoHz.store (own.expectF2LoHz.load());
    target.expectF2HiHz.store (own.expectF2HiHz.load());
    target.brightnessLo.store (own.brightnessLo.load());
    target.brightnessHi.store (own.brightnessHi.load());
    const double rate = sampleRate.load() > 0.0 ? sampleRate.load() : 48000.0;
    // The window is set in milliseconds but used in samples: 10 ms at 48000 gives 480, while 30 ms
    // would give 1440 and is held at 1024.
    target.levelWindow.store (juce::jlimit (16, 1024, (int) (levelWindowMs.load() * rate / 1000.0)));
    target.templateLock.store (own.templateLock.load());
    target.clipThreshold.store (own.clipThreshold.load());

    if (pendingVowelBank.count > 0)
        target.installVowelBank (pendingVowelBank);
}

// Analyses the file in the current slot. A null list means the worker was busy; an empty one can
// mean that no file was loaded.
void InputRecorder::analyseTakeAsync (int hop, std::function<void (FrameList)> callback)
{
    auto frames = std::make_shared<std::vector<PitchTracker::Frame>>();
    auto job = [this, hop, frames] { analyseLoadedAudio (*frames, hop); };
    std::function<void()> answer;

    if (callback)
        answer = [callback, frames] { callback (frames); };

    if (! startBackgroundJob (std::move (job), std::move (answer)) && callback)
        callback (nullptr);
}

// Runs on the worker with a tracker and a chain of its own, so the live ones keep their state.
// Settings, curve and gain are taken once at the start: a control moved during the pass does not
// change it.
void InputRecorder::analyseLoadedAudio (std::vector<PitchTracker::Frame>& out, int hop)
{
    out.clear();
    const double rate = sampleRate.load();
    const int slotIndex = files->current.load();
    const auto length = files->lengths[(size_t) slotIndex].load();

    if (length < 1 || ! (rate > 0.0))
        return;

    auto tracker = std::make_unique<PitchTracker>();
    tracker->prepare (rate, hop);
    tracker->decimationOverride.store (4);
    copyAnalyserSettings (*tracker);

    // The live chain, with the gain the automatic gain has now in place of the follower
    auto offline = std::make_unique<InputChain>();
    chain.copyCurveInto (*offline);
    const float gainDb = autoGain.load() ? chain.getAutoGainDb() : inputGainDb.load();
    const InputChain::Settings settings { gainDb, hpfHz.load(), lpfHz.load(), curveEnabled.load(), false };

    const auto* src = files->slots[(size_t) slotIndex].getReadPointer (0);
    std::vector<float> block (2048);

    for (std::int64_t pos = 0; pos < length; pos += 2048)
    {
        const int n = (int) std::min ((std::int64_t) 2048, length - pos);
        // The chain works in place, so it gets a copy and the slot keeps the unprocessed audio for
        // playback.
        std::copy (src + pos, src + pos + n, block.begin());
        offline->process (block.data(), n, rate, settings);
        tracker->analyseBlock (block.data(), n, out);
    }
}

} // namespace velmora::engine
