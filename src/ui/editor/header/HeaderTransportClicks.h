#pragma once

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class VelmoraAudioProcessorEditor;

/** The Record button's click: arms or disarms note recording. Arming stops a running preview first; the button
    shows the arm and the keyboard focus goes back to the roll.
*/
void armRecordFromHeader (VelmoraAudioProcessorEditor& editor);

/** The Sound button's click: mutes or unmutes the audio output (the MIDI keeps going out); the button is on while
    the output sounds.
*/
void toggleOutputFromHeader (VelmoraAudioProcessorEditor& editor);

/** The Loop button's click: the roll's loop off, back on, or set to the song's end, with its status message
    (1500 ms), the button lit while looping, its range mark and its tooltip.
*/
void clickLoopFromHeader (VelmoraAudioProcessorEditor& editor);

/** Opens the roll's "Stretch MIDI to BPM" panel on the Piano Roll page, both fields at the current tempo, with
    stretchMidiToTempo as what its buttons apply.
*/
void openStretchToBpmPanel (VelmoraAudioProcessorEditor& editor);

/** Re-times the pattern the roll edits so that it plays at toBpm as it did at fromBpm: every note and lane time
    is multiplied by toBpm / fromBpm (one undo step), and the trigger cues, the loop end and a set song length
    with it. With setTempo the standalone application takes toBpm as its tempo; inside a host the status line says which
    tempo to set there. A factor within 1e-9 of 1, a tempo that is not a number or not above 0 changes nothing
    and leaves no undo step. True when it stretched.
*/
bool stretchMidiToTempo (VelmoraAudioProcessorEditor& editor, double fromBpm, double toBpm, bool setTempo);

} // namespace velmora::ui
