#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <map>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The "Computer Keyboard" window: which typing key plays which note in the chosen layout ("QWERTY", "AZERTY",
    "QWERTZ"), the keys held now, the octave and the "Keyboard MIDI: ON" / "Keyboard MIDI: OFF" switch.

    It plays nothing itself and owns none of that state: it shows the roll's switch, octave and held keys through
    three read-only pointers and asks the roll to change them through onToggle and onOctaveChange. The layout is the
    setting "keyboardLayout", which the window writes itself. A self-drawn child of the roll with a draggable header
    and a close box; it never takes keyboard focus, so typing keeps reaching the roll. Sizes are the window's own
    units (380 x 420); the editor's transform applies the UI scale. Message thread only.
*/
class KeyboardMidiDialog : public juce::Component
{
public:
    static constexpr int baseWidth = 380, baseHeight = 420;

    KeyboardMidiDialog();
    ~KeyboardMidiDialog() override;

    /** Called with the new on state from the ON/OFF bar. */
    std::function<void (bool)> onToggle;
    /** Called by the close box. */
    std::function<void()> onClose;
    /** Called with the wanted octave (always 0..8) by the octave buttons. */
    std::function<void (int)> onOctaveChange;

    const bool* keyboardMidiOn = nullptr; ///< the roll's switch; off while null
    const int* octave = nullptr; ///< the roll's octave; 3 while null
    const std::map<int, int>* heldKeys = nullptr; ///< the roll's held keys: key code -> note

    /** One cell of the drawn key grid: its label, key code and semitone above the octave's C (-1: an empty cell). */
    struct KeyCell
    {
        juce::juce_wchar label = ' ';
        int keyCode = 0;
        int semitone = -1;
        bool black = false;
    };

    using KeyRows = std::array<std::array<KeyCell, 10>, 4>;

    /** The four rows of ten cells (upper black, upper white, lower black, lower white) of a layout (0 QWERTY,
        1 AZERTY, 2 QWERTZ), taken from the computer keyboard's key table.
    */
    static KeyRows cellsForLayout (int layout);

    /** The hit rectangles the last paint stored (empty before the first paint). */
    juce::Rectangle<float> getOnOffBounds() const noexcept { return onOffBounds; }
    juce::Rectangle<float> getCloseBounds() const noexcept { return closeBounds; }
    juce::Rectangle<float> getOctaveDownBounds() const noexcept { return octaveDownBounds; }
    juce::Rectangle<float> getOctaveUpBounds() const noexcept { return octaveUpBounds; }
    juce::Rectangle<float> getLayoutPillBounds (int layout) const noexcept;
    /** A key cell's rectangle (row 0..3 as cellsForLayout, column 0..9). */
    juce::Rectangle<float> getKeyCellBounds (int row, int column) const noexcept;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

private:
    bool isOn() const noexcept { return keyboardMidiOn != nullptr && *keyboardMidiOn; }
    int currentOctave() const noexcept { return octave != nullptr ? *octave : 3; }
    void paintKeyRow (juce::Graphics& g, const std::array<KeyCell, 10>& cells, float y, float height,
                      juce::Colour accent);

    juce::Rectangle<float> onOffBounds, closeBounds, octaveDownBounds, octaveUpBounds;
    std::array<juce::Rectangle<float>, 3> layoutPillBounds;

    juce::ComponentDragger dragger;
    bool dragging = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyboardMidiDialog)
};

} // namespace velmora::ui
