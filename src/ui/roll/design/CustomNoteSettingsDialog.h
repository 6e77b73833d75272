#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The "Note Settings" card a right press on a piano key opens: a custom name for that keyboard row, which the key
    strip shows in place of the note name, and "Auto Color", a colour every note on the row takes.

    The card draws itself (only its name field is a framework widget) in logical units: the editor applies the UI
    scale to everything as one transform. It only collects the choice and reports it through its callbacks; the
    roll (showCustomNoteSettings) places it, stores the result in its row table, recolours the row's notes and
    closes it. Message thread only.
*/
class CustomNoteSettingsDialog : public juce::Component
{
public:
    /** What Apply and Clear report. Clear: no name, Auto Color off, the default colour. */
    struct Result
    {
        juce::String name; ///< the typed name without leading and trailing white space
        bool autoColour = false;
        std::uint32_t colour = defaultColour;
        bool clear = false;
    };

    static constexpr std::uint32_t defaultColour = 0xff22c55e;

    /** The twelve swatches, the first row left to right, then the second. */
    static constexpr std::array<std::uint32_t, 12> autoColourPalette {
        0xff22c55e, 0xff3b82f6, 0xffef4444, 0xfff59e0b, 0xff8b5cf6, 0xff06b6d4,
        0xffec4899, 0xfff97316, 0xfffbbf24, 0xffa855f7, 0xff14b8a6, 0xffe11d48,
    };

    /** The card's width, and its height with Auto Color shown or not. */
    static constexpr int customNoteSettingsWidth = 300;
    static int customNoteSettingsHeight (bool autoColour) noexcept { return autoColour ? 260 : 190; }

    /** A card for one row: its MIDI note, the note's spelled name, the row's custom name and Auto Color state; the
        colour is kept only while Auto Color is on (else the card starts on the default colour).
    */
    CustomNoteSettingsDialog (int midiNote, const juce::String& noteName, const juce::String& customName,
                              bool autoColour, std::uint32_t colour);
    ~CustomNoteSettingsDialog() override;

    std::function<void (const Result&)> onApply; ///< Apply and Clear
    std::function<void()> onCancel;
    std::function<void (bool)> onAutoColourChanged; ///< Auto Color toggled: the new state

    int getMidiNote() const noexcept { return midiNote; }
    bool isAutoColourOn() const noexcept { return autoColour; }
    std::uint32_t getColour() const noexcept { return colour; }
    juce::TextEditor& getNameField() noexcept { return nameField; }

    /** The hit rectangles of the last paint (swatches only while Auto Color is shown). */
    struct Hits
    {
        juce::Rectangle<float> toggle, clear, cancel, apply;
        std::vector<juce::Rectangle<float>> swatches;
    };
    const Hits& getHits() const noexcept { return hits; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;

private:
    Result applyResult() const;
    bool isOverControl (juce::Point<float> p) const noexcept;

    int midiNote = 60;
    juce::String noteName;
    std::uint32_t colour = defaultColour;
    bool autoColour = false;
    float editorTop = 72.0f;
    juce::TextEditor nameField;
    Hits hits;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomNoteSettingsDialog)
};

} // namespace velmora::ui
