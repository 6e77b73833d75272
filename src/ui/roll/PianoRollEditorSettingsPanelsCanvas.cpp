#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollCameraPanel.h"
#include "ui/roll/RollCanvasCommandParts.h"
#include "ui/roll/RollCanvasStateParts.h"
#include "ui/roll/RollOpenPanels.h"
#include "ui/roll/RollPlaybackSettings.h"
#include "ui/roll/RollSetPitchPanel.h"
#include "ui/roll/RollStretchBpm.h"
#include "ui/roll/RollTuningCommands.h"
#include "ui/roll/RollTuningPanels.h"
#include "ui/roll/RollTuningSnap.h"
#include "ui/tuning/ReferencePitchMenu.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollCameraPanel& PianoRollEditor::getCameraPanel()
{
    if (commandParts->cameraPanel == nullptr)
        commandParts->cameraPanel = std::make_unique<RollCameraPanel> (*commandParts->openPanels);

    return *commandParts->cameraPanel;
}

RollPlaybackSettings& PianoRollEditor::getPlaybackSettings()
{
    if (commandParts->playbackSettings == nullptr)
    {
        commandParts->playbackSettings = std::make_unique<RollPlaybackSettings> (
            *commandParts->openPanels, stateParts->playback, *this, getTuningPanels().getSharedScroll());
        commandParts->playbackSettings->showStatusMessage = [this] (const juce::String& text, int ms)
        { getServices().showStatusMessage (text, ms); };
    }

    return *commandParts->playbackSettings;
}

RollStretchBpm& PianoRollEditor::getStretchBpm()
{
    if (commandParts->stretchBpm == nullptr)
    {
        commandParts->stretchBpm = std::make_unique<RollStretchBpm> (*commandParts->openPanels, *this);
        commandParts->stretchBpm->showStatusMessage = [this] (const juce::String& text, int ms)
        { getServices().showStatusMessage (text, ms); };
    }

    return *commandParts->stretchBpm;
}

RollSetPitchPanel& PianoRollEditor::getSetPitchPanel()
{
    if (commandParts->setPitchPanel == nullptr)
    {
        // A reference changed on Apply becomes the roll's A4 (kept in the range the reference menu allows), and the
        // roll re-tunes as a reference change does
        RollSetPitchPanel::Reference reference;
        reference.get = [this] { return getTuningSnap().getReferencePitchHz(); };
        reference.set = [this] (double hz)
        {
            getTuningSnap().setReferencePitchHz (clampReferencePitch (hz));
            getTuningCommands().warnStaleTuning();
        };
        commandParts->setPitchPanel =
            std::make_unique<RollSetPitchPanel> (getContext(), *commandParts->openPanels, *this, std::move (reference));
    }

    return *commandParts->setPitchPanel;
}

} // namespace velmora::ui
