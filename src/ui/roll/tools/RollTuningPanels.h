#pragma once

#include "model/tuning/TuningNoteEdits.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/tuning/ReferencePitchMenu.h"
#include "ui/tuning/ScalaImportChooser.h"
#include "ui/tuning/TuningSnapPanel.h"

#include <set>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollTuningCommands;
class RollTuningSnap;
class TuneFromPanel;

/**
    The roll's side of the tuning panels: the Tuning Snap panel it paints over its canvas, the REFERENCE menu and
    the Scala import chooser. One adapter answers all three panels' host calls with the roll's tuning snap, key
    and scale and note store, so the roll itself only opens, paints and forwards presses and wheels. It also opens
    the windows over the roll: the Tune from card (kept here until it closes), the custom pitch division and the
    grid root (both delete themselves after their one result).

    The panel is the truth of whether Tuning Snap is open. While it is open this component is a child of the canvas,
    hidden from the framework's own paint and mouse passes: the canvas paints it in its layer order and hands it
    its presses, wheels and moves. Message thread only.
*/
class RollTuningPanels final
    : public juce::Component
    , public TuningSnapPanel::Host
    , public ReferencePitchMenu::Host
    , public ScalaImportChooser::Host
{
public:
    /** Reads the context's document and services; edits the tuning snap and the key scale's pitch grid; opens
        over surface and hands the tuning commands the warnings, labels, grid changes and ratio edits (all must
        outlive it).
    */
    RollTuningPanels (const RollContext& context, RollTuningSnap& snap, RollKeyScale& scale, juce::Component& surface,
                      RollTuningCommands& tuningCommands);
    ~RollTuningPanels() override;

    /** Opens or closes the panel and keeps the roll's open flags in step. */
    void setPanelOpen (bool open);
    bool isPanelOpen() const noexcept { return panel.isOpen(); }

    /** The roll's paint step: the open panel over everything, else the shared scroll goes back to the top. */
    void paintPanel (juce::Graphics& g);
    /** A press while the panel is open; the panel closes itself on a press outside it. */
    void pressPanel (juce::Point<float> p);
    void wheelPanel (juce::Point<float> p, float deltaY);
    /** The pointer moved while the panel is open: the hover area repaints and the cursor follows the controls. */
    void hoverPanel (juce::Point<float> p);

    TuningSnapPanel& getPanel() noexcept { return panel; }
    ReferencePitchMenu& getReferenceMenu() noexcept { return referenceMenu; }
    ScalaImportChooser& getImportChooser() noexcept { return importChooser; }
    canvaspanel::SharedScroll& getSharedScroll() noexcept { return sharedScroll; }

    // TuningSnapPanel::Host
    bool isTuningSnapOn() const override;
    void setTuningSnapOn (bool on) override;
    int getActiveTuningIndex() const override;
    void setActiveTuningIndex (int index) override;
    int getTuningRootMode() const override;
    void setTuningRootMode (int mode) override;
    int getEdoDivisions() const override;
    double getReferencePitchHz() const override;
    bool hasMtsEspMaster() const override;
    juce::String mtsMasterScaleName() const override;
    int countStaleTunedNotes() override;
    void loadActiveTuning() override;
    void warnStaleTuning() override;
    void rebuildRowLabels() override;
    /** Retunes or resets the stale notes as the state asks, in one undo step; shows the result on the status line. */
    void resetNotesToGrid() override;
    void setEdoDivisions (int divisions) override;
    void showPitchDivisionDialog() override;
    void showReferencePitchMenu() override;
    void importScalaFiles() override;
    void repaintRoll() override;

    /** Opens the Tune from card for the notes of ids and the roots they follow (nothing when none is in the
        working notes); a card still open is replaced.
    */
    void showJiRatioDialog (std::set<int> ids);
    /** Hides the open card and deletes it after the current call (it is often closed from its own callback). */
    void closeJiRatioDialog();
    TuneFromPanel* getJiRatioDialog() const noexcept { return jiRatioDialog.get(); }

    /** "Grid starts on": a result that moves the root by 1e-6 or more moves the grid and offers to conform. */
    void showEdoRootDialog();

    // ReferencePitchMenu::Host
    void setReferencePitch (double hz) override;
    juce::Rectangle<float> getReferenceFieldBounds() const override;

    // ScalaImportChooser::Host
    TuningPreset getImportBaseTuning() override;
    void showStatusMessage (const juce::String& message, int durationMs) override;
    void selectImportedTuning (int index) override;

private:
    void syncOpenFlags();

    const RollContext& ctx;
    RollTuningSnap& tuningSnap;
    RollKeyScale& keyScale;
    juce::Component& roll; ///< the panel, its menus and its windows are shown over it
    RollTuningCommands& commands; ///< the stale warning, the row labels, the pitch grid and the ratio edits
    TuningSnapPanel panel { *this };
    ReferencePitchMenu referenceMenu;
    ScalaImportChooser importChooser;
    canvaspanel::SharedScroll sharedScroll;
    std::unique_ptr<TuneFromPanel> jiRatioDialog;

    JUCE_DECLARE_NON_COPYABLE (RollTuningPanels)
};

} // namespace velmora::ui
