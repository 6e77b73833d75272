// The waveform decode and the frame-rate probe through GStreamer, on the caller's (the waveform job's) thread.

#include "engine/media/MediaEngine.h"
#include "engine/media/VideoMediaDecode.h"

#include <gst/app/gstappsink.h>
#include <gst/audio/audio.h>
#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>

#include <cmath>
#include <cstring>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
// Clips longer than this many seconds are sampled by seeking to each bin; shorter ones are decoded
// from start to end.
constexpr double gstDecodeLongClipSeconds = 180.0;
// Bounds the full decode so that it ends even if the stream never reports its end. Pulls that time
// out count as reads too.
constexpr int gstDecodeMaxReads = 2000000;
// With a pull timeout of 20 ms, three reads limit the waiting for samples to about 60 ms a bin.
constexpr int gstDecodeReadsPerBin = 3;
// Also sets how soon a waiting loop notices cancellation, since the flag is looked at between
// waits.
constexpr GstClockTime gstDecodePullTimeout = 20 * GST_MSECOND;
constexpr double gstDecodeStartTimeoutMs = 20000.0;

// A null flag means that the decode cannot be cancelled.
bool gstDecodeCancelled (const std::atomic<bool>* cancel) { return cancel != nullptr && cancel->load(); }

/** uridecodebin -> audioconvert -> appsink (S16, interleaved), built and torn down on one thread. */
class GstPeakPipeline
{
public:
    ~GstPeakPipeline()
    {
        // Going to the NULL state stops the streaming threads before the object goes away. The
        // signal callbacks hold a pointer to this object, so it must outlive them and stay at its
        // address.
        if (pipeline != nullptr)
        {
            gst_element_set_state (pipeline, GST_STATE_NULL);
            gst_object_unref (pipeline);
        }

        if (bus != nullptr)
            gst_object_unref (bus);
    }

    // Creates and connects everything that can be connected before the file is opened. The source
    // has no pads yet, so its link to the converter is left to onPadAdded. After false the object
    // is only fit to be destroyed.
    bool build (const juce::File& file)
    {
        pipeline = gst_pipeline_new (nullptr);
        auto* source = gst_element_factory_make ("uridecodebin", nullptr);
        convert = gst_element_factory_make ("audioconvert", nullptr);
        auto* sinkElement = gst_element_factory_make ("appsink", nullptr);

        if (pipeline == nullptr || source == nullptr || convert == nullptr || sinkElement == nullptr)
        {
            // Elements come from the factory with a floating reference and belong to no bin yet.
            // Sinking that reference and then dropping it frees them.
            for (auto* element : { source, convert, sinkElement })
                if (element != nullptr)
                    gst_object_unref (gst_object_ref_sink (element));

            convert = nullptr;
            return false;
        }

        // Turns the floating reference into one that this object owns, which the destructor gives
        // back.
        gst_object_ref_sink (pipeline);
        gchar* uri = gst_filename_to_uri (file.getFullPathName().toRawUTF8(), nullptr);

        if (uri == nullptr)
            return false;

        // only audio is decoded; other streams stay compressed and unlinked
        auto* audioCaps = gst_caps_from_string ("audio/x-raw");
        g_object_set (source, "uri", uri, "caps", audioCaps, nullptr);
        gst_caps_unref (audioCaps);
        g_free (uri);

        appSink = GST_APP_SINK (sinkElement);
        // Native-endian samples can be read directly as int16_t. Rate and channel count are left
        // open: times come from the buffers' timestamps, and gstDecodeChannels asks for the count
        // that was agreed on.
        auto* caps = gst_caps_new_simple ("audio/x-raw", "format", G_TYPE_STRING, GST_AUDIO_NE (S16), "layout",
                                          G_TYPE_STRING, "interleaved", nullptr);
        gst_app_sink_set_caps (appSink, caps);
        gst_caps_unref (caps);
        // Without sync, buffers arrive as fast as they decode instead of at playback speed. At 16
        // queued buffers the decoder waits rather than dropping any, which bounds memory and loses
        // no audio.
        g_object_set (appSink, "sync", FALSE, "max-buffers", 16u, "drop", FALSE, nullptr);

        // The bin takes ownership of the three elements, so convert and appSink are borrowed
        // pointers that live as long as the pipeline.
        gst_bin_add_many (GST_BIN (pipeline), source, convert, sinkElement, nullptr);

        if (! gst_element_link (convert, sinkElement))
            return false;

        // Both handlers have to be connected before the pipeline leaves the NULL state, or early
        // pads would be missed.
        g_signal_connect (source, "pad-added", G_CALLBACK (&GstPeakPipeline::onPadAdded), this);
        g_signal_connect (source, "no-more-pads", G_CALLBACK (&GstPeakPipeline::onNoMorePads), this);
        bus = gst_element_get_bus (pipeline);
        return true;
    }

    /** Errors and the end of the stream from the bus; false after an error. */
    bool pollBus()
    {
        // Messages of other types are discarded while popping. Element messages are wanted because
        // missing plugins are reported through them.
        const auto wanted = static_cast<GstMessageType> (GST_MESSAGE_ERROR | GST_MESSAGE_EOS | GST_MESSAGE_ELEMENT);

        while (auto* message = gst_bus_pop_filtered (bus, wanted))
        {
            if (GST_MESSAGE_TYPE (message) == GST_MESSAGE_ERROR)
            {
                // a stream that no element can turn into audio: the file has streams, none of them audio
                GError* error = nullptr;
                gst_message_parse_error (message, &error, nullptr);

                // Both codes mean that a decoder is missing. gstDecodeStart uses the flag to
                // choose between its two failure texts.
                if (error != nullptr
                    && ((error->domain == GST_CORE_ERROR && error->code == GST_CORE_ERROR_MISSING_PLUGIN)
                        || (error->domain == GST_STREAM_ERROR && error->code == GST_STREAM_ERROR_CODEC_NOT_FOUND)))
                    noAudioPath = true;

                g_clear_error (&error);
                hadError = true;
            }
            else if (GST_MESSAGE_TYPE (message) == GST_MESSAGE_EOS)
            {
                reachedEnd = true;
            }
            else if (gst_is_missing_plugin_message (message))
            {
                noAudioPath = true;
            }

            gst_message_unref (message);
        }

        // An error is remembered, so each later call returns false as well, even with an empty
        // bus.
        return ! hadError;
    }

    GstElement* pipeline = nullptr;
    GstElement* convert = nullptr;
    GstAppSink* appSink = nullptr;
    GstBus* bus = nullptr;
    // Set by the signal handlers, which GStreamer can run on its streaming threads while the
    // caller's thread reads them, hence atomic.
    std::atomic<bool> audioLinked { false }, noMorePads { false }, anyStream { false };
    // Touched only by pollBus on the caller's thread, so plain flags are enough.
    bool hadError = false, reachedEnd = false, noAudioPath = false;

private:
    static void onPadAdded (GstElement*, GstPad* pad, gpointer data)
    {
        auto& self = *static_cast<GstPeakPipeline*> (data);
        self.anyStream = true;

        // The first audio stream that links wins; further ones stay unlinked.
        if (self.audioLinked.load())
            return;

        // A new pad may not have fixed its caps yet. The query then tells what it could deliver,
        // which is enough to recognise audio.
        auto* caps = gst_pad_get_current_caps (pad);

        if (caps == nullptr)
            caps = gst_pad_query_caps (pad, nullptr);

        const bool isAudio =
            caps != nullptr && gst_caps_get_size (caps) > 0
            && g_str_has_prefix (gst_structure_get_name (gst_caps_get_structure (caps, 0)), "audio/x-raw");

        if (caps != nullptr)
            gst_caps_unref (caps);

        if (! isAudio)
            return;

        auto* sinkPad = gst_element_get_static_pad (self.convert, "sink");

        // The flag is set only after a successful link, so a failed attempt leaves the way open
        // for a later audio pad.
        if (sinkPad != nullptr && ! gst_pad_is_linked (sinkPad) && gst_pad_link (pad, sinkPad) == GST_PAD_LINK_OK)
            self.audioLinked = true;

        if (sinkPad != nullptr)
            gst_object_unref (sinkPad);
    }

    static void onNoMorePads (GstElement*, gpointer data) { static_cast<GstPeakPipeline*> (data)->noMorePads = true; }
};

/** One pulled buffer of interleaved 16-bit samples. */
struct GstPeakBlock
{
    // Points into the mapped buffer, so it is valid only during the call that receives the block.
    const std::int16_t* samples = nullptr;
    std::size_t frames = 0;
    // Seconds from the buffer's timestamp; -1 when it has none.
    double start = -1.0;
    // Seconds; 0 when the buffer does not tell its duration.
    double length = 0.0;
};

/** Pulls one sample (a read); calls `use` with its samples. False when the stream ended or failed. */
template <typename Use>
bool gstDecodeRead (GstPeakPipeline& decode, int channels, Use&& use)
{
    auto* sample = gst_app_sink_try_pull_sample (decode.appSink, gstDecodePullTimeout);

    // No sample can also mean that the wait timed out. That returns true without calling use, so
    // the caller tries again; only an error or the end of the stream gives false.
    if (sample == nullptr)
        return decode.pollBus() && ! gst_app_sink_is_eos (decode.appSink);

    if (auto* buffer = gst_sample_get_buffer (sample))
    {
        GstMapInfo map;

        if (gst_buffer_map (buffer, &map, GST_MAP_READ))
        {
            GstPeakBlock block;
            block.samples = reinterpret_cast<const std::int16_t*> (map.data);
            // Two bytes for each channel's sample: 4096 bytes of stereo are 1024 frames. An
            // incomplete frame at the end is cut off by the integer division.
            block.frames = map.size / (2 * static_cast<std::size_t> (channels));
            const auto pts = GST_BUFFER_PTS (buffer);
            const auto duration = GST_BUFFER_DURATION (buffer);
            block.start = GST_CLOCK_TIME_IS_VALID (pts) ? static_cast<double> (pts) / GST_SECOND : -1.0;
            block.length = GST_CLOCK_TIME_IS_VALID (duration) ? static_cast<double> (duration) / GST_SECOND : 0.0;
            use (block);
            gst_buffer_unmap (buffer, &map);
        }
    }

    gst_sample_unref (sample);
    return true;
}

// The loudest channel of one frame, scaled to 0..1: a sample of -32768 gives exactly 1.0 and 16384
// gives 0.5.
float gstDecodeFramePeak (const std::int16_t* frame, int channels)
{
    float peak = 0.0f;

    for (int c = 0; c < channels; ++c)
        peak = juce::jmax (peak, std::abs (static_cast<float> (frame[c])) / 32768.0f);

    return peak;
}

// Must run after gstDecodeStart has succeeded, because the sink pad has its caps only once audio
// has reached it. Without readable caps it assumes stereo, and it never returns less than 1, since
// gstDecodeRead divides by the result.
int gstDecodeChannels (GstPeakPipeline& decode)
{
    int channels = 2;
    auto* pad = gst_element_get_static_pad (GST_ELEMENT (decode.appSink), "sink");

    if (pad != nullptr)
    {
        if (auto* caps = gst_pad_get_current_caps (pad))
        {
            GstAudioInfo info;

            if (gst_audio_info_from_caps (&info, caps))
                channels = info.channels;

            gst_caps_unref (caps);
        }

        gst_object_unref (pad);
    }

    return channels > 0 ? channels : 1;
}

/** Waits for the first audio to reach the sink. Returns an empty text when it did, else the failure's text. */
juce::String gstDecodeStart (GstPeakPipeline& decode, const std::atomic<bool>* cancel)
{
    // PAUSED is enough to make the sink take its first buffer. That settles the format and lets
    // the duration be asked for before the actual reading starts.
    if (gst_element_set_state (decode.pipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE)
        return mediaFailureText ("source reader failed", mediaResultUnsupported);

    const auto started = juce::Time::getMillisecondCounterHiRes();

    for (;;)
    {
        if (gstDecodeCancelled (cancel))
            return "cancelled";

        // streams found but none of them audio: the audio output is refused; no streams at all: no source
        if (! decode.pollBus())
            return (decode.noAudioPath || decode.noMorePads.load() || decode.anyStream.load())
                           && ! decode.audioLinked.load()
                       ? mediaFailureText ("audio output type refused", mediaResultUnsupported)
                       : mediaFailureText ("source reader failed", mediaResultUnsupported);

        // The source has shown all its pads and none was linked as audio, so the sink would never
        // get data; waiting for the timeout would be pointless.
        if (decode.noMorePads.load() && ! decode.audioLinked.load())
            return mediaFailureText ("audio output type refused", mediaResultUnsupported);

        GstState state = GST_STATE_NULL;

        // This wait of at most 20 ms also paces the loop, so no separate sleep is needed.
        if (gst_element_get_state (decode.pipeline, &state, nullptr, gstDecodePullTimeout) == GST_STATE_CHANGE_SUCCESS
            && state == GST_STATE_PAUSED)
            return {};

        if (juce::Time::getMillisecondCounterHiRes() - started > gstDecodeStartTimeoutMs)
            return mediaFailureText ("source reader failed", mediaResultFailed);
    }
}
} // namespace

// Gives 0 for a rate that is unknown or implausible: 30000/1001 gives about 29.97, while 0/1, 1/1
// and 1000/1 all give 0.
double videoFrameRateFromFraction (int numerator, int denominator) noexcept
{
    if (numerator <= 0 || denominator <= 0)
        return 0.0;

    const double rate = static_cast<double> (numerator) / static_cast<double> (denominator);
    return rate > 1.0 && rate < 1000.0 ? rate : 0.0;
}

// Returns one peak for each bin, or an empty list with the reason in message. The steps depend on
// their order: start the pipeline, ask for duration and channels, then play and read. Duration
// stays set even when the peaks are later dropped for silence or cancellation.
std::vector<float> decodeAudioPeaks (const juce::String& path, int binCount, double& duration, juce::String& message,
                                     const std::atomic<bool>* cancel)
{
    std::vector<float> peaks;
    duration = 0.0;

    if (! isMediaBackendAvailable())
    {
        message = mediaBackendMissingText();
        return peaks;
    }

    if (! juce::File::isAbsolutePath (path) || ! juce::File (path).existsAsFile())
    {
        message = mediaFailureText ("source reader failed", mediaResultFileNotFound);
        return peaks;
    }

    // At least one bin, because binCount is a divisor and binCount - 1 an index below.
    binCount = juce::jmax (1, binCount);
    GstPeakPipeline decode;

    if (! decode.build (juce::File (path)))
    {
        message = mediaBackendMissingText();
        return peaks;
    }

    if (const auto failure = gstDecodeStart (decode, cancel); failure.isNotEmpty())
    {
        message = failure;
        return peaks;
    }

    gint64 length = 0;

    if (gst_element_query_duration (decode.pipeline, GST_FORMAT_TIME, &length) && length > 0)
        duration = static_cast<double> (length) / GST_SECOND;

    // Without a duration, a time cannot be mapped to a bin.
    if (duration <= 0.0)
    {
        message = "no duration from the source";
        return peaks;
    }

    const int channels = gstDecodeChannels (decode);
    peaks.assign (static_cast<std::size_t> (binCount), 0.0f);
    gst_element_set_state (decode.pipeline, GST_STATE_PLAYING);

    if (duration > gstDecodeLongClipSeconds)
    {
        for (int bin = 0; bin < binCount; ++bin)
        {
            if (gstDecodeCancelled (cancel))
            {
                message = "cancelled";
                peaks.clear();
                break;
            }

            // The start of the bin in nanoseconds: with 200 bins over 600 s, bin 50 seeks to 150
            // s.
            const auto position = static_cast<gint64> (static_cast<double> (bin) / binCount * duration * GST_SECOND);

            // The flush throws away buffers queued from the previous position, which would
            // otherwise count towards this bin. Seeking to a key unit is quicker than to an exact
            // time, so the audio may begin a little off. If a seek fails, the remaining bins stay
            // 0 and the peaks found so far are kept.
            if (! gst_element_seek_simple (decode.pipeline, GST_FORMAT_TIME,
                                           static_cast<GstSeekFlags> (GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT),
                                           position))
                break;

            float binPeak = 0.0f;

            for (int read = 0; read < gstDecodeReadsPerBin; ++read)
            {
                const bool more = gstDecodeRead (
                    decode, channels,
                    [&] (const GstPeakBlock& block)
                    {
                        for (std::size_t frame = 0; frame < block.frames; ++frame)
                            binPeak = juce::jmax (
                                binPeak, gstDecodeFramePeak (
                                             block.samples + frame * static_cast<std::size_t> (channels), channels));
                    });

                // Ends only this bin's reads; the next bin seeks again, so reaching the end near
                // the last bins does no harm.
                if (! more)
                    break;
            }

            peaks[static_cast<std::size_t> (bin)] = binPeak;
        }
    }
    else
    {
        for (int read = 0; read < gstDecodeMaxReads; ++read)
        {
            if (gstDecodeCancelled (cancel))
            {
                message = "cancelled";
                peaks.clear();
                break;
            }

            const bool more = gstDecodeRead (
                decode, channels,
                [&] (const GstPeakBlock& block)
                {
                    // A block without a timestamp (-1) is counted as starting at 0.
                    const double start = juce::jmax (0.0, block.start);

                    for (std::size_t frame = 0; frame < block.frames; ++frame)
                    {
                        // Spreads the frames evenly over the block's length. In a block of 1000
                        // frames that starts at 2.0 s and lasts 0.1 s, frame 500 lies at 2.05 s;
                        // with 100 bins over 10 s that is bin 20.
                        const double time = block.frames > 1 ? start
                                                                   + static_cast<double> (frame) * block.length
                                                                         / static_cast<double> (block.frames)
                                                             : start;
                        // The stream can run slightly past the reported duration; the limit puts
                        // such frames into the last bin.
                        const int bin = juce::jlimit (0, binCount - 1, static_cast<int> (time / duration * binCount));
                        auto& value = peaks[static_cast<std::size_t> (bin)];
                        value = juce::jmax (
                            value,
                            gstDecodeFramePeak (block.samples + frame * static_cast<std::size_t> (channels), channels));
                    }
                });

            if (! more)
                break;
        }
    }

    // Peaks are already empty after a cancellation, so its message is not replaced by the one
    // about silence.
    if (! peaks.empty())
    {
        bool audible = false;

        // In 16-bit steps the threshold lies between 16 and 17: a sample of 17 (about 0.00052) is
        // audible, one of 16 (about 0.00049) is not.
        for (const auto value : peaks)
            audible = audible || value > 0.0005f;

        if (! audible)
        {
            if (message.isEmpty())
                message = "audio decoded but silent";

            peaks.clear();
        }
    }

    return peaks;
}

// Blocks the caller while the file is examined, for up to the 10 seconds given to the discoverer.
// Each failure gives 0, the same as a file without video or with an implausible rate.
double probeVideoFrameRate (const juce::String& path)
{
    if (! isMediaBackendAvailable() || ! juce::File::isAbsolutePath (path) || ! juce::File (path).existsAsFile())
        return 0.0;

    GError* error = nullptr;
    auto* discoverer = gst_discoverer_new (10 * GST_SECOND, &error);

    if (discoverer == nullptr)
    {
        g_clear_error (&error);
        return 0.0;
    }

    double rate = 0.0;
    gchar* uri = gst_filename_to_uri (juce::File (path).getFullPathName().toRawUTF8(), nullptr);

    if (uri != nullptr)
    {
        if (auto* info = gst_discoverer_discover_uri (discoverer, uri, &error))
        {
            auto* streams = gst_discoverer_info_get_video_streams (info);

            if (streams != nullptr)
            {
                // Only the first video stream in the list decides the rate.
                auto* video = GST_DISCOVERER_VIDEO_INFO (streams->data);
                rate = videoFrameRateFromFraction (
                    static_cast<int> (gst_discoverer_video_info_get_framerate_num (video)),
                    static_cast<int> (gst_discoverer_video_info_get_framerate_denom (video)));
            }

            gst_discoverer_stream_info_list_free (streams);
            gst_discoverer_info_unref (info);
        }

        // Discovery can return an info and set an error as well, so the error is cleared in either
        // case.
        g_clear_error (&error);
        g_free (uri);
    }

    g_object_unref (discoverer);
    return rate;
}

} // namespace velmora::engine
