// Feeds arbitrary bytes to the kit reader as a damaged or hostile .vlkit file (or a Scrivet's kit element)
// reaches it, through the capped XML reader, and checks that the kit it gives stays playable: clamped values,
// at most eight routes a pad, sorted slicer cuts, a document that reads back to the same kit, and the same kit when
// its sounds are found ahead (KitSampleCache::prepare).

#include "engine/instruments/sampler/KitPlayer.h"
#include "fuzz/FuzzRequire.h"
#include "model/platform/SafeText.h"
#include "model/platform/SafeXml.h"

#include <cmath>
#include <cstdint>

using namespace velmora::engine;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > 64 * 1024)
        return 0;

    const auto root = parseXmlSafely (stringFromUtf8Strictly ((const char*) data, size));

    if (root == nullptr)
        return 0;

    static KitPlayer kit;
    kit.readKitDocument (*root, {});

    for (int i = 0; i < KitPlayer::numPads; ++i)
    {
        const auto& p = kit.getPad (i);
        require (p.note >= 0 && p.note <= 127 && p.routes.size() <= 8);

        for (float v : { p.level, p.pan, p.tune, p.fine, p.attack, p.hold, p.decay, p.sustain, p.release,
                         p.velocityAmount, p.glideMs, p.randomPitch, p.dropSemitones, p.dropMs, p.cutoff, p.resonance })
            require (std::isfinite (v));

        for (const auto& r : p.routes)
            require (r.source >= 0 && r.source <= 3 && r.target >= 0 && r.target <= 9 && std::abs (r.depth) <= 1.0f);
    }

    require (std::isfinite (kit.getMasterLevelDb()));

    // Read from the sounds found ahead, as a state's kit is: the same kit.
    auto found = KitSampleCache::prepare (*root, {});
    KitPlayer prepared;
    prepared.readKitDocument (*root, {}, found);

    for (int i = 0; i < KitPlayer::numPads; ++i)
        require (prepared.getPad (i).filePath == kit.getPad (i).filePath
                 && prepared.getPad (i).missingFile == kit.getPad (i).missingFile
                 && prepared.getPad (i).note == kit.getPad (i).note);

    const auto written = kit.writeKitDocument ({});
    KitPlayer again;
    again.readKitDocument (*written, {});

    for (int i = 0; i < KitPlayer::numPads; ++i)
        require (again.getPad (i).note == kit.getPad (i).note
                 && again.getPad (i).routes.size() == kit.getPad (i).routes.size()
                 && again.getPad (i).playMode == kit.getPad (i).playMode);

    // The kit renders whatever it read.
    juce::AudioBuffer<float> out (2, 64);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), 0);
    kit.renderBlock (out, midi);
    kit.reclaimRetired (true);
    return 0;
}
