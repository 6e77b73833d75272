#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    One pattern of the Patterns menu: a tick on the pattern open in the roll, the pattern's colour swatch, its name
    with its clip count, its Alt shortcut and, for patterns other than the open one and trigger patterns, an eye
    that shows or hides the pattern's ghost notes without closing the menu.

    The callbacks are given by the menu and must do nothing once the roll is gone. Message thread only.
*/
class PatternMenuRow final : public juce::PopupMenu::CustomComponent
{
public:
    PatternMenuRow();
    ~PatternMenuRow() override;

    juce::String text; ///< the pattern's name plus its clip count
    juce::String shortcut; ///< "Alt+1".."Alt+9", or empty
    juce::Colour colour;
    bool current = false; ///< the pattern open in the roll
    bool ghostToggle = false; ///< the eye is offered (not a trigger pattern)
    bool eyeHover = false;
    std::function<bool()> isGhostVisible;
    std::function<void()> toggleGhost;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void getIdealSize (int& idealWidth, int& idealHeight) override;

    /** The eye's area at the right end of a row of that size. */
    static juce::Rectangle<float> eyeArea (float width, float height) noexcept;

    /** True when the row shows an eye and p lies in it. */
    bool isOverEye (juce::Point<float> p) const noexcept;

    /** A release at p in the row: over the eye it toggles the ghosts and keeps the menu open (true); elsewhere it
        chooses the row and closes the menu (false). A release outside the row does nothing (false).
    */
    bool releaseAt (juce::Point<float> p);

private:
    bool ghostsShown() const { return ! ghostToggle || isGhostVisible == nullptr || isGhostVisible(); }

    JUCE_DECLARE_NON_COPYABLE (PatternMenuRow)
};

} // namespace velmora::ui
