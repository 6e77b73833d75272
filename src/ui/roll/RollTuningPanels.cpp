/*
 * Connects the tuning panel, its menus and its dialogs to the piano roll. The roll hands its
 * painting, presses, wheel moves and hovers to the panel through here, and what the panel changes
 * goes back to the roll's tuning snap and key scale. The panel's own open state is the reference:
 * syncOpenFlags copies it to the tuning snap and adds or removes this component as a child of the
 * roll, so it has to run after anything that may open or close the panel. Dialog callbacks reach
 * the roll through safe pointers, as they can arrive after it is gone.
 */
#include "ui/roll/RollTuningPanels.h"

#include "ui/roll/PianoRollEditor.h"

#include "engine/settings/AppSettings.h"
#include "engine/tuning/UserTunings.h"
#include "model/notes/NoteLinks.h"
#include "model/tuning/KeySpelling.h"
#include "ui/tuning/EdoRootDialog.h"
#include "ui/tuning/PitchDivisionDialog.h"
#include "ui/tuning/TuneFromRows.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollTuningPanels::RollTuningPanels (PianoRollEditor& r)
    : roll (r)
    , referenceMenu (*this, r)
    , importChooser (*this, r, getTuningsFolder())
{
    // While the panel is open this component covers the whole roll, so it lets clicks through; the
    // panel gets its presses from pressPanel.
    setInterceptsMouseClicks (false, false);
}

RollTuningPanels::~RollTuningPanels() = default;

//==============================================================================
void RollTuningPanels::syncOpenFlags()
{
    const bool open = panel.isOpen();
    roll.getTuningSnap().setPanelOpen (open);

    // The parent is checked first, so repeated calls neither add the component twice nor remove it
    // when it is not there.
    if (open && getParentComponent() != &roll)
    {
        roll.addChildComponent (this);
        setBounds (roll.getLocalBounds());
    }
    else if (! open && getParentComponent() == &roll)
    {
        roll.removeChildComponent (this);
    }
}

void RollTuningPanels::setPanelOpen (bool open)
{
    // The flags are synced even when the state already matches, because the panel can have opened
    // or closed without passing through here.
    if (open == panel.isOpen())
    {
        syncOpenFlags();
        return;
    }

    if (open)
    {
        panel.open();
        syncOpenFlags();
        roll.getTuningSnap().ensureLoaded();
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
        // Scroll state is dropped while the panel is closed, so it does not carry over to the next
        // opening.
        sharedScroll.reset();
        return;
    }

    panel.paint (g, roll.getLocalBounds().toFloat(), roll.getMouseXYRelative().toFloat(), 1.0f, sharedScroll);
}

void RollTuningPanels::pressPanel (juce::Point<float> p)
{
    if (! panel.isOpen())
        return;

    // The press may close the panel, so the flags are synced straight after it.
    panel.mouseDown (p);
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
    // Only the panel's hover area is repainted, since this runs for mouse moves and a full repaint
    // of the roll would cost far more.
    roll.repaint (panel.getHoverRepaintArea());
}

//==============================================================================
bool RollTuningPanels::isTuningSnapOn() const { return roll.getTuningSnap().isOn(); }
void RollTuningPanels::setTuningSnapOn (bool on) { roll.getTuningSnap().setOn (on); }
int RollTuningPanels::getActiveTuningIndex() const { return roll.getTuningSnap().getActiveTuningIndex(); }
void RollTuningPanels::setActiveTuningIndex (int index) { roll.getTuningSnap().setActiveTuningIndex (index); }
int RollTuningPanels::getTuningRootMode() const { return roll.getTuningSnap().getRootMode(); }
void RollTuningPanels::setTuningRootMode (int mode) { roll.getTuningSnap().setRootMode (mode); }
// The division count comes from the key scale, unlike the values around it, which the tuning snap
// holds.
int RollTuningPanels::getEdoDivisions() const { return roll.getKeyScale().getEdoDivisions(); }
double RollTuningPanels::getReferencePitchHz() const { return roll.getTuningSnap().getReferencePitchHz(); }
bool RollTuningPanels::hasMtsEspMaster() const { return roll.getTuningSnap().hasMtsEspMaster(); }
juce::String RollTuningPanels::mtsMasterScaleName() const { return roll.getTuningSnap().mtsMasterScaleName(); }

// Without a store there are no notes to check, so the count is 0.
int RollTuningPanels::countStaleTunedNotes()
{
    return roll.getDocument().getStore() != nullptr
               ? roll.getTuningSnap().countStaleTunedNotes (*roll.getDocument().getStore())
               : 0;
}

void RollTuningPanels::loadActiveTuning() { roll.loadActiveTuning(); }
void RollTuningPanels::warnStaleTuning() { roll.warnStaleTuning(); }

void RollTuningPanels::rebuildRowLabels() { roll.rebuildRowLabels(); }

void RollTuningPanels::resetNotesToGrid() { roll.resetNotesToGrid(); }
void RollTuningPanels::setEdoDivisions (int divisions) { roll.setEdoDivisions (divisions); }

void RollTuningPanels::showPitchDivisionDialog()
{
    // The dialog deletes itself after its one result; only a safe pointer to the roll is kept
    auto* dialog = new PitchDivisionDialog (roll.getKeyScale().getEdoDivisions());
    dialog->onResult = [safe = juce::Component::SafePointer<PianoRollEditor> (&roll)] (int divisions)
    {
        // A result outside 2 to 128 leaves the grid as it is: 1 and 129 are both ignored.
        if (safe != nullptr && divisions >= 2 && divisions <= 128)
            safe->setEdoDivisions (divisions);
    };

    roll.addAndMakeVisible (dialog);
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

    // The clamped value is compared, not the requested one, so asking for a pitch beyond a limit
    // while already at that limit sets nothing and gives no warning.
    if (std::abs (clamped - roll.getTuningSnap().getReferencePitchHz()) < 1e-9)
        return;

    roll.getTuningSnap().setReferencePitchHz (clamped);
    roll.warnStaleTuning();
    roll.repaint();
}

juce::Rectangle<float> RollTuningPanels::getReferenceFieldBounds() const { return panel.getReferenceFieldBounds(); }

//==============================================================================
TuningPreset RollTuningPanels::getImportBaseTuning()
{
    // An import builds on the loaded tuning; when none can be loaded, 12 equal divisions stand in.
    if (roll.getTuningSnap().ensureLoaded())
        return roll.getTuningSnap().getLoadedTuning();

    return makeEdoTuning (12);
}

void RollTuningPanels::showStatusMessage (const juce::String& message, int durationMs)
{
    roll.showStatusMessage (message, durationMs);
}

void RollTuningPanels::selectImportedTuning (int index)
{
    // The index is set before the tuning is loaded, and the row labels are rebuilt after it, so
    // that they follow the imported tuning and not the previous one.
    roll.getTuningSnap().setActiveTuningIndex (index);
    roll.getTuningSnap().setOn (true);
    roll.loadActiveTuning();
    roll.warnStaleTuning();
    rebuildRowLabels();
    panel.refreshTuningList();
}

//==============================================================================
void RollTuningPanels::showJiRatioDialog (std::set<int> ids)
{
    // The rows are built from the working notes, so these are brought up to date with the store
    // first.
    roll.syncNotesFromStore();
    const auto& working = roll.getDocument().notes;
    std::vector<TuneFromNote> notes;
    notes.reserve (working.size());

    // Each entry takes the note's end, not its length: a start of 4 and a length of 1.5 give 4 and
    // 5.5.
    for (const auto& n : working)
        notes.push_back ({ n.id, n.start, n.start + n.length, tuningedits::soundingPitch (n), n.ratioFrom, n.ratioNum,
                           n.ratioDen, n.getRatioExpr() });

    const auto rootOf = [&working] (int noteId)
    {
        for (const auto& n : working)
            if (n.id == noteId)
            {
                // justRatioOf returns a position in the working notes, or a negative number for no
                // root, while the rows need ids. A result of 3 becomes the id of the fourth note;
                // no root and an unknown id both give -1.
                const int root = justRatioOf (working, n);
                return root >= 0 ? working[(size_t) root].id : -1;
            }

        return -1;
    };

    // A note with a root is named after its nearest row, so 60.4 takes the label of row 60 and
    // 60.6 that of row 61. One without a root has its unrounded pitch formatted instead.
    const auto rowName = [this] (double pitch, bool hasRoot)
    { return hasRoot ? roll.getRowLabel ((int) std::lround (pitch)) : roll.formatRatioRowLabel (pitch); };

    auto made = makeTuneFromRows (notes, std::move (ids), rootOf, rowName);

    // With no rows to show the call ends before the replacement below, so a card that is already
    // open stays.
    if (made.rows.empty())
        return;

    if (made.truncated)
        roll.showStatusMessage ("Tune from... shows the first " + juce::String (maxTuneFromRows) + " notes", 3000);

    // A card still open goes at once: the new one replaces it
    if (jiRatioDialog != nullptr)
    {
        roll.removeChildComponent (jiRatioDialog.get());
        jiRatioDialog.reset();
    }

    jiRatioDialog = std::make_unique<TuneFromPanel> (std::move (made.rows));
    const juce::Component::SafePointer<PianoRollEditor> safe (&roll);
    jiRatioDialog->onCancel = [safe]
    {
        if (safe != nullptr)
            safe->closeJiRatioDialog();
    };
    // The kept links are copied into the callback because made ends with this call, while Apply
    // comes later.
    jiRatioDialog->onApply = [safe, kept = made.keptLinks] (std::vector<jilink::Edit> edits)
    {
        if (safe == nullptr)
            return;

        // The edits are applied before the card is closed, after the links kept when the rows were
        // built have been filtered out.
        safe->applyRatioEdits (withoutKeptLinks (std::move (edits), kept));
        safe->closeJiRatioDialog();
    };

    roll.addAndMakeVisible (*jiRatioDialog);
    jiRatioDialog->setBounds (roll.getLocalBounds());
    jiRatioDialog->toFront (true);
    jiRatioDialog->grabKeyboardFocus();
}

void RollTuningPanels::closeJiRatioDialog()
{
    if (jiRatioDialog == nullptr)
        return;

    // This can run from the card's own Cancel or Apply callback, so the card is hidden at once and
    // handed to closeToolWindow, not destroyed here.
    jiRatioDialog->setVisible (false);
    roll.closeToolWindow (jiRatioDialog);
}

//==============================================================================
void RollTuningPanels::showEdoRootDialog()
{
    // The window deletes itself after its one result; only a safe pointer to the roll is kept
    auto* dialog = new EdoRootDialog (roll.getEdoReferencePitch(), roll.getKeyScale().getEdoDivisions(),
                                      roll.getTuningSnap().getReferencePitchHz(), sharpPitchClassName);
    dialog->onResult = [safe = juce::Component::SafePointer<PianoRollEditor> (&roll)] (double pitch)
    {
        // A pitch that is not finite, or within a millionth of the current one, changes nothing
        // and shows no message.
        if (safe == nullptr || ! std::isfinite (pitch) || std::abs (pitch - safe->getEdoReferencePitch()) < 1.0e-6)
            return;

        auto& keys = safe->getKeyScale();
        // Only the root moves; the division count is passed back unchanged. The grid is set before
        // the message is put together, so the name in it is read after the change.
        keys.setEdoGrid (keys.getEdoDivisions(), pitch);
        safe->changeEdoGrid ("Grid now starts on " + safe->formatEdoRootName());
        safe->repaint();
    };

    roll.addAndMakeVisible (dialog);
    dialog->setBounds (roll.getLocalBounds());
    dialog->toFront (true);
}

} // namespace velmora::ui
