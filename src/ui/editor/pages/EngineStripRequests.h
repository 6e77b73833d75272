#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class SynthMacrosPanel;
class VelmoraAudioProcessorEditor;

/**
    What the hosted view's engine strip and its Macros pill ask of the window: a picked tile switches to that
    built-in engine or turns the Loomwork rack on or off (SoundPage::chooseInstrumentTile); the pill opens the synth
    macros panel in a call-out box. The window's timer keeps the rack tile lit while the rack drives the sound and
    the pill's count in step with the macros pinned.

    Message thread only; every callback captures the editor, which owns the page and outlives its controls.
*/
struct EngineStripRequests
{
    static void wire (VelmoraAudioProcessorEditor& editor);

    /** A tile of the strip was picked (0 synth, 1 sampler, 2 SoundFont, 3 kit, 4 Loomwork). */
    static void pickTile (VelmoraAudioProcessorEditor& editor, int tile);

    /** Opens the macros panel in a call-out box pointing at an area of the screen, in the window's glass call-out
        look; the box owns the panel. A box still open from an earlier click is dismissed. */
    static SynthMacrosPanel& showSynthMacros (VelmoraAudioProcessorEditor& editor, juce::Rectangle<int> screenArea);

    /** The timer's step: the rack tile's light follows the rack, the Macros pill the number of macros pinned; each
        repaints what changed. */
    static void update (VelmoraAudioProcessorEditor& editor);
};

} // namespace velmora::ui
