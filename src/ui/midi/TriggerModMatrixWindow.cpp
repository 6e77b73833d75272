/*
 * Connects the section to its trigger window by filling the section's Window with callbacks that
 * ask the dialog when they are called, so host, palette and mouse position are current and not
 * copies.
 */
#include "ui/midi/TriggerModMatrix.h"

#include "processor/plugin/sides/RollHost.h"
#include "ui/midi/MidiTriggerDialog.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// The section's hook-up to its trigger window (kept apart so the section itself builds without the window)
TriggerModMatrix::TriggerModMatrix (MidiTriggerDialog& owner)
    : TriggerModMatrix (Window {})
{
    // The callbacks hold this plain pointer, so they may run only while the dialog exists.
    auto* o = &owner;
    window.component = o;
    window.getHost = [o] { return o->getTriggerHost(); };
    window.isOpen = [o] { return o->isModMatrixOpen(); };
    window.getCueNames = [o]
    {
        juce::StringArray names;

        // Without a processor the list of names stays empty.
        if (o->processor != nullptr)
            for (const auto& cue : o->processor->triggers().copyTriggerCues())
                names.add (cue.name);

        return names;
    };
    window.notify = [o] { o->notify(); };
    window.updateSize = [o] { o->updateSize(); };
    window.getPalette = [o]() -> const TriggerDialogPalette& { return o->getPalette(); };
    window.getMouse = [o] { return o->getPaintMouse(); };
    window.addRouteArea = &o->hits.addRoute;
}

} // namespace velmora::ui
