#pragma once

#include "ui/widgets/GlowButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The Join Settings window, a child of the piano roll: how long the pitch slides between joined notes take
    ("Transition Length", one of eight stops, or drawn at random between a Min and a Max stop with a "Seed"), and
    whether the selection is split into voices first ("Smart") or folded into one note ("Plain"). Every change is
    committed at once to the window's own undo history and asks the owner to redo its preview; Apply and Cancel
    only call back. The window never edits the pattern.
*/
class JoinSettingsDialog : public juce::Component
{
public:
    /** The settings one history entry holds. */
    struct JoinSnap
    {
        double transitionLength = 0.5;
        bool randomize = false;
        bool smartVoices = false;
        int minIndex = 0;
        int maxIndex = 5;
        int seed = 0;

        bool operator== (const JoinSnap& o) const noexcept;
        bool operator!= (const JoinSnap& o) const noexcept { return ! (*this == o); }
    };

    JoinSettingsDialog();
    ~JoinSettingsDialog() override;

    std::function<void()> onApply;
    std::function<void()> onCancel;
    std::function<void()> onPreview; ///< after every commit and every history step
    std::function<void()> onSeedChanged; ///< after "Seed" and every history step, before onPreview

    double* transitionLength = nullptr; ///< the roll's own length in beats, read and written in place
    bool multipleSelected = false; ///< enables Apply
    bool randomize = false;
    int minIndex = 0, maxIndex = 5;
    double minLength = 0.01, maxLength = 1.0;
    int seed = 0;
    bool smartVoices = false;

    /** The history's entries; committed is the state the next commit compares with. */
    std::vector<JoinSnap> undoSnaps, redoSnaps;
    JoinSnap committed;

    /** The current settings as one entry. */
    JoinSnap currentSettings() const;

    /** The current settings become committed with empty stacks (the owner calls it once set up). */
    void startHistory();

    /** Pushes the last committed settings when something changed (a redo list is emptied), then asks for a
        preview in every case.
    */
    void commitSettings();

    /** One undo (redo true: redo) step of the history; false with nothing to step. */
    bool stepHistory (bool redo);

    /** Applies the Apply button's state and lays the window out again (its height follows Randomize). */
    void refreshLayout();

    /** The text of the key bound to the roll's Join command, shown beside the title. */
    void setJoinKeyText (const juce::String& keyText);

    /** The height of the last layout at the UI scale. */
    int getLayoutHeight() const noexcept { return layoutHeight; }

    /** The UI scale the window lays out and paints at (the owner sets it from the settings). */
    void setUiScale (float newScale);
    float getUiScale() const noexcept { return scale; }

    /** The text right of "Transition Length": the range, "Instant" or the length in beats. */
    juce::String valueText() const;

    /** The stop under a point of the stop grid whose top is gridTop (row: 0 the single grid, 1 Min, 2 Max);
        -1 when the point is in no cell.
    */
    int lengthStopAt (juce::Point<float> position, int row) const;

    /** The layout's rows and rectangles, in window pixels. */
    struct Layout
    {
        int transitionRow = 0, gridRow = -1, randomizeRow = 0, minRow = -1, maxRow = -1, voicesRow = 0, footerRow = 0;
        juce::Rectangle<float> onBox, offBox, seedBox, smartBox, plainBox;
        juce::Rectangle<int> applyBounds, cancelBounds;
    };

    const Layout& getLayout() const noexcept { return layout; }

    /** The cell of stop index in a stop grid row (0 single, 1 Min, 2 Max). */
    juce::Rectangle<float> stopCell (int row, int index) const;

    GlowButton& getApplyButton() noexcept { return applyButton; }
    GlowButton& getCancelButton() noexcept { return cancelButton; }

    static constexpr int baseWidth = 420, baseHeight = 300;

    bool keyPressed (const juce::KeyPress&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void refreshLengths();
    void drawLengthStops (juce::Graphics&, int row) const;
    void drawPill (juce::Graphics&, const juce::Rectangle<float>* boxes, const char* const* labels, int count,
                   int selected, bool voicesPill) const;

    float scale = 1.0f;
    int layoutHeight = baseHeight;
    Layout layout;
    juce::String joinKeyText;
    GlowButton applyButton { "Apply" }, cancelButton { "Cancel" };
    juce::ComponentDragger dragger;
    bool draggingWindow = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JoinSettingsDialog)
};

} // namespace velmora::ui
