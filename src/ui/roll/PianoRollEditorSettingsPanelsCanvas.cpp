/*
 * Builds the camera, playback, stretch and set-pitch panels the first time each is asked for and
 * keeps them in commandParts. They all receive the shared openPanels, which must therefore exist
 * before the first call. Callbacks attached at construction lead from the panels back to the
 * canvas for status messages and the reference pitch.
 */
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

RollCameraPanel& PianoRollEditor::Panels::getCameraPanel()
{
    if (canvas.commandParts->cameraPanel == nullptr)
        canvas.commandParts->cameraPanel = std::make_unique<RollCameraPanel> (*canvas.commandParts->openPanels);

    return *canvas.commandParts->cameraPanel;
}

RollPlaybackSettings& PianoRollEditor::Panels::getPlaybackSettings()
{
    if (canvas.commandParts->playbackSettings == nullptr)
    {
        // The playback settings take their scroll from the tuning panels, so the two share it.
        canvas.commandParts->playbackSettings = std::make_unique<RollPlaybackSettings> (
            *canvas.commandParts->openPanels, canvas.stateParts->playback, canvas, getTuningPanels().getSharedScroll());
        // Set only once, when the panel is created. The lambda holds this Panels object, which
        // must stay alive and in place as long as the callback can run.
        canvas.commandParts->playbackSettings->showStatusMessage = [this] (const juce::String& text, int ms)
        { canvas.getServices().showStatusMessage (text, ms); };
    }

    return *canvas.commandParts->playbackSettings;
}

RollStretchBpm& PianoRollEditor::Panels::getStretchBpm()
{
    if (canvas.commandParts->stretchBpm == nullptr)
    {
        canvas.commandParts->stretchBpm = std::make_unique<RollStretchBpm> (*canvas.commandParts->openPanels, canvas);
        canvas.commandParts->stretchBpm->showStatusMessage = [this] (const juce::String& text, int ms)
        { canvas.getServices().showStatusMessage (text, ms); };
    }

    return *canvas.commandParts->stretchBpm;
}

RollSetPitchPanel& PianoRollEditor::Panels::getSetPitchPanel()
{
    if (canvas.commandParts->setPitchPanel == nullptr)
    {
        // A reference changed on Apply becomes the roll's A4 (kept in the range the reference menu allows), and the
        // roll re-tunes as a reference change does
        RollSetPitchPanel::Reference reference;
        // Reads the reference on every call, so the panel sees changes made elsewhere on the roll.
        reference.get = [this] { return canvas.getTuningSnap().getReferencePitchHz(); };
        reference.set = [this] (double hz)
        {
            // The clamped value is stored before warnStaleTuning runs, so the warning is based on
            // the new reference and not the old one.
            canvas.getTuningSnap().setReferencePitchHz (clampReferencePitch (hz));
            canvas.getCommands().getTuningCommands().warnStaleTuning();
        };
        canvas.commandParts->setPitchPanel = std::make_unique<RollSetPitchPanel> (
            canvas.getContext(), *canvas.commandParts->openPanels, canvas, std::move (reference));
    }

    return *canvas.commandParts->setPitchPanel;
}

} // namespace velmora::ui
