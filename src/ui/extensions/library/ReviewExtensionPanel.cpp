/*
 * Draws a card about one pending extension and hands the user's choice to callbacks. The
 * constructor copies the entry, styles the buttons and ties each to a std::function the creator
 * sets. resized pins a row of three buttons to the bottom edge, while paint lays the rest out from
 * the top down: each block is measured as it is drawn and moves a running y for the next.
 * buildReviewRequest stands apart: it reads files from disk and returns plain text, touching no
 * panel state.
 */
#include "ui/extensions/library/ReviewExtensionPanel.h"

#include "engine/settings/ThemeManager.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr juce::uint32 reviewDimText = 0xff64748b;
constexpr juce::uint32 reviewBodyText = 0xff94a3b8;
constexpr juce::uint32 reviewLightText = 0xffcbd5e1;
constexpr juce::uint32 reviewAmber = 0xffd4a72c;

juce::Colour reviewAccent() { return juce::Colour (getThemeManager().getAccentColour()); }

juce::TextLayout reviewLayout (const juce::String& text, const juce::Font& font, juce::Colour colour, float width)
{
    juce::AttributedString string;
    string.append (text, font, colour);
    string.setWordWrap (juce::AttributedString::byWord);
    juce::TextLayout layout;
    layout.createLayout (string, width);
    return layout;
}

/** Draws wrapped text from (x, y) within width; returns the bottom of the text. */
float drawReviewText (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour, float x,
                      float y, float width)
{
    const auto layout = reviewLayout (text, font, colour, width);
    // The wrapped height is known once the layout exists. Returning the bottom of a box of that
    // height lets paint stack blocks without guessing line counts.
    const auto height = layout.getHeight();
    layout.draw (g, { x, y, width, height });
    return y + height;
}
} // namespace

juce::String reviewDescriptionText (const juce::String& description)
{
    if (description.length() <= 300)
        return description;

    // The cut can fall just after a space, so the end is trimmed before the dots are added. A text
    // of exactly 300 characters comes back unchanged, and a cut one is at most 303 long.
    return description.substring (0, 300).trimEnd() + "...";
}

juce::String reviewFilesLine (const PendingExtension& entry)
{
    const int n = entry.files.size();
    // Whole division rounds down, so the floor of 1 keeps a small extension from reading as 0 KB:
    // 700 bytes gives 1, and 5000 gives 4.
    const auto kb = juce::jmax ((juce::int64) 1, entry.totalSize / 1024);
    juce::StringArray shown;

    for (int i = 0; i < juce::jmin (6, n); ++i)
        shown.add (entry.files[i]);

    auto text = juce::String (n) + (n == 1 ? " file, " : " files, ") + juce::String (kb)
                + " KB: " + shown.joinIntoString (", ");

    // With 8 files the six names above are followed by " and 2 more".
    if (n > 6)
        text << " and " << (n - 6) << " more";

    return text;
}

ReviewExtensionPanel::ReviewExtensionPanel (const PendingExtension& pending)
    : entry (pending)
{
    // The names a test finds the review card and its Turn On by
    setComponentID ("extensions.review");
    turnOnButton.setComponentID ("extensions.review.turn_on");
    showFilesButton.setGlowColour (juce::Colour (reviewDimText));
    notNowButton.setGlowColour (juce::Colour (reviewDimText));
    turnOnButton.setGlowColour (reviewAccent());
    turnOnButton.setPrimary (true);

    for (auto* button : { &showFilesButton, &notNowButton, &turnOnButton })
        addAndMakeVisible (*button);

    // The copy request has no control of its own (its button stays hidden and without text)
    addChildComponent (copyRequestButton);

    // The callback is looked up at the click, so the creator may set it after construction. An
    // unset one is skipped, because calling an empty std::function throws.
    showFilesButton.onClick = [this]
    {
        if (onShowFiles)
            onShowFiles();
    };
    copyRequestButton.onClick = [this]
    {
        if (onCopyReviewRequest)
            onCopyReviewRequest();
    };
    notNowButton.onClick = [this]
    {
        if (onNotNow)
            onNotNow();
    };
    turnOnButton.onClick = [this]
    {
        if (onTurnOn)
            onTurnOn();
    };

    setWantsKeyboardFocus (true);
}

ReviewExtensionPanel::~ReviewExtensionPanel() = default;

juce::String ReviewExtensionPanel::buildReviewRequest (const PendingExtension& entry)
{
    juce::String text (
        "Please review this Velmora extension before I turn it on. Look for mistakes, anything that could damage or "
        "lose my notes, anything misleading (labels that ask for passwords, keys or payment), deliberately confusing "
        "or hidden code, and anything that tries to get outside the extension sandbox. Say plainly whether it looks "
        "safe to turn on.\n\n");
    text << "Extension: " << entry.name << " (" << entry.id << ") " << entry.version << "\n";

    for (const auto& path : entry.files)
    {
        text << "\n===== " << path << " =====\n";
        const auto file = entry.folder.getChildFile (path);
        const auto size = file.getSize();
        // The file extension alone decides what counts as text; the contents aren't looked at. The
        // limit of 524288 bytes (512 KB) is inclusive. Other types are named with their size, so
        // the reader knows they exist.
        const auto isText = file.hasFileExtension (".js;.json;.md;.txt;.ts");

        // Only files inside the extension's own folder are read (a path can't climb out of it)
        if (isText && file.isAChildOf (entry.folder) && size <= 524288)
            text << file.loadFileAsString() << "\n";
        else if (isText)
            text << "(" << (size / 1024) << " KB - too large to include)\n";
        else
            text << "(" << size << " bytes, not text)\n";
    }

    return text;
}

void ReviewExtensionPanel::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // The buttons share the width less 52 px: two 18 px margins and two 8 px gaps. Show Files
    // takes 30% of it (1560 is 30 x 52) and Not Now 28% (1456 is 28 x 52). Turn On takes what is
    // left, so it absorbs the rounding. At w = 400 the widths are 104, 97 and 147, and Turn On
    // ends at 382, 18 px from the edge.
    const int c = (w * 30 - 1560) / 100;
    const int d = (w * 28 - 1456) / 100;

    showFilesButton.setBounds (18, h - 48, c, 30);
    notNowButton.setBounds (c + 26, h - 48, d, 30);
    turnOnButton.setBounds (c + d + 34, h - 48, w - d - c - 52, 30);
}

void ReviewExtensionPanel::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto accent = reviewAccent();
    const auto textWidth = w - 36.0f;

    g.fillAll (juce::Colour (0xf70a0e16));
    g.setColour (juce::Colour (0xff334155));
    g.drawRect (getLocalBounds(), 1);

    auto title = "Review: " + entry.name;

    if (entry.version.isNotEmpty())
        title << "  " << entry.version;

    g.setColour (juce::Colour (0xffe2e8f0));
    g.setFont (makeUiFontSemiBold (15.0f));
    g.drawFittedText (title, { 18, 12, getWidth() - 36, 22 }, juce::Justification::centredLeft, 1, 0.8f);

    g.setColour (juce::Colour (reviewAmber));
    g.setFont (makeUiFont (10.5f));
    // The separator is written as UTF-8 bytes, which juce::String's plain const char* constructor
    // doesn't decode, so it goes through fromUTF8.
    const auto dot = juce::String::fromUTF8 ("  \xc2\xb7  ");
    g.drawText ((entry.changed ? "CHANGED SINCE YOU TURNED IT ON" : "NEW EXTENSION") + dot + "NOT RUNNING",
                juce::Rectangle<float> (18.0f, 34.0f, textWidth, 16.0f), juce::Justification::centredLeft, true);

    float y = 60.0f;

    // Without a description neither the text nor its 6 px gap is added, and the files line starts
    // at y = 60.
    if (entry.description.isNotEmpty())
        y = drawReviewText (g, reviewDescriptionText (entry.description), makeUiFont (11.5f),
                            juce::Colour (reviewLightText), 18.0f, y, textWidth)
            + 6.0f;

    y = drawReviewText (g, reviewFilesLine (entry), makeUiFont (10.5f), juce::Colour (reviewDimText), 18.0f, y,
                        textWidth)
        + 2.0f;
    y = drawReviewText (g, entry.folder.getFullPathName(), makeUiFont (10.5f), juce::Colour (reviewDimText), 18.0f, y,
                        textWidth)
        + 14.0f;

    // The columns share what the side margins and a 20 px gutter leave: at w = 400 each is 172
    // wide, the left from 18 to 190 and the right from 210 to 382.
    const auto columnWidth = (w - 36.0f - 20.0f) * 0.5f;
    // The lambda reads y by reference but doesn't change it. Both columns must be drawn before y
    // moves, or the right one would start lower than the left.
    const auto drawColumn =
        [&] (float x, const juce::String& heading, juce::Colour colour, std::initializer_list<const char*> items)
    {
        g.setColour (colour);
        g.setFont (makeUiFontSemiBold (10.5f));
        g.drawText (heading, juce::Rectangle<float> (x, y, columnWidth, 14.0f), juce::Justification::centredLeft, true);
        float itemY = y + 20.0f;

        for (const auto* item : items)
        {
            g.setColour (colour);
            g.fillRect (x, itemY + 5.0f, 4.0f, 4.0f);
            itemY = drawReviewText (g, item, makeUiFont (11.0f), juce::Colour (reviewBodyText), x + 12.0f, itemY,
                                    columnWidth - 12.0f)
                    + 6.0f;
        }

        return itemY;
    };

    const auto leftEnd =
        drawColumn (18.0f, "AN EXTENSION CAN", accent,
                    { "Read and change the notes in the open pattern - every change can be undone",
                      "When you apply it: change the tempo, key or loop, add patterns, name rows, copy text",
                      "Save a file where you choose it", "Keep its own small settings" });
    const auto rightEnd =
        drawColumn (18.0f + columnWidth + 20.0f, "IT CAN'T", juce::Colour (reviewDimText),
                    { "Open your files, folders or other apps", "Use the internet",
                      "Run in the background or while you play", "Show anything outside its own panel" });
    // The columns wrap independently, so the longer one sets where the next block starts.
    y = juce::jmax (leftEnd, rightEnd) + 10.0f;

    const bool clipboard = entry.permissions.contains ("clipboard");
    const bool synth = entry.permissions.contains ("synth");

    if (clipboard || synth)
    {
        g.setColour (juce::Colour (0xfff59e0b));
        g.setFont (makeUiFontSemiBold (10.5f));
        g.drawText ("THIS ONE ALSO ASKS TO", juce::Rectangle<float> (18.0f, y, textWidth, 14.0f),
                    juce::Justification::centredLeft, true);
        y += 18.0f;

        if (clipboard)
            y = drawReviewText (g,
                                "Read what you copied (the clipboard) - only when you press one of its buttons, run "
                                "it, or Apply",
                                makeUiFont (11.0f), juce::Colour (0xfffcd34d), 18.0f, y, textWidth)
                + 4.0f;

        if (synth)
            y = drawReviewText (g,
                                "Read and change your synth plugin's settings - when you run it, Apply or turn its "
                                "knobs (Recipes > Undo puts them back). Never loads or removes plugins.",
                                makeUiFont (11.0f), juce::Colour (0xfffcd34d), 18.0f, y, textWidth)
                + 4.0f;

        y += 8.0f;
    }

    // Both sentences go into one AttributedString so that they wrap as a single paragraph; two
    // drawReviewText calls would start the second on a new line.
    juce::AttributedString advice;
    advice.setWordWrap (juce::AttributedString::byWord);
    advice.append ("Only turn on extensions from people you trust. ", makeUiFontSemiBold (11.0f),
                   juce::Colour (0xffe2e8f0));
    advice.append ("Read its code first (Show Files) before you turn it on. Velmora never asks for passwords, "
                   "licence keys or payment inside an extension.",
                   makeUiFont (11.0f), juce::Colour (reviewLightText));
    juce::TextLayout adviceLayout;
    // Laid out before anything is drawn, because the box and its amber bar are painted first and
    // need the text's height. The 20 px added to that height are 10 above and 10 below the text.
    adviceLayout.createLayout (advice, w - 56.0f);
    const auto paragraph = adviceLayout.getHeight();

    g.setColour (juce::Colour (0x1ad4a72c));
    g.fillRect (18.0f, y, textWidth, paragraph + 20.0f);
    g.setColour (juce::Colour (reviewAmber));
    g.fillRect (18.0f, y, 3.0f, paragraph + 20.0f);
    adviceLayout.draw (g, { 30.0f, y + 10.0f, w - 56.0f, paragraph });
}

} // namespace velmora::ui
