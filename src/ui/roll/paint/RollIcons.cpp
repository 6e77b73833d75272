/*
 * Turns SVG line art and a few hand-drawn shapes into the pictures of the roll's tools. build
 * fills two sets: bitmaps for the icons and parsed drawables that toolDrawable hands out by tool
 * index. Until it has run, the drawable slots have nothing from it to offer. Text passes through
 * parseDocument, which yields null on unusable input, and render turns a null drawable into a
 * blank image. The tool index from 0 to 6 means the same in toolDocument and in the drawable
 * slots, so both must keep one order.
 */
#include "ui/roll/paint/RollIcons.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// clang-format off
const char* const pencilDoc = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 256"><path d="M92.69,216H48a8,8,0,0,1-8-8V163.31a8,8,0,0,1,2.34-5.65L165.66,34.34a8,8,0,0,1,11.31,0L221.66,79a8,8,0,0,1,0,11.31L98.34,213.66A8,8,0,0,1,92.69,216Z" fill="none" stroke="#FFFFFF" stroke-linecap="round" stroke-linejoin="round" stroke-width="16"/><line x1="136" y1="64" x2="192" y2="120" fill="none" stroke="#FFFFFF" stroke-linecap="round" stroke-linejoin="round" stroke-width="16"/><line x1="164" y1="92" x2="68" y2="188" fill="none" stroke="#FFFFFF" stroke-linecap="round" stroke-linejoin="round" stroke-width="16"/><line x1="95.49" y1="215.49" x2="40.51" y2="160.51" fill="none" stroke="#FFFFFF" stroke-linecap="round" stroke-linejoin="round" stroke-width="16"/></svg>)";

const char* const pointDoc = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="#ffffff" stroke-linecap="round"><path d="M4.5 20 A15.5 15.5 0 0 1 7.06 11.47" stroke-width="1.5"/><path d="M11.47 7.06 A15.5 15.5 0 0 1 20 4.5" stroke-width="1.5"/><circle cx="4.5" cy="20" r="1.9" fill="#ffffff" stroke="none"/><circle cx="20" cy="4.5" r="1.9" fill="#ffffff" stroke="none"/><path d="M11.22 10.05 L22 15.24" stroke-width="1.8"/><path d="M10.05 11.22 L15.24 22" stroke-width="1.8"/><circle cx="9.04" cy="9.04" r="2.4" stroke-width="1.5"/></svg>)";

// Holds the end of an element, including its closing slash. Each shape below leaves its tag open,
// and joining adjacent literals completes it, so a shape without this macro would make the
// document malformed.
#define VELMORA_HL_STROKE R"( fill="none" stroke="#ffffff" stroke-linecap="round" stroke-linejoin="round" stroke-width="21"/>)"
const char* const highlightDoc = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 256"><rect width="256" height="256" fill="none"/>)"
    R"(<line x1="144" y1="40" x2="112" y2="40")" VELMORA_HL_STROKE
    R"(<line x1="112" y1="216" x2="144" y2="216")" VELMORA_HL_STROKE
    R"(<path d="M184,40h24a8,8,0,0,1,8,8V72")" VELMORA_HL_STROKE
    R"(<line x1="216" y1="144" x2="216" y2="112")" VELMORA_HL_STROKE
    R"(<line x1="40" y1="112" x2="40" y2="144")" VELMORA_HL_STROKE
    R"(<path d="M72,216H48a8,8,0,0,1-8-8V184")" VELMORA_HL_STROKE
    R"(<path d="M72,40H48a8,8,0,0,0-8,8V72")" VELMORA_HL_STROKE
    R"(<line x1="216" y1="192" x2="216" y2="240")" VELMORA_HL_STROKE
    R"(<line x1="192" y1="216" x2="240" y2="216")" VELMORA_HL_STROKE "</svg>";
#undef VELMORA_HL_STROKE

const char* const cutDoc = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="#ffffff" stroke-width="1.35" stroke-linecap="round" stroke-linejoin="round"><path d="M3 4h15l3 3v13h-5l-3-3v-3z"/><path d="M13 14V4" stroke-opacity="0.45"/><path d="M16.5 10v4"/></svg>)";

// Contains just the opening svg tag with the shared stroke style; each document using it has to
// supply the closing tag itself.
#define VELMORA_ROOT R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="#ffffff" stroke-width="1.5" stroke-linecap="round" stroke-linejoin="round">)"
const char* const brushDoc = VELMORA_ROOT R"(<path d="M18.6 2.6 L21.4 5.4 L13.4 14.4 L9.6 10.6Z"/><path d="M11.2 9.2 L14.8 12.8" stroke-opacity="0.45"/><path d="M9.6 10.6 C4 11.4 2.6 16.6 2.6 21.4 C7.4 21.4 12.6 20 13.4 14.4"/></svg>)";
const char* const stampDoc = VELMORA_ROOT R"(<path d="M10 2.5H14L15 3.5V11H9V3.5Z"/><path d="M4 11H20V15L18.5 16.5H5.5L4 15Z"/><path d="M6 18.5H18" stroke-opacity="0.45"/><path d="M4 21H20"/></svg>)";
const char* const performDoc = VELMORA_ROOT R"(<path d="M13 2 H17 V3.5 L15 5.5 L13 3.5 Z"/><path d="M15 5.5 V9.6M15 12.4 V19"/><path d="M13.8 9.6 H16.2 L16.8 10.2 V11.8 L16.2 12.4 H13.8 L13.2 11.8 V10.2 Z"/><path d="M3 16.5 H6.5 C9 16.5 10 11 13.2 11"/><path d="M3 21 H21" stroke-opacity="0.45"/></svg>)";
#undef VELMORA_ROOT
// clang-format on

/** The drawable fitted, centred and in proportion, into a cleared image. */
juce::Image render (const juce::Drawable* d, int w, int h, juce::Rectangle<float> area)
{
    // The last argument clears the pixels to transparent. A null drawable therefore still gives a
    // valid image of the requested size, and callers need no check.
    juce::Image image (juce::Image::ARGB, w, h, true);

    if (d != nullptr)
    {
        juce::Graphics g (image);
        d->drawWithin (g, area, juce::RectanglePlacement::centred, 1.0f);
    }

    return image;
}

juce::Image renderDocument (const char* doc, int w, int h)
{
    const auto d = RollIcons::parseDocument (doc);
    // Leaves a 2 px margin on each side: a 64 by 64 picture draws into 60 by 60.
    return render (d.get(), w, h, { 2.0f, 2.0f, (float) w - 4.0f, (float) h - 4.0f });
}
} // namespace

const char* RollIcons::toolDocument (int tool) noexcept
{
    // The position in this table is the tool index. An index outside 0 to 6 gives an empty text
    // instead of a null pointer.
    static const char* const docs[] = { pencilDoc, pointDoc, highlightDoc, cutDoc, brushDoc, stampDoc, performDoc };
    return tool >= 0 && tool < 7 ? docs[tool] : "";
}

std::unique_ptr<juce::Drawable> RollIcons::parseDocument (const juce::String& svgText)
{
    const auto xml = juce::XmlDocument::parse (svgText);

    // parse returns null for malformed XML, and well-formed XML with another root element is
    // refused too. Callers must expect a null result.
    if (xml == nullptr || ! xml->hasTagName ("svg"))
        return {};

    return juce::Drawable::createFromSVG (*xml);
}

const juce::Drawable* RollIcons::toolDrawable (int tool) const noexcept
{
    // The pointer is borrowed: the slot keeps ownership, and a later build replaces the drawable
    // and leaves old pointers dangling. It is null for an index out of range or a document that
    // failed to parse.
    return tool >= 0 && tool < 7 ? drawables[(size_t) tool].get() : nullptr;
}

juce::Image RollIcons::makeHandPicture()
{
    juce::Image image (juce::Image::ARGB, 64, 64, true);
    juce::Graphics g (image);
    // A pointing hand in 4 px cells: the index finger up, three folded fingers and the thumb.
    const int cells[][4] = { { 2, 0, 2, 8 },  { 4, 6, 2, 3 }, { 6, 6, 2, 3 }, { 8, 7, 2, 3 },
                             { 1, 8, 11, 5 }, { 0, 7, 2, 3 }, { 2, 13, 8, 2 } };
    // The dark outlines of all cells are drawn before any white. In a single pass, a later cell's
    // outline would cut across the white of an earlier neighbour. The first cell, for instance, is
    // white at 16, 4 with size 8 by 32, and its outline reaches 2 px further on each side.
    for (const auto& c : cells)
    {
        g.setColour (juce::Colour (0xff0b0e14));
        g.fillRect (c[0] * 4 + 6, c[1] * 4 + 2, c[2] * 4 + 4, c[3] * 4 + 4);
    }
    for (const auto& c : cells)
    {
        g.setColour (juce::Colours::white);
        g.fillRect (c[0] * 4 + 8, c[1] * 4 + 4, c[2] * 4, c[3] * 4);
    }
    return image;
}

void RollIcons::build (std::uint32_t headerColour, const juce::String& pencilDocument)
{
    // Bitmaps first: the line art of each tool at its picture size
    pencilIcon = renderDocument (pencilDoc, 64, 64);
    pointIcon = renderDocument (pointDoc, 64, 64);
    highlightIcon = renderDocument (highlightDoc, 64, 64);
    cutIcon = renderDocument (cutDoc, 64, 64);

    // The pencil is the one tool whose drawable comes from the caller's text. If that fails to
    // parse, slot 0 is null while the built-in pencil bitmap made above remains in use.
    drawables[0] = parseDocument (pencilDocument);

    // Replaces the 64 px fallback with a 48 px picture, so the size of pencilIcon depends on
    // whether the caller's document parsed.
    if (drawables[0] != nullptr)
        pencilIcon = render (drawables[0].get(), 48, 48, { 4.0f, 4.0f, 40.0f, 40.0f });

    dropIcon = juce::Image (juce::Image::ARGB, 48, 48, true);
    {
        // The inner block ends the Graphics object as soon as the arrow and its base line are
        // drawn, before the image is used elsewhere.
        juce::Graphics g (dropIcon);
        juce::Path p;
        p.startNewSubPath (24, 7);
        p.lineTo (24, 31);
        p.startNewSubPath (13, 21);
        p.lineTo (24, 32);
        p.lineTo (35, 21);
        p.startNewSubPath (9, 40);
        p.lineTo (39, 40);
        g.setColour (juce::Colours::white);
        g.strokePath (p, juce::PathStrokeType (4.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::square));
    }

    // Slot 0 is left out on purpose of keeping the caller's pencil; including it would overwrite
    // that with the built-in one.
    for (int tool : { 4, 1, 2, 3, 5, 6 })
        drawables[(size_t) tool] = parseDocument (toolDocument (tool));

    cameraIcon = juce::Image (juce::Image::ARGB, 32, 32, true);
    {
        juce::Graphics g (cameraIcon);
        g.setColour (juce::Colours::white);
        g.fillRoundedRectangle (3.0f, 9.0f, 22.0f, 15.0f, 3.0f);
        // The lens is painted in the header's colour so that it looks like a hole in the white
        // body. The effect holds only on that background, so a new header colour needs another
        // build.
        g.setColour (juce::Colour (headerColour));
        g.fillEllipse (9.0f, 11.5f, 11.0f, 11.0f);
        g.setColour (juce::Colours::white.withAlpha (0.5f));
        g.drawEllipse (9.0f, 11.5f, 11.0f, 11.0f, 1.5f);
        g.setColour (juce::Colours::white);
        g.fillRoundedRectangle (11.0f, 6.0f, 8.0f, 5.0f, 2.0f);
    }

    brushIcon = renderDocument (brushDoc, 64, 64);
    // The size is not square, but the art keeps its proportions: the 45 by 51 area holds a 45 by
    // 45 drawing, centred vertically.
    stampIcon = renderDocument (stampDoc, 49, 55);
}

} // namespace velmora::ui
