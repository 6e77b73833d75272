#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** Every voice-to-MIDI setting of the live voice tracker, with its default. The voice panel and the editor
    write them on the message thread (one atomic store each); the tracker reads each once per use on the
    voice analysis thread. Member names are the voice preset keys. The routes' per-route arrays follow the
    fixed route order of `VoiceRoutes` (loud, mouth, jaw, tongue, noise, pitch, growl, reso, bend, clip, punch).
*/
struct VoiceTrackerSettings
{
    static constexpr int numRoutes = 11;

    std::atomic<float> sensitivity { 0.45f };
    std::atomic<int> octaveShift { 0 };
    std::atomic<int> semitoneShift { 0 };
    std::atomic<float> gateOn { 0.126f };
    std::atomic<float> gateOff { 0.05f };
    std::atomic<float> releaseMs { 30.0f };
    std::atomic<bool> pressureEnabled { true };
    std::atomic<float> autoTuneAmount { 1.0f };
    std::atomic<float> retuneMs { 10.0f };
    std::atomic<float> flexAmount { 0.5f };
    std::atomic<float> humanizeAmt { 0.4f };
    std::atomic<std::uint16_t> tuneScaleMask { 0x0FFF };
    std::atomic<int> tuneRoot { 0 };
    std::atomic<float> styleMaxSlew { 45.0f };
    std::atomic<float> styleSolidClarity { 0.75f };
    std::atomic<float> breathGuard { 0.0f };
    std::atomic<float> velLookaheadMs { 15.0f };
    std::atomic<float> loudSmooth { 0.35f };
    std::atomic<float> mouthSmooth { 0.1f };
    std::atomic<bool> tuneGate { true };
    std::atomic<bool> slideFromBrightness { true };
    std::atomic<bool> noiseRouteOn { false };
    std::atomic<float> noiseSmooth { 0.25f };
    std::atomic<bool> noiseInvert { false };
    std::atomic<int> noiseCC { 2 };
    std::atomic<bool> offOnGateOffOnly { true };
    std::atomic<bool> suspended { false };
    std::atomic<int> loudTarget { -1 };
    std::atomic<int> mouthTarget { 74 };
    std::atomic<bool> jawRouteOn { false };
    std::atomic<float> jawSmooth { 0.1f };
    std::atomic<int> jawTarget { 76 };
    std::atomic<bool> pitchRouteOn { false };
    std::atomic<float> pitchSmooth { 0.15f };
    std::atomic<float> rangeLo { 36.0f };
    std::atomic<float> rangeHi { 84.0f };
    std::atomic<float> bendRouteSpan { 2.0f };
    std::atomic<int> pitchTarget { 11 };
    std::atomic<bool> growlRouteOn { false };
    std::atomic<float> growlSmooth { 0.15f };
    std::atomic<int> growlTarget { 16 };
    std::atomic<float> vowelTune { 0.0f };
    std::atomic<bool> punchRouteOn { false };
    std::atomic<float> punchSmooth { 0.2f };
    std::atomic<int> punchTarget { 16 };
    std::array<std::atomic<bool>, numRoutes> routeInvert {};
    std::atomic<bool> clipRouteOn { false };
    std::atomic<float> clipSmooth { 0.35f };
    std::atomic<int> clipTarget { 2 };
    std::atomic<bool> bendRouteOn { false };
    std::atomic<float> bendSmooth { 0.25f };
    std::atomic<int> bendTarget { 1 };
    std::atomic<bool> resoRouteOn { false };
    std::atomic<float> resoSmooth { 0.3f };
    std::atomic<int> resoTarget { 3 };
    std::array<std::atomic<int>, numRoutes> routeReleaseMs {};
    std::array<std::atomic<int>, numRoutes> routeCcScope {};
    std::atomic<float> formantScale { 1.0f };
    std::atomic<bool> mapShowOut { true };
    std::atomic<bool> mapShowMeas { true };
    std::atomic<bool> mapShowTmpl { true };
    std::array<std::atomic<float>, 5> vowelAnchorJaw { 0.14f, 0.06f, 0.59f, 0.84f, 0.64f };
    std::array<std::atomic<float>, 5> vowelAnchorTongue { 0.17f, 0.93f, 0.76f, 0.35f, 0.14f };
    std::atomic<bool> tongueRouteOn { false };
    std::atomic<float> tongueSmooth { 0.1f };
    std::atomic<int> tongueTarget { 75 };
    std::atomic<float> splitInterval { 24.0f };
    std::atomic<int> bendPolicy { 0 };
    std::atomic<float> renoteCents { 60.0f };
    std::atomic<bool> noteSnapKey { true };
    std::atomic<double> tempoBpm { 120.0 };
    std::atomic<double> beatPosition { 0.0 };
    std::atomic<bool> beatPositionValid { false };
    std::atomic<double> renoteStepBeats { 0.0 };
    std::atomic<int> velSource { 0 };
    std::atomic<bool> renoteLegato { true };
    std::atomic<bool> resetRequest { false };
    std::atomic<bool> cc14bit { false };
    std::atomic<bool> noiseStartsNotes { true };
    std::atomic<bool> triggersActive { false };
    std::atomic<bool> triggerFastShape { true };
    std::atomic<int> trigWait { 2 };
    std::atomic<bool> triggerTeach { false };
    std::atomic<float> loudPeakMix { 0.0f };
    std::atomic<float> quietDb { -34.0f };
    std::atomic<float> loudDb { -8.0f };
    std::atomic<int> noiseMode { 0 };
    std::atomic<int> noteEntryMode { 0 };
    std::atomic<bool> stacPreviewBend { true };
    std::atomic<int> retrigGuardMs { 40 };
    std::atomic<int> attackHoldMs { 60 };
    std::atomic<int> pitchSmoothWin { 5 };
    std::atomic<bool> muteNotes { false };
    std::atomic<bool> muteRoutes { false };
    std::atomic<bool> muteTriggerNotes { false };
};

} // namespace velmora::engine
