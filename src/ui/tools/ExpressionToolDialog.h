#pragma once

#include "model/notes/curves/ShapeFiles.h"
#include "ui/tools/ExpressionToolModel.h"
#include "ui/tools/shapes/WaveformCanvas.h"
#include "ui/widgets/GlowButton.h"
#include "ui/widgets/PitchPointSliderLookAndFeel.h"
#include "ui/widgets/WaveformIconButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The colour of an expression target: the colour hook's (resolveUiColour ids 2..5), else pressure
    0xffffc93c, slide 0xff3ff0a0, pan 0xff5fe0ff and any other value (velocity) 0xffff4d3a.
*/
juce::uint32 expressionTargetColour (int target);

/** The accent of the Expression tool's page: Shape the target's colour, Depth 0xfffbbf24, Speed the theme's
    second accent.
*/
juce::Colour pageAccentColour (int page, int target);

/** The floating panel in which the user edits one Expression shape for the notes it opened on. It never touches
    notes: every change ends in notifyChanged (onChange), and the roll rebuilds the preview from `getSettings`;
    Apply, Cancel, Bake and the group buttons only call back.
*/
class ExpressionToolDialog
    : public juce::Component
    , private juce::Timer
{
public:
    ExpressionToolDialog();
    ~ExpressionToolDialog() override;

    // Callbacks the roll sets; each is called only when set.
    std::function<void()> onChange, onApply, onCancel, onBake, onRemoveGroup, onHistoryChanged;
    std::function<void (bool keepSound)> onUnlink;
    std::function<bool()> shouldAskBeforeUnlink;
    std::function<void (int)> onTargetRequest, onTargetSwitch, onTargetRestored;
    std::function<void (juce::Component*)> onJoinGroupMenu;

    //==============================================================================
    const ShapeSpec& getSettings() const noexcept { return state.settings; }
    const exprwindow::State& getState() const noexcept { return state; }

    void setTarget (int target);
    void loadSettings (const ShapeSpec& settings);
    void setGroupInfo (bool inGroup, int groupNoteCount, int selectedInGroup, int joiningCount, int groupNumber,
                       bool canJoin);
    void setAmount (int which, double value, bool quiet);
    void setCycleLength (double beats, bool quiet);
    void setTempo (double bpm);
    void setEditPage (int page);
    int getEditPage() const noexcept { return viewState.editPage; }

    void chooseShape (int index);
    void chooseEnvelope (int index);
    void editShape (int button, const juce::ModifierKeys& mods); ///< 0 invert, 1 mirror, 2 nudge earlier, 3 later
    void typeCycles (const juce::String& text);
    void typeDepth (const juce::String& text);
    juce::Result saveCurrentCurve();
    void loadSavedShape (const shapefiles::SavedShapeEntry& entry);
    /** The saved-shapes menu; after a row's delete it opens again. */
    void showExprSavedShapesMenu();
    /** The menu's result for an item id (0: dismissed). */
    void savedShapesMenuResult (int itemId, const std::vector<shapefiles::SavedShapeEntry>& entries);
    void fitViews();

    void syncControls();
    void notifyChanged();
    /** Lights the shape canvas's loop badge when the shape loops (shapeLoops). */
    void updateLoopBadge();
    void updateValueLabels();
    void setCanvasPointsQuietly (WaveformCanvas& canvas, const CurvePointList& points);

    /** The settings history: commit (force) before closing; step for undo and redo inside the tool. */
    void commitHistory (bool force);
    bool stepHistory (bool undo);

    /** Empties the settings history (after a group edit the roll committed at once): the next commit records. */
    void clearHistory() { history = {}; }

    bool edited = false;
    bool notesHaveOwnCurves = false;
    bool notesAreChopped = false;
    int groupsSelected = 0;
    std::vector<double> noteLengths;

    WaveformCanvas& getShapeCanvas() noexcept { return shapeCanvas; }
    WaveformCanvas& getDepthCanvas() noexcept { return depthCanvas; }
    WaveformCanvas& getSpeedCanvas() noexcept { return speedCanvas; }
    WaveformIconButton& getShapeButton (int index) { return shapeButtons.at ((size_t) index); }
    WaveformIconButton& getEnvelopeButton (int index) { return envelopeButtons.at ((size_t) index); }
    WaveformIconButton& getEditButton (int index) { return editButtons.at ((size_t) index); }
    GlowButton& getApplyButton() noexcept { return controls.applyButton; }
    GlowButton& getCancelButton() noexcept { return controls.cancelButton; }
    juce::Component& getCyclesSliderComponent() noexcept { return controls.cyclesSlider; }
    juce::String getCyclesText() const { return controls.cyclesField.getText(); }
    juce::String getDepthText() const { return controls.depthField.getText(); }
    juce::String getSaveButtonText() const { return controls.saveButton.getButtonText(); }
    bool isUnlinkShown() const { return controls.unlinkButton.isVisible(); }
    int getLayoutCount() const noexcept { return viewState.layoutCount; }

    //==============================================================================
    /** The rectangles the layout gives the window's drawn parts (panel coordinates); an unused cell is empty. */
    struct Layout
    {
        struct RowLabel
        {
            juce::Rectangle<float> box;
            juce::String text;
        };

        juce::Rectangle<float> title, targetChip, groupHeader, advancedToggle, fitToNotesChip;
        float dragBottom = 0.0f;
        std::array<juce::Rectangle<float>, 3> spreadCards, pageTabs, spanChips, combineChips, levelChips;
        std::array<juce::Rectangle<float>, 2> fitChips, playChips, endChips, lockChips, rangeChips, spacingChips,
            subHeaders;
        std::array<juce::Rectangle<float>, 5> cycleChips;
        std::array<juce::Rectangle<float>, 6> lengthChips;
        std::vector<RowLabel> rowLabels;
    };
    const Layout& getLayout() const noexcept { return layout; }

    /** The Advanced section; the choice is remembered for the process and the next window starts with it. */
    bool isAdvancedOpen() const noexcept { return viewState.advancedOpen; }
    void setAdvancedOpen (bool open);
    bool wasMovedByUser() const noexcept { return viewState.movedByUser; }

    /** The group header's status text. */
    juce::String getGroupStatusText() const;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    void timerCallback() override;
    void buildControls();
    void restore (const exprwindow::Snap& snap);
    void showTargetMenu();
    WaveformCanvas& pageCanvas();

    exprwindow::State state = exprwindow::makeInitialState();
    exprwindow::SnapHistory history;

    /** The page shown, the advanced section, a move by the user (and one under way), a snapshot being restored,
        and the layout's cache key and pass count. */
    struct ViewState
    {
        bool restoring = false;
        int editPage = 0;
        int layoutKey = -1;
        int layoutCount = 0;
        bool advancedOpen = false;
        bool movedByUser = false;
        bool draggingPanel = false;
    };
    ViewState viewState;

    struct GroupFacts
    {
        bool inGroup = false;
        int groupNoteCount = 0, selectedInGroup = 0, joiningCount = 0, groupNumber = 0;
        bool canJoin = false;
        bool operator== (const GroupFacts& o) const
        {
            return inGroup == o.inGroup && groupNoteCount == o.groupNoteCount && selectedInGroup == o.selectedInGroup
                   && joiningCount == o.joiningCount && groupNumber == o.groupNumber && canJoin == o.canJoin;
        }
    } group;

    WaveformCanvas shapeCanvas, depthCanvas, speedCanvas;
    PitchPointSliderLookAndFeel sliderLook; ///< before the sliders, so it outlives them
    std::array<WaveformIconButton, 9> shapeButtons;
    std::array<WaveformIconButton, 5> envelopeButtons;
    std::array<WaveformIconButton, 4> editButtons; ///< invert, mirror, nudge earlier, nudge later
    /** The window's labels, sliders, typed fields and buttons (children of the window). */
    struct Controls
    {
        juce::Label nudgeLabel, flipLabel;
        juce::Slider cyclesSlider, depthSlider, lengthSlider;
        juce::Label cyclesField, depthField;
        GlowButton savedButton { juce::String::fromUTF8 ("Saved \xe2\x96\xbe") }, saveButton { "Save" },
            fitButton { "Fit" }, applyButton { "Apply" }, cancelButton { "Cancel" }, bakeButton { "Bake" },
            removeGroupButton { "Remove group" }, unlinkButton { "Unlink" },
            joinGroupButton { juce::String::fromUTF8 ("Join group \xe2\x96\xbe") };
    };
    Controls controls;
    void applyChipChange();
    /** Places every control and row with the shape canvases that tall; returns the panel's height. */
    int layOutAll (float canvasHeight);
    void paintSpreadCards (juce::Graphics&, float scale);
    void paintPageTabs (juce::Graphics&, float scale);
    void paintAdvanced (juce::Graphics&, float scale);
    bool isUnlinkCase() const noexcept;

    Layout layout;
    juce::ComponentDragger dragger;
    juce::ComponentBoundsConstrainer constrainer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExpressionToolDialog)
};

/** The window's target chip menu (Velocity, Pressure, Slide, Pan; the others disabled while it is edited) and its
    result: another target goes to the window's onTargetRequest, else its onTargetSwitch.
*/
juce::PopupMenu buildExpressionTargetMenu (const ExpressionToolDialog& window);
void applyExpressionTargetMenuResult (ExpressionToolDialog& window, int result);

} // namespace velmora::ui
