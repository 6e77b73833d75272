#pragma once

#include "engine/voice/InputRecorder.h"
#include "engine/voice/VoiceTracker.h"
#include "processor/plugin/voice/VoiceHeldNoteOffs.h"

#include <memory>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

class VelmoraAudioProcessor;
class VoiceKitShots;

/** The callbacks that join the voice analysis to the live tracker and the tracker to the processor's timed
    MIDI queue, and the switching of live tracking inside a host (the editor's voice input switch calls these).
*/
namespace voicelive
{
/** The hop of the analysis while voice input is live. */
inline constexpr int liveHop = 128;

/** The tracker's MIDI goes into the processor's timed queue (voice analysis thread); a note-off that finds the
    queue full waits in held for the next hop instead of being dropped.
*/
VoiceTracker::EmitCallback makeEmitCallback (VelmoraAudioProcessor& processor, std::shared_ptr<VoiceHeldNoteOffs> held);

/** Voice analysis thread: a hit newer than lastHitCount (the tracker's sound triggers count their hits) starts
    its sound's one-shot in the next block, at the hit's velocity, choking the sound's running playbacks when the
    sound cuts itself; lastHitCount follows. A sound without a sample plays nothing. Allocates and locks nothing.
*/
void startHitShot (const VoiceSoundTriggers::HitInfo& hit, int& lastHitCount, VoiceKitShots& shots) noexcept;

/** For every frame: the held note-offs offered again, the recorder's newest frame position into the tracker,
    then the tracker's frame, and a hit it fired starts its sound's one-shot (startHitShot).
*/
InputRecorder::AnalysisCallback makeFrameCallback (VelmoraAudioProcessor& processor, InputRecorder& recorder,
                                                   VoiceTracker& tracker, std::shared_ptr<VoiceHeldNoteOffs> held);

/** The one installer of live tracking: the tracker begins at rate with the live hop, the processor's bend range
    and the MIDI sink, then the recorder's frame sink is installed (the recorder's hop becomes the live hop).
*/
void installTracker (VelmoraAudioProcessor& processor, double rate);

/** Inside a host: the analysis restarts at the live hop (at the recorder's rate, else the processor's), the
    tracker begins with the processor's bend range and queue, and the frame callback is installed.
*/
void switchOnInHost (VelmoraAudioProcessor& processor);

/** The standalone application: the tracker begins at the device's rate (44100 without a device) and the
    recorder attaches to the device's input, once more after opening inputs when the first try fails. False
    when no input could be attached.
*/
bool switchOnStandalone (VelmoraAudioProcessor& processor, juce::AudioDeviceManager& manager);

/** Releases the tracker's note and clears the frame callback. */
void switchOff (VelmoraAudioProcessor& processor);

/** The latency test's note on channel 16 through the roll's queue: on, a centred bend then note 81 at
    velocity 127; off, its note-off.
*/
void sendLatencyTestNote (VelmoraAudioProcessor& processor, bool on);
} // namespace voicelive

} // namespace velmora::processor
