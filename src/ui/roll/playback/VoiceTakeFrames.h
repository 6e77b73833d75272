#pragma once

#include "engine/voice/PitchTracker.h"
#include "ui/roll/playback/VoicePrint.h"

#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The analyser's frames of a take as the print reads them. Each frame sits at the start of its window, in
    beats from startBeat at the tempo (120 BPM when not above 0); its level is the frame's peak, its slide the
    voice's brightness and its attack the transient's punch, each limited to 0..1.
*/
std::vector<VoiceFrameIn> voiceTakeFramesFrom (const std::vector<PitchTracker::Frame>& frames, double sampleRate,
                                               double tempoBpm, double startBeat = 0.0);

} // namespace velmora::ui
