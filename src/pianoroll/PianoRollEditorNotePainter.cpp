/*
 * Defines drawNote with an empty body, so calling it draws nothing.
 */
#include "PianoRollEditor.h"

void PianoRollEditor::drawNote (juce::Graphics&, const NoteData&, bool) {}
