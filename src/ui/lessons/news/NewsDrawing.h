#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/*  The drawing helpers the What's New dialog and the update banner share. Lengths are in the caller's pixels; the
    caller multiplies by getNewsUiScale where it wants it. Message thread.
*/

/** The scale the news draws its lengths at: 1, as both show over the editor, whose transform applies the UI
    scale.
*/
float getNewsUiScale();

/** A paragraph in one font and colour, aligned top left, wrapped at word boundaries, with 2 pixels of extra line
    spacing, laid out to the width but at least 20.
*/
juce::TextLayout makeNewsTextLayout (const juce::String& text, const juce::Font& font, juce::Colour colour,
                                     float width);

/** A release-notes item: when its first ": " starts at character index 2 .. 46, the lead-in before it in semi-bold
    13 (#FFE7EDF6), two spaces and the trimmed rest in the plain 12.5 (#FF97A6BB), the colon left out; otherwise the
    whole item plain. Top left, wrapped at words, 3.5 pixels of extra line spacing, at least 20 wide. Font heights
    are multiplied by scale.
*/
juce::TextLayout makeReleaseNoteItemLayout (const juce::String& item, float width, float scale = 1.0f);

/** The height a picture is drawn at in a width: its height / max (its width, 1) x width, at least 40 and, once
    above 40, at most 0.75 x width. 40 for an invalid picture.
*/
float getNewsImageHeight (const juce::Image& picture, float width);

/** The expand marker centred at (cx, cy): expanded, a triangle pointing down; collapsed, one pointing right. */
void drawDisclosureTriangle (juce::Graphics& g, float cx, float cy, bool expanded, juce::Colour colour);

/** A call-to-action box: a rounded box (4) with a vertical gradient from the accent darkened by 0.15 (0 while
    hovered) to the accent darkened by 0.5, and a 1-pixel white line at alpha 0.18 along its top, 5 in from each
    end. The label is the caller's.
*/
void drawNewsActionBox (juce::Graphics& g, juce::Rectangle<float> box, bool hovered);

} // namespace velmora::ui
