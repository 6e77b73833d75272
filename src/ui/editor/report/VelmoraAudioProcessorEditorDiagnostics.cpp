#include "ui/editor/header/EditorHeader.h"
#include "ui/editor/pages/RackPage.h"
#include "ui/editor/pages/RollPage.h"
#include "ui/editor/report/EditorDiagnostics.h"
#include "ui/editor/shell/EditorWindowFit.h"
#include "ui/editor/shell/EditorWindowFrame.h"
#include "ui/editor/shell/PageStack.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditorParts.h"

#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/sides/RollHost.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// The window-wide keys the editor takes before its pages: F10 and "c" of the trace, F11 and Escape of full screen.
bool VelmoraAudioProcessorEditor::handleWindowKey (const juce::KeyPress& key)
{
    const bool rackShowing = parts->pages->rack->isShowing();

    // F10 without modifiers: the performance trace and its overlay; "c" while it runs copies its report
    if (parts->diagnostics->isTraceKey (key))
    {
        if (key.getKeyCode() == juce::KeyPress::F10Key)
            parts->diagnostics->togglePerfTrace();
        else
            parts->diagnostics->copyPerfReport();

        return true;
    }

    // F11 switches full screen (the standalone program's window only)
    if (key.getKeyCode() == juce::KeyPress::F11Key)
    {
        parts->windowFrame->getFit().toggleFullscreen();
        parts->header->fullscreenButton.repaint();
        return true;
    }

    // Escape on the rack page silences everything (and leaves full screen alone); elsewhere it leaves full screen.
    // Inside an opened module it first leaves the module: the page takes no keyboard focus, so it is offered the key
    // here (it takes a plain Escape only while it shows a module's inside)
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        if (rackShowing)
        {
            if (parts->pages->rack->loomworkPage.keyPressed (key))
                return true;

            side.getRollHost().preview().requestAllNotesOff();
            return true;
        }

        if (parts->windowFrame->getFit().isFullscreen())
        {
            parts->windowFrame->getFit().toggleFullscreen();
            parts->header->fullscreenButton.repaint();
            return true;
        }
    }

    // The rack page's Ctrl shortcuts (group, copy, paste, duplicate, undo) are the page bridge's (its key listener and
    // keyPressed), the computer keyboard's notes keyPressed's, and Space the roll's own key
    return false;
}

// The trace's keys come before the roll's own: the editor is a key listener of the roll while attached.
void VelmoraAudioProcessorEditor::attachTraceKeys (bool attach)
{
    auto& roll = parts->pages->roll->pianoRoll;

    if (! attach)
    {
        roll.removeKeyListener (&parts->diagnostics->getTraceKeyListener());
        parts->diagnostics->onTraceKey = nullptr;
        return;
    }

    // The roll holds the keyboard focus and has keys of its own ("c" picks the Cut tool): the trace's keys come first
    parts->diagnostics->onTraceKey = [this] (const juce::KeyPress& key) { return handleWindowKey (key); };
    roll.addKeyListener (&parts->diagnostics->getTraceKeyListener());
}

} // namespace velmora::ui
