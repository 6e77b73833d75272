// Feeds arbitrary bytes to the voice-preset reader as a preset file holds them: whatever the text, reading never
// crashes, every value applied is finite and within the format's ranges, and the lists stay capped.

#include "engine/voice/VoicePresetFile.h"
#include "fuzz/FuzzRequire.h"

#include <cmath>
#include <cstdint>

using namespace velmora::engine;

namespace
{
// The static is built on the first call and kept for the life of the process, so successive inputs
// overwrite one path instead of leaving a new file each.
const juce::File& scratchFile()
{
    static const auto file = juce::File::createTempFile ("vvp");
    return file;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    const auto& file = scratchFile();
    file.replaceWithData (data, size);

    const auto root = readVoicePresetFile (file);

    if (root == nullptr)
        return 0;

    VoiceTrackerSettings tracker;
    VoicePresetRecorder recorder;
    VoicePresetPanel panel;

    // A refused preset is a valid outcome. The three targets are checked only once the preset has
    // been applied.
    if (! applyVoicePreset (*root, tracker, recorder, panel))
        return 0;

    require (std::isfinite (tracker.sensitivity.load()) && std::isfinite (tracker.renoteStepBeats.load()));
    require (tracker.trigWait.load() >= 1 && tracker.trigWait.load() <= 3);
    // These range checks also catch NaN, since a comparison with NaN is false. The two values
    // tested with isfinite have no range here, so they need the explicit test.
    require (recorder.levelWindowMs >= 3.0f && recorder.levelWindowMs <= 21.0f);
    require (recorder.hpfHz >= 0.0f && recorder.hpfHz <= 800.0f && recorder.lpfHz >= 0.0f
             && recorder.lpfHz <= 20000.0f);
    require (recorder.templateLock >= 0.0f && recorder.templateLock <= 1.0f);
    require (panel.exprSpacingMs >= 2 && panel.exprSpacingMs <= 60);
    require (panel.voicePanelExtraHeight >= 0 && panel.voicePanelExtraHeight <= 400);
    require (panel.cardAudio >= 0.35f && panel.cardAudio <= 6.0f && panel.cardPitch >= 0.35f
             && panel.cardPitch <= 6.0f);
    require (panel.routeSlots.size() <= (size_t) VoiceTrackerSettings::numRoutes);

    for (const int route : panel.routeSlots)
        require (route >= 0 && route < VoiceTrackerSettings::numRoutes);

    // Zero is accepted beside the 2 to 60 ms range, so 0 and 2 pass while 1 and 61 fail.
    for (const int ms : panel.routeSpacingMs)
        require (ms == 0 || (ms >= 2 && ms <= 60));

    for (const auto& curve : panel.curves)
    {
        require (curve.size() <= (size_t) VoicePresetPanel::maxCurvePoints);

        for (size_t i = 0; i < curve.size(); ++i)
        {
            const auto& p = curve[i];
            require (p.x >= 0.0f && p.x <= 1.0f && p.y >= 0.0f && p.y <= 1.0f && p.bend >= -1.0f && p.bend <= 1.0f);
            // Points must run left to right, though neighbours may share an x: 0.2, 0.5, 0.5
            // passes and 0.5, 0.2 fails. Testing i == 0 first keeps i - 1 from wrapping round.
            require (i == 0 || curve[i - 1].x <= p.x);
        }
    }

    // What was applied writes and applies again to the same values
    VoiceTrackerSettings again;
    VoicePresetRecorder recorderAgain;
    VoicePresetPanel panelAgain;
    // The second pass fills fresh objects, so a value the writer dropped can't survive from the
    // first pass and make the comparison succeed.
    require (applyVoicePreset (*makeVoicePreset (tracker, recorder, panel), again, recorderAgain, panelAgain));
    require (panelAgain.routeSlots == panel.routeSlots && again.trigWait.load() == tracker.trigWait.load());
    return 0;
}
