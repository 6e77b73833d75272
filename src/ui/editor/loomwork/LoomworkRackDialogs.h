#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class LoomworkActions;
}

namespace velmora::ui
{

class ConfirmDialog;
class LoomworkPage;
class VelmoraAudioProcessorEditor;

/**
    The rack's questions over the editor's window: saving a preset (and replacing one of the same name), Init and
    leaving the rack, the connections of a new layer, a layer's number of copies and a macro's name. An answer that
    comes after the editor closed, or after another card took the window's dialog slot, does nothing. After Init or
    leaving the rack the editor's rack step runs at once. Message thread.
*/
class LoomworkRackDialogs final
{
public:
    LoomworkRackDialogs (VelmoraAudioProcessorEditor&, LoomworkPage&, processor::LoomworkActions&,
                         std::function<void()> runRackStep);

    void showSavePresetDialog();
    void confirmInitLoomwork();
    /** Only while the rack drives the sound. */
    void confirmExitLoomwork();
    /** The choice after a new layer was added: "Auto-connect" keeps it wired, "No connections" unwires it. */
    void askLayerConnections (int layer);
    /** The question before a layer's copies change; Return answers yes, Escape no. */
    void confirmCopies (int layer, int copies);
    void askMacroName (const juce::String& defId, const juce::String& macroId, const juce::String& name);

private:
    void showRackConfirmation (std::unique_ptr<ConfirmDialog>,
                               std::function<void (LoomworkRackDialogs&, const juce::String& typed)> onConfirm);

    VelmoraAudioProcessorEditor& editor;
    LoomworkPage& page;
    processor::LoomworkActions& actions;
    std::function<void()> runRackStep;

    JUCE_DECLARE_WEAK_REFERENCEABLE (LoomworkRackDialogs)
    JUCE_DECLARE_NON_COPYABLE (LoomworkRackDialogs)
};

} // namespace velmora::ui
