/*
 * Defines the press handler with an empty body, changing nothing.
 */
#include "PianoRollEditor.h"

void PianoRollEditor::handlePress (const juce::MouseEvent&) {}
