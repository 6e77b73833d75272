#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The standalone window's own "Options" text button (audio device, MIDI inputs, state files), which the editor
    offers itself once its gear menu has "Audio Settings...".
*/
namespace standaloneoptions
{
/** The property a hidden button carries, so that the window keeps it hidden when it lays itself out again. */
inline const juce::Identifier hiddenByEditor { "velmoraHiddenByEditor" };
} // namespace standaloneoptions

/** Hides the first direct child of the editor's top-level window that is a text button reading exactly
    "Options". Nothing in a plug-in host or when the window has no such button; calling it again is harmless.
*/
void hideStandaloneOptionsButton (juce::AudioProcessorEditor& editor);

} // namespace velmora::ui
