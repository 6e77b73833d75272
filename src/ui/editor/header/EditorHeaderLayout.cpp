/*
 * Fits the header to the window width and places its widgets. The pass starts from the fullest
 * layout, measures by how much the parts overflow, and narrows or drops them in a fixed order
 * until they fit. The result is built in a local record, compared with the previous one, stored in
 * `layout` and then used to set the bounds. The title and logo ends come from painting, so a pass
 * relies on the measurements left by the last paint. The right group's width is worked out by
 * arithmetic first and placed afterwards, so the two must agree.
 */
#include "ui/editor/header/EditorHeader.h"

#include "ui/widgets/Fonts.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The tempo display's width in logical units: 50 for a whole tempo, else 7 per character + 29. */
float tempoDisplayWidth (double bpm)
{
    // 120.0004 counts as whole and gets 50, while 128.5 prints as "128.5000", is trimmed to
    // "128.5" and gets 7 * 5 + 29 = 64.
    if (std::abs (bpm - std::round (bpm)) <= 0.0005)
        return 50.0f;

    auto text = juce::String (bpm, 4);

    while (text.endsWithChar ('0'))
        text = text.dropLastCharacters (1);

    if (text.endsWithChar ('.'))
        text = text.dropLastCharacters (1);

    return (float) std::max (7 * text.length() + 29, 50);
}
} // namespace

bool EditorHeader::layOutWidgets (const LayoutInput& in, juce::Component& pill)
{
    const auto m = EditorHeader::getMetrics();
    const int w = in.width;
    const int k = m.buttonSize;
    const int y0 = m.buttonTop;

    // The widgets are laid out in the window's coordinates: the header sits at its top edge
    setBounds (0, 0, w, m.headerHeight);

    // Measured widths
    const int viewSwitchMax = (int) std::ceil (
        getTextWidthWithFallback (makeLabelFontBold (15.0f), juce::String::fromUTF8 ("Piano Roll  \xe2\x96\xbe"))
        + 12.0f + 10.0f);
    const auto pillFont = makeLabelFontSemiBold (15.0f);
    const int pillFullWidth = (int) getTextWidthWithFallback (pillFont, in.pillText) + 24;
    const int pillCompactWidth = (int) getTextWidthWithFallback (pillFont, in.pillCompactText) + 24;
    const int tempoMax = (int) tempoDisplayWidth (bpmDisplay.getShownBpm());

    const auto statusFont = makeUiFontSemiBold (9.0f);
    // Begins from the defaults, not from the previous pass, so parts dropped in a narrow window
    // come back once it widens.
    EditorHeader::HeaderLayout r;
    r.scopeShown = in.scopeShown;
    r.playingTimeline = in.playingTimeline;
    r.scopeWidth = 56.0f;
    r.viewSwitchWidth = viewSwitchMax;

    const float longWordWidth =
        getTextWidthWithFallback (statusFont, r.playingTimeline ? "PLAYING TIMELINE" : "PLAYING");
    const float shortWordWidth = getTextWidthWithFallback (statusFont, "PLAYING");
    const int fullscreenPart = fullscreenButton.isVisible() ? 28 + 4 : 0;
    const bool followOn = followButton.followMode != 0;
    const bool revealOn = revealButton.revealOn;

    int x = k; // transport button size
    int tempoWidth = tempoMax;
    int pillWidth = pillFullWidth;
    float g = 0.0f; // centre group width

    // Returns how many units the centre group lacks; zero or less means it fits. It also refreshes
    // the status fields, rightGroupLeft and g, so it must run again after a change to a width or
    // flag, or those values go stale.
    const auto overflow = [&]
    {
        const float wordWidth = r.shortStatus ? shortWordWidth : longWordWidth;

        if (! r.wordmarkShown)
            r.statusX = 64.0f;
        else
            r.statusX = r.longTitle ? 24.0f + titleEnd : 14.0f + logoEnd;

        if (! r.statusShown)
            r.statusWidth = 12.0f;
        else if (r.scopeShown)
            r.statusWidth = 10.0f + wordWidth + 12.0f + r.scopeWidth + 12.0f;
        else
            r.statusWidth = 16.0f + wordWidth;

        r.statusTextBox = 10.0f + wordWidth + 2.0f;
        r.leftBlockEnd = r.statusX + r.statusWidth;
        // This must mirror the placeLeftOf calls below. It ends 6 units left of the leftmost
        // button: with w = 1200, a 100-unit page switch, undo shown and no fullscreen button it
        // gives 874, and undo lands at 880.
        r.rightGroupLeft = w - 6 - 48 - (2 * 34 - 1 + 4) - 4 - r.viewSwitchWidth - 28 - 4 - 10 - fullscreenPart
                           - (r.undoRedoShown ? 2 * 26 - 1 + 4 : 0);

        const int transportWidth = 28 + 5 * x;
        g = (float) (pillWidth + 8 + transportWidth + 6 + tempoWidth + (r.followRevealShown ? 6 + 34 + 34 : 0));
        // The 24 is a 12-unit margin on either side of the centre group.
        return g - ((float) r.rightGroupLeft - r.leftBlockEnd - 24.0f);
    };

    // Raises one width a pixel at a time while everything still fits; the pixel that overflows is undone
    const auto growOne = [&] (int& value, int upperBound)
    {
        while (value < upperBound)
        {
            ++value;

            if (overflow() > 0.0f)
            {
                --value;
                break;
            }
        }
    };

    // Hands freed room back to the widths in the reverse of the order they were shrunk. The last
    // overflow() is needed because growOne may stop right after a trial pixel that did not fit,
    // leaving r and g computed for that trial.
    const auto growBack = [&]
    {
        growOne (r.viewSwitchWidth, viewSwitchMax);
        growOne (tempoWidth, tempoMax);
        growOne (x, k);
        overflow();
    };

    float u = overflow();

    // The scope gives up to 32 units: an overflow of 10 leaves it 46 wide and settles the matter,
    // and its floor here is 24.
    if (u > 0.0f && r.scopeShown)
    {
        r.scopeWidth = 56.0f - std::min (32.0f, u);
        u = overflow();
    }

    if (u > 0.0f)
    {
        r.undoRedoShown = false;
        u = overflow();
    }

    // Dropping the pair frees 74 units, but a mode that is switched on must stay visible, so the
    // step is skipped then.
    if (u > 0.0f && ! followOn && ! revealOn)
    {
        r.followRevealShown = false;
        u = overflow();
    }

    if (u > 0.0f)
    {
        r.longTitle = false;
        u = overflow();
    }

    // A unit off x narrows five buttons at once: an overflow of 12 is cured by x going from 28 to
    // 25, which frees 15. The tempo display follows once x reaches 20.
    while (u > 0.0f)
    {
        if (x > 20)
            --x;
        else if (tempoWidth > 44)
            --tempoWidth;
        else
            break;

        u = overflow();
    }

    if (u > 0.0f && r.viewSwitchWidth > 60)
    {
        r.viewSwitchWidth = std::max (r.viewSwitchWidth - (int) std::ceil (u), 60);
        u = overflow();
    }

    // The words differ in width just for "PLAYING TIMELINE". Shortening may free more than was
    // missing, hence growBack.
    if (u > 0.0f && longWordWidth > shortWordWidth)
    {
        r.shortStatus = true;
        growBack();
        u = overflow();
    }

    if (u > 0.0f && r.scopeShown)
    {
        r.scopeShown = false;
        growBack();
        u = overflow();
    }

    if (u > 0.0f)
    {
        r.statusShown = false;
        u = overflow();
    }

    if (u > 0.0f)
    {
        r.compactPill = true;
        pillWidth = pillCompactWidth;
        u = overflow();

        if (u > 0.0f)
        {
            r.wordmarkShown = false;
            u = overflow();
        }
    }

    // Of the spare room beyond 40 units, half goes to the scope, up to 132: with u = -100 the
    // spare is 60 and a scope of 56 grows to 86.
    if (u < 0.0f && r.scopeShown && r.statusShown)
    {
        const float spare = -u - 40.0f;

        if (spare > 0.0f)
        {
            r.scopeWidth += std::min (132.0f - r.scopeWidth, spare / 2.0f);
            u = overflow();
        }
    }

    // Commit: the window repaints the header strip when its painted parts moved
    const auto& old = layout;
    // `old` refers to `layout` itself, so the comparison has to come before the assignment. Shifts
    // of half a unit or less do not count as a move.
    const bool changed = old.longTitle != r.longTitle || old.scopeShown != r.scopeShown
                         || old.shortStatus != r.shortStatus || old.statusShown != r.statusShown
                         || old.undoRedoShown != r.undoRedoShown || old.wordmarkShown != r.wordmarkShown
                         || std::abs (old.statusX - r.statusX) > 0.5f
                         || std::abs (old.scopeWidth - r.scopeWidth) > 0.5f;
    layout = r;

    // What the header paints, for a test to read: the wordmark (or the narrow window's monogram)
    if (changed || ! getProperties().contains ("state"))
    {
        auto* painted = new juce::DynamicObject();
        painted->setProperty ("wordmark", r.wordmarkShown);
        // The var takes shared ownership of the new object, so nothing here deletes it.
        getProperties().set ("state", juce::var (painted));
    }

    // Right group, from the right edge
    int right = w - m.margin;
    // Works leftwards from `right`. A gap of -1 makes two neighbours overlap by one unit, so the
    // joined pieces share an edge.
    const auto placeLeftOf = [&] (juce::Component& c, int width, int gapAfter)
    {
        right -= width;
        c.setBounds (right, y0, width, k);
        right -= gapAfter;
    };

    if (fullscreenButton.isVisible())
        placeLeftOf (fullscreenButton, 28, m.gap);

    placeLeftOf (settingsButton, 28, m.gap);
    placeLeftOf (synthTabButton, r.viewSwitchWidth, m.gap);
    placeLeftOf (mixerNavButton, 34, -1);
    placeLeftOf (playlistNavButton, 34, m.gap);
    placeLeftOf (fileButton, 48, m.gap);
    placeLeftOf (redoButton, 26, -1);
    placeLeftOf (undoButton, 26, 0);
    // Undo and redo are placed last, at the group's left end, so hiding them leaves no hole.
    undoButton.setVisible (r.undoRedoShown);
    redoButton.setVisible (r.undoRedoShown);
    undoButton.segment = playlistNavButton.segment = 1;
    redoButton.segment = mixerNavButton.segment = 2;

    // Centre group: centred in the free space, never left of the left block
    const float cg = 12.0f + r.leftBlockEnd;
    // With the left block ending at 300, rightGroupLeft 800 and g = 400, cg is 312 and x0 is 350,
    // leaving 50 units on either side. If the group still does not fit, the max pins it to cg.
    const int x0 = juce::roundToInt (cg + std::max (0.0f, ((float) r.rightGroupLeft - 12.0f - cg - g) / 2.0f));
    pill.setBounds (x0, (48 - 24) / 2, pillWidth, 24);

    const int xt = x0 + pillWidth + 8;
    const int transportWidth = 28 + 5 * x;
    int tx = xt;

    for (auto* button : std::initializer_list<HeaderButtonFrame*> { &soundButton, &playButton, &micButton,
                                                                    &recordButton, &metronomeButton, &loopButton })
    {
        const int width = button == &soundButton ? 28 : x;
        button->setBounds (tx, y0, width, k);
        button->grouped = true;
        tx += width;
    }

    transportGroupArea = { xt, y0, transportWidth, k };
    bpmDisplay.setBounds (xt + transportWidth + 6, y0, tempoWidth, k);

    const int xf = bpmDisplay.getRight() + 6;

    // Tests the room really left after centring instead of followRevealShown. Without room, a mode
    // that is on keeps its button, and a lone one takes the first slot.
    if (xf + 2 + 68 < r.rightGroupLeft || (followOn && revealOn))
    {
        followButton.setBounds (xf, y0, 34, k);
        revealButton.setBounds (xf + 34, y0, 34, k);
        followButton.setVisible (true);
        revealButton.setVisible (true);
    }
    else
    {
        followButton.setVisible (followOn);
        revealButton.setVisible (revealOn);

        if (followOn)
            followButton.setBounds (xf, y0, 34, k);
        else if (revealOn)
            revealButton.setBounds (xf, y0, 34, k);
    }

    // Oscilloscope in the status block
    if (r.scopeShown)
    {
        if (std::abs (headerScope.labelMinWidth - r.statusTextBox) > 0.5f)
        {
            headerScope.labelMinWidth = r.statusTextBox;
            headerScope.repaint();
        }

        headerScope.setBounds ((int) r.statusX, (48 - 24) / 2, (int) std::ceil (r.statusWidth), 24);
    }

    // Runs when visibility flips, not on every resize, so the trigger is reset just as the scope
    // reappears.
    if (headerScope.isVisible() != r.scopeShown)
    {
        headerScope.setVisible (r.scopeShown);

        if (r.scopeShown)
            headerScope.resetTrigger();

        headerScope.setAnimating (r.scopeShown);
    }

    return changed;
}

} // namespace velmora::ui
