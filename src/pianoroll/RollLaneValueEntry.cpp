#include "PianoRollEditor.h"

// The typed value prompt of the expression panel opens here once the lane value prompt exists
bool PianoRollEditor::openLaneValueEntry (float, float) { return false; }
