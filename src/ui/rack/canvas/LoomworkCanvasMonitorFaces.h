#pragma once

#include "ui/rack/canvas/LoomworkCanvas.h"

#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The texts and ranges the wire-mode and monitor faces show (LoomworkCanvasMonitorFaces.cpp). */
struct LoomworkMonitorFaceText
{
    /** The two choices of a "NOTES" or "EXPRESSION" group's chooser: "ONE WIRE", then "PER CHANNEL" for notes,
        else "PER LINE". */
    static std::pair<juce::String, juce::String> lineModeChoices (const LoomworkCanvas::OutputGroup&);

    /** The rows a "CC LANES" group lists: up to 8 lane names, the eighth "+ n MORE" when more than 8 lanes. */
    static juce::StringArray ccLaneRows (const LoomworkCanvas::Card&);

    /** The held-notes keyboard's lowest and highest key: 36 to 96, slid by octaves to take every held note. */
    static std::pair<int, int> keyboardWindow (const std::vector<int>& heldNotes);

    /** A held-notes header or an empty log's text: the monitor's label, else "NO NOTES" or "Waiting for MIDI...". */
    static juce::String statusText (const LoomworkCanvas::Monitor&);
};

} // namespace velmora::ui
