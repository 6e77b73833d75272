#pragma once

#include "engine/voice/VoiceSoundKitFiles.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** One point of a voice response curve. */
struct CurvePadPoint
{
    float x = 0.0f, y = 0.0f, bend = 0.0f;
};

/** What the editor keeps for the voice settings panel, so that it outlives a rebuilt panel: the route rows and
    print spacing, the card sizes, the panel's view choices and switches, the voice input switches, and the
    open "Voice / Input Settings" window.
*/
struct VoicePanelState
{
    std::vector<int> routeSlots; ///< route indices 0..10 shown as rows, no repeats
    std::array<int, 11> routeSpacingMs {}; ///< per route, ms between printed points; 0 follows exprSpacingMs
    int exprSpacingMs = 15; ///< ms between printed automation points (30, 15, 8 or 4)
    /** The response curves, by pad: Dyn (the input), Loud, Mouth, Noise, Tongue, Jaw, Pitch, Growl, Reso, Bend,
        Clip, Punch; empty until a pad is shaped. A shape outlives a rebuilt panel here.
    */
    std::array<std::vector<CurvePadPoint>, 12> curves;
    float cardAudio = 1.75f, cardVowel = 0.7f, cardPitch = 1.05f;
    int voicePanelExtraHeight = 0;
    bool voicePanelExtraHeightSet = false;
    int style = 1, scale = 1, curvePreset = 1, scaleSel = 1;
    int keyChoice = 100; ///< 100 follows the roll's key, 1..12 a root C..B
    int keyRoot = 0; ///< pitch class of the chosen root (with scaleSel 0 chromatic, 1 the roll's, else a scale id)
    int tuneTrigger = -1; ///< what switches auto-tune live: -1 always on, 0 MIDI key, 1 middle mouse, 2 Ctrl, 3 Alt
    bool tuneHold = true; ///< the trigger tunes while held (else each press toggles)
    bool tuneTriggerChanged = false; ///< the user picked a tune bind
    float rangeLo = 36.0f, rangeHi = 84.0f; ///< the tracker's trusted pitch range as last set on the TUNE tab
    bool flatNotes = false, scan = false;
    bool anchorQuiet = true, recNotes = true, recExpr = true, recTrigs = true;
    bool monNotes = true, monExpr = true, monTrigs = true, gateSame = true, previewPlayback = true;
    bool voiceInputOn = false, voiceRecordOn = false, voiceEnabled = false;
    bool overdub = false; ///< notes are not printed: the voice drives only the routes
    bool voiceTrace = true; ///< the live trace of the sung note on the roll ("Live trace", on as in a new preset)
    bool soundsActive = false; ///< the voice sounds listen and fire
    /** The TRIG page's voice sounds (at least one, at most eight), the selected one and the open kit file (none
        until a kit is opened or saved).
    */
    std::vector<engine::VoiceSoundKit> sounds { engine::VoiceSoundKit::makeFirst() };
    int selectedSound = 0;
    engine::VoiceSoundKitFiles kitFiles;
    juce::String latestTakeFile; ///< the most recent take's path (empty when none): the take row offers it
    std::unique_ptr<juce::DocumentWindow> voiceSettingsWindow;
};

} // namespace velmora::ui
