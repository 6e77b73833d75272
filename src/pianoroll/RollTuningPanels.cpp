/*
 * Connects the tuning snap panel, its reference pitch menu and its scale import to the roll.
 * Pointer events and painting go from the roll to the panel, while the panel's choices come back
 * through small forwarding methods to the roll's tuning snap, key scale and note store. The open
 * state is held by the panel and copied to the roll and the tuning snap, so syncOpenFlags has to
 * follow whatever may open or close the panel.
 */
#include "RollTuningPanels.h"

#include "PianoRollEditor.h"

#include "app/AppSettings.h"
#include "tuning/PitchDivisionDialog.h"
#include "tuning/UserTunings.h"

#include <cmath>

RollTuningPanels::RollTuningPanels (PianoRollEditor& r)
    : roll (r)
    , referenceMenu (*this, r)
    , importChooser (*this, r, getTuningsFolder())
{
}

RollTuningPanels::~RollTuningPanels() = default;

// Created on first use, so a roll that never asks for its tuning panels does not build them.
RollTuningPanels& PianoRollEditor::getTuningPanels()
{
    if (tuningPanels == nullptr)
        tuningPanels = std::make_unique<RollTuningPanels> (*this);

    return *tuningPanels;
}

//==============================================================================
void RollTuningPanels::syncOpenFlags()
{
    const bool open = panel.isOpen();
    roll.openPanels.set ((size_t) PianoRollEditor::InCanvasPanel::tuningSnap, open);
    roll.tuningSnap.setPanelOpen (open);
}

void RollTuningPanels::setPanelOpen (bool open)
{
    // Even when nothing changes the flags are copied again, which brings them back in line if the
    // panel changed its own state.
    if (open == panel.isOpen())
    {
        syncOpenFlags();
        return;
    }

    if (open)
    {
        panel.open();
        syncOpenFlags();
        // The tuning is loaded before the stale check, so the warning is judged against the tuning
        // now in use.
        roll.tuningSnap.ensureLoaded();
        roll.warnStaleTuning();
    }
    else
    {
        panel.close();
        syncOpenFlags();
    }

    roll.repaint();
}

void RollTuningPanels::paintPanel (juce::Graphics& g)
{
    if (! panel.isOpen())
    {
        // Scrolling starts afresh the next time the panel opens.
        sharedScroll.reset();
        return;
    }

    panel.paint (g, roll.getLocalBounds().toFloat(), roll.getMouseXYRelative().toFloat(), getAppSettings().getUiScale(),
                 sharedScroll);
}

void RollTuningPanels::pressPanel (juce::Point<float> p)
{
    if (! panel.isOpen())
        return;

    panel.mouseDown (p);
    // A press can close the panel from inside, so the flags are copied after it has been handled.
    syncOpenFlags();
    roll.repaint();
}

void RollTuningPanels::wheelPanel (juce::Point<float> p, float deltaY)
{
    if (! panel.isOpen())
        return;

    panel.mouseWheel (p, deltaY, sharedScroll);
    roll.repaint();
}

void RollTuningPanels::hoverPanel (juce::Point<float> p)
{
    if (! panel.isOpen())
        return;

    roll.setMouseCursor (panel.wantsPointingHand (p) ? juce::MouseCursor::PointingHandCursor
                                                     : juce::MouseCursor::NormalCursor);
    // Only the panel's hover area is repainted, as this runs on pointer moves.
    roll.repaint (panel.getHoverRepaintArea());
}

//==============================================================================
bool RollTuningPanels::isTuningSnapOn() const { return roll.tuningSnap.isOn(); }
void RollTuningPanels::setTuningSnapOn (bool on) { roll.tuningSnap.setOn (on); }
int RollTuningPanels::getActiveTuningIndex() const { return roll.tuningSnap.getActiveTuningIndex(); }
void RollTuningPanels::setActiveTuningIndex (int index) { roll.tuningSnap.setActiveTuningIndex (index); }
int RollTuningPanels::getTuningRootMode() const { return roll.tuningSnap.getRootMode(); }
void RollTuningPanels::setTuningRootMode (int mode) { roll.tuningSnap.setRootMode (mode); }
int RollTuningPanels::getEdoDivisions() const { return roll.keyScale.getEdoDivisions(); }
double RollTuningPanels::getReferencePitchHz() const { return roll.keyScale.getTuneSnapHz(); }
bool RollTuningPanels::hasMtsEspMaster() const { return roll.tuningSnap.hasMtsEspMaster(); }
juce::String RollTuningPanels::mtsMasterScaleName() const { return roll.tuningSnap.mtsMasterScaleName(); }

// Without a note store there is nothing to count, so the answer is 0.
int RollTuningPanels::countStaleTunedNotes()
{
    return roll.noteStore != nullptr ? roll.tuningSnap.countStaleTunedNotes (*roll.noteStore) : 0;
}

void RollTuningPanels::loadActiveTuning() { roll.loadActiveTuning(); }
void RollTuningPanels::warnStaleTuning() { roll.warnStaleTuning(); }

// The row labels are worked out as the key strip paints, so a repaint rebuilds them
void RollTuningPanels::rebuildRowLabels() { roll.repaint(); }

void RollTuningPanels::resetNotesToGrid() { roll.resetNotesToGrid(); }
void RollTuningPanels::setEdoDivisions (int divisions) { roll.setEdoDivisions (divisions); }

void RollTuningPanels::showPitchDivisionDialog()
{
    // The dialog deletes itself after its one result; only a safe pointer to the roll is kept
    auto* dialog = new PitchDivisionDialog (roll.keyScale.getEdoDivisions());
    dialog->onResult = [safe = juce::Component::SafePointer<PianoRollEditor> (&roll)] (int divisions)
    {
        // The roll may be gone by the time the result arrives, and a result outside 2 to 128
        // leaves the divisions as they are.
        if (safe != nullptr && divisions >= 2 && divisions <= 128)
            safe->setEdoDivisions (divisions);
    };

    roll.addAndMakeVisible (dialog);
    // Covers the whole roll, so clicks meant for the notes land on the dialog instead.
    dialog->setBounds (roll.getLocalBounds());
    dialog->focusField();
}

void RollTuningPanels::showReferencePitchMenu() { referenceMenu.showReferencePitchMenu(); }
void RollTuningPanels::showScalaImportChooser() { importChooser.showScalaImportChooser(); }
void RollTuningPanels::repaintRoll() { roll.repaint(); }

//==============================================================================
void RollTuningPanels::setReferencePitch (double hz)
{
    const double clamped = clampReferencePitch (hz);

    // Compared after clamping, so asking again for a value beyond the limit already in force also
    // stops here, with no second warning. The small tolerance absorbs rounding.
    if (std::abs (clamped - roll.keyScale.getTuneSnapHz()) < 1e-9)
        return;

    roll.keyScale.setTuneSnapHz (clamped);
    roll.warnStaleTuning();
    roll.repaint();
}

juce::Rectangle<float> RollTuningPanels::getReferenceFieldBounds() const { return panel.getReferenceFieldBounds(); }

//==============================================================================
TuningPreset RollTuningPanels::getImportBaseTuning()
{
    // An import starts from the loaded tuning; when none can be loaded, twelve equal divisions of
    // the octave stand in.
    if (roll.tuningSnap.ensureLoaded())
        return roll.tuningSnap.getLoadedTuning();

    return makeEdoTuning (12);
}

void RollTuningPanels::showStatusMessage (const juce::String& message, int durationMs)
{
    roll.showStatusMessage (message, durationMs);
}

// Makes an imported tuning the active one. The index is set before the snap is switched on and the
// tuning is loaded before the stale check, so neither step works with the previous choice. The
// list is refreshed last, to show the new entry as selected.
void RollTuningPanels::selectImportedTuning (int index)
{
    roll.tuningSnap.setActiveTuningIndex (index);
    roll.tuningSnap.setOn (true);
    roll.loadActiveTuning();
    roll.warnStaleTuning();
    rebuildRowLabels();
    panel.refreshTuningList();
}
