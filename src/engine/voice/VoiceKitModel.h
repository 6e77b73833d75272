#pragma once

#include "engine/voice/VoiceSoundKit.h"
#include "engine/voice/VoiceSoundTriggers.h"

#include <array>
#include <atomic>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

class VoiceTracker;

/** The model the tracker matches hits by, one slot per voice sound (the first eight). */
using VoiceKitSlots = std::array<VoiceSoundModel, VoiceSoundTriggers::maxSlots>;

/** Builds the matching model of the sounds: per-feature weights from how well each feature separates the sounds
    and how steady it is within one, the takes' feature vectors, a similarity threshold from how alike a sound's
    own takes are, and level, brightness, tilt and pitch-confidence gates from the takes and the sound's kind.
    Returns the number of slots filled (at most eight). Allocates nothing.
*/
int buildVoiceKitModel (const VoiceSoundKit* sounds, int count, double hopMs, VoiceKitSlots& slots) noexcept;

/** Builds the model and hands it to the triggers the tracker matches with; triggersActive goes on only when
    sounds are active and at least one sound has been taught. Message thread; allocates nothing.
*/
void publishVoiceKitModel (const std::vector<VoiceSoundKit>& sounds, bool soundsActive, double hopMs,
                           VoiceSoundTriggers& triggers, std::atomic<bool>& triggersActive);
/** The same into the live tracker, at its analysis hop. */
void publishVoiceKitModel (const std::vector<VoiceSoundKit>& sounds, bool soundsActive, VoiceTracker& tracker);

} // namespace velmora::engine
