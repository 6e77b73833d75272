#pragma once

#include "engine/voice/VoiceTrackerSettings.h"

#include <juce_core/juce_core.h>

#include <array>
#include <memory>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** The recorder's values a voice preset carries (its input filters, dynamics curve switch, automatic gain,
    level window and template lock). */
struct VoicePresetRecorder
{
    float hpfHz = 55.0f, lpfHz = 0.0f;
    bool curveEnabled = true, autoGain = false;
    float levelWindowMs = 21.0f; ///< 3..21 after a read
    float templateLock = 0.8f;
};

/** The voice panel's values a voice preset carries: card sizes, print spacings, route rows, view switches and
    the twelve response curves (Dyn, Loud, Mouth, Noise, Tongue, Jaw, Pitch, Growl, Reso, Bend, Clip, Punch). */
struct VoicePresetPanel
{
    struct Point
    {
        float x = 0.0f, y = 0.0f, bend = 0.0f;
    };

    static constexpr int numCurves = 12;
    static constexpr int maxCurvePoints = 12; ///< the most a curve pad holds

    float cardAudio = 1.75f, cardVowel = 0.7f, cardPitch = 1.05f;
    int voicePanelExtraHeight = 0;
    bool voicePanelExtraHeightSet = false;
    int exprSpacingMs = 15;
    std::array<int, VoiceTrackerSettings::numRoutes> routeSpacingMs {};
    std::vector<int> routeSlots;
    int style = 1, scale = 1, curvePreset = 1, scaleSel = 1;
    bool flatNotes = false, anchorQuiet = true, recNotes = true, voiceTrace = true, recExpr = true, recTrigs = true;
    bool monNotes = true, monExpr = true, monTrigs = true, gateSame = true, scan = false, previewMonitor = false;
    bool previewPlayback = true;
    std::array<std::vector<Point>, numCurves> curves;
};

/** The element names of the twelve curves, in file order ("PadDyn" .. "PadPunch"). */
const char* voicePadCurveName (int index) noexcept;

/** The "VLVoicePreset" document: Layout, Engine (82 attributes in their fixed order), Recorder, UI, then the
    twelve curves, each a list of "Pt" points. */
std::unique_ptr<juce::XmlElement> makeVoicePreset (const VoiceTrackerSettings& tracker,
                                                   const VoicePresetRecorder& recorder, const VoicePresetPanel& panel);

/** Applies a preset document: false (and nothing changed) when the root is not "VLVoicePreset" (any case).
    A missing group, attribute or curve keeps the current value; values are clamped as the format says, the
    route lists take at most 11 entries, route rows drop repeats and indices outside 0..10, and a curve of
    fewer than two points keeps the current one (a curve's points are held to the unit square, bends to -1..1,
    in the order of x, at most 12). The recorder's automatic gain is switched off when the file
    has a Recorder group. */
bool applyVoicePreset (const juce::XmlElement& root, VoiceTrackerSettings& tracker, VoicePresetRecorder& recorder,
                       VoicePresetPanel& panel);

/** Reads a preset file through the capped safe readers; null when it is missing, a folder, too big, or does
    not parse. */
std::unique_ptr<juce::XmlElement> readVoicePresetFile (const juce::File& file);

/** Writes a document as XML (declaration, lines wrapped at 60, CR LF) through a temporary sibling; false when
    the write failed, which leaves an existing file as it was. */
bool writeVoicePresetFile (const juce::XmlElement& preset, const juce::File& file);

} // namespace velmora::engine
