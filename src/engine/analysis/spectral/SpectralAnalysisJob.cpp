// An analyser's run: starting and cancelling it, reading and mixing the file, the playback copy, the analysis at
// one FFT size or the five of BLEND, the median pitch, and publishing the snapshot with its first render.

#include "engine/analysis/spectral/SpectralAnalyzer.h"

#include "engine/analysis/spectral/SpectralStretch.h"
#include "engine/settings/ThemeManager.h"

#include "engine/io/AudioFileLength.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace spectral
{
namespace
{
// The most frames one run reads, 600 seconds at 48 kHz. It bounds the mono buffer, and a longer
// selection is cut at its end.
constexpr std::int64_t longestRead = 28'800'000;
constexpr int rows = SpectralAnalysisSnapshot::rowCount;

// The overlap choice picks the hop as a fraction of the transform: 1 a half, 3 an eighth, 4 a
// sixteenth, and other values a quarter, so 2048 gives 512 by default.
int hopFor (int fftSize, int overlap) noexcept
{
    return overlap == 1 ? fftSize / 2 : overlap == 3 ? fftSize / 8 : overlap == 4 ? fftSize / 16 : fftSize / 4;
}
} // namespace

SpectralAnalyzer::~SpectralAnalyzer() { stop(); }

// Copies the settings into a context that the run and its snapshot share, so later edits to these
// fields do not reach a run already started. The 48000 rate holds only until runAnalysisJob writes
// the file's own. An audioTempo of -1 means no tempo matching, as the later tests accept only
// values above zero.
std::shared_ptr<SpectralSourceContext> SpectralAnalyzer::makeSourceContext (double tempo, double anchor) const
{
    auto context = std::make_shared<SpectralSourceContext>();
    context->sampleRate = 48000.0;
    context->fftSize = getFftSize();
    context->fftOrder = fftOrderForDetailChoice (detailChoice);
    context->hop = hopFor (context->fftSize, overlap);
    context->detailChoice = detailChoice;
    context->multiResolution = detailChoice == 5;
    context->blendMode = blendMode;
    context->channel = channel;
    context->projectTempo = tempo;
    context->anchorBeat = anchor;
    context->audioTempo = stretchToTempo ? audioTempo : -1.0;
    context->startOffsetBeats = startOffsetBeats;
    context->referencePitch = referencePitch;
    return context;
}

// Replaces any current run without blocking for long: the old run is cancelled and given about
// half a second (100 waits of 5 ms). If it is still busy, its thread is handed to the new one,
// which joins it before touching shared results.
void SpectralAnalyzer::startAnalysis (const juce::String& path, double tempo, double anchor)
{
    if (runFlags.analysing.load())
    {
        sourceRuns.cancelledRun = sourceRuns.latestRun.load();
        runFlags.cancelRequested = true;

        for (int i = 0; i < 100 && runFlags.analysing.load(); ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }

    // A run that has not stopped yet is never waited for here: the new run's thread waits for it instead
    auto previous = std::move (sourceRuns.analysisThread);

    if (previous.joinable() && ! runFlags.analysing.load())
        previous.join();

    {
        std::lock_guard<std::mutex> guard (sourceRuns.pathMutex);
        sourceRuns.sourcePath = path;
    }

    sourceRuns.analysisTempo = tempo;
    sourceRuns.anchorBeat = anchor;
    // The run number tells a late thread that it has been replaced: only the thread whose number
    // is still the latest may change the analysing and failed flags at its end.
    const long run = ++sourceRuns.latestRun;

    // With an old run still pending the flag must stay raised, or that run would carry on. The new
    // thread lowers it after the join.
    if (! previous.joinable())
        runFlags.cancelRequested = false;

    runFlags.analysisFailed = false;
    runFlags.progress = 0.01f;
    runFlags.analysing = true;
    // Cached on the calling thread, so publish on the analysis thread can take the settings under
    // their mutex without reading the editable fields.
    updateRenderSettings();
    auto context = makeSourceContext (tempo, anchor);

    // Shared so that the catch block can still reach the old thread when the new one cannot be
    // created. Destroying a joinable std::thread would end the program.
    auto replaced = std::make_shared<std::thread> (std::move (previous));

    try
    {
        sourceRuns.analysisThread = std::thread (&SpectralAnalyzer::analysisThreadMain, this, path, tempo, anchor,
                                                 std::move (context), run, replaced);
    }
    catch (...)
    {
        // No thread to be had: the replaced run is waited for here rather than left running unowned
        if (replaced->joinable())
            replaced->join();

        runFlags.analysing = false;
        throw;
    }
}

void SpectralAnalyzer::analysisThreadMain (const juce::String& path, double tempo, double anchor,
                                           std::shared_ptr<SpectralSourceContext> context, long run,
                                           std::shared_ptr<std::thread> previous)
{
    const auto isLatest = [this, run] { return sourceRuns.latestRun.load() == run; };

    if (previous->joinable())
    {
        previous->join();
        // Lowered only once the old run has ended. A cancel aimed at this run while it waited
        // would be wiped here, which is why the run number is compared next: with run 4 waiting, a
        // cancel stores 4 in cancelledRun, and 4 >= 4 stops it.
        runFlags.cancelRequested = false;

        // Cancelled or replaced while it waited: the cancel stands for the run that follows
        if (sourceRuns.cancelledRun.load() >= run || ! isLatest())
        {
            runFlags.cancelRequested = true;

            // A newer run has already raised analysing for itself, so a replaced one must leave it
            // alone.
            if (isLatest())
                runFlags.analysing = false;

            return;
        }
    }

    try
    {
        // The result is not used here: a cancelled run or an unreadable source returns false and
        // leaves analysisFailed clear, while an exception sets it.
        runAnalysisJob (path, tempo, anchor, context);
    }
    catch (...)
    {
        if (isLatest())
        {
            runFlags.analysisFailed = true;
            runFlags.progress = 0.0f;
        }
    }

    if (isLatest())
        runFlags.analysing = false;
}

void SpectralAnalyzer::reloadSource()
{
    const auto path = getSourcePath();

    if (path.isNotEmpty() && juce::File (path).existsAsFile())
        startAnalysis (path, sourceRuns.analysisTempo, sourceRuns.anchorBeat);
}

bool SpectralAnalyzer::cancelAnalysis()
{
    if (! runFlags.analysing.load())
        return false;

    sourceRuns.cancelledRun = sourceRuns.latestRun.load();
    return runFlags.cancelRequested.exchange (true);
}

// Waits without a time limit, unlike startAnalysis, and the joined run may first have to join the
// one it replaced. The render worker stops last because the analysis thread can post renders to it
// until it is joined.
void SpectralAnalyzer::stop()
{
    sourceRuns.cancelledRun = sourceRuns.latestRun.load();
    runFlags.cancelRequested = true;

    if (sourceRuns.analysisThread.joinable())
        sourceRuns.analysisThread.join();

    runFlags.analysing = false;
    stopDetailThread();
    renderWorker.stop();
}

juce::String SpectralAnalyzer::getSourcePath() const
{
    std::lock_guard<std::mutex> guard (sourceRuns.pathMutex);
    return sourceRuns.sourcePath;
}

juce::String SpectralAnalyzer::getSourceName() const
{
    std::lock_guard<std::mutex> guard (sourceRuns.pathMutex);
    return sourceRuns.sourceName;
}

std::shared_ptr<const SpectralAnalysisSnapshot> SpectralAnalyzer::getSnapshot() const
{
    std::lock_guard<std::mutex> guard (snapshots.snapshotMutex);
    return snapshots.currentSnapshot;
}

// The snapshot behind the picture now shown. It can lag behind getSnapshot while a newer render is
// still being made, so overlays that must match the picture belong with this one.
std::shared_ptr<const SpectralAnalysisSnapshot> SpectralAnalyzer::getRenderedSnapshot() const
{
    const auto colour = renderWorker.getColourSnapshot();
    return colour != nullptr ? colour->source : nullptr;
}

SpectralImageInfo SpectralAnalyzer::getImageInfo() const
{
    SpectralImageInfo info;

    if (const auto colour = renderWorker.getColourSnapshot())
    {
        info.image = colour->image;
        info.startBeat = colour->firstFrameStartBeat;
        info.endBeat = colour->lastFrameEndBeat;
        info.frameCount = colour->frameCount;
        info.sequence = colour->sequence;
        info.generation = colour->generation;
        info.hasImage = colour->image != nullptr;
    }

    return info;
}

bool SpectralAnalyzer::hasPeakRecords() const
{
    std::lock_guard<std::mutex> guard (snapshots.snapshotMutex);
    // Frame i owns the peaks from peakOffsets[i] up to peakOffsets[i + 1], so three frames need
    // four offsets. Any other size would make that lookup unusable and counts as no peaks.
    return snapshots.currentSnapshot != nullptr && ! snapshots.currentSnapshot->peaks.empty()
           && snapshots.currentSnapshot->peakOffsets.size() == (size_t) snapshots.currentSnapshot->frameCount + 1;
}

std::shared_ptr<const std::vector<float>> SpectralAnalyzer::getPlaybackSamples() const
{
    std::lock_guard<std::mutex> guard (playback.samplesMutex);
    return playback.playbackSamples;
}

void SpectralAnalyzer::updateRenderSettings()
{
    SpectralRenderSettings settings;
    // The renderers read the points in rising x, clamped to 0..1
    auto curve = customCurve;
    curve.tidy();
    settings.customCurve = curve.custom;
    settings.customCurvePoints = std::move (curve.points);
    settings.floorDb = floorDb;
    settings.brightness = brightness;
    settings.lineBlur = lineBlur;
    settings.kneeWidth = kneeWidth;
    settings.noiseSuppression = noiseSuppression;
    settings.octaveShift = octaveShift;
    settings.wholeFileLoudness = wholeFileLoudness;
    settings.lineSmoothing = lineSmoothing;
    settings.colourMap = builtGradient.builtColourMap;
    settings.gradientStops = builtGradient.builtStops;
    settings.colourTable = builtGradient.colourTable;
    settings.accentColour = getThemeManager().getAccentColour();
    settings.sequence = 0;

    // The settings are built in full before the lock, which then covers a single move.
    std::lock_guard<std::mutex> guard (renderSide.settingsMutex);
    renderSide.cachedSettings = std::move (settings);
}

SpectralRenderSettings SpectralAnalyzer::takeRenderSettings()
{
    std::lock_guard<std::mutex> guard (renderSide.settingsMutex);
    auto copy = renderSide.cachedSettings;
    // Both callers hold snapshotMutex here, so sequence numbers rise in the order the renders are
    // requested. It also fixes the lock order as snapshotMutex, then settingsMutex; taking them
    // the other way round could deadlock.
    copy.sequence = ++snapshots.sequenceCounter;
    return copy;
}

void SpectralAnalyzer::requestRender()
{
    updateRenderSettings();
    std::lock_guard<std::mutex> guard (snapshots.snapshotMutex);

    if (snapshots.currentSnapshot != nullptr)
        renderWorker.requestSpectrum (snapshots.currentSnapshot, takeRenderSettings());
}

// Swaps the buffer the playback reads; samples must not be null, as its size is read below. The
// old buffer goes to the retired list instead of being freed, because the audio side may still be
// reading it through the raw address.
void SpectralAnalyzer::installPlaybackSamples (std::shared_ptr<const std::vector<float>> samples, double rate,
                                               bool isStretchedCopy)
{
    std::lock_guard<std::mutex> guard (playback.samplesMutex);

    if (playback.playbackSamples != nullptr)
        playback.retiredSamples.push_back (std::move (playback.playbackSamples));

    playback.playbackSamples = std::move (samples);
    // The new address goes out before the purge, so the old buffer is no longer the published one
    // when the retired list is examined.
    playback.publishedSamples = playback.playbackSamples.get();

    purgeRetiredSamples();

    playback.playedSampleCount = (int) playback.playbackSamples->size();
    playback.playbackSampleRate = rate;
    playback.stretched = isStretchedCopy;
}

// Runs the whole job on the calling thread: read and mix, playback copy, analysis, median pitch,
// publish. Returns false on an unusable file, a failed analysis or a cancel, which is checked
// between the long steps.
bool SpectralAnalyzer::runAnalysisJob (const juce::String& path, double tempo, double anchor,
                                       std::shared_ptr<SpectralSourceContext> context)
{
    if (context == nullptr)
        context = makeSourceContext (tempo, anchor);

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const juce::File file (path);
    auto reader = createAudioFileReader (formats, file);

    if (reader == nullptr || readableFrames (*reader, file) < 1 || ! (reader->sampleRate > 0.0))
    {
        runFlags.progress = 0.0f;
        return false;
    }

    const double rate = reader->sampleRate;
    const auto length = readableFrames (*reader, file);
    std::int64_t start = 0, count = length;

    // The section counts only when it is well ordered and at least 0.05 s long; otherwise the
    // whole file is used. At 44100 Hz, 1.00 to 1.04 s is 1764 frames, under the 2205 needed, so
    // start and count keep their whole-file values.
    if (sectionStartSeconds >= 0.0 && sectionStartSeconds < sectionEndSeconds)
    {
        const auto s = std::clamp<std::int64_t> (std::llround (sectionStartSeconds * rate), 0, length);
        const auto e = std::clamp<std::int64_t> (std::llround (rate * sectionEndSeconds), s, length);

        if ((double) (e - s) >= 0.05 * rate)
        {
            start = s;
            count = e - s;
        }
    }

    // Taken before the cap, while analysedDuration is taken after it: a 700 s file at 48 kHz gives
    // 700 and 600.
    snapshots.duration = (double) count / rate;
    count = std::min (count, longestRead);
    snapshots.analysedDuration = (double) count / rate;

    if (runFlags.cancelRequested.load())
        return false;

    // Decoded a block at a time into the mono mix, so a long multichannel file never needs its channels at
    // once and a cancel is seen between blocks.
    const int channels = (int) std::max (1u, reader->numChannels);
    constexpr int blockFrames = 65536;
    juce::AudioBuffer<float> block (channels, (int) std::min<std::int64_t> (blockFrames, count));
    std::vector<float> mono ((size_t) count, 0.0f);

    for (std::int64_t done = 0; done < count; done += blockFrames)
    {
        if (runFlags.cancelRequested.load())
            return false;

        const auto frames = (int) std::min<std::int64_t> (blockFrames, count - done);
        block.clear();
        reader->read (&block, 0, frames, start + done, true, channels > 1);
        auto* into = mono.data() + done;

        // Channel 1 takes the first channel and 2 the second, falling back to the first in a mono
        // file. Other values average all channels, so 0.5 and 0.3 give 0.4; the sum works because
        // mono starts at zero.
        if (context->channel == 1 || (context->channel == 2 && channels < 2))
            std::copy (block.getReadPointer (0), block.getReadPointer (0) + frames, into);
        else if (context->channel == 2)
            std::copy (block.getReadPointer (1), block.getReadPointer (1) + frames, into);
        else
            for (int c = 0; c < channels; ++c)
                for (int k = 0; k < frames; ++k)
                    into[k] += block.getSample (c, k) / (float) channels;

        runFlags.progress = 0.15f * (float) (done + frames) / (float) count;
    }

    block.setSize (0, 0);
    runFlags.progress = 0.15f;

    if (runFlags.cancelRequested.load())
        return false;

    // Copied before the padding below, so playback and the context's sampleCount keep the true
    // length.
    auto source = std::make_shared<const std::vector<float>> (mono);
    const double ratio = context->audioTempo > 0.0 && tempo > 0.0 ? context->audioTempo / tempo : 1.0;

    // Only the playback copy is stretched; the analysis goes on reading the unstretched mono.
    // Tempos within half a percent count as equal: 120 against 119.5 gives 1.0042 and plays the
    // source as it is.
    if (std::abs (ratio - 1.0) > 0.005)
    {
        auto stretchedCopy = timeStretch (mono, ratio, &runFlags.cancelRequested);

        if (runFlags.cancelRequested.load())
            return false;

        // An empty result without a cancel means there is no stretched copy to play, so the plain
        // source is installed and marked as not stretched.
        if (! stretchedCopy.empty())
            installPlaybackSamples (std::make_shared<const std::vector<float>> (std::move (stretchedCopy)), rate, true);
        else
            installPlaybackSamples (source, rate, false);
    }
    else
    {
        installPlaybackSamples (source, rate, false);
    }

    // BLEND needs room for its longest transform, 512 << 4 = 8192. A shorter sound is padded with
    // silence to fill one full window.
    const int minimum = context->multiResolution ? 8192 : context->fftSize;

    if ((int) mono.size() < minimum)
        mono.resize ((size_t) minimum, 0.0f);

    const double timingTempo = context->audioTempo > 0.0 ? context->audioTempo : tempo;
    // Expresses 1152 samples in beats: at 48 kHz that is 0.024 s, or 0.048 beats at 120 BPM. A
    // section that starts later in the file gets no offset.
    const double mp3Offset =
        start == 0 && file.getFileExtension() == ".mp3" ? 1152.0 / rate / (60.0 / timingTempo) : 0.0;
    mp3OffsetBeats = mp3Offset;
    context->mp3OffsetBeats = mp3Offset;

    SpectralFrameSet scan;

    if (! context->multiResolution)
    {
        if (! analyse (mono.data(), (int) mono.size(), rate, tempo, anchor, context->fftSize, context->fftOrder,
                       context->hop, 0.15f, 0.7f, scan, 0, nullptr, true, context.get()))
            return false;
    }
    else
    {
        SpectralFrameSet runs[5];
        // Carries the chosen overlap to all five sizes: 2048 with a hop of 512 gives 4, so the
        // hops run from 128 for 512 up to 2048 for 8192. The floor of 64 limits the frame count:
        // 512 at a sixteenth would otherwise hop by 32.
        const int q = std::max (2, context->fftSize / std::max (1, context->hop));

        for (int j = 0; j < 5; ++j)
        {
            const int size = 512 << j;

            if (! analyse (mono.data(), (int) mono.size(), rate, tempo, anchor, size, 9 + j, std::max (64, size / q),
                           0.12f + 0.15f * (float) j, 0.15f, runs[j], 0, nullptr, true, context.get()))
                return false;
        }

        int reference = 0;

        // The run with the most frames sets the time grid, so the finest timing survives; on a tie
        // the shorter transform wins.
        for (int j = 1; j < 5; ++j)
            if (runs[j].frameCount > runs[reference].frameCount)
                reference = j;

        scan.frameCount = runs[reference].frameCount;
        scan.firstTime = runs[reference].firstTime;
        scan.lastTime = runs[reference].lastTime;
        scan.frameDurationBeats = runs[reference].frameDurationBeats;
        scan.hopBeats = runs[reference].hopBeats;

        // Low rows lean on the long transforms, high rows on the short ones.
        std::vector<std::array<float, 5>> weights;
        const bool weighted = context->blendMode == 0 || context->blendMode == 2;

        if (weighted)
        {
            weights.resize (rows);

            for (int r = 0; r < rows; ++r)
            {
                // Rows are quarter semitones counted from pitch 21, so row 192 is pitch 69 and
                // lands exactly on referencePitch.
                const double frequency = context->referencePitch * std::pow (2.0, (r / 4.0 + 21.0 - 69.0) / 12.0);
                const double u = std::clamp (std::log2 (frequency), 7.0, 15.0);
                float sum = 0.0f;

                for (int j = 0; j < 5; ++j)
                {
                    // Each run has a triangle over log2 of the frequency, centred at 15, 13, 11, 9
                    // and 7 from the shortest transform to the longest and reaching zero two
                    // octaves away. For 440 Hz, u is 8.78, so after squaring and scaling to a sum
                    // of 1 the 4096 run gets about 0.985 and the 8192 run 0.015. Clamping u to
                    // 7..15 keeps every row within reach of a centre.
                    const double w = std::max (0.0, 1.0 - std::abs (u - (15.0 - 2.0 * j)) / 2.0);
                    weights[(size_t) r][(size_t) j] = (float) (w * w);
                    sum += weights[(size_t) r][(size_t) j];
                }

                for (auto& w : weights[(size_t) r])
                    w = sum > 0.0f ? w / sum : 0.0f;
            }
        }

        const int frames = scan.frameCount;
        scan.magnitudes.assign ((size_t) frames * rows, 0.0f);
        scan.columnLevels.assign ((size_t) frames, 0.0f);
        scan.offsets.assign (1, 0);

        for (int k = 0; k < frames; ++k)
        {
            if (runFlags.cancelRequested.load())
                return false;

            const double t = k * scan.frameDurationBeats + scan.firstTime;
            std::vector<SpectralPeak> candidates;
            std::vector<float> scores;

            for (int j = 0; j < 5; ++j)
            {
                const auto& run = runs[j];

                if (run.frameCount < 1 || run.offsets.size() != (size_t) run.frameCount + 1)
                    continue;

                // Each run has its own hop, so the column's time in beats is turned into that
                // run's nearest frame. Peaks are taken whole from that frame, while the rows below
                // are interpolated.
                const int i =
                    std::clamp ((int) std::lround ((t - run.firstTime) / std::max (run.frameDurationBeats, 1e-9)), 0,
                                run.frameCount - 1);
                const float level = run.peakLevels.empty() ? 1.0f : run.peakLevels[(size_t) i];

                for (int p = run.offsets[(size_t) i]; p < run.offsets[(size_t) i + 1]; ++p)
                {
                    auto peak = run.peaks[(size_t) p];
                    const int row = std::clamp ((int) std::lround ((peak.pitch - 21.0f) * 4.0f), 0, rows - 1);
                    const float c = weighted ? weights[(size_t) row][(size_t) j] : 1.0f;
                    // Multiplied by the frame's own level, so that peaks from different runs
                    // compare on one scale; the merged frame is scaled back to its strongest peak
                    // further down.
                    peak.level *= level;
                    // The blend weight can at most halve a score and zero tonality can at most
                    // quarter it. A fully tonal peak of level 0.8 scores 0.8 at weight 1 and 0.4
                    // at weight 0, so a strong peak survives in a less suited run.
                    const float score = (0.25f + 0.75f * peak.tonality) * peak.level * (0.5f + 0.5f * c);
                    // Peaks within a tenth of a semitone count as the same partial seen by several
                    // runs, and the better scored one takes the slot.
                    auto near = std::find_if (candidates.begin(), candidates.end(),
                                              [&] (const auto& e) { return std::abs (e.pitch - peak.pitch) < 0.1f; });

                    if (near == candidates.end())
                    {
                        candidates.push_back (peak);
                        scores.push_back (score);
                    }
                    else if (score > scores[(size_t) (near - candidates.begin())])
                    {
                        *near = peak;
                        scores[(size_t) (near - candidates.begin())] = score;
                    }
                }
            }

            if (candidates.size() > 24)
            {
                std::vector<size_t> order (candidates.size());

                for (size_t o = 0; o < order.size(); ++o)
                    order[o] = o;

                // Indices are sorted instead of peaks, because scores lie in a parallel vector
                // that must keep matching candidates while the 24 best are found.
                std::partial_sort (order.begin(), order.begin() + 24, order.end(),
                                   [&] (size_t a, size_t b) { return scores[a] > scores[b]; });
                std::vector<SpectralPeak> kept;

                for (size_t o = 0; o < 24; ++o)
                    kept.push_back (candidates[order[o]]);

                candidates = std::move (kept);
            }

            float strongest = 0.0f;

            for (const auto& c : candidates)
                strongest = std::max (strongest, c.level);

            if (strongest > 0.0f)
                for (auto& c : candidates)
                    c.level /= strongest;

            std::sort (candidates.begin(), candidates.end(),
                       [] (const auto& a, const auto& b) { return a.pitch < b.pitch; });
            // The level divided out above is kept here, so a peak's absolute level can be
            // restored. A frame without peaks stores 0 and still adds its offset, which keeps one
            // more offset than frames.
            scan.peakLevels.push_back (strongest);
            scan.peaks.insert (scan.peaks.end(), candidates.begin(), candidates.end());
            scan.offsets.push_back ((int) scan.peaks.size());

            // The rows combine the five runs by the blend mode.
            float* column = scan.magnitudes.data() + (size_t) k * rows;
            float columnLevel = 0.0f;
            std::array<const float*, 5> before {}, after {};
            std::array<float, 5> fraction {};

            for (int j = 0; j < 5; ++j)
            {
                const auto& run = runs[j];
                // The position is clamped to the run's frames and split into a whole column and a
                // fraction: 2.25 mixes three quarters of column 2 with one quarter of column 3. On
                // the last frame both pointers name the same column, so nothing is read past the
                // end.
                const double x = std::clamp ((t - run.firstTime) / std::max (run.frameDurationBeats, 1e-9), 0.0,
                                             (double) (run.frameCount - 1));
                const int c = (int) std::floor (x);
                fraction[(size_t) j] = (float) (x - c);
                before[(size_t) j] = run.magnitudes.data() + (size_t) c * rows;
                after[(size_t) j] = run.magnitudes.data() + (size_t) std::min (c + 1, run.frameCount - 1) * rows;
                columnLevel = std::max (columnLevel, run.columnLevels[(size_t) c]);
            }

            for (int r = 0; r < rows; ++r)
            {
                float v[5];

                for (int j = 0; j < 5; ++j)
                    v[j] = (1.0f - fraction[(size_t) j]) * before[(size_t) j][r]
                           + fraction[(size_t) j] * after[(size_t) j][r];

                float combined = 0.0f;

                if (context->blendMode == 1)
                {
                    combined = *std::max_element (v, v + 5);
                }
                else if (context->blendMode == 2)
                {
                    for (int j = 0; j < 5; ++j)
                        combined += weights[(size_t) r][(size_t) j] * v[j];
                }
                else
                {
                    // Mode 0 takes a weighted geometric mean, which favours rows the runs agree
                    // on. With two equal weights, 0.32 and 0 give the root of 0.32 * 0.02, which
                    // is 0.08, where a plain mean would give 0.16. The 0.02 floor keeps the
                    // logarithm finite, and a result no higher than the floor becomes silence.
                    if (std::any_of (v, v + 5, [] (float x) { return x > 0.02f; }))
                    {
                        double logSum = 0.0;

                        for (int j = 0; j < 5; ++j)
                            logSum += weights[(size_t) r][(size_t) j] * std::log (std::max (v[j], 0.02f));

                        combined = (float) std::exp (logSum);

                        if (combined <= 0.02f)
                            combined = 0.0f;
                    }
                }

                column[r] = combined;
            }

            scan.columnLevels[(size_t) k] = columnLevel;
            const float top = *std::max_element (column, column + rows);

            // Each column is scaled to a top of 1, so loudness survives only in columnLevels. A
            // silent column stays at zero instead of being divided by it.
            if (top > 0.0f)
                for (int r = 0; r < rows; ++r)
                    column[r] /= top;
        }
    }

    runFlags.progress = 0.9f;

    // The level-weighted median pitch of the loudest columns.
    const float loudest =
        scan.columnLevels.empty() ? 0.0f : *std::max_element (scan.columnLevels.begin(), scan.columnLevels.end());

    if (loudest > 0.0f)
    {
        std::vector<std::pair<int, float>> votes;
        double total = 0.0;

        for (int f = 0; f < scan.frameCount; ++f)
        {
            // Columns under a twentieth of the loudest are left out, so near silence cannot vote
            // on the pitch.
            if (scan.columnLevels[(size_t) f] < 0.05f * loudest)
                continue;

            const float* column = scan.magnitudes.data() + (size_t) f * rows;
            votes.push_back (
                { (int) (std::max_element (column, column + rows) - column), scan.columnLevels[(size_t) f] });
            total += scan.columnLevels[(size_t) f];
        }

        std::sort (votes.begin(), votes.end());
        double running = 0.0;
        int row = votes.empty() ? 0 : votes.back().first;

        for (const auto& [r, w] : votes)
        {
            running += w;

            // The first row at which half the total level is reached wins. Rows 100, 108 and 140
            // with levels 0.2, 0.5 and 0.3 reach 0.7 at row 108, which is pitch 48. One loud
            // outlier shifts this far less than it would an average.
            if (running >= total / 2.0)
            {
                row = r;
                break;
            }
        }

        snapshots.medianPitch = row * 0.25 + 21.0;
    }
    else
    {
        // Marks a silent scan; real results start at 21.
        snapshots.medianPitch = -1.0;
    }

    // The durations and the median pitch are set by now, but getSnapshot still returns the earlier
    // snapshot.
    if (analysisCallback)
        analysisCallback();

    auto snapshot = std::make_shared<SpectralAnalysisSnapshot>();
    snapshot->magnitudes = std::move (scan.magnitudes);
    snapshot->columnLevels = std::move (scan.columnLevels);
    snapshot->frameCount = scan.frameCount;
    snapshot->peaks = std::move (scan.peaks);
    snapshot->peakOffsets = std::move (scan.offsets);

    if (scan.peakLevels.size() == (size_t) scan.frameCount)
        snapshot->peakLevels = std::move (scan.peakLevels);

    snapshot->generation = ++snapshots.generationCounter;
    double first = scan.firstTime, frameDuration = scan.frameDurationBeats;

    // Without usable frame times the picture starts at the source's own beat, and the frame
    // duration is kept above zero for code that divides by it.
    if (first > scan.lastTime || ! (frameDuration > 0.0))
    {
        first = anchor + context->startOffsetBeats;
        frameDuration = std::max (1.0e-6, frameDuration);
    }

    // Frame times are centres, so the picture reaches half a frame beyond each end: 8 frames of
    // 0.5 beats with the first at 4.0 cover 3.75 to 7.75.
    snapshot->firstFrameStartBeat = first - frameDuration / 2.0;
    snapshot->lastFrameEndBeat = (scan.frameCount - 0.5) * frameDuration + first;
    snapshot->sourceStartBeat = anchor + context->startOffsetBeats - mp3Offset;
    snapshot->sourceEndBeat = tempo / 60.0 * snapshots.analysedDuration.load() + snapshot->sourceStartBeat;
    snapshot->frameDurationBeats = frameDuration;
    snapshot->tempo = tempo;
    // The context is completed before publish, because readers share the same object once the
    // snapshot is out.
    context->samples = source;
    context->sampleRate = rate;
    context->sampleCount = (int) source->size();
    snapshot->source = context;
    publish (std::move (snapshot), anchor, tempo);
    runFlags.progress = 0.95f;

    // A cancel seen this late returns false with the snapshot already published; only the source
    // name and the final progress are skipped.
    if (runFlags.cancelRequested.load())
        return false;

    {
        std::lock_guard<std::mutex> guard (sourceRuns.pathMutex);
        sourceRuns.sourceName = file.getFileName(); // the file's own name, never split at a separator by hand
    }

    runFlags.progress = 1.0f;
    return true;
}

void SpectralAnalyzer::publish (std::shared_ptr<SpectralAnalysisSnapshot> snapshot, double, double tempo)
{
    if (const auto& context = snapshot->source)
    {
        playback.playbackOriginBeat = context->startOffsetBeats - context->mp3OffsetBeats + context->anchorBeat;
        playback.playbackAudioTempo = context->audioTempo;
    }

    playback.playbackProjectTempo = tempo;

    {
        // One lock covers the new snapshot, the dropped detail and the render request, so a
        // concurrent requestRender cannot post the old snapshot after the new one. The detail goes
        // because it was made for the snapshot being replaced.
        std::lock_guard<std::mutex> guard (snapshots.snapshotMutex);
        snapshots.currentSnapshot = std::move (snapshot);
        detailWork.detailSnapshot.reset();
        detailWork.detailGeneration = -1;
        ++snapshots.publishCount;
        renderWorker.requestSpectrum (snapshots.currentSnapshot, takeRenderSettings());
    }

    // Called after the lock is released: a listener that calls getSnapshot takes the same mutex
    // and would otherwise deadlock on this thread.
    notifyChange();
}
} // namespace spectral

} // namespace velmora::engine
