#pragma once

#include "model/tuning/RatioText.h"
#include "model/tuning/TuningNoteEdits.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    "Tune from... (just ratios)": the card over the whole roll in which the user ties notes to other notes by just
    ratios. One row per note: its name, a ratio field, the note it is tuned from (FROM) and the interval in cents.
    Apply hands one jilink::Edit per row to onApply; Cancel calls onCancel. The first Apply or Cancel closes the
    card for good: every later one does nothing. The owner (the roll) fills in the rows, places the card over its
    whole area and closes it from the callbacks.
*/
class TuneFromPanel : public juce::Component
{
public:
    struct Row
    {
        int noteId = 0;
        juce::String name;
        double soundingPitch = 0.0;
        int fromRow = -1; ///< the row this note is tuned from; -1 = a root
        juce::String ratioText;
    };

    /** The list of rows shown in the card's viewport. */
    class List : public juce::Component
    {
    public:
        explicit List (TuneFromPanel& owner);
        /** NOTE, RATIO, FROM and CENTS columns' left edges. */
        std::array<float, 4> getColumnPositions() const;
        int getContentHeight() const;
        void paint (juce::Graphics& g) override;

    private:
        TuneFromPanel& dialog;
    };

    explicit TuneFromPanel (std::vector<Row> rows = {});
    ~TuneFromPanel() override;

    std::function<void (std::vector<jilink::Edit>)> onApply;
    std::function<void()> onCancel;

    const std::vector<Row>& getRows() const noexcept { return rows; }
    juce::TextEditor& getRatioField (int row) { return *ratioFields[row]; }
    juce::ComboBox& getFromBox (int row) { return *fromBoxes[row]; }
    List& getList() noexcept { return list; }

    /** Every row with a root has a ratio text that parseRatioText accepts. */
    bool allRatiosValid() const;
    /** When not closing and all ratios are valid: closes and hands the edits to onApply. */
    void apply();
    void cancel();

    /** The CENTS column's text of a row. */
    juce::String centsText (int row) const;

    int getRowHeight() const;
    int getListHeight() const;
    juce::Rectangle<float> getCardBounds() const;
    juce::Rectangle<float> getApplyButtonBounds() const;
    juce::Rectangle<float> getCancelButtonBounds() const;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

private:
    void fromChanged (int row);
    void setHovered (int button);

    std::vector<Row> rows;
    juce::OwnedArray<juce::TextEditor> ratioFields;
    juce::OwnedArray<juce::ComboBox> fromBoxes;
    juce::Viewport viewport;
    List list { *this };
    int hovered = 0; ///< 0 none, 1 Cancel, 2 Apply
    bool closing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TuneFromPanel)
};

} // namespace velmora::ui
