/*
 * Draws the About Extensions panel and assembles the developer guide that its copy button puts on
 * the clipboard. The guide is built anew at each click: the embedded documents are turned into
 * strings, then joined under a short header. The panel keeps two small pieces of state: whether a
 * drag began in the top strip, and whether the guide has been copied, which selects the footer
 * text at the next paint. Positions are worked out from the current size in resized, getColumns
 * and paint, so the margins and footer offsets used in these must be changed together. Closing is
 * left to the owner through onClose.
 */
#include "ui/extensions/library/AboutExtensionsPanel.h"
#include "ui/widgets/DialogKeys.h"

#include "engine/extensions/ExtensionFiles.h"
#include "engine/settings/ThemeManager.h"
#include "model/platform/BuildInfo.h"
#include "model/platform/DesktopOpen.h"
#include "ui/widgets/Fonts.h"

#include <cstddef>

// The embedded documents (made by cmake/ExtensionGuide.cmake).
struct VelmoraGuideDocument
{
    // The struct and the two extern declarations below stand outside the namespace, so they name
    // global symbols. Moved into velmora::ui they would name different ones, and the link would no
    // longer find the generated data.
    const char* name;
    // Read together with size, so the bytes need no terminating zero.
    const unsigned char* data;
    std::size_t size;
};
extern const VelmoraGuideDocument velmoraGuideDocuments[];
extern const int velmoraGuideDocumentCount;

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Asked of the theme manager at each call, so a paint uses the accent of that moment.
juce::Colour aboutAccentColour() { return juce::Colour (getThemeManager().getAccentColour()); }

/** Draws a wrapped text block from its top and gives its height. */
float drawAboutTextBlock (juce::Graphics& g, const juce::String& text, float x, float y, float width,
                          const juce::Font& font, juce::Colour colour)
{
    juce::AttributedString attributed;
    attributed.append (text, font, colour);
    attributed.setWordWrap (juce::AttributedString::byWord);
    juce::TextLayout layout;
    // The wrapped height is known only once the layout has been made for this width, so this must
    // come before the draw, which takes its height from it.
    layout.createLayout (attributed, width);
    layout.draw (g, { x, y, width, layout.getHeight() });
    // Callers add this to their own y to place what follows, since the number of wrapped lines
    // depends on the panel's width.
    return layout.getHeight();
}

// Both lists grow downwards from the intro text, while the rule above the footer stays 104 pixels
// from the bottom. Longer or additional items therefore need a panel high enough to hold them.
const char* const possibleItems[] = { "Change notes: velocity, timing, length, pitch, fine tuning",
                                      "Draw curves: pitch bends, Pressure, Slide, Pan",
                                      "Make new notes from rules: patterns, chords, arps, variations",
                                      "A panel of sliders and switches with a live preview - Apply or Cancel",
                                      "Turn a file you pick into notes (text, JSON...)",
                                      "Save notes out in another format, for a device or app" };

const char* const impossibleItems[] = { "Make sound or process audio",
                                        "Run by itself in the background or react live while you play",
                                        "Open your files or the internet on its own - only a file you pick",
                                        "Change Velmora's own screens, settings or other apps" };
} // namespace

std::vector<ExtensionGuideDocument> getExtensionGuideDocuments()
{
    std::vector<ExtensionGuideDocument> documents;

    for (int i = 0; i < velmoraGuideDocumentCount; ++i)
    {
        const auto& document = velmoraGuideDocuments[i];
        // The name is taken as plain characters, but the text is decoded as UTF-8, so characters
        // outside ASCII in the documents survive.
        documents.push_back ({ juce::String (document.name),
                               juce::String::fromUTF8 ((const char*) document.data, (int) document.size) });
    }

    return documents;
}

juce::String buildDeveloperGuide()
{
    juce::String guide;
    guide << "Velmora Extensions - developer guide (API level " << extensionApiLevel << ", Velmora "
          << getBuildVersion() << ")\n"
          << "Everything needed to write an extension: what it is and the rules (Guide), the complete API (vlm.d.ts),\n"
          << "and two working example tools (velocity-shape; step-grid, which draws its own canvas - API level 2).\n"
          << "An extension is a folder in the Extensions folder holding\n"
          << "manifest.json and main.js; Velmora reloads it when a file in it is saved.\n";

    for (const auto& document : getExtensionGuideDocuments())
    {
        // A document named "vlm.d.ts", for example, appears under "===== vlm.d.ts =====".
        const auto title = document.name == "AGENTS.md" ? juce::String ("Guide") : document.name;
        guide << "\n===== " << title << " =====\n" << document.text;
    }

    return guide;
}

void revealExtensionsFolder()
{
    const auto folder = extensions::getExtensionsFolder();
    folder.createDirectory(); // the reveal is tried whatever this gives
    platform::openWithDesktop (folder);
}

//==============================================================================
AboutExtensionsPanel::AboutExtensionsPanel()
{
    setWantsKeyboardFocus (true);

    copyButton.setPrimary (true);
    copyButton.setGlowColour (aboutAccentColour());
    folderButton.setGlowColour (juce::Colour (0xff64748b));
    closeButton.setGlowColour (juce::Colour (0xff64748b));

    copyButton.onClick = [this]
    {
        // The text is built at the click, so nothing is held between copies.
        juce::SystemClipboard::copyTextToClipboard (buildDeveloperGuide());
        copied = true;
        repaint();
    };
    folderButton.onClick = [] { revealExtensionsFolder(); };
    // This runs inside the button's own click. An owner that deleted the panel right here would
    // destroy the button while its callback is still on the stack.
    closeButton.onClick = [this]
    {
        if (onClose)
            onClose();
    };

    // The panel keeps the keyboard focus (its Escape) while its buttons are clicked
    for (auto* button : { &copyButton, &folderButton, &closeButton })
    {
        button->setWantsKeyboardFocus (false);
        button->setMouseClickGrabsKeyboardFocus (false);
        addAndMakeVisible (*button);
    }
}

AboutExtensionsPanel::~AboutExtensionsPanel() = default;

AboutExtensionsPanel::Columns AboutExtensionsPanel::getColumns() const noexcept
{
    // Takes off the two 18 pixel margins and the 20 pixel gap, then halves the rest. A panel 536
    // wide gives columns of 240, at x 18 and 278, and the right one ends at 518, which is 18 from
    // the edge.
    const float width = ((float) getWidth() - 36.0f - 20.0f) * 0.5f;
    return { 18.0f, 18.0f + width + 20.0f, width };
}

void AboutExtensionsPanel::mouseMove (const juce::MouseEvent& event)
{
    // The limit of 52 must match the one in mouseDown, or the hand would show where no drag can
    // start.
    setMouseCursor (event.y < 52 ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::NormalCursor);
}

void AboutExtensionsPanel::mouseDown (const juce::MouseEvent& event)
{
    // Decided once at the press: a drag begun lower down never moves the panel, even if the
    // pointer then enters the top strip.
    dragging = event.y < 52;

    if (dragging)
        dragger.startDraggingComponent (this, event);
}

void AboutExtensionsPanel::mouseDrag (const juce::MouseEvent& event)
{
    if (dragging)
        dragger.dragComponent (this, event, nullptr);
}

void AboutExtensionsPanel::mouseUp (const juce::MouseEvent&) { dragging = false; }

bool AboutExtensionsPanel::keyPressed (const juce::KeyPress& key)
{
    if (isPlainKey (key, juce::KeyPress::escapeKey))
    {
        if (onClose)
            onClose();

        // The key counts as used even when onClose is empty, so a parent component does not act on
        // the same Escape.
        return true;
    }

    return false;
}

void AboutExtensionsPanel::resized()
{
    // For a width of 536, b is 161: the buttons span 18 to 209, 217 to 363 and 372 to 518. The
    // last is placed from the right edge, so the remainder of the division goes into the gap
    // before it and the right margin stays 18.
    const int b = (getWidth() - 52) / 3;
    const int top = getHeight() - 48;
    copyButton.setBounds (18, top, b + 30, 30);
    folderButton.setBounds (b + 56, top, b - 15, 30);
    closeButton.setBounds (getWidth() - b - 3, top, b - 15, 30);
}

void AboutExtensionsPanel::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const auto accent = aboutAccentColour();

    // The alpha of 0xf7 lets a little of what lies behind show through, so the component must not
    // be marked opaque.
    g.setColour (juce::Colour (0xf70a0e16));
    g.fillRect (0.0f, 0.0f, w, h);
    g.setColour (juce::Colour (0xff334155));
    g.drawRect (0.0f, 0.0f, w, h, 1.0f);

    g.setColour (juce::Colour (0xffe2e8f0));
    g.setFont (makeUiFontSemiBold (15.0f));
    g.drawText ("About Extensions", juce::Rectangle<float> (18.0f, 12.0f, w - 36.0f, 22.0f),
                juce::Justification::centredLeft, true);

    g.setColour (accent);
    g.setFont (makeUiFont (10.5f));
    // The middle dot is two bytes in UTF-8, hence the explicit decoding.
    g.drawText (juce::String::fromUTF8 ("ADD-ON TOOLS  \xc2\xb7  API LEVEL ") + juce::String (extensionApiLevel),
                juce::Rectangle<float> (18.0f, 34.0f, w - 36.0f, 16.0f), juce::Justification::centredLeft, true);

    // The intro is drawn while y is being computed. The 60 passed as its top must equal the 60
    // added here; text 40 high puts the lists at 60 + 40 + 14 = 114.
    float y = 60.0f
              + drawAboutTextBlock (g,
                                    "Small tools anyone can write in JavaScript that add to Velmora's menus. If you "
                                    "can say what should happen to your notes as a rule, an extension can probably "
                                    "do it.",
                                    18.0f, 60.0f, w - 36.0f, makeUiFont (11.5f), juce::Colour (0xffcbd5e1))
              + 14.0f;

    const auto columns = getColumns();
    const auto drawList =
        [&g, &columns, y] (float x, const char* heading, juce::Colour colour, const char* const* items, int count)
    {
        // Each call starts from its own copy of y, so both lists begin at the same height however
        // long the first one is.
        float top = y;
        g.setColour (colour);
        g.setFont (makeUiFontSemiBold (10.5f));
        g.drawText (heading, juce::Rectangle<float> (x, top, columns.width, 14.0f), juce::Justification::centredLeft,
                    true);
        top += 20.0f;

        for (int i = 0; i < count; ++i)
        {
            g.setColour (colour);
            g.fillRect (x, top + 5.0f, 4.0f, 4.0f);
            // Moves on by the wrapped height plus a gap of 7: an item 26 high puts the next one 33
            // lower. The text starts 12 to the right of the bullet, and its width is reduced by
            // the same 12.
            top += drawAboutTextBlock (g, items[i], x + 12.0f, top, columns.width - 12.0f, makeUiFont (11.0f),
                                       juce::Colour (0xff94a3b8))
                   + 7.0f;
        }
    };

    drawList (columns.leftX, "WHAT'S POSSIBLE", accent, possibleItems, (int) std::size (possibleItems));
    drawList (columns.rightX, "NOT POSSIBLE", juce::Colour (0xff64748b), impossibleItems,
              (int) std::size (impossibleItems));

    g.setColour (juce::Colour (0xff1e293b));
    // Measured from the bottom like the buttons: the rule at 104, the footer text at 94 and the
    // buttons at 48 leave 46 pixels for the wrapped footer.
    g.fillRect (18.0f, h - 104.0f, w - 36.0f, 1.0f);

    if (copied)
        drawAboutTextBlock (g,
                            "Copied: the full technical guide - rules, every API call and a working example. Paste "
                            "it wherever you write the code.",
                            18.0f, h - 94.0f, w - 36.0f, makeUiFont (10.5f), accent);
    else
        drawAboutTextBlock (g,
                            "To build one: put its folder in the Extensions folder, then Reload Extensions. Copy "
                            "Developer Guide copies the full technical reference as plain text.",
                            18.0f, h - 94.0f, w - 36.0f, makeUiFont (10.5f), juce::Colour (0xff64748b));

    g.setColour (juce::Colour (0x40ffffff));

    // Three by two dots in the top right corner mark the strip by which the panel can be dragged.
    for (const float dotX : { w - 44.0f, w - 34.0f, w - 24.0f })
        for (const float dotY : { 16.0f, 24.0f })
            g.fillRect (dotX, dotY, 4.0f, 4.0f);
}

} // namespace velmora::ui
