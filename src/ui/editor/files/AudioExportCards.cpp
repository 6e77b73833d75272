/*
 * Draws the two cards of an audio export: a progress bar while the render runs and a result card
 * for the finished file. The progress card polls an atomic owned elsewhere, and its title and bar
 * both come from the clamped value. The result card is given its texts ready made and keeps its
 * geometry in a few rectangle getters, which painting, hovering and clicking share. Dragging from
 * its drop area copies the render into dawCopyFolder and hands that copy to startFileDrag, and
 * later drags reuse it.
 */
#include "ui/editor/files/AudioExportCards.h"

#include "engine/settings/AppFolders.h"
#include "engine/settings/ThemeManager.h"
#include "model/platform/DesktopOpen.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
juce::Colour argb (std::uint32_t c) { return juce::Colour (c); }
} // namespace

//==============================================================================
ExportProgressComp::ExportProgressComp (const std::atomic<float>& progressValue, bool scan)
    : progress (progressValue)
    , forScan (scan)
{
    // The card refers to the caller's atomic and does not copy it, so that value must outlive the
    // component.
    setSize (360, 62);
    startTimer (66);
}

ExportProgressComp::~ExportProgressComp() { stopTimer(); }

juce::String ExportProgressComp::getTitleText() const
{
    // Relaxed order is enough, as the number is only displayed and no other data is read on the
    // strength of it. The clamp keeps the title within 0 to 100%: 0.424 reads as 42%.
    const auto p = juce::jlimit (0.0f, 1.0f, progress.load (std::memory_order_relaxed));
    return juce::String (forScan ? "Rendering for Scan - " : "Rendering offline - ")
           + juce::String (juce::roundToInt (p * 100.0f)) + "%";
}

float ExportProgressComp::getBarWidth() const
{
    const auto p = juce::jlimit (0.0f, 1.0f, progress.load (std::memory_order_relaxed));
    // The track is 340 wide on a 360 card, so 0.5 gives 170, while 0.02 would give 6.8 and is
    // raised to 13. That equals the bar's height, so the 6.5 corner radius turns it into a circle.
    return juce::jmax (13.0f, (float) (getWidth() - 20) * p);
}

void ExportProgressComp::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    g.setColour (argb (0xffe2e8f0));
    g.setFont (makeUiFontSemiBold (12.5f));
    g.drawText (getTitleText(), 10, 2, getWidth() - 20, 16, juce::Justification::centredLeft, true);

    g.setColour (argb (0xff0b1322));
    g.fillRoundedRectangle (10.0f, 24.0f, w - 20.0f, 13.0f, 6.5f);
    g.setColour (argb (0xff22c55e));
    g.fillRoundedRectangle (10.0f, 24.0f, getBarWidth(), 13.0f, 6.5f);

    g.setColour (argb (0xff64748b));
    g.setFont (makeUiFont (10.0f));
    g.drawText ("Faster than realtime when the synth allows it.", 10, 44, getWidth() - 20, 14,
                juce::Justification::centredLeft, true);
}

//==============================================================================
juce::String formatPeakText (float peak)
{
    // Written as a negated comparison so that NaN also ends here, and the logarithm below sees
    // only positive values.
    if (! (peak > 0.00001f))
        return "SILENT";

    // A peak of 1.0 gives "0.0 dBFS" and 0.5 gives "-6.0 dBFS".
    return juce::String (juce::jmax (-100.0, 20.0 * std::log10 ((double) peak)), 1) + " dBFS";
}

juce::String formatLengthText (double seconds) { return juce::String (seconds, 1) + "s"; }

// Counts 1048576 bytes to the MB: 4300000 bytes read as "4.1 MB".
juce::String formatSizeText (juce::int64 bytes) { return juce::String ((double) bytes / 1048576.0, 1) + " MB"; }

juce::String formatInfoLine (int midiEvents, float peak)
{
    return juce::String (midiEvents) + " MIDI events   peak " + formatPeakText (peak);
}

//==============================================================================
AudioExportResultComp::AudioExportResultComp (juce::File file, juce::String length, juce::String size,
                                              juce::String describe, juce::String info)
    : dawCopyFolder (getUserDocumentsFolder().getChildFile ("Renders"))
    , renderFile (std::move (file))
    , lengthText (std::move (length))
    , sizeText (std::move (size))
    , description (std::move (describe))
    , infoLine (std::move (info))
{
    revealFile = [] (const juce::File& f) { platform::openWithDesktop (f.getParentDirectory()); };
    // The false says that the drop target may not move the file, so the source stays where it is.
    startFileDrag = [] (const juce::File& f)
    { juce::DragAndDropContainer::performExternalDragDropOfFiles ({ f.getFullPathName() }, false); };
    setSize (380, 190);
}

AudioExportResultComp::~AudioExportResultComp() = default;

juce::String AudioExportResultComp::getHeaderText() const
{
    // 0x00b7 is the middle dot; giving it as a code point keeps the text independent of the source
    // file's encoding.
    const juce::String separator = juce::String ("  ") + juce::String::charToString ((juce::juce_wchar) 0x00b7) + "  ";
    return lengthText + separator + sizeText + separator + description;
}

// Spans y 26 to 118. paint() repeats these numbers in its gradients, outline and top line, so they
// have to change together.
juce::Rectangle<float> AudioExportResultComp::getDragArea() const { return { 0.0f, 26.0f, (float) getWidth(), 92.0f }; }

juce::Rectangle<float> AudioExportResultComp::getSaveAsBounds() const
{
    const auto w = (float) getWidth();
    // Each button gives up 4 at the middle, which leaves a gap of 8: at width 380 this one covers
    // x 0 to 186 and the other 194 to 380.
    return { 0.0f, (float) getHeight() - 28.0f, w / 2.0f - 4.0f, 28.0f };
}

juce::Rectangle<float> AudioExportResultComp::getShowInFolderBounds() const
{
    const auto w = (float) getWidth();
    return { w / 2.0f + 4.0f, (float) getHeight() - 28.0f, w / 2.0f - 4.0f, 28.0f };
}

void AudioExportResultComp::updateHover (juce::Point<float> position)
{
    const auto drag = getDragArea().contains (position);
    // Button codes: 1 is save as, 2 is show in folder, 0 is neither. paint() compares against the
    // same numbers.
    const auto button = getSaveAsBounds().contains (position) ? 1 : getShowInFolderBounds().contains (position) ? 2 : 0;

    // Mouse moves arrive in quick succession, so the cursor and the repaint are touched only when
    // the hover state really changes.
    if (drag == dragHover && button == hoveredButton)
        return;

    dragHover = drag;
    hoveredButton = button;
    setMouseCursor (button != 0 ? juce::MouseCursor::PointingHandCursor
                    : drag      ? juce::MouseCursor::DraggingHandCursor
                                : juce::MouseCursor::NormalCursor);
    repaint();
}

void AudioExportResultComp::mouseMove (const juce::MouseEvent& e) { updateHover (e.position); }
void AudioExportResultComp::mouseEnter (const juce::MouseEvent& e) { updateHover (e.position); }

void AudioExportResultComp::mouseExit (const juce::MouseEvent&)
{
    if (dragHover || hoveredButton != 0)
    {
        dragHover = false;
        hoveredButton = 0;
        repaint();
    }
}

void AudioExportResultComp::mouseDown (const juce::MouseEvent& e)
{
    // Buttons act on the press, not on the release. A press on save as without a callback does
    // nothing and does not fall through to the other button.
    if (getSaveAsBounds().contains (e.position))
    {
        if (onSaveAs)
            onSaveAs();
    }
    else if (getShowInFolderBounds().contains (e.position) && revealFile)
        revealFile (renderFile);
}

void AudioExportResultComp::mouseDrag (const juce::MouseEvent& e)
{
    // Drag events keep coming while the button is held; this flag limits each press to one file
    // drag, and mouseUp arms the next.
    if (dragStarted)
        return;

    const auto down = e.getMouseDownPosition();

    // The press must have begun in the drag area, though the pointer may have left it since. The
    // distance is rounded before the test, so 4.4 is still a click and 4.6 starts a drag.
    if (! getDragArea().contains (down.toFloat())
        || juce::roundToInt (e.position.getDistanceFrom (down.toFloat())) <= 4)
        return;

    // Set before the file checks, so a missing render is not looked up again on every move of the
    // same press.
    dragStarted = true;

    if (! renderFile.existsAsFile())
        return;

    // A copy is made for the first drag, and again if the earlier copy has since been deleted.
    if (! dawCopy.existsAsFile() && dawCopyFolder.createDirectory().wasOk())
    {
        // Picks a name that is not taken yet, adding a number without brackets if needed, so an
        // existing file in the folder is not overwritten.
        const auto copy = dawCopyFolder.getNonexistentChildFile (renderFile.getFileNameWithoutExtension(),
                                                                 renderFile.getFileExtension(), false);

        if (renderFile.copyFileTo (copy))
            dawCopy = copy;
    }

    // If the folder or the copy could not be made, the render itself is dragged instead.
    if (startFileDrag)
        startFileDrag (dawCopy.existsAsFile() ? dawCopy : renderFile);
}

void AudioExportResultComp::mouseUp (const juce::MouseEvent&) { dragStarted = false; }

void AudioExportResultComp::paintCardButton (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& label,
                                             bool hovered) const
{
    const auto& tm = getThemeManager();
    // Shrinks the shape by half a pixel on each side, 186 x 28 to 185 x 27, so the 0.9 outline
    // stays inside the button's bounds. The lower limits keep a tiny button from getting a
    // negative size.
    const auto shape = makeNotchedRectPath (
        r.withSizeKeepingCentre (juce::jmax (0.0f, r.getWidth() - 1.0f), juce::jmax (0.0f, r.getHeight() - 1.0f)), 4.0f,
        6.0f);
    g.setGradientFill (juce::ColourGradient (argb (tm.getButtonColour (0xff0a0e18, hovered)), 0.0f, r.getY(),
                                             argb (tm.getButtonTextColour (0xff050810)), 0.0f, r.getBottom(), false));
    g.fillPath (shape);
    g.setColour (argb (tm.getButtonLabelColour (0x15ffffff)));
    g.fillRect (r.getX() + 6.0f, r.getY() + 0.5f, r.getWidth() - 12.0f, 1.0f);
    g.setColour (hovered ? argb (tm.getAccentColour()).withAlpha ((juce::uint8) 0xcc)
                         : argb (tm.getButtonHoverColour (0xff475569)));
    g.strokePath (shape, juce::PathStrokeType (0.9f));

    const auto bright = tm.getCurrentTheme().hasBrightButton();
    // Themes with bright buttons need a dark label; the others get a light one that turns white on
    // hover.
    g.setColour (bright    ? argb (hovered ? 0xff0d1513 : 0xff243130)
                 : hovered ? juce::Colours::white
                           : argb (0xffe2e8f0));
    g.setFont (makeLabelFontSemiBold (11.0f));
    g.drawText (label, r, juce::Justification::centred, true);
}

void AudioExportResultComp::paint (juce::Graphics& g)
{
    const auto& tm = getThemeManager();
    const auto w = (float) getWidth();
    const auto accent = argb (tm.getAccentColour());

    g.setColour (argb (tm.getPlayColour()));
    g.fillEllipse (2.0f, 6.0f, 8.0f, 8.0f);

    g.setColour (argb (0xffcbd5e1));
    g.setFont (makeUiFont (11.0f));
    g.drawText (getHeaderText(), 16, 0, getWidth() - 16, 20, juce::Justification::centredLeft, true);

    const auto area = getDragArea();
    g.setGradientFill (
        dragHover ? juce::ColourGradient (accent.withAlpha (0.14f), 0.0f, 26.0f, accent.withAlpha (0.06f), 0.0f, 118.0f,
                                          false)
                  : juce::ColourGradient (argb (0xe0101820), 0.0f, 26.0f, argb (0xf0060a12), 0.0f, 118.0f, false));
    g.fillRoundedRectangle (area, 6.0f);
    g.setColour (dragHover ? accent : argb (0xff334155));
    // The half-pixel inset centres the 1.0 outline on whole pixels and keeps it inside the area,
    // from 26.5 to 117.5.
    g.drawRoundedRectangle ({ 0.5f, 26.5f, juce::jmax (w - 1.0f, 0.0f), 91.0f }, 6.0f, dragHover ? 1.4f : 1.0f);
    g.setColour (argb (0x12ffffff));
    g.fillRect (6.0f, 26.0f, w - 12.0f, 1.0f);

    const auto cx = w / 2.0f;
    // An upward arrow above a base line, drawn as three open strokes around the card's centre: the
    // shaft, the head and the line.
    juce::Path icon;
    icon.startNewSubPath (cx, 58.0f);
    icon.lineTo (cx, 40.0f);
    icon.startNewSubPath (cx - 7.0f, 47.0f);
    icon.lineTo (cx, 40.0f);
    icon.lineTo (cx + 7.0f, 47.0f);
    icon.startNewSubPath (cx - 12.0f, 62.0f);
    icon.lineTo (cx + 12.0f, 62.0f);
    g.setColour (dragHover ? accent : argb (0xff94a3b8));
    g.strokePath (icon, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    g.setColour (dragHover ? juce::Colours::white : argb (0xffe2e8f0));
    g.setFont (makeUiFontSemiBold (13.0f));
    g.drawText ("Drag to DAW", 0, 70, getWidth(), 18, juce::Justification::centred, false);
    g.setColour (argb (0xff64748b));
    g.setFont (makeUiFont (10.0f));
    g.drawText ("Drop it on your DAW's arrangement or sample browser", 0, 90, getWidth(), 14,
                juce::Justification::centred, false);

    // No colour is set here: the info line keeps the grey of the hint above it.
    g.setFont (makeUiFont (9.5f));
    g.drawText (infoLine, 0, 126, getWidth(), 14, juce::Justification::centredLeft, true);

    paintCardButton (g, getSaveAsBounds(), "SAVE AS...", hoveredButton == 1);
    paintCardButton (g, getShowInFolderBounds(), "SHOW IN FOLDER", hoveredButton == 2);
}

} // namespace velmora::ui
