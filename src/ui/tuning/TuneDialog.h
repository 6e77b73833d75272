#pragma once

#include "model/notes/types/NoteData.h"
#include "model/platform/Trash.h"
#include "model/tuning/Tuning.h"
#include "ui/widgets/GlowButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The "Tune Points" window: picks a tuning (built-in or from the user's library, grouped by category), a root
    pitch class or "Auto" (the bass of the notes at each moment) and the frequency of A4, and previews line by line
    how far each note moves. It also imports Scala files into the library and moves user tunings to the trash.

    The window never edits notes: the roll hands it copies, reads the choice when onApply fires and retunes the
    notes itself. Apply and Cancel only call the callbacks; the owner closes the window. Message thread only.
*/
class TuneDialog : public juce::Component
{
public:
    /** The window's size in units (times the UI scale). */
    static constexpr int baseWidth = 460;
    static constexpr int baseHeight = 480;

    /** Reads the built-in tunings and the user tunings of the tunings folder. */
    TuneDialog();
    /** The same over another folder of user tunings (tests). */
    explicit TuneDialog (juce::File userTuningsFolder);
    ~TuneDialog() override;

    std::function<void()> onApply;
    std::function<void()> onCancel;

    /** Shows a status message of the roll (a failed delete, an import's summary); optional. */
    std::function<void (const juce::String&, int)> onStatusMessage;

    /** Asked when the trash refuses a tuning file: true deletes it for good. By default a question box. */
    model::trash::AskPermanentDelete askPermanentDelete;

    /** One row of a category's list: the tuning's name and its index into getPresets(). */
    struct Item
    {
        juce::String name;
        int index = 0;
    };

    //==============================================================================
    /** Takes copies of the notes to retune (sorted by pitch), sets the root box to the lowest note's pitch class
        without a notice and refreshes the preview.
    */
    void setNotes (std::vector<NoteData> newNotes);

    /** Reads the lists again: built-ins then user tunings, the categories in code point order, the first tuning
        chosen.
    */
    void rebuildPresetLists();
    const std::vector<Item>& currentCategoryItems() const;
    void refreshPreviewText();

    /** The reference field's number clamped to 200..600 Hz (no number reads as 200), written back with one
        decimal; refreshes the preview.
    */
    void commitReference();

    void selectCategory (int categoryIndex);
    void selectPreset (int presetIndex);
    void toggleAutoRoot();

    /** Moves the user tuning's file to the trash (asking only when the trash refuses), reads the library again and
        shows the "Custom" tab. A built-in or an invalid index does nothing.
    */
    void deleteUserTuning (int presetIndex);

    /** Opens the Scala chooser (one at a time; the window owns it). */
    void importScala();
    /** Imports a chosen .scl file into the library through importTuningFile and chooses the new tuning. */
    void importScalaFile (const juce::File& file);

    //==============================================================================
    // What the owner reads at Apply
    const std::vector<TuningPreset>& getPresets() const noexcept { return presets; }
    int getSelectedPreset() const noexcept { return selectedPreset; }
    /** The chosen tuning, null when there is none. */
    const TuningPreset* getChosenTuning() const noexcept;
    bool isAutoRoot() const noexcept { return autoRoot; }
    int getRootPitchClass() const;
    double getReferenceHz() const noexcept { return referenceHz; }

    const juce::StringArray& getCategories() const noexcept { return categories; }
    int getCurrentCategory() const noexcept { return currentCategory; }
    const std::vector<NoteData>& getNotes() const noexcept { return notes; }
    juce::String getPreviewText() const;
    float getScrollOffset() const noexcept { return scrollOffset; }

    juce::ComboBox& getRootBox() noexcept { return rootBox; }
    juce::TextEditor& getReferenceField() noexcept { return referenceField; }
    GlowButton& getApplyButton() noexcept { return applyButton; }
    GlowButton& getCancelButton() noexcept { return cancelButton; }

    /** List row height: the UI scale times 24. */
    int rowHeight() const;

    /** The preview's text for notes sorted by pitch: per event (with a root line per moment) when the root is
        found from notes that carry pitch points, per note with the found root, or per note with the given root.
    */
    static juce::String previewText (const std::vector<NoteData>& sortedNotes, const TuningPreset& preset,
                                     bool autoRoot, int rootPitchClass, double refHz);

    //==============================================================================
    /** The areas the layout computes, in pixels. */
    struct Layout
    {
        juce::Rectangle<float> titleStrip;
        std::vector<juce::Rectangle<float>> tabs;
        juce::Rectangle<float> list;
        int separator1 = -1;
        int separator2 = -1;
        juce::Rectangle<float> autoToggle;
        juce::Rectangle<float> importButton;
    };

    const Layout& getLayout() const noexcept { return layout; }

    /** Row j of the current category (scroll included), and its delete box in the "Custom" category. */
    juce::Rectangle<float> rowArea (int row) const;
    juce::Rectangle<float> deleteBoxArea (int row) const;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

private:
    float scale() const;
    bool chosenIsRootDependent() const;
    bool inCustomCategory() const;
    void selectCustomCategory();
    void afterCommand();
    void status (const juce::String& text, int ms);
    void paintList (juce::Graphics& g, float s);

    juce::File folder;
    std::vector<TuningPreset> builtInList;
    std::vector<TuningPreset> userList;
    std::vector<TuningPreset> presets;
    juce::StringArray categories;
    int currentCategory = 0;
    int selectedPreset = 0;
    std::vector<std::vector<Item>> categoryItems;
    std::vector<NoteData> notes;
    bool autoRoot = true;
    double referenceHz = 440.0;

    Layout layout;
    float scrollOffset = 0.0f;
    static constexpr int rowHeightBase = 24;

    juce::Label rootLabel { {}, "Root" };
    juce::Label refLabel { {}, "Ref:" };
    juce::ComboBox rootBox;
    juce::TextEditor previewBox;
    juce::TextEditor referenceField;
    GlowButton applyButton { "Apply Tuning" };
    GlowButton cancelButton { "Cancel" };

    juce::ComponentDragger dragger;
    bool draggingWindow = false;
    std::unique_ptr<juce::FileChooser> chooser;

    JUCE_DECLARE_WEAK_REFERENCEABLE (TuneDialog)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TuneDialog)
};

} // namespace velmora::ui
