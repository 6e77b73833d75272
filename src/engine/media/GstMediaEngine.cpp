// The GStreamer media engine: playbin with an RGBx appsink as its video sink. Only this source and the decode's
// see GStreamer's headers.

#include "engine/media/GstMediaEngineClock.h"

#include <gst/app/gstappsink.h>
#include <gst/base/gsttypefindhelper.h>
#include <gst/gst.h>
#include <gst/pbutils/missing-plugins.h>
#include <gst/video/video.h>

#include <cmath>
#include <cstring>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
/** The elements playback and the audio decode cannot do without. */
constexpr const char* gstEngineNeededElements[] = { "playbin",      "appsink",      "uridecodebin",
                                                    "audioconvert", "videoconvert", "typefind" };

// Runs once per process, through the static in isMediaBackendAvailable(). gst_init_check reports a
// failed start as a return value, where gst_init would end the process.
bool gstEngineStartBackend()
{
    GError* error = nullptr;

    if (! gst_init_check (nullptr, nullptr, &error))
    {
        g_clear_error (&error);
        return false;
    }

    for (const auto* name : gstEngineNeededElements)
    {
        // Looks the element up in the plug-in registry without creating one. A single absent name
        // makes the whole back end count as unavailable. The find returns a reference, so it is
        // given back below.
        auto* factory = gst_element_factory_find (name);

        if (factory == nullptr)
            return false;

        gst_object_unref (factory);
    }

    return true;
}

/** Media types the player hands to playbin; anything else (text, pictures, unknown bytes) is refused at once. */
bool gstEngineIsPlayableType (const char* mediaType)
{
    // Null is refused before the string is built. As examples, "video/quicktime" passes by its
    // prefix, "application/ogg" by the list of containers that have no such prefix, and
    // "text/plain" fails both.
    if (mediaType == nullptr)
        return false;

    const juce::String type (mediaType);

    if (type.startsWith ("video/") || type.startsWith ("audio/"))
        return true;

    return type == "application/ogg" || type == "application/x-ogg" || type == "application/x-3gp"
           || type == "application/mxf" || type == "application/x-annodex";
}

/** What a GStreamer error is to the player: codec missing, format, read error. */
std::int32_t gstEngineErrorCode (const GError* error, bool missingPlugin)
{
    // The order of the tests decides the code. A null error is a format error even if a plug-in
    // was reported missing. After that the error's own domain and code win, and missingPlugin only
    // settles what is left: another stream error gives 3 with the flag set and 4 without it.
    if (error == nullptr)
        return mediaErrorFormat;

    if (error->domain == GST_CORE_ERROR && error->code == GST_CORE_ERROR_MISSING_PLUGIN)
        return mediaErrorCodecMissing;

    if (error->domain == GST_STREAM_ERROR
        && (error->code == GST_STREAM_ERROR_CODEC_NOT_FOUND || error->code == GST_STREAM_ERROR_DECODE))
        return mediaErrorCodecMissing;

    if (error->domain == GST_RESOURCE_ERROR)
        return mediaErrorRead;

    return missingPlugin ? mediaErrorCodecMissing : mediaErrorFormat;
}

// Returns an owned, non-floating reference that the caller must release, or null if neither sink
// can be made.
GstElement* gstEngineMakeAudioSink()
{
    if (auto* automatic = gst_element_factory_make ("autoaudiosink", nullptr))
    {
        gst_object_ref_sink (automatic);

        // Going to READY makes the sink open its device, so a machine without usable sound is
        // noticed here and not when the clip starts. The sink goes back to NULL in both cases,
        // since an element must be in NULL before its last reference is dropped.
        if (gst_element_set_state (automatic, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE)
        {
            gst_element_set_state (automatic, GST_STATE_NULL);
            return automatic;
        }

        gst_element_set_state (automatic, GST_STATE_NULL);
        gst_object_unref (automatic);
    }

    // no sound device: the picture still plays against the clock
    auto* fake = gst_element_factory_make ("fakesink", nullptr);

    if (fake != nullptr)
    {
        gst_object_ref_sink (fake);
        // Without sync a fakesink swallows audio as fast as it is decoded. With it the buffers are
        // consumed at their clock times.
        g_object_set (fake, "sync", TRUE, nullptr);
    }

    return fake;
}

// Works across two kinds of thread. The overridden methods run on the caller's thread and drive
// the pipeline, while GStreamer's threads enter through onNewSample, onNewPreroll and
// onBusMessage. The two sides meet in the atomics: pictures pass through newestSample, progress
// through the flags, and events go straight to the sink. build() must succeed before the other
// calls are of use; until then, and after shutdown(), a null pipeline makes them fail or return
// defaults.
class GstMediaEngine final : public MediaEngine
{
public:
    // The sink must not be null: events are sent through it without a check.
    explicit GstMediaEngine (std::shared_ptr<VideoPlayerNotify> sinkToUse)
        : sink (std::move (sinkToUse))
    {
    }

    ~GstMediaEngine() override { shutdown(); }

    bool build (juce::String& error, std::int32_t& resultCode, GstClock* clock)
    {
        // New elements carry a floating reference. If only the pipeline could be made, it stays in
        // the member and the destructor's shutdown() releases it; a lone video sink has no such
        // owner and is sunk and released in the branch below.
        pipeline = gst_element_factory_make ("playbin", nullptr);
        auto* videoSink = gst_element_factory_make ("appsink", nullptr);

        if (pipeline == nullptr || videoSink == nullptr)
        {
            if (videoSink != nullptr)
                gst_object_unref (gst_object_ref_sink (videoSink));

            error = mediaBackendMissingText();
            resultCode = mediaResultNoElement;
            return false;
        }

        gst_object_ref_sink (pipeline);

        if (clock != nullptr)
            gst_pipeline_use_clock (GST_PIPELINE (pipeline), clock);

        // Takes a reference of the engine's own and leaves the floating one for playbin to claim
        // when "video-sink" is set. shutdown() can then still clear the callbacks on a live
        // object.
        appSink = GST_APP_SINK (gst_object_ref (videoSink));

        // These caps make playbin convert each picture to four bytes per pixel with square pixels.
        // takeNewestFrame() relies on that layout when it reckons a row as width * 4.
        auto* caps = gst_caps_new_simple ("video/x-raw", "format", G_TYPE_STRING, "RGBx", "pixel-aspect-ratio",
                                          GST_TYPE_FRACTION, 1, 1, nullptr);
        gst_app_sink_set_caps (appSink, caps);
        gst_caps_unref (caps);
        // One queued buffer with dropping on means that a slow reader loses old pictures and does
        // not block the decoder.
        gst_app_sink_set_max_buffers (appSink, 1);
        gst_app_sink_set_drop (appSink, TRUE);
        g_object_set (appSink, "sync", TRUE, "enable-last-sample", FALSE, nullptr);

        // Zero-initialised so that the callbacks not set here stay null. The app sink copies the
        // struct, so a local will do, but it keeps `this` as a bare pointer; shutdown() has to
        // detach it before the engine goes.
        GstAppSinkCallbacks callbacks {};
        callbacks.new_sample = &GstMediaEngine::onNewSample;
        callbacks.new_preroll = &GstMediaEngine::onNewPreroll;
        gst_app_sink_set_callbacks (appSink, &callbacks, this, nullptr);

        g_object_set (pipeline, "video-sink", videoSink, nullptr);

        if (auto* audioSink = gstEngineMakeAudioSink())
        {
            g_object_set (pipeline, "audio-sink", audioSink, nullptr);
            gst_object_unref (audioSink);
        }

        bus = gst_element_get_bus (pipeline);
        // A sync handler runs on the thread that posts the message, so events arrive without a
        // main loop to pop the bus.
        gst_bus_set_sync_handler (bus, &GstMediaEngine::onBusMessage, this, nullptr);
        return true;
    }

    std::int32_t setSource (const juce::String& path, juce::String& error) override
    {
        if (pipeline == nullptr)
            return mediaResultFailed;

        // The absolute-path test comes first because juce::File expects an absolute path and
        // asserts on a relative one in debug builds.
        if (! juce::File::isAbsolutePath (path) || ! juce::File (path).existsAsFile())
            return mediaResultFileNotFound;

        const juce::File file (path);

        // a file that is plainly no media file fails here rather than later on the bus
        {
            juce::FileInputStream stream (file);

            if (! stream.openedOk())
                return mediaResultFileNotFound;

            // Type detection sees the first 262144 bytes at most; a shorter file is read whole. An
            // empty file is refused before the detector is asked.
            juce::MemoryBlock head;
            stream.readIntoMemoryBlock (head, 256 * 1024);

            if (head.getSize() == 0)
                return mediaResultUnsupported;

            GstTypeFindProbability probability = GST_TYPE_FIND_NONE;
            auto* caps = gst_type_find_helper_for_data (nullptr, static_cast<const guint8*> (head.getData()),
                                                        head.getSize(), &probability);
            bool playable = false;

            if (caps != nullptr)
            {
                // Caps can hold no structure at all, and asking for structure 0 would then be
                // invalid. Null or empty caps leave `playable` false, so an unrecognised file is
                // refused.
                if (gst_caps_get_size (caps) > 0)
                    playable = gstEngineIsPlayableType (gst_structure_get_name (gst_caps_get_structure (caps, 0)));

                gst_caps_unref (caps);
            }

            if (! playable)
                return mediaResultUnsupported;
        }

        // The conversion escapes characters that a URI cannot hold, such as spaces. The returned
        // string belongs to the caller and is freed once the property has its copy.
        gchar* uri = gst_filename_to_uri (file.getFullPathName().toRawUTF8(), nullptr);

        if (uri == nullptr)
            return mediaResultFailed;

        g_object_set (pipeline, "uri", uri, nullptr);
        g_free (uri);
        juce::ignoreUnused (error);
        return mediaResultOk;
    }

    std::int32_t load() override
    {
        if (pipeline == nullptr)
            return mediaResultFailed;

        // The flags are set before the state change because the pipeline may finish on another
        // thread before gst_element_set_state returns. Set afterwards, loadPending could miss its
        // ASYNC_DONE, and loadedMetadata and canPlay would not be sent.
        loadPending = true;
        readyState = 0;
        ended = false;
        wantPlaying = false;

        // PAUSED makes the pipeline open the file and decode up to the first picture. Success here
        // usually means only that this has begun; the outcome comes through onBusMessage.
        if (gst_element_set_state (pipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE)
        {
            loadPending = false;
            return mediaResultFailed;
        }

        return mediaResultOk;
    }

    void setMuted (bool shouldBeMuted) override
    {
        if (pipeline != nullptr)
            g_object_set (pipeline, "mute", shouldBeMuted ? TRUE : FALSE, nullptr);
    }

    std::int32_t play() override
    {
        if (pipeline == nullptr)
            return mediaResultFailed;

        if (ended.load())
        {
            // a media element starts an ended clip from the beginning
            ended = false;
            seekTo (0.0);
        }

        // Records what was asked for, not what the pipeline has reached: isPaused() turns false
        // here, while the playing event waits for the real state change.
        wantPlaying = true;
        return gst_element_set_state (pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE ? mediaResultFailed
                                                                                               : mediaResultOk;
    }

    std::int32_t pause() override
    {
        if (pipeline == nullptr)
            return mediaResultFailed;

        wantPlaying = false;
        return gst_element_set_state (pipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE ? mediaResultFailed
                                                                                              : mediaResultOk;
    }

    std::int32_t setCurrentTime (double seconds) override
    {
        // NaN and infinity have no nanosecond value, so they are refused before seekTo() converts
        // the number.
        if (pipeline == nullptr || ! std::isfinite (seconds))
            return mediaResultFailed;

        // Leaving the ended state matters for the next play(): with the flag still set it would
        // jump back to 0 and lose the position chosen here. Negative times are clamped, so -2.5
        // seeks to 0.
        ended = false;
        return seekTo (juce::jmax (0.0, seconds)) ? mediaResultOk : mediaResultFailed;
    }

    std::int32_t setPlaybackRate (double newRate) override
    {
        // Written as a negated comparison so that NaN is refused along with zero and negative
        // rates.
        if (pipeline == nullptr || ! (newRate > 0.0))
            return mediaResultFailed;

        // An unchanged rate returns 1, which still counts as success, and causes neither an event
        // nor a seek.
        if (newRate == rate)
            return mediaResultFalse;

        rate = newRate;
        sink->eventNotify (MediaEngineEvent::rateChange);
        // GStreamer takes a new rate as part of a seek, so the clip is sought to where it already
        // is. The sink therefore gets rateChange, then seeking, and seeked once the pipeline has
        // settled.
        return seekTo (getCurrentTime()) ? mediaResultOk : mediaResultFailed;
    }

    double getPlaybackRate() override { return rate; }

    double getCurrentTime() override
    {
        if (pipeline == nullptr)
            return 0.0;

        // Until the seek has finished the pipeline may still answer with the old position, so the
        // target is reported and the time does not jump back.
        if (seeking.load())
            return seekTarget;

        gint64 position = 0;

        // A failed query keeps the last known time. Positions are in nanoseconds: 2500000000
        // becomes 2.5 seconds.
        if (gst_element_query_position (pipeline, GST_FORMAT_TIME, &position) && position >= 0)
            lastPosition = static_cast<double> (position) / GST_SECOND;

        return lastPosition;
    }

    double getDuration() override
    {
        if (pipeline == nullptr)
            return std::nan ("");

        gint64 duration = 0;

        if (gst_element_query_duration (pipeline, GST_FORMAT_TIME, &duration) && duration > 0)
            return static_cast<double> (duration) / GST_SECOND;

        return std::nan ("");
    }

    bool isPaused() override { return ! wantPlaying; }
    bool isEnded() override { return ended.load(); }
    bool isSeeking() override { return seeking.load(); }
    int getReadyState() override { return readyState.load(); }

    std::int32_t getNativeVideoSize (int& width, int& height) override
    {
        width = height = 0;

        if (pipeline == nullptr)
            return mediaResultFailed;

        GstPad* pad = nullptr;
        // Asks for the pad of video stream 0. The signal hands back a reference, released at the
        // end, or null if the clip has no such stream.
        g_signal_emit_by_name (pipeline, "get-video-pad", 0, &pad);

        if (pad == nullptr)
            return mediaResultFailed;

        std::int32_t result = mediaResultFailed;

        // The pad has no caps until a format has been agreed, so a call made too early returns
        // failure with both sizes at 0.
        if (auto* caps = gst_pad_get_current_caps (pad))
        {
            GstVideoInfo info;

            if (gst_video_info_from_caps (&info, caps) && info.width > 0 && info.height > 0)
            {
                // the picture as it is meant to be seen: non-square pixels widen or narrow it
                const int parN = info.par_n > 0 ? info.par_n : 1;
                // A zero or negative ratio part counts as 1, which also keeps the division below
                // from dividing by zero.
                const int parD = info.par_d > 0 ? info.par_d : 1;
                // Only the width is scaled: 720 x 576 with a pixel ratio of 16:15 gives 720 * 16 /
                // 15 = 768, so 768 x 576.
                width = juce::roundToInt (static_cast<double> (info.width) * parN / parD);
                height = info.height;
                result = mediaResultOk;
            }

            gst_caps_unref (caps);
        }

        gst_object_unref (pad);
        return result;
    }

    std::int32_t updateVideoStream (int width, int height) override
    {
        // the frames are painted fitted by the window itself
        return width > 0 && height > 0 ? mediaResultOk : mediaResultFalse;
    }

    bool takeNewestFrame (VideoFrame& frame) override
    {
        // The exchange takes the sample and its reference in one step, so a streaming thread can
        // store a newer one meanwhile without freeing this one. The sample is used up even if it
        // proves unreadable; `frame` is then left as it was.
        auto* sample = newestSample.exchange (nullptr);

        if (sample == nullptr)
            return false;

        bool taken = false;
        // Caps and buffer are borrowed from the sample and need no unref, but they must not be
        // used after the sample is released below.
        auto* caps = gst_sample_get_caps (sample);
        auto* buffer = gst_sample_get_buffer (sample);
        GstVideoInfo info;

        if (caps != nullptr && buffer != nullptr && gst_video_info_from_caps (&info, caps) && info.width > 0
            && info.height > 0)
        {
            GstMapInfo map;

            if (gst_buffer_map (buffer, &map, GST_MAP_READ))
            {
                const auto stride = static_cast<std::size_t> (GST_VIDEO_INFO_PLANE_STRIDE (&info, 0));
                const auto rowBytes = static_cast<std::size_t> (info.width) * 4;
                const auto rows = static_cast<std::size_t> (info.height);

                // The last row may come without its padding. With 100 pixels, 3 rows and a stride
                // of 416, a row needs 400 bytes and the buffer 416 * 2 + 400 = 1232, not 1248. A
                // smaller buffer is skipped, as the copy would read past its end.
                if (stride >= rowBytes && map.size >= stride * (rows - 1) + rowBytes)
                {
                    frame.width = info.width;
                    frame.height = info.height;
                    // The copy drops the row padding, so the frame's stride is the bare row length
                    // and not the buffer's.
                    frame.stride = static_cast<int> (rowBytes);
                    frame.pixels.resize (rowBytes * rows);

                    for (std::size_t row = 0; row < rows; ++row)
                        std::memcpy (frame.pixels.data() + row * rowBytes, map.data + row * stride, rowBytes);

                    const auto pts = GST_BUFFER_PTS (buffer);
                    // A buffer without a timestamp gets -1, which cannot be confused with a
                    // picture at time 0.
                    frame.time = GST_CLOCK_TIME_IS_VALID (pts) ? static_cast<double> (pts) / GST_SECOND : -1.0;
                    taken = true;
                }

                gst_buffer_unmap (buffer, &map);
            }
        }

        gst_sample_unref (sample);
        return taken;
    }

    void shutdown() override
    {
        // Makes a second call harmless, which is needed because the destructor calls this again
        // after an explicit shutdown.
        if (pipeline == nullptr)
            return;

        if (bus != nullptr)
        {
            // The handler goes first, so messages posted while the pipeline stops no longer reach
            // the sink.
            gst_bus_set_sync_handler (bus, nullptr, nullptr, nullptr);
            gst_object_unref (bus);
            bus = nullptr;
        }

        // Going to NULL ends the streaming threads. Only after that can the callbacks be cleared
        // and the references dropped without a callback still running on this engine.
        gst_element_set_state (pipeline, GST_STATE_NULL);

        if (appSink != nullptr)
        {
            GstAppSinkCallbacks none {};
            gst_app_sink_set_callbacks (appSink, &none, nullptr, nullptr);
            gst_object_unref (appSink);
            appSink = nullptr;
        }

        gst_object_unref (pipeline);
        pipeline = nullptr;

        // Emptied last: while streaming went on, keepSample() could have put another sample here.
        if (auto* left = newestSample.exchange (nullptr))
            gst_sample_unref (left);
    }

private:
    // Callers must make sure that the pipeline exists and that `seconds` is finite and not
    // negative. True means that the seek was accepted; its end is reported later as seeked.
    bool seekTo (double seconds)
    {
        // Target and flag are stored before the seek is sent, since ASYNC_DONE can arrive on
        // another thread before gst_element_seek returns.
        seekTarget = seconds;
        lastPosition = seconds;
        seeking = true;
        sink->eventNotify (MediaEngineEvent::seeking);

        // FLUSH throws away data already queued, so the jump takes effect at once. ACCURATE asks
        // for the exact time, not a nearby key frame, at the price of more decoding.
        const auto flags = static_cast<GstSeekFlags> (GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
        // Seconds become nanoseconds: 1.5 gives 1500000000. The stop type NONE in the call below
        // leaves the end of playback as it is.
        const auto position = static_cast<gint64> (seconds * GST_SECOND);

        if (! gst_element_seek (pipeline, rate, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, position, GST_SEEK_TYPE_NONE,
                                -1))
        {
            // A refused seek brings no ASYNC_DONE to clear the flag, and getCurrentTime() would go
            // on returning the target.
            seeking = false;
            return false;
        }

        return true;
    }

    // Takes over the caller's reference. A picture that nobody fetched is released when the next
    // one replaces it, so at most one is held. Null, which a pull returns at end of stream or when
    // stopped, leaves the held picture alone.
    void keepSample (GstSample* sample)
    {
        if (sample == nullptr)
            return;

        if (auto* old = newestSample.exchange (sample))
            gst_sample_unref (old);
    }

    static GstFlowReturn onNewSample (GstAppSink* appsink, gpointer self)
    {
        static_cast<GstMediaEngine*> (self)->keepSample (gst_app_sink_pull_sample (appsink));
        return GST_FLOW_OK;
    }

    // The first picture after a load or a seek arrives as preroll while paused. Keeping it lets a
    // paused player show the new position.
    static GstFlowReturn onNewPreroll (GstAppSink* appsink, gpointer self)
    {
        static_cast<GstMediaEngine*> (self)->keepSample (gst_app_sink_pull_preroll (appsink));
        return GST_FLOW_OK;
    }

    /** On whichever thread posts the message: touches only atomics and the sink. */
    static GstBusSyncReply onBusMessage (GstBus*, GstMessage* message, gpointer data)
    {
        auto& self = *static_cast<GstMediaEngine*> (data);
        // Elements inside playbin post state changes of their own. Without this test a single
        // play() could report playing many times.
        const bool fromPipeline = GST_MESSAGE_SRC (message) == GST_OBJECT (self.pipeline);

        const auto type = GST_MESSAGE_TYPE (message);

        if (type == GST_MESSAGE_ASYNC_DONE)
        {
            // ASYNC_DONE follows both loads and flushing seeks. Reading and clearing the flag in
            // one step reports a load once; a later seek then yields only seeked.
            if (self.loadPending.exchange (false))
            {
                // Stored before the events go out, so a listener that reacts to them already reads
                // 4.
                self.readyState = 4;
                self.sink->eventNotify (MediaEngineEvent::loadedMetadata);
                self.sink->eventNotify (MediaEngineEvent::canPlay);
            }

            if (self.seeking.exchange (false))
                self.sink->eventNotify (MediaEngineEvent::seeked);
        }
        else if (type == GST_MESSAGE_STATE_CHANGED && fromPipeline)
        {
            GstState oldState, newState, pending;
            gst_message_parse_state_changed (message, &oldState, &newState, &pending);

            if (newState == GST_STATE_PLAYING && oldState != GST_STATE_PLAYING)
                self.sink->eventNotify (MediaEngineEvent::playing);
        }
        else if (type == GST_MESSAGE_EOS)
        {
            // Set before the event, so that a play() made in answer to it starts from the
            // beginning.
            self.ended = true;
            self.sink->eventNotify (MediaEngineEvent::ended);
        }
        else if (type == GST_MESSAGE_BUFFERING)
        {
            gint percent = 100;
            gst_message_parse_buffering (message, &percent);

            if (percent < 100)
                self.sink->eventNotify (MediaEngineEvent::waiting);
        }
        else if (type == GST_MESSAGE_WARNING)
        {
            self.sink->eventNotify (MediaEngineEvent::stalled);
        }
        else if (type == GST_MESSAGE_ELEMENT)
        {
            // Only remembered here: the error that stops playback comes as a separate message, and
            // gstEngineErrorCode() then uses the flag to choose its code.
            if (gst_is_missing_plugin_message (message))
                self.missingPlugin = true;
        }
        else if (type == GST_MESSAGE_ERROR)
        {
            GError* error = nullptr;
            gst_message_parse_error (message, &error, nullptr);
            const auto code = gstEngineErrorCode (error, self.missingPlugin.load());
            g_clear_error (&error);
            // A load that failed must not be announced as ready by a later ASYNC_DONE.
            self.loadPending = false;
            self.sink->eventNotify (MediaEngineEvent::error, code);
        }

        // With GST_BUS_DROP the handler has to release the message itself. Dropping also keeps
        // messages from piling up on a bus that nobody reads.
        gst_message_unref (message);
        return GST_BUS_DROP;
    }

    std::shared_ptr<VideoPlayerNotify> sink;
    GstElement* pipeline = nullptr;
    GstAppSink* appSink = nullptr;
    GstBus* bus = nullptr;
    // Owns one reference whenever it is not null; whoever exchanges a sample out must unref it.
    std::atomic<GstSample*> newestSample { nullptr };
    std::atomic<bool> loadPending { false }, seeking { false }, ended { false }, missingPlugin { false };
    std::atomic<int> readyState { 0 };
    // This and the doubles below need no atomics, because the bus handler and the sample callbacks
    // do not touch them.
    bool wantPlaying = false;
    double rate = 1.0;
    double seekTarget = 0.0;
    double lastPosition = 0.0;
};
} // namespace

bool isMediaBackendAvailable()
{
    // A function-local static is initialised once even when threads race to it. The answer is
    // kept, so plug-ins installed after a failed check are not noticed until the process restarts.
    static const bool available = gstEngineStartBackend();
    return available;
}

juce::String mediaBackendMissingText()
{
    return "Video needs GStreamer's playback plug-ins (gstreamer1.0-plugins-base, -good, -libav).";
}

std::unique_ptr<MediaEngine> createGstMediaEngine (std::shared_ptr<VideoPlayerNotify> sink, juce::String& error,
                                                   std::int32_t& resultCode, GstClock* clock)
{
    if (! isMediaBackendAvailable())
    {
        error = mediaBackendMissingText();
        resultCode = mediaResultNoElement;
        return {};
    }

    auto engine = std::make_unique<GstMediaEngine> (std::move (sink));

    // When building fails, `error` and `resultCode` are already filled in, and destroying the
    // engine releases whatever was made so far.
    if (! engine->build (error, resultCode, clock))
        return {};

    return engine;
}

std::unique_ptr<MediaEngine> createGstMediaEngine (std::shared_ptr<VideoPlayerNotify> sink, juce::String& error,
                                                   std::int32_t& resultCode)
{
    // A null clock leaves the choice of clock to the pipeline.
    return createGstMediaEngine (std::move (sink), error, resultCode, nullptr);
}

} // namespace velmora::engine
