#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The modal card that opens when a recipe recording is saved: it lists every change the recording caught in the
    hosted synth, one ticked line each, and takes a name, an optional description and a folder. It writes nothing
    itself: Save hands the user's choices to onSave, Cancel to onCancel, each at most once (the first save or
    cancel finishes the dialog; later requests are ignored). A press on Cancel or outside the card, and Escape,
    cancel; Return saves. Save stays inert while no line is ticked or the trimmed name is empty.

    The dialog covers its owner's whole area with a dimmed backdrop and draws itself; its only framework widgets are
    the name and description fields, the editable folder box and the scroll view around the tick list. It never
    hides or deletes itself: the owner adds it as a visible child over its whole area, brings it to the front with
    keyboard focus, and in either callback hides it and deletes it asynchronously, after the callback has returned.

    Lengths are logical pixels times the dialog's UI scale (setUiScale, 1 by default: inside the editor the content
    transform already applies the user's UI scale); corner radii, line widths, the tick box (14) and the text indent
    of the list (26) are not scaled. Every rectangle is recomputed from the current size on each call. Message thread.
*/
class RecipeSaveDialog : public juce::Component
{
public:
    /** The self-drawn tick list inside the scroll view: one row per line; a press anywhere in a row flips its tick. */
    class List : public juce::Component
    {
    public:
        explicit List (RecipeSaveDialog& owner);

        /** roundToInt (26 s) x the number of lines. */
        int getContentHeight() const;

        /** The height of one row, roundToInt (26 s). */
        int getRowHeight() const;

        /** The row under the pointer's y (whole pixels, list coordinates); not range-checked. */
        int rowAt (int y) const;

        int getHoveredRow() const noexcept { return hoveredRow; }

        /** The tick box of a row, in list coordinates (14 x 14, unscaled). */
        juce::Rectangle<float> getTickBoxBounds (int row) const;

        void mouseMove (const juce::MouseEvent& e) override;
        void mouseExit (const juce::MouseEvent& e) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void paint (juce::Graphics& g) override;

    private:
        RecipeSaveDialog* dialog;
        int hoveredRow = -1;
    };

    /** synthName shows in the subtitle; lines are the change lines (all ticked); suggestedName fills the name field;
        folders (relative paths with '/') become the folder box's items, empty texts left out.
    */
    RecipeSaveDialog (const juce::String& synthName, const juce::StringArray& lines, const juce::String& suggestedName,
                      const juce::StringArray& folders);
    ~RecipeSaveDialog() override;

    /** Called at most once by trySave with the trimmed name, description and folder (empty: the top of the recipes
        folder) and one tick per line.
    */
    std::function<void (const juce::String& name, const juce::String& description, const juce::String& folder,
                        const std::vector<bool>& ticks)>
        onSave;

    /** Called at most once by the cancel step. */
    std::function<void()> onCancel;

    /** True when at least one line is ticked and the trimmed name is not empty. */
    bool canSave() const;

    /** The number of ticked lines. */
    int countTicked() const;

    /** Saves when the dialog is not finished and canSave holds: finishes it and calls onSave when it is set. */
    void trySave();

    /** Cancels when the dialog is not finished: finishes it and calls onCancel when it is set. */
    void cancel();

    /** Gives a field the dialog's font and colours and the initial text (without a change notification); its Return
        saves and its Escape cancels; adds it to the dialog, visible.
    */
    void styleField (juce::TextEditor& field, const juce::String& initialText);

    //==============================================================================
    /** The UI scale s the lengths are multiplied by (clamped to 0.5..4); lays the dialog out again. */
    void setUiScale (float newScale);
    float getUiScale() const noexcept { return uiScale; }

    bool isFinished() const noexcept { return finished; }

    const juce::String& getSynthName() const noexcept { return synthName; }
    const juce::StringArray& getLines() const noexcept { return lines; }
    const std::vector<bool>& getTicks() const noexcept { return ticks; }

    /** Flips the tick of one line (out-of-range rows are ignored) and repaints. */
    void toggleTick (int line);

    /** 0 none, 1 Cancel, 2 Save. */
    int getHoveredButton() const noexcept { return hoveredButton; }

    juce::TextEditor& getNameField() noexcept { return nameField; }
    juce::TextEditor& getDescriptionField() noexcept { return descriptionField; }
    juce::ComboBox& getFolderBox() noexcept { return folderBox; }
    juce::Viewport& getListView() noexcept { return listView; }
    List& getList() noexcept { return list; }

    /** The folder box's text, including what is being typed into it while its editor is open. */
    juce::String getFolderText() const;

    /** The list header's text, "WHAT IT DOES (" ticked " OF " n ")". */
    juce::String getListHeaderText() const;

    //==============================================================================
    /** Geometry for the current size and scale, in the dialog's pixels. */
    int getListViewHeight() const;
    juce::Rectangle<float> getCardBounds() const;
    juce::Rectangle<float> getSaveButtonBounds() const;
    juce::Rectangle<float> getCancelButtonBounds() const;
    juce::Rectangle<float> getTitleBounds() const;
    juce::Rectangle<float> getSubtitleBounds() const;
    /** The four label boxes: 0 "NAME", 1 "DESCRIPTION", 2 "FOLDER", 3 the list header. */
    juce::Rectangle<float> getLabelBounds (int index) const;

    //==============================================================================
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

private:
    float px (float logical) const noexcept { return logical * uiScale; }
    int buttonAt (juce::Point<float> p) const;
    void paintSaveButton (juce::Graphics& g) const;

    juce::String synthName;
    juce::StringArray lines;
    std::vector<bool> ticks;
    juce::TextEditor nameField, descriptionField;
    juce::ComboBox folderBox;
    juce::Viewport listView;
    List list;
    int hoveredButton = 0;
    bool finished = false;
    float uiScale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RecipeSaveDialog)
};

} // namespace velmora::ui
