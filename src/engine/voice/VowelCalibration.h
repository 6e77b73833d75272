#pragma once

#include "engine/voice/VoiceProfile.h"
#include "engine/voice/VowelTemplateTable.h"

#include <array>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

class InputRecorder;
class VoiceTracker;

/** What a voice profile gives the analyser and the tracker: the JAW, F2 and TONGUE spans, the brightness span
    that goes with the tongue span, the trusted pitch range, the vowel targets (in the tracker's vowel order oo,
    ee, eh, ah, oh; only when every vowel was measured) and the taught templates. */
struct VowelCalibration
{
    float jawLoHz = 250.0f, jawHiHz = 900.0f;
    float f2LoHz = 700.0f, f2HiHz = 2500.0f;
    float tongueLoHz = 700.0f, tongueHiHz = 2500.0f;
    float brightLo = 0.0f, brightHi = 1.0f;
    float rangeLo = 36.0f, rangeHi = 84.0f;
    bool haveTargets = false;
    std::array<float, VoiceProfile::numVowels> jawTarget {}, tongueTarget {};
    VowelTemplateTable bank;
};

/** The tracker's vowel slot of each profile vowel (OO, OH, AH, EH, EE -> oo, ee, eh, ah, oh order). */
constexpr int vowelSlotOf[VoiceProfile::numVowels] { 0, 4, 3, 2, 1 };

/** ln (x / lo) / ln (max (hi / lo, 1.01)), within 0..1 (0 for values that are not positive). */
float logSpanPosition (float x, float lo, float hi) noexcept;

/** The spans, range, targets and templates of a profile. */
VowelCalibration computeVowelCalibration (const VoiceProfile& profile);

/** Message thread: stores a calibration into the recorder's analyser and the tracker (one atomic store each,
    the templates through the analyser's two-slot bank, an empty bank switching them off), and with the
    profile's measured chain its gates, dynamics and (when automatic gain is off) the input gain. */
void applyVowelCalibration (const VoiceProfile& profile, InputRecorder& recorder, VoiceTracker& tracker);

} // namespace velmora::engine
