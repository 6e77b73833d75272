// Feeds arbitrary bytes, read as a Scrivet's XML, to the built-in synth's state reader (as a hostile or damaged
// saved state carries it) and checks that every setting lands in its range, the lists keep their limits, the
// voices take the settings at a block start, and that writing the read state and reading it back changes nothing.

#include "engine/instruments/synth/BuiltInSynthEngine.h"
#include "fuzz/FuzzRequire.h"
#include "model/platform/SafeText.h"
#include "model/platform/SafeXml.h"

#include <cmath>
#include <cstdint>

using namespace velmora::engine;

namespace
{
bool within (double v, double low, double high) { return std::isfinite (v) && v >= low && v <= high; }

void checkStore (const BuiltInSynthEngine& engine)
{
    const auto& s = engine.getParameterStore();
    const auto& e = s.engine;
    require (within (e.cutoff, 20.0, 20000.0) && within (e.resonance, 0.0, 1.0) && within (e.drive, 0.0, 1.0));
    require (within (e.tuning, 400.0, 480.0) && within (e.glide, 0.0, 2.0) && within (e.pan, -1.0, 1.0));
    require (e.octave >= -3 && e.octave <= 3 && e.semitones >= -24 && e.semitones <= 24);
    require (e.filterType >= 0 && e.filterType <= 9 && e.filterRoute >= 0 && e.filterRoute <= 15);
    require (e.subOctave >= -4 && e.subOctave <= 2 && e.noiseColour >= 0 && e.noiseColour <= 3);
    require (within (e.releaseCurve, 0.5, 8.0) && within (e.filterEnvAmount, -4.0, 4.0));
    require (std::isfinite (e.attack) && std::isfinite (e.release) && std::isfinite (e.levelDb));

    for (const auto& o : s.osc)
    {
        require (o.unisonVoices >= 1 && o.unisonVoices <= 16 && o.unisonStack >= 0 && o.unisonStack <= 8);
        require (o.octave >= -4 && o.octave <= 4 && o.semitones >= -12 && o.semitones <= 12);
        require (within (o.fine, -100.0, 100.0) && std::isfinite (o.detune) && within (o.level, 0.0, 1.0));
    }

    for (const auto& l : s.lfos)
        require (l.shape >= 0 && l.shape <= 7 && l.division >= 0 && l.division <= 10 && within (l.rate, 0.01, 40.0));

    for (double m : s.macros)
        require (within (m, 0.0, 1.0));

    require (s.routeCount >= 0 && s.routeCount <= 16);

    for (int r = 0; r < s.routeCount; ++r)
        require (std::isfinite (s.routes[(size_t) r].depth));

    for (const auto& list : engine.effects().getEffectLists().lists)
        require (list.size() <= 6);

    for (int m = 0; m < 4; ++m)
        require (engine.getStoredMacroName (m).length() <= 24);
}

/** What the audio thread would do at a block start, then the message thread's clean-up. */
void startBlock (BuiltInSynthEngine& engine)
{
    require (engine.wavetables().waitForTableBuilds (60000));
    juce::AudioBuffer<float> empty (2, 0);
    engine.renderBlock (empty, {});
    engine.wavetables().releaseRetiredTables();
    engine.effects().releaseRetiredEffectConfigs();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > 256 * 1024)
        return 0;

    static BuiltInSynthEngine engine, again;
    const auto root = parseXmlSafely (stringFromUtf8Strictly ((const char*) data, size));

    if (root == nullptr || ! engine.readState (*root))
        return 0;

    startBlock (engine);
    checkStore (engine);

    juce::XmlElement written ("Scrivet");
    engine.writeState (written);
    require (again.readState (written));
    startBlock (again);

    juce::XmlElement rewritten ("Scrivet");
    again.writeState (rewritten);
    require (rewritten.isEquivalentTo (&written, false));
    return 0;
}
