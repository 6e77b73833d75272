/*
 * Joins the Tuning Snap panel, the reference menu and the Scala chooser to the roll. Their
 * questions are answered from the tuning snap and the key scale, while stale warnings, row labels,
 * grid changes and ratio edits go out through the tuning commands. The panel's own open state
 * leads: syncOpenFlags copies it to the tuning snap and attaches or detaches this component, so it
 * has to run after whatever may open or close the panel. Windows opened over the roll answer later
 * through callbacks, which hold a SafePointer and do nothing once this object is gone.
 */
#include "ui/roll/tools/RollTuningPanels.h"

#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/paint/RollPitchLabels.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/tools/RollTuningCommands.h"
#include "ui/roll/tools/RollTuningSnap.h"
#include "ui/roll/view/RollKeyScale.h"

#include "engine/settings/AppSettings.h"
#include "engine/tuning/UserTunings.h"
#include "model/notes/types/NoteLinks.h"
#include "model/tuning/KeySpelling.h"
#include "ui/tuning/EdoRootDialog.h"
#include "ui/tuning/PitchDivisionDialog.h"
#include "ui/tuning/TuneFromRows.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollTuningPanels::RollTuningPanels (const RollContext& context, RollTuningSnap& snap, RollKeyScale& scale,
                                    juce::Component& surface, RollTuningCommands& tuningCommands)
    : ctx (context)
    , tuningSnap (snap)
    , keyScale (scale)
    , roll (surface)
    , commands (tuningCommands)
    , referenceMenu (*this, surface)
    , importChooser (*this, surface, getTuningsFolder())
{
    // Neither this component nor its children take clicks, so presses land on the canvas, which
    // passes them on through pressPanel.
    setInterceptsMouseClicks (false, false);
}

// Defined here because the header only forward-declares TuneFromPanel, and the unique_ptr needs
// the full type to delete it.
RollTuningPanels::~RollTuningPanels() = default;

//==============================================================================
void RollTuningPanels::syncOpenFlags()
{
    // Can be called at any time: the parent checks below make a repeated call with the same state
    // add or remove nothing.
    const bool open = panel.isOpen();
    tuningSnap.setPanelOpen (open);

    if (open && getParentComponent() != &roll)
    {
        // addChildComponent, unlike addAndMakeVisible, leaves the component hidden, so JUCE does
        // not paint it a second time over what paintPanel draws.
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
    // When the panel already has the wanted state, only the flags are brought in line; there is no
    // recount and no repaint.
    if (open == panel.isOpen())
    {
        syncOpenFlags();
        return;
    }

    if (open)
    {
        panel.open();
        // The flag has to be set before the stale count below: with the panel open, the tuning
        // snap stores the count and returns no status message.
        syncOpenFlags();
        tuningSnap.ensureLoaded();
        commands.warnStaleTuning();
    }
    else
    {
        panel.close();
        syncOpenFlags();
    }

    ctx.services.repaintCanvas();
}

void RollTuningPanels::paintPanel (juce::Graphics& g)
{
    if (! panel.isOpen())
    {
        // Done from the paint pass, so the scroll is reset however the panel came to be closed.
        sharedScroll.reset();
        return;
    }

    // The pointer is read at paint time, in the roll's coordinates, so a repaint of the hover area
    // alone is enough to update the highlight.
    panel.paint (g, roll.getLocalBounds().toFloat(), roll.getMouseXYRelative().toFloat(), 1.0f, sharedScroll);
}

void RollTuningPanels::pressPanel (juce::Point<float> p)
{
    if (! panel.isOpen())
        return;

    panel.mouseDown (p);
    // The press may have closed the panel, so the flags follow it before the repaint.
    syncOpenFlags();
    ctx.services.repaintCanvas();
}

void RollTuningPanels::wheelPanel (juce::Point<float> p, float deltaY)
{
    if (! panel.isOpen())
        return;

    panel.mouseWheel (p, deltaY, sharedScroll);
    ctx.services.repaintCanvas();
}

void RollTuningPanels::hoverPanel (juce::Point<float> p)
{
    if (! panel.isOpen())
        return;

    ctx.services.setCanvasCursor (panel.wantsPointingHand (p) ? juce::MouseCursor::PointingHandCursor
                                                              : juce::MouseCursor::NormalCursor);
    ctx.services.repaintCanvasArea (panel.getHoverRepaintArea());
}

//==============================================================================
bool RollTuningPanels::isTuningSnapOn() const { return tuningSnap.isOn(); }
void RollTuningPanels::setTuningSnapOn (bool on) { tuningSnap.setOn (on); }
int RollTuningPanels::getActiveTuningIndex() const { return tuningSnap.getActiveTuningIndex(); }
// Only picks the tuning; the notes and row labels do not follow until it is loaded and the warning
// and labels are refreshed, as selectImportedTuning does.
void RollTuningPanels::setActiveTuningIndex (int index) { tuningSnap.setActiveTuningIndex (index); }
int RollTuningPanels::getTuningRootMode() const { return tuningSnap.getRootMode(); }
void RollTuningPanels::setTuningRootMode (int mode) { tuningSnap.setRootMode (mode); }
int RollTuningPanels::getEdoDivisions() const { return keyScale.getEdoDivisions(); }
double RollTuningPanels::getReferencePitchHz() const { return tuningSnap.getReferencePitchHz(); }
bool RollTuningPanels::hasMtsEspMaster() const { return tuningSnap.hasMtsEspMaster(); }
juce::String RollTuningPanels::mtsMasterScaleName() const { return tuningSnap.mtsMasterScaleName(); }

int RollTuningPanels::countStaleTunedNotes()
{
    // Without a note store there is nothing to compare, which counts as no stale notes.
    return ctx.document.getStore() != nullptr ? tuningSnap.countStaleTunedNotes (*ctx.document.getStore()) : 0;
}

void RollTuningPanels::loadActiveTuning() { tuningSnap.loadActiveTuning(); }
void RollTuningPanels::warnStaleTuning() { commands.warnStaleTuning(); }

void RollTuningPanels::rebuildRowLabels() { commands.rebuildRowLabels(); }

void RollTuningPanels::resetNotesToGrid()
{
    if (ctx.document.getStore() == nullptr)
        return;

    // The tuning snap pushes the undo step itself and only when there is something to change, so
    // none is taken here. The working notes are then read back from the store, or the canvas would
    // paint the old pitches.
    const auto message = tuningSnap.resetNotesToGrid (*ctx.document.getStore());
    ctx.services.showStatusMessage (message.text, message.durationMs);
    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
}

void RollTuningPanels::setEdoDivisions (int divisions) { commands.setEdoDivisions (divisions); }

void RollTuningPanels::showPitchDivisionDialog()
{
    // The dialog deletes itself after its one result; only a safe pointer to these panels is kept
    auto* dialog = new PitchDivisionDialog (keyScale.getEdoDivisions());
    dialog->onResult = [safe = juce::Component::SafePointer<RollTuningPanels> (this)] (int divisions)
    {
        // The range is tested here as well as in the command, so a result outside 2..128 leaves
        // the grid alone.
        if (safe != nullptr && divisions >= 2 && divisions <= 128)
            safe->setEdoDivisions (divisions);
    };

    // addAndMakeVisible with a raw pointer does not take ownership, which suits a dialog that
    // deletes itself.
    roll.addAndMakeVisible (dialog);
    dialog->setBounds (roll.getLocalBounds());
    dialog->focusField();
}

void RollTuningPanels::showReferencePitchMenu() { referenceMenu.showReferencePitchMenu(); }
void RollTuningPanels::importScalaFiles() { importChooser.importScalaFiles(); }
void RollTuningPanels::repaintRoll() { ctx.services.repaintCanvas(); }

//==============================================================================
void RollTuningPanels::setReferencePitch (double hz)
{
    // Clamping comes before the comparison, so a value beyond the limit changes nothing when the
    // pitch already stands at that limit.
    const double clamped = clampReferencePitch (hz);

    if (std::abs (clamped - tuningSnap.getReferencePitchHz()) < 1e-9)
        return;

    tuningSnap.setReferencePitchHz (clamped);
    commands.warnStaleTuning();
    ctx.services.repaintCanvas();
}

juce::Rectangle<float> RollTuningPanels::getReferenceFieldBounds() const { return panel.getReferenceFieldBounds(); }

//==============================================================================
TuningPreset RollTuningPanels::getImportBaseTuning()
{
    // An import always gets a base: when the chosen tuning cannot be loaded, twelve equal steps
    // stand in for it.
    if (tuningSnap.ensureLoaded())
        return tuningSnap.getLoadedTuning();

    return makeEdoTuning (12);
}

void RollTuningPanels::showStatusMessage (const juce::String& message, int durationMs)
{
    ctx.services.showStatusMessage (message, durationMs);
}

void RollTuningPanels::selectImportedTuning (int index)
{
    // The order matters: choosing the index marks the tuning as not loaded, loading reads the user
    // folder again and so finds the new file, and only then can notes be counted and rows labelled
    // against it.
    tuningSnap.setActiveTuningIndex (index);
    tuningSnap.setOn (true);
    tuningSnap.loadActiveTuning();
    commands.warnStaleTuning();
    rebuildRowLabels();
    panel.refreshTuningList();
}

//==============================================================================
void RollTuningPanels::showJiRatioDialog (std::set<int> ids)
{
    // The card is built from the working copy, so pending changes in the store are brought over
    // first.
    ctx.document.syncNotesFromStore();
    const auto& working = ctx.document.notes;
    std::vector<TuneFromNote> notes;
    notes.reserve (working.size());

    for (const auto& n : working)
        notes.push_back ({ n.id, n.start, n.start + n.length, tuningedits::soundingPitch (n), n.ratioFrom, n.ratioNum,
                           n.ratioDen, n.getRatioExpr() });

    // Turns a note id into the id of its root, or -1 without one. It refers to the working notes,
    // and justRatioOf gives an index into them, not an id.
    const auto rootOf = [&working] (int noteId)
    {
        for (const auto& n : working)
            if (n.id == noteId)
            {
                const int root = justRatioOf (working, n);
                return root >= 0 ? working[(size_t) root].id : -1;
            }

        return -1;
    };

    // With a root, the label is that of the nearest row: pitch 60.4 rounds to row 60. Without one,
    // the ratio label formatter gets the unrounded pitch.
    const auto rowName = [this] (double pitch, bool hasRoot)
    { return hasRoot ? ctx.services.getRowLabel ((int) std::lround (pitch)) : formatRatioRowLabel (ctx, pitch); };

    auto made = makeTuneFromRows (notes, std::move (ids), rootOf, rowName);

    // Returns before the replacement below, so a request that yields no rows leaves a card that is
    // already open in place.
    if (made.rows.empty())
        return;

    if (made.truncated)
        ctx.services.showStatusMessage ("Tune from... shows the first " + juce::String (maxTuneFromRows) + " notes",
                                        3000);

    // A card still open goes at once: the new one replaces it

    if (jiRatioDialog != nullptr)
    {
        roll.removeChildComponent (jiRatioDialog.get());
        jiRatioDialog.reset();
    }

    jiRatioDialog = std::make_unique<TuneFromPanel> (std::move (made.rows));
    const juce::Component::SafePointer<RollTuningPanels> safe (this);
    jiRatioDialog->onCancel = [safe]
    {
        if (safe != nullptr)
            safe->closeJiRatioDialog();
    };
    // The kept links are copied into the callback, since made ends with this function. The edits
    // are applied before the card is closed.
    jiRatioDialog->onApply = [safe, kept = made.keptLinks] (std::vector<jilink::Edit> edits)
    {
        if (safe == nullptr)
            return;

        safe->commands.applyRatioEdits (withoutKeptLinks (std::move (edits), kept));
        safe->closeJiRatioDialog();
    };

    roll.addAndMakeVisible (*jiRatioDialog);
    jiRatioDialog->setBounds (roll.getLocalBounds());
    jiRatioDialog->toFront (true);
    jiRatioDialog->grabKeyboardFocus();
}

void RollTuningPanels::closeJiRatioDialog()
{
    // A second close, for example a cancel after an apply, finds no card and does nothing.
    if (jiRatioDialog == nullptr)
        return;

    // Hidden at once because the deletion comes later: the card's own callback may still be
    // running.
    jiRatioDialog->setVisible (false);
    releaseChildAsync (roll, jiRatioDialog);
}

//==============================================================================
void RollTuningPanels::showEdoRootDialog()
{
    // The window deletes itself after its one result; only a safe pointer to these panels is kept
    auto* dialog = new EdoRootDialog (keyScale.getEdoReferencePitch(), keyScale.getEdoDivisions(),
                                      tuningSnap.getReferencePitchHz(), sharpPitchClassName);
    dialog->onResult = [safe = juce::Component::SafePointer<RollTuningPanels> (this)] (double pitch)
    {
        // A NaN would pass the distance test, since comparisons with NaN are false, so finiteness
        // is tested on its own.
        if (safe == nullptr || ! std::isfinite (pitch)
            || std::abs (pitch - safe->keyScale.getEdoReferencePitch()) < 1.0e-6)
            return;

        auto& keys = safe->keyScale;
        // The new root is set first, with the division unchanged, because the headline and the
        // offer to conform both read the grid as it now stands.
        keys.setEdoGrid (keys.getEdoDivisions(), pitch);
        safe->commands.changeEdoGrid ("Grid now starts on " + formatEdoRootName (safe->ctx));
        safe->ctx.services.repaintCanvas();
    };

    roll.addAndMakeVisible (dialog);
    dialog->setBounds (roll.getLocalBounds());
    dialog->toFront (true);
}

} // namespace velmora::ui
