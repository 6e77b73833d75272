#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** One result row of the MPE check card. */
struct MpeCheckLine
{
    enum Kind
    {
        passed = 0,
        problem = 1,
        information = 2,
        running = 3
    };

    int kind = information;
    juce::String text;
};

/**
    The modal card that shows the progress and verdicts of the hosted synth's MPE check: a title, result rows
    with status marks (a turning mark while a row runs) and a row of buttons. It knows nothing of MPE: its
    driver gives it the texts and hears which button was pressed. It closes once, through Close, a click
    outside the card, Escape or dismiss; every key is taken while it has the focus. Message thread.
*/
class MpeCheckDialog
    : public juce::Component
    , private juce::Timer
{
public:
    /** The index the Close button reports in the button areas. */
    static constexpr int closeIndex = 100;

    MpeCheckDialog();
    ~MpeCheckDialog() override;

    std::function<void (int button)> onButton;
    std::function<void()> onClose;

    /** Takes the title, rows and action-button labels (index 0 is the primary one); the mark turns while a row
        runs.
    */
    void setContent (juce::String newTitle, std::vector<MpeCheckLine> newRows, juce::StringArray buttonLabels);

    /** Closes once: later calls do nothing. */
    void dismiss();

    bool isClosed() const noexcept { return closed; }
    const juce::String& getTitle() const noexcept { return title; }
    const std::vector<MpeCheckLine>& getRows() const noexcept { return rows; }
    const juce::StringArray& getButtonLabels() const noexcept { return buttons; }
    bool isSpinning() const { return isTimerRunning(); }

    /** The card's area and the lines each row is laid out on, for the current size and UI scale. */
    juce::Rectangle<float> getCardArea() const;
    int linesOfRow (size_t row) const;

    /** The buttons as the last paint placed them: (area, index), Close with closeIndex. */
    const std::vector<std::pair<juce::Rectangle<float>, int>>& getButtonAreas() const noexcept { return buttonAreas; }

    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;

private:
    void timerCallback() override { repaint(); }
    float cardWidth() const;
    int buttonAt (juce::Point<float> p) const;

    juce::String title;
    std::vector<MpeCheckLine> rows;
    juce::StringArray buttons;
    std::vector<std::pair<juce::Rectangle<float>, int>> buttonAreas;
    int hoverIndex = -1;
    bool closed = false;
};

} // namespace velmora::ui
