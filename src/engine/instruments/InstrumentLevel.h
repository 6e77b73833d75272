#pragma once

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** The one level standard of the four built-in instruments. A full-scale sound played at velocity 100 at an
    instrument's 0 dB setting peaks where the synth plays its sine at a level of -8 dB (about -12.5 dBFS), so that
    one instrument is as loud as another and a triad of such notes stays below the output limiters (which start at
    0.8). The sampler and the kit play their sounds this far down. The SoundFont player gives its fonts a global
    gain 4.6 dB below the standard: a General MIDI font's own attenuation comes on top, and 32 keys of its loudest
    presets struck at once must still stay below the limiter. The synth's initial patch plays 14 dB below the
    standard (initialSynthLevelDb), so that sixteen of its voices struck at once stay below its limiter too.
*/
namespace instrumentlevel
{
/** Applied to the sampler's and the kit's output after their level settings. */
constexpr float sampleHeadroomDb = -10.4f;
constexpr float sampleHeadroomGain = 0.30199517f; // 10^(-10.4/20)

/** The global gain the SoundFont player gives a font. */
constexpr double soundFontGainDb = -12.0;
} // namespace instrumentlevel

} // namespace velmora::engine
