#pragma once

#include <juce_core/juce_core.h>

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class EditorSide;
} // namespace velmora::processor

namespace velmora::ui
{

class VelmoraAudioProcessorEditor;

/** The window's autosaves: on the timer's ticks, an edited Scrivet with notes is written every few minutes (as the
    settings say) to the autosave folder or next to the Scrivet, and the oldest autosaves of the same name go.
*/
class ScrivetAutosave
{
public:
    explicit ScrivetAutosave (VelmoraAudioProcessorEditor& editor);

    /** Called on every timer tick; does its own timing. */
    void autosaveTick();

    /** The short hexadecimal token that keeps unsaved Scrivets of different windows apart. */
    const juce::String& getAutosaveToken() const noexcept { return autosaveToken; }

    /** The folder the next autosave goes to (not created). */
    juce::File getAutosaveTargetFolder() const;

    /** The base name of the next autosave: the document's name or "Untitled-<token>", without an
        earlier autosave stamp, made legal as a file name.
    */
    juce::String getAutosaveBaseName() const;

    /** Cuts a trailing "-autosave-YYYYMMDD-HHMMSS..." stamp off a base name (never at its start). */
    static juce::String stripAutosaveStamp (const juce::String& base);

private:
    void pruneAutosaves (const juce::File& folder, const juce::String& base) const;

    VelmoraAudioProcessorEditor& editor;
    EditorSide& side;
    juce::int64 lastAutosaveCheck = 0;
    juce::String autosaveToken;

    JUCE_DECLARE_NON_COPYABLE (ScrivetAutosave)
};

} // namespace velmora::ui
