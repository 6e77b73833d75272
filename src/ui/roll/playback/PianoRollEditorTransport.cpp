#include "engine/settings/AppSettings.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/platform/HostKeyForwarding.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/PianoRollEditorHost.h"
#include "ui/roll/canvas/RollCanvasPressParts.h"
#include "ui/roll/canvas/RollCanvasStateParts.h"
#include "ui/roll/commands/RollComputerKeyboard.h"
#include "ui/roll/panels/RollTriggerCard.h"
#include "ui/roll/playback/RollSpaceTransport.h"
#include "ui/roll/pointer/RollHeaderStripPresses.h"
#include "ui/roll/pointer/RollHoldEraseControl.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void PianoRollEditor::focusLost (FocusChangeType)
{
    const auto* now = juce::Component::getCurrentlyFocusedComponent();
    const auto* window = getTopLevelComponent();
    const bool stayedInPlugin = now != nullptr && window != nullptr && (now == window || window->isParentOf (now));

    if (pressParts->holdErase.isActive())
        getTools().getHoldEraseControl().endHoldErase();

    // Held computer keys would never see their release once the focus is elsewhere
    if (! stayedInPlugin)
        stateParts->computerKeyboard->releaseComputerKeyboardNotes();

    if (stayedInPlugin || stateParts->rollHost == nullptr || stateParts->rollHost->transport().isTransportRunning())
        return;

    // Whatever the keys and previews left sounding on the member channels stops, and their bends centre.
    for (int channel = 2; channel <= 15; ++channel)
    {
        stateParts->previews.sendPreviewMidi ((std::uint8_t) (0xb0 | (channel - 1)), 123, 0);
        stateParts->previews.sendPreviewMidi ((std::uint8_t) (0xe0 | (channel - 1)), 0, 64);
    }
}

void PianoRollEditor::visibilityChanged()
{
    if (! isVisible())
    {
        clearTransientMarks();
        // Nothing the roll sounds outlives its showing: the chord tool's preview, then every other preview
        getCommands().getSpaceTransport().cancelChordPreview();
        stateParts->previews.silenceLiveNotes (true);
    }
}

} // namespace velmora::ui
