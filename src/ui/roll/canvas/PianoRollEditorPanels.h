#pragma once

#include "ui/roll/canvas/PianoRollEditor.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    One family of the canvas's parts, handed out by PianoRollEditor::getPanels(): the panels and cards over the
    canvas: the Note Design panel and the Design modal, the export, trigger, scan, layers, states, Quick Start,
    settings, Adjust Timing, MPE, record and tuning panels, the open text dialog and which panels are open.

    A view the canvas owns for its whole life; each accessor returns a part the canvas holds (a part "made on first
    use" is made by its accessor). Message thread only.
*/
class PianoRollEditor::Panels
{
public:
    explicit Panels (PianoRollEditor& owner) noexcept
        : canvas (owner)
    {
    }

    RollTriggerCard& getTriggerCard() noexcept;
    /** The tuning panels, made on first use. */
    RollTuningPanels& getTuningPanels();
    /** The Design modal the roll paints over its canvas (its state, frame and THEMES tab), made on first use. */
    RollDesignModal& getDesignModal();
    /** Opens and closes the Design modal and switches its eyedropper (PianoRollEditorDesignModalSwitch.h). */
    DesignModalSwitch& getDesignModalSwitch() noexcept;
    RollDesignSliders& getDesignSliders() noexcept;
    /** The Note Design card's painter and press handler, made on first use. */
    RollNoteDesignPresses& getNoteDesignPresses();
    /** The note design panel's control rectangles and their hit test, made on first use. */
    RollDesignPanelHits& getDesignPanelHits();
    /** The Note Design panel's state and the roll's default note look. */
    RollNoteDesign& getNoteDesign() noexcept;
    RollExportPanel& getExportPanel() noexcept;
    RollPreferences& getPreferences();
    /** The Camera Settings, PLAYBACK SETTINGS and Stretch MIDI to BPM panels, made on first use. */
    RollCameraPanel& getCameraPanel();
    RollPlaybackSettings& getPlaybackSettings();
    RollStretchBpm& getStretchBpm();
    /** The Set Pitch panel (made with the roll: the menus take it). */
    RollSetPitchPanel& getSetPitchPanel();
    /** The Adjust Timing panel, made on first use, and its ways in (RollAdjustTiming.h). */
    RollAdjustTiming& getAdjustTiming();
    /** The MPE Expression Defaults panel and the expression new notes start with, made on first use. */
    RollMpeDefaults& getMpeDefaults();
    /** The REC ARMED pill with the record-arm card, and the Recording card, made on first use
        (RollRecordArmPanel.h, RollRecordPanel.h). */
    RollRecordArmPanel& getRecordArmPanel();
    RollRecordPanel& getRecordPanel();
    /** The record cards' ways in: open and close the Recording card, a press on the record-arm cards. */
    RecordCards& getRecordCards() noexcept;
    /** The connect card's presses (RollConnectCard.h), made on first use. */
    RollConnectCard& getConnectCard();
    /** The Quick Start card over the lower right of the canvas, opened by the help button. */
    RollQuickStartCard& getQuickStartCard() noexcept;
    /** The named states: switching, logging, their blocker, the STATES corner button and panel. */
    RollStates& getStates() noexcept;
    /** The Layers card, the ghost notes of other patterns and instances and the layer note drag. */
    RollLayersPanel& getLayersPanel() noexcept;
    RollMidiExport& getMidiExport() noexcept;
    /** The Scan Audio card an audio file brought to the roll opens (made on first use). */
    RollScanConfirm& getScanConfirm();
    /** The "Scan" card over the roll (scan/RollScanPanel.h). */
    RollScanPanel& getScanPanel() noexcept;
    /** The open text dialog, or null. */
    ConfirmDialog* getConfirmDialog() const noexcept;
    /** Which in-canvas panels are open, asked of the roll's children (RollOpenPanels.h). */
    RollOpenPanels& getOpenPanels() noexcept;

    /** Escape's closes: the Design modal (its own Escape), else the open Scan Audio card (its file dropped, as
        Cancel does), camera, Set Pitch or MPE record panel; false when none was open.
    */
    bool closeDesignModal();
    bool closeInCanvasPanel();

private:
    PianoRollEditor& canvas;

    JUCE_DECLARE_NON_COPYABLE (Panels)
};

} // namespace velmora::ui
