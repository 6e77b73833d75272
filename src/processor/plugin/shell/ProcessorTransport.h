#pragma once

#include "processor/plugin/shell/ProcessorSharedState.h"
#include "processor/plugin/shell/ProcessorTransportRanges.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <utility>

#include "processor/ProcessorNamespace.h"

class VelmoraAudioProcessorTestAccess;

namespace velmora::processor
{

class BlockPipeline;
class VelmoraAudioProcessor;

/** The processor's transport: the loop and play ranges the message thread sets, the host's position, loop and
    time signature as the block last read them, the play head the block hands to the hosted plug-ins, the
    processor's own clock, where playing started, and arrangement playback with its song loop.

    The ranges are written on the message thread and read by the block under their sequence counter; the rest
    are atomics, each written by one thread (the block, unless its comment says otherwise) and read anywhere.
*/
class ProcessorTransport
{
public:
    /** The play head handed to the plug-ins the processor hosts: the plug-in's own tempo, position
        and playing state. Written by the audio thread once per block before the hosted plug-ins run.
    */
    class VelmoraPlayHead : public juce::AudioPlayHead
    {
    public:
        juce::Optional<PositionInfo> getPosition() const override;

        std::atomic<double> bpm { 120.0 };
        std::atomic<double> ppqPosition { 0.0 };
        std::atomic<bool> isPlaying { false };
        std::atomic<double> sampleRate { 44100.0 };
    };

    /** The host's loop range in beats as its play head last reported it, and whether it loops. */
    struct HostLoop
    {
        bool known = false, looping = false;
        double start = 0.0, end = 0.0;
    };

    ProcessorTransport (InstanceSettings& settingsToUse, PreviewPlayback& previewToUse) noexcept
        : settings (settingsToUse)
        , preview (previewToUse)
    {
    }

    //==============================================================================
    // Ranges (message thread writes, the block reads).
    void setLoopRange (double wrapStart, double effectiveEnd) { ranges.setLoopRange (wrapStart, effectiveEnd); }
    void setTransportRange (bool active, double start, double end) { ranges.setPlayRange (active, start, end); }
    /** Audio thread: at most four attempts under the sequence counter, else the last good copy. */
    TransportRanges::Record readTransport() noexcept { return ranges.read(); }
    /** Message thread: the ranges as the message thread last set them. */
    TransportRanges::Record getTransportRange() const noexcept { return ranges.readOnWriter(); }

    //==============================================================================
    // Metre (the instance's time signature; 4/4 while it is not valid).
    std::pair<int, int> getTimeSignature() const noexcept;
    double getBeatsPerBar() const noexcept;
    double getBeatUnitInQuarters() const noexcept;

    /** Places position p (relative to a clip's start) inside a cycle that ends at c and wraps to w, plus b. */
    static double wrapLoopPosition (double p, double b, double c, double w) noexcept;

    //==============================================================================
    VelmoraPlayHead& getVelmoraPlayHead() noexcept { return playHead; }
    const VelmoraPlayHead& getVelmoraPlayHead() const noexcept { return playHead; }

    /** What the block last read of the host's play head: its position, loop and time signature. */
    const HostTransport& getHostTransport() const noexcept { return host; }

    HostLoop getHostLoop() const noexcept
    {
        const bool known = host.hostHasLoop.load();
        return { known, known && host.hostLooping.load(), known ? host.hostLoopStart.load() : 0.0,
                 known ? host.hostLoopEnd.load() : 0.0 };
    }

    /** Where playing started (-1 before it ever did). */
    double getPlayStartBeat() const noexcept { return playStartBeat.load(); }

    /** Starts or stops the processor's own clock (the preview transport). */
    void setInternalClockRunning (bool shouldRun);
    /** True while the processor's own clock (the preview transport) runs. */
    bool isInternalClockRunning() const noexcept { return preview.previewStarted.load(); }
    /** The own clock's play position in beats, as the block last wrote it. */
    double getPreviewPosition() const noexcept { return preview.previewPosition.load(); }
    /** The beat the last block of the own clock started at: another callback of the device, after the processor's
        in the same cycle, reads there where its block starts. */
    const std::atomic<double>& getPreviewBlockStart() const noexcept { return preview.blockStart; }

    /** Arrangement playback and the song loop (the editor sets the song flag). */
    ArrangementPlayback& getArrangementPlayback() noexcept { return arrangementPlay; }

private:
    friend class VelmoraAudioProcessor;
    friend class BlockPipeline;
    friend struct ProcessorParts;
    friend class ::VelmoraAudioProcessorTestAccess;

    InstanceSettings& settings;
    PreviewPlayback& preview; // the processor's; its previewStarted and previewStopped flags are the own clock

    TransportRanges ranges { settings };
    VelmoraPlayHead playHead;
    HostTransport host;
    ArrangementPlayback arrangementPlay;

    std::atomic<double> playStartBeat { -1.0 };
    std::atomic<double> internalPlayStart { 0.0 };

    JUCE_DECLARE_NON_COPYABLE (ProcessorTransport)
};

} // namespace velmora::processor
