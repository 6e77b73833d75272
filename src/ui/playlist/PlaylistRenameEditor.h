#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::model
{
class Arrangement;
} // namespace velmora::model

namespace velmora::ui
{

/**
    The playlist's in-place text field that renames a pattern (over its row in the patterns list) or a clip
    (over its painted area), at most one at a time, as a child of the component that owns it.

    Return and a loss of focus apply the text, Escape drops it. A rename is one undo step of the arrangement,
    and none when the trimmed text is empty or the name did not change.
*/
class PlaylistRenameEditor
{
public:
    static constexpr int maxLength = 48;

    explicit PlaylistRenameEditor (juce::Component& owner);

    /** Closes an open editor without applying its text. */
    ~PlaylistRenameEditor();

    /** Called after a clip was renamed. */
    std::function<void()> onChanged;

    /** Called after a pattern (and its clips that carried its name) was renamed. */
    std::function<void()> onStructureChanged;

    /** The arrangement renamed in; null renames nothing. Never owned. */
    void setArrangement (Arrangement* newArrangement) noexcept { arrangement = newArrangement; }

    /** Opens the editor over the pattern's painted row (x, y, w, h); nothing without an arrangement, for a
        missing pattern, or an empty row. An open editor is first closed without applying its text.
    */
    void beginPattern (int patternId, juce::Rectangle<float> rowArea, juce::Colour accent);

    /** Opens the editor over the clip's painted area; the same rules. */
    void beginClip (int clipId, juce::Rectangle<float> clipArea, juce::Colour accent);

    /** Closes the editor, applying the text when commit is true. */
    void end (bool commit);

    bool isOpen() const noexcept { return editor != nullptr; }
    int getPatternId() const noexcept { return patternId; }
    int getClipId() const noexcept { return clipId; }

    /** The open text field, or null. */
    juce::TextEditor* getEditor() const noexcept { return editor.get(); }

private:
    void open (const juce::String& text, juce::Rectangle<float> bounds, juce::Colour accent);

    juce::Component& owner;
    Arrangement* arrangement = nullptr;
    std::unique_ptr<juce::TextEditor> editor, closedEditor;
    int patternId = -1, clipId = -1;

    JUCE_DECLARE_NON_COPYABLE (PlaylistRenameEditor)
};

/** The "Channel" submenu of the pattern and clip menus: 3000 = automatic, 3000 + n = channel n (1..15).
    Nothing is added without an arrangement or for a missing pattern.
*/
void addPatternChannelMenu (juce::PopupMenu& menu, const Arrangement* arrangement, int patternId);

/** The submenu's result for the pattern: its channel set as one undo step; false when the result is not
    one of the submenu's or nothing changed.
*/
bool applyPatternChannelResult (Arrangement& arrangement, int patternId, int result);

} // namespace velmora::ui
