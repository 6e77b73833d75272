#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RoutingDialog;
class VelmoraAudioProcessorEditor;

/**
    What the window answers the lesson overlay about everything outside the roll's canvas: where the page switch,
    the output pill, the docked playlist, the Playlist button, the MIDI Settings bend rows and the first engine tile
    are; whether the page, playlist and trigger steps are already done; and when the overlay must step aside for a
    card or dialog of the window. The roll asks through the editor's RollLink; the editor keeps the operations and
    this part answers them.

    Every rectangle is in the editor's own coordinates (the overlay's parent) and is empty unless its component is
    showing with a width and a height above 0. The answers are queries and change nothing, except that a close of the
    MIDI Settings dialog during the lesson step "bendrange" is remembered until the roll's bend-range callback takes
    it. Owned by the editor, made once the pages exist; message thread only.
*/
class LessonAnchors
{
public:
    explicit LessonAnchors (VelmoraAudioProcessorEditor& editor);
    ~LessonAnchors();

    /** The area of a lesson target: "sound", "back", "mpe", "placeclip", "placeclip.to", "playlist", "closelist",
        "bendrange" or "instrument"; empty for any other key and for a target that does not show.
    */
    juce::Rectangle<int> lessonAnchorArea (const juce::String& key) const;

    /** True when the state a step asks for holds: "sound" / "back" (that page is current), "playlist" / "closelist"
        (the playlist is open / closed), "trigger" (the processor's trigger switch is on); false for any other key.
    */
    bool isLessonConditionMet (const juce::String& key) const;

    /** True exactly for "bendrange" while the MIDI Settings dialog is not showing. */
    bool isBendRangeDialogNeeded (const juce::String& key) const;

    /** True on the Sound page while the hosted view holds a plug-in's editor. */
    bool isHostedEditorShowing() const;

    /** True while the sound set-up card or the rack page shows, or another card of the window covers it (What's New,
        the rack guide, the MPE guide and check, an in-window alert or question, the recipe save dialog, a full-window
        card such as the render progress); and while the MIDI Settings dialog shows, unless the lesson's current step
        is "bendrange".
    */
    bool shouldLessonStandAside() const;

    /** The bend-range rows of the showing MIDI Settings dialog (on its first page); empty otherwise. */
    juce::Rectangle<int> bendRangeDialogArea() const;

    /** The MIDI Settings dialog is closing: during the step "bendrange" that counts as the user's Done. */
    void midiSettingsClosed();

    /** True once after the user closed MIDI Settings during the step "bendrange" (the roll's bend-range callback). */
    bool takeBendRangeDone();

    //==============================================================================
    /** "placeclip" in a docked playlist's coordinates, for its width and the width of the list left of the tracks:
        24 right of the list and 26 down, min (width - list - 40, 220) wide and 40 high; empty when that width is 20
        or less.
    */
    static juce::Rectangle<int> placeClipArea (int playlistWidth, int listWidth) noexcept;

    /** "placeclip.to": the list's first row (0, 26 - the scroll, list width - 1, 24), when the playlist has a row. */
    static juce::Rectangle<int> placeClipSourceArea (int listWidth, int scroll, bool hasRow) noexcept;

private:
    /** A rectangle of a component in the editor's coordinates; empty unless the component shows with a size. */
    juce::Rectangle<int> areaOf (const juce::Component& component, juce::Rectangle<float> local) const;
    juce::Rectangle<int> areaOf (const juce::Component& component) const;
    juce::Rectangle<int> playlistArea (bool source) const;
    juce::Rectangle<int> instrumentArea() const;

    RoutingDialog* showingMidiSettings() const;
    bool isSoundSetupCardOpen() const;
    bool isCardOverWindow() const;

    VelmoraAudioProcessorEditor& editor;
    bool bendRangeClosed = false;

    JUCE_DECLARE_NON_COPYABLE (LessonAnchors)
};

} // namespace velmora::ui
