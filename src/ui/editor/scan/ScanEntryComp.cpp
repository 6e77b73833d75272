/*
 * Lets the user choose where a new scan's audio comes from and how the result is placed. The
 * buttons and the drop zone do no work themselves: they pass the request to the owner through the
 * callbacks onRender, onLoadFile and onFileDropped, any of which may be left unset. The two
 * choices live in ints outside the card, so a click writes the int and then calls
 * refreshToggles(), which derives the lit buttons from those ints. The dragging flag is separate
 * state that only the drag methods change and paint() reads.
 */
#include "ui/editor/scan/ScanEntryComp.h"

#include "engine/settings/ThemeManager.h"
#include "ui/roll/document/RollFileDrop.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
juce::Colour scanEntryAccent() { return juce::Colour (getThemeManager().getAccentColour()); }

/** Where a choice points when the card is given no value of the editor's (it then keeps its own). */
int scanEntryFallbackRange = 0, scanEntryFallbackAddAs = 0;
} // namespace

// The two ints are borrowed, not owned, so they must outlive the card. Cards given a null pointer
// share one fallback int per choice, which keeps its value from one such card to the next.
ScanEntryComp::ScanEntryComp (bool canRenderNow, bool loopIsAvailable, bool hasScanLayers, int* rangeValue,
                              int* addAsValue)
    : canRender (canRenderNow)
    , loopAvailable (loopIsAvailable)
    , hasLayers (hasScanLayers)
    , range (rangeValue != nullptr ? rangeValue : &scanEntryFallbackRange)
    , addAs (addAsValue != nullptr ? addAsValue : &scanEntryFallbackAddAs)
{
    // A stored choice its permission forbids does not survive the card
    if (! loopAvailable)
        *range = 0;

    if (! hasLayers)
        *addAs = 0;

    for (auto* b : { &renderButton, &loadButton, &loopButton, &wholeTrackButton, &newLayerButton, &replaceButton })
    {
        styleButton (*b);
        addAndMakeVisible (*b);
    }

    // A disabled button takes no clicks, but the handlers for Loop and Replace test their
    // permission again before they write.
    renderButton.setEnabled (canRender);
    loopButton.setEnabled (loopAvailable);
    replaceButton.setEnabled (hasLayers);

    renderButton.onClick = [this]
    {
        if (onRender)
            onRender();
    };
    loadButton.onClick = [this]
    {
        if (onLoadFile)
            onLoadFile();
    };
    loopButton.onClick = [this]
    {
        if (loopAvailable)
            *range = 1;

        refreshToggles();
    };
    wholeTrackButton.onClick = [this]
    {
        *range = 0;
        refreshToggles();
    };
    newLayerButton.onClick = [this]
    {
        *addAs = 0;
        refreshToggles();
    };
    replaceButton.onClick = [this]
    {
        if (hasLayers)
            *addAs = 1;

        refreshToggles();
    };

    // The ints are settled by now, so the first paint shows the right buttons lit. setSize() comes
    // last because it leads to resized(), which places the buttons.
    refreshToggles();
    setSize (520, 252);
}

ScanEntryComp::~ScanEntryComp() = default;

void ScanEntryComp::styleButton (juce::TextButton& button)
{
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff121c2c));
    // The cast selects the overload of withAlpha() that takes 0 to 255 instead of the one that
    // takes a 0 to 1 float: 0x3d is 61, about 24 % opaque.
    button.setColour (juce::TextButton::buttonOnColourId, scanEntryAccent().withAlpha ((juce::uint8) 0x3d));
    button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffcbd7e7));
    button.setColour (juce::TextButton::textColourOnId, juce::Colours::white);
}

bool ScanEntryComp::isScanAudioPath (const juce::String& path)
{
    return RollFileDrop::hasExtension (path, { ".wav", ".mp3", ".ogg", ".flac", ".aiff", ".aif" });
}

juce::String ScanEntryComp::getRenderHint() const
{
    return canRender ? "Synth + FX + master, rendered and scanned in one step"
                     : "Load a synth before rendering the current track";
}

void ScanEntryComp::refreshToggles()
{
    // These buttons do not toggle on their own, so their look comes from here. With range 1 and a
    // loop available, Loop is lit and Whole track is not. No notification is sent, since that
    // would run the click handlers, which call this method.
    loopButton.setToggleState (*range == 1 && loopAvailable, juce::dontSendNotification);
    wholeTrackButton.setToggleState (*range == 0 || ! loopAvailable, juce::dontSendNotification);
    newLayerButton.setToggleState (*addAs == 0, juce::dontSendNotification);
    replaceButton.setToggleState (*addAs == 1 && hasLayers, juce::dontSendNotification);
    repaint();
}

void ScanEntryComp::resized()
{
    // Two columns of 252 with a gap of 16 fill the width of 520. paint() draws its hints, labels
    // and drop zone at fixed positions that match these, so move both together.
    renderButton.setBounds (0, 8, 252, 48);
    loadButton.setBounds (268, 8, 252, 48);
    loopButton.setBounds (96, 84, 100, 27);
    wholeTrackButton.setBounds (202, 84, 112, 27);
    newLayerButton.setBounds (96, 121, 100, 27);
    replaceButton.setBounds (202, 121, 122, 27);
}

void ScanEntryComp::paint (juce::Graphics& g)
{
    g.setFont (makeUiFont (11.0f));
    g.setColour (juce::Colour (0xff75859c));
    // The render hint is narrowed a little rather than cut short when the font runs wide
    g.drawFittedText (getRenderHint(), 0, 59, 252, 16, juce::Justification::centred, 1, 0.8f);
    g.drawText ("WAV, MP3, FLAC, OGG or AIFF", 268, 59, 252, 16, juce::Justification::centred);

    g.setFont (makeLabelFontSemiBold (10.0f));
    g.setColour (juce::Colour (0xff93a4ba));
    g.drawText ("RANGE", 0, 84, 82, 27, juce::Justification::centredLeft);
    g.drawText ("ADD AS", 0, 121, 82, 27, juce::Justification::centredLeft);

    // The drop zone, lit while files are dragged over the card
    const auto accent = scanEntryAccent();
    g.setColour (dragOver ? accent.withAlpha ((juce::uint8) 0x1f) : juce::Colour (0x18000000));
    g.fillRoundedRectangle (0.0f, 170.0f, 520.0f, 64.0f, 7.0f);
    g.setColour (dragOver ? accent.withAlpha ((juce::uint8) 0xbf) : juce::Colour (0xff344258));
    // The half-pixel inset centres the 1 px outline on whole pixels, which keeps it sharp and
    // inside the card.
    g.drawRoundedRectangle (0.5f, 170.5f, 519.0f, 63.0f, 7.0f, 1.0f);

    g.setFont (makeUiFontSemiBold (12.0f));
    g.setColour (dragOver ? juce::Colours::white : juce::Colour (0xff9aabc0));
    g.drawText (dragOver ? "DROP TO LOAD" : "or drop audio here", 0, 170, 520, 64, juce::Justification::centred);
}

bool ScanEntryComp::isInterestedInFileDrag (const juce::StringArray& files)
{
    // One audio file among the dragged ones is enough; filesDropped() skips the others.
    return std::any_of (files.begin(), files.end(), [] (const juce::String& f) { return isScanAudioPath (f); });
}

void ScanEntryComp::fileDragEnter (const juce::StringArray&, int, int)
{
    dragOver = true;
    repaint();
}

void ScanEntryComp::fileDragExit (const juce::StringArray&)
{
    dragOver = false;
    repaint();
}

void ScanEntryComp::filesDropped (const juce::StringArray& files, int, int)
{
    // A drop ends the drag without a fileDragExit(), so the highlight is cleared here too, even
    // when no file qualifies.
    dragOver = false;
    repaint();

    for (const auto& f : files)
    {
        if (isScanAudioPath (f))
        {
            if (onFileDropped)
                onFileDropped (juce::File (f));

            // A drop of notes.txt, a.wav and b.mp3 hands over a.wav alone.
            return;
        }
    }
}

} // namespace velmora::ui
