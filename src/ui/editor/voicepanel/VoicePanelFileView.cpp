// The voice file's waveform box: its view of the file, its cached peaks and its paint.

#include "ui/editor/voicepanel/VoicePanelFileView.h"

#include "engine/voice/InputRecorder.h"
#include "ui/editor/voicepanel/VoicePanelPainting.h"
#include "ui/editor/voicepanel/VoicePanelSourceStrip.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// Shows a window onto the file, held as a start and an end between 0 and 1, stretched over the box
// that the layout gives. Zoom, pan and reset move the window and ask for a repaint, but do not
// fetch peaks. refreshFileStrip does that when the window, the file length or the column count has
// changed, and paintFileBox draws what is cached, so it has to be called again after a change. The
// objects passed in are held by reference and must outlive this one.
VoicePanelFileView::VoicePanelFileView (VoicePanelContext& context, juce::Component& panel,
                                        const VoicePanelGeometry& geometry, VoicePanelSourceStrip& source)
    : ctx (context)
    , owner (panel)
    , layout (geometry)
    , sourceStrip (source)
{
}

// Not clamped: a fraction outside the view gives an x outside the box, which the paint relies on
// to clip. With a view of 0.25 to 0.75 and a box at x 10, 200 wide, 0.5 lands at 110. The tiny
// lower limit keeps an empty view from dividing by zero.
float VoicePanelFileView::fileFractionToX (double fraction) const noexcept
{
    const auto box = layout.fileWaveBounds.toFloat();
    return box.getX()
           + (float) ((fraction - fileViewStart) / std::max (fileViewEnd - fileViewStart, 1e-9)) * box.getWidth();
}

// The way back from fileFractionToX, but clamped, so an x beside the box gives the nearer end of
// the view.
double VoicePanelFileView::xToFileFraction (float x) const noexcept
{
    const auto box = layout.fileWaveBounds.toFloat();
    // A box without a layout yet may have no width, and the division below needs one.
    const float width = box.getWidth() < 2.0f ? 1.0f : box.getWidth();
    const double t = juce::jlimit (0.0, 1.0, (double) ((x - box.getX()) / width));
    return juce::jlimit (0.0, 1.0, fileViewStart + (fileViewEnd - fileViewStart) * t);
}

void VoicePanelFileView::zoomFileView (double factor, float x)
{
    const auto box = layout.fileWaveBounds.toFloat();
    const float width = box.getWidth() < 2.0f ? 1.0f : box.getWidth();
    // Read before the view changes, as it depends on the old start and end.
    const double anchor = xToFileFraction (x);
    const double span = juce::jlimit (minimumSpan, 1.0, (fileViewEnd - fileViewStart) * factor);
    const double t = juce::jlimit (0.0, 1.0, (double) ((x - box.getX()) / width));

    // Puts the anchor back under the same x. Halving a full view at a quarter of the box gives
    // anchor 0.25 and span 0.5, so the view becomes 0.125 to 0.625, with 0.25 still a quarter of
    // the way in.
    fileViewStart = anchor - t * span;
    fileViewEnd = fileViewStart + span;

    // Kept inside the file, span and all
    if (fileViewStart < 0.0)
    {
        // The view is shifted, not shortened, so here the anchor slips. Zooming 0.2 to 0.4 out by
        // 4 at its right end gives a start of -0.4, which becomes 0 to 0.8.
        fileViewStart = 0.0;
        fileViewEnd = span;
    }
    else if (fileViewEnd > 1.0)
    {
        fileViewEnd = 1.0;
        fileViewStart = std::max (0.0, 1.0 - span);
    }

    repaintBox();
}

void VoicePanelFileView::panFileView (float dx)
{
    const float width = layout.fileWaveBounds.getWidth() < 2 ? 1.0f : (float) layout.fileWaveBounds.getWidth();
    const double span = fileViewEnd - fileViewStart;
    // Dragging right shows earlier audio, as if the waveform were pulled along. In a view of 0.4
    // to 0.6 over 200 px, 50 px move it to 0.35 to 0.55. The upper limit keeps the span whole, so
    // a full view does not move.
    const double start = juce::jlimit (0.0, 1.0 - span, fileViewStart - (double) dx / (double) width * span);

    fileViewStart = start;
    fileViewEnd = start + span;
    repaintBox();
}

void VoicePanelFileView::resetFileView()
{
    fileViewStart = 0.0;
    fileViewEnd = 1.0;
    repaintBox();
}

void VoicePanelFileView::repaintBox() { owner.repaint (layout.fileWaveBounds.expanded (2)); }

void VoicePanelFileView::refreshFileStrip()
{
    auto& recorder = ctx.recorder();

    if (! recorder.fileInputMode.load())
        return;

    // Without a file there are no peaks to fetch, but the button and the label below are still
    // brought up to date.
    if (const auto length = recorder.fileLength.load(); length > 0)
    {
        const int columns = std::max (layout.fileWaveBounds.getWidth(), 32);

        // Comparing doubles exactly is right here, since the remembered values are plain copies of
        // the view's.
        if (fileViewStart != overviewStart || fileViewEnd != overviewEnd || length != overviewLength
            || columns != overviewColumns)
        {
            recorder.getFileOverview (fileViewStart, fileViewEnd, columns, fileOverview);
            overviewStart = fileViewStart;
            overviewEnd = fileViewEnd;
            overviewLength = length;
            overviewColumns = columns;
        }

        // Repainted even when the peaks are unchanged, because the play position and the loop may
        // have moved.
        owner.repaint (layout.fileWaveBounds);
    }

    sourceStrip.filePlayButton.setGlyph (recorder.filePlaying.load() ? GlyphButton::pauseBars : GlyphButton::play);

    const auto text = voicepaint::formatClockTime (recorder.getFilePositionSeconds()) + " / "
                      + voicepaint::formatClockTime (recorder.getFileLengthSeconds()) + "  "
                      + recorder.loadedFile.getFileName();

    // Skipped when the text is the same, so a repeated refresh leaves the label alone.
    if (sourceStrip.fileNameLabel.getText() != text)
        sourceStrip.fileNameLabel.setText (text, juce::dontSendNotification);
}

void VoicePanelFileView::paintFileBox (juce::Graphics& g) const
{
    const auto& recorder = ctx.recorder();
    const auto box = layout.fileWaveBounds.toFloat();

    if (box.isEmpty() || ! recorder.fileInputMode.load())
        return;

    g.setColour (juce::Colour (0xff0b1322));
    g.fillRoundedRectangle (box, 2.0f);

    // Loaded once, so the loop and the play position are divided by the same length; the return
    // below rules out a zero.
    const auto length = recorder.fileLength.load();

    if (length < 1)
    {
        g.setColour (juce::Colour (0xff334155));
        g.drawRoundedRectangle (box.reduced (0.5f), 2.0f, 1.0f);
        g.setColour (juce::Colour (0xff64748b));
        g.setFont (makeUiFontSemiBold (8.5f * ctx.getUiScale()));
        g.drawText ("Drop an audio file here, or click to browse", box, juce::Justification::centred, true);
        return;
    }

    // The peaks, each column scaled to the loudest one shown
    if (! fileOverview.empty())
    {
        // The scale follows the visible part and so changes with zoom: a loudest peak of 0.25 is
        // drawn four times as high. Near silence is left unscaled so that it does not look like
        // sound.
        const float loudest = *std::max_element (fileOverview.begin(), fileOverview.end());
        const float scale = loudest > 0.001f ? 1.0f / loudest : 1.0f;
        // Divided by the cached column count, not the pixels, so the old peaks still fill a box
        // that was resized since the last refresh.
        const float columnWidth = box.getWidth() / (float) fileOverview.size();
        const float centreY = box.getCentreY(), half = box.getHeight() * 0.5f - 1.0f;
        g.setColour (juce::Colour (0x6638bdf8));

        for (size_t j = 0; j < fileOverview.size(); ++j)
        {
            // At least half a pixel each way, so silence shows as a thin centre line.
            const float a = std::max (scale * fileOverview[j] * half, 0.5f);
            g.fillRect (box.getX() + (float) j * columnWidth, centreY - a, std::max (columnWidth - 0.5f, 1.0f),
                        2.0f * a);
        }
    }

    // The loop, where it falls inside the view
    if (recorder.fileLoop.load())
    {
        const float xa = fileFractionToX ((double) recorder.loopStart.load() / (double) length);
        const float xb = fileFractionToX ((double) recorder.loopEnd.load() / (double) length);
        // A very short loop gets 1 px of width, and the part outside the view is cut off; nothing
        // is left when the loop lies wholly outside.
        const auto loop =
            juce::Rectangle<float> (xa, box.getY(), std::max (xb - xa, 1.0f), box.getHeight()).getIntersection (box);

        if (! loop.isEmpty())
        {
            g.setColour (juce::Colour (0x2ceab308));
            g.fillRect (loop);
            g.setColour (juce::Colour (0xffeab308));
            g.fillRect (loop.getX(), loop.getY(), 1.5f, loop.getHeight());
            g.fillRect (loop.getRight() - 1.5f, loop.getY(), 1.5f, loop.getHeight());
        }
    }

    // What has played, and the play position
    const float xp = fileFractionToX ((double) recorder.filePos.load() / (double) length);

    // With the play position past the right edge of a zoomed view the whole box is tinted; left of
    // it, nothing is.
    if (xp > box.getX())
    {
        g.setColour (juce::Colour (0x3322c55e));
        g.fillRoundedRectangle (box.withRight (std::min (box.getRight(), xp)), 2.0f);
    }

    // The position line is dropped outside the view instead of being held at an edge.
    if (xp >= box.getX() && xp <= box.getRight())
    {
        g.setColour (juce::Colours::white.withAlpha (0.9f));
        g.fillRect (xp - 0.75f, box.getY(), 1.5f, box.getHeight());
    }

    // Which part of the file a zoomed view shows
    if (fileViewEnd - fileViewStart < 0.999)
    {
        // Here the box's width stands for the whole file: a view of 0.25 to 0.75 in a 200 px box
        // gives a bar 50 px in and 100 px long. It is at least 2 px wide, so a deep zoom still
        // shows it.
        g.setColour (juce::Colour (0x8838bdf8));
        g.fillRect (box.getX() + (float) fileViewStart * box.getWidth(), box.getY(),
                    std::max ((float) (fileViewEnd - fileViewStart) * box.getWidth(), 2.0f), 1.5f);
    }
}

} // namespace velmora::ui
