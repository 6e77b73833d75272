#pragma once

#include "ui/rack/canvas/LoomworkCanvas.h"

#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class EditorSide;
class LoomworkActions;
} // namespace velmora::processor

namespace velmora::ui
{

/** The pick wheel of the rack page: for an empty card id the canvas wheel (adding synths, notes cards, expression,
    audio, MIDI and watch cards), for "L" + a layer that layer card's wheel; empty for any other id, a layer not in
    use or without a synth, and the canvas wheel while no hosted synth is loaded. Picks go to
    LoomworkActions::runCardWheelPick. Message thread. */
std::vector<LoomworkCanvas::WheelSection> buildLoomworkWheel (EditorSide&, const LoomworkActions&,
                                                              const juce::String& cardId);

} // namespace velmora::ui
