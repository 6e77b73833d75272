/*
 * Produces the text of the status bar, the hint line and the chord readouts from state kept
 * elsewhere in the canvas. Services writes the inputs, such as the timed message and the hint
 * line, and Readouts reads them back when asked. The hint line is built in two steps: an Inputs
 * record is filled from settings, key bindings, hover state, tool and host, then RollStatusHints
 * composes the text and names a picture. The chord readouts call getKeyScaleState before they read
 * the published spelling. The host may be null, and each use of it is guarded.
 */
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasCommandParts.h"
#include "ui/roll/canvas/RollCanvasPaintParts.h"
#include "ui/roll/canvas/RollCanvasPressParts.h"
#include "ui/roll/canvas/RollCanvasStateParts.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/panels/RollExportPanel.h"
#include "ui/roll/tools/RollLiveTools.h"
#include "ui/roll/tools/RollTuningPanels.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "model/notes/text/NumberText.h"
#include "model/tuning/ScaleTypeChords.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/commands/KeyMap.h"
#include "ui/roll/commands/RollCommandKeys.h"
#include "ui/roll/panels/RollStatusHints.h"
#include "ui/roll/panels/RollToast.h"
#include "ui/roll/panels/RollTriggerCard.h"
#include "ui/roll/pointer/RollHoldErase.h"
#include "ui/roll/stamp/RollStampAuditionKey.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
void PianoRollEditor::Services::showStatusMessage (const juce::String& text, int durationMs)
{
    // The start time is stored with the duration, so whether the message is still live is settled
    // when the status line is read.
    canvas.stateParts->statusLine.showAt (text, durationMs, juce::Time::getMillisecondCounter());
    canvas.repaint();
}

// Just stores the text, without a repaint; buildStatusHint uses it when no drag hint is set.
void PianoRollEditor::Services::setHintLine (const juce::String& text) { canvas.pressParts->keys->hintLine = text; }

void PianoRollEditor::Services::showCCLane (int laneId)
{
    // A lane made outside the roll (a macro drawn in it from the rack page) may be newer than the roll's copy of the
    // lanes, which an idle roll reads again only on a later tick: read them now, or the panel's next layout would
    // not find the lane and fall back to velocity
    auto& document = canvas.getWorkingCopy();

    // Without a store the roll's present copy of the lanes stays as it is.
    if (auto* store = document.getStore())
        document.ccLanes = store->getCCLanes().copyLanes();

    // Has to follow the refresh above, since the panel looks the lane up by its id.
    canvas.stateParts->exprPanel.showCCLane (laneId);
}

void PianoRollEditor::Services::showNoteLane (int kind) { canvas.stateParts->exprPanel.showNoteLane (kind); }

juce::String PianoRollEditor::Readouts::getStatusText (RollStatusLine::Layer layer)
{
    // An empty message stands for "none live", which lets the hover hint through.
    const auto message = canvas.stateParts->statusLine.read (layer);
    return message.isNotEmpty() ? message : canvas.paintParts->pointerHover.getHintLine();
}

//==============================================================================
namespace
{
/** The key command of a roll tool, for the tool line's key text. */
int statusToolCommand (RollTool tool) noexcept
{
    switch (tool)
    {
        case RollTool::point:
            return KeyMap::toolPoint;
        case RollTool::highlight:
            return KeyMap::toolSelect;
        case RollTool::cut:
            return KeyMap::toolCut;
        case RollTool::brush:
            return KeyMap::toolBrush;
        case RollTool::stamp:
            return KeyMap::toolStamp;
        case RollTool::perform:
            return KeyMap::toolPerform;
        case RollTool::pencil:
        // Shape shares the pencil's key, and so does a tool without a case of its own, so there is
        // always a command to look up.
        case RollTool::shape:
        default:
            return KeyMap::toolPencil;
    }
}

/** The tool number the hint line reads: the roll's tools keep theirs; the shape tool takes the general line. */
int statusToolNumber (RollTool tool) noexcept { return tool == RollTool::shape ? -1 : (int) tool; }
} // namespace

// The hint line: a timed message, the eraser hold, a hover tip, a canvas hint, a MIDI-input hint or the tool's key
// hints with the user's keys.
juce::String PianoRollEditor::Readouts::buildStatusHint (const juce::Image*& picture, RollStatusLine::Layer layer)
{
    auto& settings = getAppSettings();
    auto& keyMap = getKeyBindingMap();
    const auto tool = canvas.stateParts->toolState.currentTool;
    const auto& hover = canvas.paintParts->pointerHover;

    RollStatusHints::Inputs in;
    // The layer matters for this one input; the rest of the record is the same for both layers.
    in.statusMessage = canvas.stateParts->statusLine.read (layer);
    in.eraseKeyHeld = canvas.pressParts->holdErase.isActive();
    in.holdEraseHover = settings.getBool ("holdEraseHover");
    // An unbound command passes an empty string, so the hint composer can tell that there is no
    // key to name.
    in.holdEraseKey = keyMap.isBound (KeyMap::holdErase) ? keyMap.getKeyText (KeyMap::holdErase) : juce::String();
    in.hoverTip = hover.getHoverHintText();
    // A drag hint takes precedence over the stored hint line, which shows again once the drag hint
    // is empty.
    in.canvasHint = hover.getDragHintText().isNotEmpty() ? hover.getDragHintText() : canvas.pressParts->keys->hintLine;
    in.canvasHintIsDrop = false; // (The drag-out tile's and the drop targets' hints arrive with the drag-out part.)
    in.toolHintOverride = canvas.stateParts->statusLine.getToolHintOverride();
    // For the shape tool these two lines differ on purpose: the number becomes -1, while the key
    // text is still the pencil's.
    in.tool = statusToolNumber (tool);
    in.toolKey = keyMap.getKeyText (statusToolCommand (tool));

    // With no host the processor, MIDI and recording inputs keep the defaults of the Inputs
    // record.
    if (auto* host = canvas.stateParts->rollHost)
    {
        in.hasProcessor = true;
        in.midiInputHeld = host->recording().getHeldInputNotes().any();
        in.recording = host->recording().isRecordArmed();
    }

    // Mode 1 is TRIGGER mode, the same test liveChordText uses to stay empty.
    in.triggerMode = canvas.commandParts->triggerCard->getTriggerMode() == 1;
    in.rightClickMode = settings.getInt ("rightClickMode");
    in.rightClickPointsMode = settings.getInt ("rightClickPointsMode");
    in.selectModifier =
        RollStatusHints::modifierLabel (KeyMap::getModifierName (KeyMap::ModifierBinding::highlightSelect));
    in.pointsModifier =
        RollStatusHints::modifierLabel (KeyMap::getModifierName (KeyMap::ModifierBinding::addPitchPoints));

    // The inputs from here to the compose call are filled just for the tool that uses them; for
    // other tools they keep their defaults.
    if (tool == RollTool::brush)
        in.simplifyKey = simplifyShortcutText (canvas.getContext());

    if (tool == RollTool::stamp)
    {
        in.stampAuditionKey = describeStampAuditionKey (getStampAuditionKey (settings));
        in.chordFamily = canvas.commandParts->chordTool.chordFamilyIndex;
        in.chordTypeName = canvas.commandParts->chordTool.getSelectedChordType().name;
    }

    if (tool == RollTool::perform)
    {
        const auto& live = canvas.getTools().getLiveTools();
        in.performActive = live.performActive;
        in.performExpressionTarget = live.performExpressionTarget();
        in.performExpressionValue = live.performExpressionValue;
    }

    // Every input must be set before this call, as the text and the picture both come from this
    // one result.
    const auto line = RollStatusHints::compose (in);
    const auto& icons = canvas.paintParts->icons;

    // The caller receives a pointer to an icon held by the paint parts, not a copy, so it must not
    // delete it or keep it beyond their lifetime.
    switch (line.picture)
    {
        case RollHintPicture::pencil:
            picture = &icons.pencilIcon;
            break;
        case RollHintPicture::point:
            picture = &icons.pointIcon;
            break;
        case RollHintPicture::highlight:
            picture = &icons.highlightIcon;
            break;
        case RollHintPicture::cut:
            picture = &icons.cutIcon;
            break;
        case RollHintPicture::brush:
            picture = &icons.brushIcon;
            break;
        case RollHintPicture::stamp:
            picture = &icons.stampIcon;
            break;
        case RollHintPicture::camera:
            picture = &icons.cameraIcon;
            break;
        case RollHintPicture::drop:
            picture = &icons.dropIcon;
            break;
        // These cases have no picture. The null must be written out, because the caller's pointer
        // may still hold the icon of an earlier hint.
        case RollHintPicture::perform:
        case RollHintPicture::none:
        default:
            picture = nullptr;
            break;
    }

    return line.text;
}

juce::String PianoRollEditor::Readouts::liveChordText()
{
    auto* host = canvas.stateParts->rollHost;

    if (host == nullptr || canvas.commandParts->triggerCard->getTriggerMode() == 1)
        return {};

    const auto& readout = canvas.stateParts->chordReadout;
    // Held once in a local, so the emptiness test and the note list below work from the same set
    // of notes.
    const auto midiInput = host->recording().getHeldInputNotes();

    // Three sources count as live playing: MIDI input, the computer keyboard and bent keys. One of
    // them is enough to give a text.
    if (midiInput.none() && readout.computerKeyNotes.empty() && readout.bentKeyNotes.empty())
        return {};

    // The host's active bend range goes in with the bent keys, as a bend amount becomes a pitch
    // only against a range.
    const auto held = RollStatusHints::liveNotes (midiInput, readout.computerKeyNotes, readout.bentKeyNotes,
                                                  activeBendRangeOf (host));
    auto& keyScale = canvas.stateParts->keyScale;
    // The returned state is dropped: the call is made for its effect, ahead of reading the
    // spelling and the note names. Keep this order.
    keyScale.getKeyScaleState();
    return describeSelectedNotes (held, keyScale.getPublishedSpelling(),
                                  [&keyScale] (int note) { return keyScale.noteName (note); });
}

juce::String PianoRollEditor::Readouts::chordAtPlayheadText()
{
    const auto& playback = canvas.stateParts->playback;

    // A stopped playhead still has a position, so without this test the chord there would stay on
    // display.
    if (! playback.isRunning())
        return {};

    auto& keyScale = canvas.stateParts->keyScale;
    keyScale.getKeyScaleState();
    // The playhead beat is wrapped into the loop first, because the notes are stored at pattern
    // positions and a raw beat past the loop's end would find the wrong ones.
    return describeChordAndKeyAt (canvas.stateParts->document.notes, playback.wrapIntoLoop (playback.getPlayheadBeat()),
                                  keyScale.getPublishedSpelling());
}

bool PianoRollEditor::Readouts::playheadCrossedNoteEdge()
{
    // The readout remembers the position of the last call, so asking uses up the answer: a second
    // call at the same beat no longer reports the edge. Ask once per tick and share the result.
    // The beat is wrapped as for the chord text, so a loop restart arrives as a jump back.
    const auto& playback = canvas.stateParts->playback;
    return canvas.stateParts->chordReadout.crossedNoteEdge (playback.wrapIntoLoop (playback.getPlayheadBeat()),
                                                            canvas.stateParts->document.notes);
}

//==============================================================================
void PianoRollEditor::Services::toastSwitchToPitchMode() { canvas.getToast().toastSwitchToPitchMode(); }

} // namespace velmora::ui
