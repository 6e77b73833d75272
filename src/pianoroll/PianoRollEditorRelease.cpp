#include "PianoRollEditor.h"

void PianoRollEditor::handleMouseRelease (const juce::MouseEvent&) {}
