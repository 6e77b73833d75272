/*
 * Draws and drives the modal's playhead section: opacity and size sliders, a custom picture with
 * its anchor, built-in shapes and a tint switch. A paint lays the rows out and records a hit area
 * for each control; press, drag and release work from those recorded areas, so input reaches
 * nothing until a paint has run. Line opacity and size go through the picture object's look, while
 * picture size, anchor and tint live in the app settings. A picture comes from the file chooser,
 * from a drop on the panel or from a built-in shape, and these share one failure flag that the
 * hint text shows.
 */
#include "ui/roll/design/RollDesignModalPlayhead.h"

#include "ui/roll/design/RollDesignModalRows.h"
#include "ui/roll/drags/RollDropTargets.h"
#include "ui/roll/paint/RollPlayheadPicture.h"
#include "ui/widgets/Fonts.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "model/platform/SafeFileCopy.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Index-aligned with the SVG elements below: entry i of both arrays is the same shape. Adding or
// reordering one means changing the other and numShapes, which bounds the lookups.
constexpr const char* playheadShapeNames[] = { "Heart", "Star", "Diamond", "Circle", "Drop", "Arrow", "Pin", "Bolt" };

// Bare elements on a 24 x 24 grid, without colours of their own. shapeSvg wraps one in the svg tag
// with the matching viewBox, and paint draws it tinted with the playhead colour.
constexpr const char* playheadShapeElements[] = {
    "<path d=\"M12 21.35l-1.45-1.32C5.4 15.36 2 12.28 2 8.5 2 5.42 4.42 3 7.5 3c1.74 0 3.41.81 4.5 2.09C13.09 3.81 "
    "14.76 3 16.5 3 19.58 3 22 5.42 22 8.5c0 3.78-3.4 6.86-8.55 11.54L12 21.35z\"/>",
    "<path d=\"M12 2l3.09 6.26L22 9.27l-5 4.87 1.18 6.88L12 17.77l-6.18 3.25L7 14.14 2 9.27l6.91-1.01L12 2z\"/>",
    "<path d=\"M12 2L22 12 12 22 2 12z\"/>",
    "<circle cx=\"12\" cy=\"12\" r=\"10\"/>",
    "<path d=\"M12 2C12 2 5 10 5 15a7 7 0 0 0 14 0C19 10 12 2 12 2z\"/>",
    "<path d=\"M3 4h18L12 20z\"/>",
    "<path fill-rule=\"evenodd\" d=\"M12 2a7 7 0 0 0-7 7c0 5.25 7 13 7 13s7-7.75 7-13a7 7 0 0 0-7-7zm0 9.5a2.5 2.5 0 1 "
    "1 0-5 2.5 2.5 0 0 1 0 5z\"/>",
    "<path d=\"M13 2L3 14h7l-1 8 10-12h-7l1-8z\"/>",
};

/** Snaps an anchor fraction to 0, 0.5 or 1, the first of them within 0.07 of it. */
float snapPlayheadAnchor (float fraction) noexcept
{
    // The three windows don't overlap, so the order of the targets doesn't matter: 0.46 becomes
    // 0.5, 0.95 becomes 1, and 0.4 stays as it is because it is 0.1 away from the nearest target.
    for (const float target : { 0.0f, 0.5f, 1.0f })
        if (std::abs (fraction - target) <= 0.07f)
            return target;

    return fraction;
}

// Turns NaN and infinity into 0 before they can reach the layout or the settings; std::clamp alone
// would let NaN through.
float playheadUnit (float v) noexcept { return std::isfinite (v) ? std::clamp (v, 0.0f, 1.0f) : 0.0f; }
} // namespace

RollDesignModalPlayhead::RollDesignModalPlayhead (DesignModalState& modalState, RollPlayheadPicture& picture,
                                                  RollDropTargets& drops, juce::Component& rollComponent)
    : state (modalState)
    , rollPicture (picture)
    , dropTargets (drops)
    , roll (rollComponent)
{
}

// The file chooser's callback may still be pending here. It holds a weak reference to this flag
// and gives up when the flag is false or gone, so it doesn't touch a destroyed object.
RollDesignModalPlayhead::~RollDesignModalPlayhead() { *alive = false; }

RollPlayheadPicture::Look RollDesignModalPlayhead::getPlayheadLook() const { return rollPicture.getLook(); }

void RollDesignModalPlayhead::setPlayheadLook (const RollPlayheadPicture::Look& look) { rollPicture.setLook (look); }

juce::String RollDesignModalPlayhead::shapeName (int shape)
{
    return shape >= 0 && shape < numShapes ? juce::String (playheadShapeNames[shape]) : juce::String();
}

// The same text serves the small pictures in the shapes row and the "head.svg" that
// usePlayheadShape writes, so what the user sees in the row is what the playhead gets. An index
// out of range gives an empty string.
juce::String RollDesignModalPlayhead::shapeSvg (int shape)
{
    if (shape < 0 || shape >= numShapes)
        return {};

    return juce::String ("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">\n")
           + playheadShapeElements[shape] + "\n</svg>\n";
}

// A failure takes precedence over the other hints, even while an earlier picture is still in
// place.
juce::String RollDesignModalPlayhead::pictureHintText (bool failed, bool hasPicture)
{
    if (failed)
        return "That file could not be read as a picture. PNG, JPG and SVG work.";

    return hasPicture ? "Click the picture where the playhead line should meet it."
                      : "PNG, JPG or SVG. It replaces the triangle at the top of the playhead.";
}

// Parses the shapes on the first paint that needs them and keeps them, so later paints only draw.
void RollDesignModalPlayhead::ensureShapePictures()
{
    if (shapePicturesLoaded)
        return;

    for (int i = 0; i < numShapes; ++i)
        shapePictures[(size_t) i].loadSvgText (shapeSvg (i));

    shapePicturesLoaded = true;
}

//==============================================================================
void RollDesignModalPlayhead::paint (juce::Graphics& g, juce::Rectangle<float> body, float scale)
{
    hits.clear();
    // Emptied along with the hits because only a paint with a picture fills them again. While they
    // are empty, the size and anchor setters return without writing.
    pictureArea = pictureSizeTrack = {};

    const float s = std::isfinite (scale) && scale > 0.0f ? scale : 1.0f;
    const float width = body.getWidth();
    auto& settings = getAppSettings();
    const auto& themes = getThemeManager();
    const auto accent = juce::Colour (themes.getAccentColour());
    const auto& look = rollPicture.getLook();
    const auto playheadColour = juce::Colour (look.colour);
    const bool hasPicture = rollPicture.isValid();
    // The whole modal panel accepts a dropped picture, not just the dashed box. The area is
    // renewed at each paint so that it follows the panel when it moves or changes size.
    dropTargets.setPlayheadPictureDropArea (state.areas.panel.getSmallestIntegerContainer());

    juce::Graphics::ScopedSaveState saved (g);
    // From here on all coordinates are body-local, which is also the space of the recorded hit
    // areas and of the points passed to press and drag. The scale is multiplied in by hand and is
    // not part of the transform.
    g.addTransform (juce::AffineTransform::translation (body.getX(), body.getY()));
    DesignModalRows rows (g, 0.0f, width, 0.0f, s, accent);

    g.setColour (juce::Colours::white);
    drawTextWithFallback (g, "PLAYHEAD", makeUiFontSemiBold (13.0f * s), { 0.0f, 0.0f, width, 16.0f * s },
                          juce::Justification::centredLeft);
    rows.y += 18.0f * s;

    // Two equal columns with a 12 unit gap: at scale 1 and a width of 300 each is 144 wide and the
    // second starts at 156.
    const float column = (width - 12.0f * s) / 2.0f;
    hits.push_back ({ Control::opacity, 0,
                      rows.drawLabelledSlider ("Opacity", juce::String (juce::roundToInt (look.opacity * 100.0f)) + "%",
                                               look.opacity, 0.0f, column, false) });
    // Maps the look's size of 1 to 5 onto 0 to 1, so a size of 3 shows as 50%. writePosition
    // applies the inverse, 1 + 4 x position; change both together.
    const float sizePosition = playheadUnit ((look.size - 1.0f) / 4.0f);
    hits.push_back ({ Control::size, 0,
                      rows.drawLabelledSlider ("Size", juce::String (juce::roundToInt (sizePosition * 100.0f)) + "%",
                                               sizePosition, column + 12.0f * s, column, false) });
    // Both sliders share one row, so y moves on once, after the second.
    rows.y += 30.0f * s;

    g.setColour (juce::Colour (0xffcbd5e1));
    drawTextWithFallback (g, "Picture", makeUiFont (11.0f * s), { 0.0f, rows.y, width, 16.0f * s },
                          juce::Justification::centredLeft);
    rows.y += 18.0f * s;

    // The picture box
    const float boxSide = 92.0f * s;
    const auto box = juce::Rectangle<float> (0.0f, rows.y, boxSide, boxSide);
    g.setColour (juce::Colour (0xff0d1117));
    g.fillRoundedRectangle (box, 4.0f * s);
    hits.push_back ({ Control::pictureBox, 0, box });

    const bool tint = settings.getBool ("playheadImageTint");

    if (hasPicture)
    {
        g.setColour (juce::Colour (0xff334155));
        g.drawRoundedRectangle (box, 4.0f * s, 0.8f * s);

        // Leaves a margin of 14 units on each side, fitting the picture to 64 of the box's 92. The
        // resulting area is kept because setPlayheadImageAnchorAt measures clicks against the
        // picture, not against the box.
        const auto fitted = rollPicture.getPicture().fitSize (boxSide - 28.0f * s);
        pictureArea = juce::Rectangle<float> (fitted.x, fitted.y).withCentre (box.getCentre());

        // The anchor is stored as a fraction of the picture, so it survives a change of size or
        // scale. With x at 0.5 and y at 0 the line meets the middle of the picture's top edge.
        const float ax =
            pictureArea.getX() + playheadUnit (settings.getFloat ("playheadImageAnchorX")) * pictureArea.getWidth();
        const float ay =
            pictureArea.getY() + playheadUnit (settings.getFloat ("playheadImageAnchorY")) * pictureArea.getHeight();
        // The sample of the playhead line runs from the anchor down to just above the box's bottom
        // edge. It is drawn before the picture, so the picture covers it where the two overlap.
        g.setColour (playheadColour.withAlpha (0.9f));
        g.fillRect (ax - 1.0f * s, ay, 2.0f * s, std::max (0.0f, box.getBottom() - 1.0f * s - ay));

        rollPicture.getPicture().draw (g, pictureArea, tint, playheadColour, 1.0f);

        // The marker is stroked twice, a wide dark ring under a thin white one, so it stands out
        // on light and dark pictures alike.
        const auto ring = juce::Rectangle<float> (8.0f * s, 8.0f * s).withCentre ({ ax, ay });
        g.setColour (juce::Colours::black.withAlpha (0.7f));
        g.drawEllipse (ring, 2.6f * s);
        g.setColour (juce::Colours::white);
        g.drawEllipse (ring, 1.2f * s);
    }
    else
    {
        // The outline is inset by half the stroke width so that the dashes stay inside the box.
        juce::Path outline;
        outline.addRoundedRectangle (box.reduced (0.5f * s), 4.0f * s);
        juce::Path dashed;
        const float dashes[] = { 4.0f * s, 3.0f * s };
        juce::PathStrokeType (1.0f * s).createDashedStroke (dashed, outline, dashes, 2);
        g.setColour (juce::Colour (0xff475569));
        g.fillPath (dashed);

        g.setColour (juce::Colour (0xff64748b));
        const auto font = makeUiFont (10.0f * s);
        // The two lines of text meet at the box's middle: at scale 1 the first takes 32 to 46 and
        // the second 46 to 60.
        drawTextWithFallback (g, "Drop a PNG", font,
                              box.withHeight (boxSide / 2.0f).withTrimmedTop (boxSide / 2.0f - 14.0f * s),
                              juce::Justification::centredBottom);
        drawTextWithFallback (g, "or SVG here", font, box.withTrimmedTop (boxSide / 2.0f).withHeight (14.0f * s),
                              juce::Justification::centredTop);
    }

    // The buttons, the hint and the picture's size to the right of the box
    const float rightX = boxSide + 12.0f * s;
    const float rest = std::max (0.0f, width - rightX);
    const float buttonHeight = 22.0f * s;

    if (hasPicture)
    {
        // The two buttons and their gap fill the space beside the box: with 200 units at scale 1
        // the first gets 116 and the second 78. The max keeps the second from going negative in a
        // narrow body.
        const auto change = juce::Rectangle<float> (rightX, box.getY(), 0.58f * rest, buttonHeight);
        const auto remove = juce::Rectangle<float> (change.getRight() + 6.0f * s, box.getY(),
                                                    std::max (0.0f, rest - change.getWidth() - 6.0f * s), buttonHeight);
        rows.drawDesignButton (change, "Change picture...");
        rows.drawDesignButton (remove, "Remove");
        hits.push_back ({ Control::choosePicture, 0, change });
        hits.push_back ({ Control::removePicture, 0, remove });
    }
    else
    {
        const auto choose = juce::Rectangle<float> (rightX, box.getY(), rest, buttonHeight);
        rows.drawDesignButton (choose, "Choose picture...");
        hits.push_back ({ Control::choosePicture, 0, choose });
    }

    const float textTop = box.getY() + buttonHeight + 5.0f * s;
    const bool failed = dropTargets.didPlayheadPictureLoadFail();
    g.setColour (juce::Colour (failed ? 0xfff87171 : 0xff64748b));
    g.setFont (makeUiFont (9.5f * s));
    g.drawFittedText (pictureHintText (failed, hasPicture),
                      juce::Rectangle<float> (rightX, textTop, rest, 26.0f * s).toNearestInt(),
                      juce::Justification::topLeft, 2, 1.0f);

    if (hasPicture)
    {
        const float size = settings.getFloat ("playheadImageSize");
        // The slider helper draws at rows.y, so y is moved beside the box for this one slider and
        // then put back. The rows below are placed from the box's height, not from this slider.
        const float savedY = rows.y;
        rows.y = textTop + 30.0f * s;
        pictureSizeTrack = rows.drawLabelledSlider ("Size", juce::String (juce::roundToInt (size)) + "px",
                                                    playheadUnit ((size - 8.0f) / 120.0f), rightX, rest, false);
        hits.push_back ({ Control::pictureSize, 0, pictureSizeTrack });
        rows.y = savedY;
    }

    rows.y += boxSide + 10.0f * s;

    // The eight built-in shapes
    ensureShapePictures();
    g.setColour (juce::Colour (0xffcbd5e1));
    drawTextWithFallback (g, "Shapes", makeUiFont (11.0f * s), { 0.0f, rows.y, 58.0f * s, 26.0f * s },
                          juce::Justification::centredLeft);
    // What remains after the label and seven gaps is split eight ways, up to 26 units. At scale 1
    // a width of 300 gives cells of 25, 308 or more gives 26, and at 100 or less nothing is left,
    // so the loop draws no shape.
    const float cell = std::min ((width - 58.0f * s - 6.0f * s * 7.0f) / 8.0f, 26.0f * s);

    for (int i = 0; i < numShapes && cell > 0.0f; ++i)
    {
        const auto area = juce::Rectangle<float> (58.0f * s + (float) i * (cell + 6.0f * s), rows.y, cell, cell);
        g.setColour (juce::Colour (0xff0d1117));
        g.fillRoundedRectangle (area, 4.0f * s);
        g.setColour (juce::Colour (0xff334155));
        g.drawRoundedRectangle (area, 4.0f * s, 1.0f * s);
        auto& shape = shapePictures[(size_t) i];
        const auto fitted = shape.fitSize (std::max (0.0f, cell - 8.0f * s));
        shape.draw (g, juce::Rectangle<float> (fitted.x, fitted.y).withCentre (area.getCentre()), true,
                    playheadColour.withAlpha (0.9f), 1.0f);
        hits.push_back ({ Control::shape, i, area });
    }

    // Uses the full 26 units even when the cells came out smaller, which keeps the height of the
    // section independent of its width.
    rows.y += 26.0f * s + 8.0f * s;

    if (hasPicture)
        hits.push_back (
            { Control::tint, 0, rows.drawToggleRow ("Tint", "Fill its shape with the playhead colour", tint) });

    // The height is a result of painting, so it includes the tint row only when the last paint had
    // a picture.
    contentHeight = rows.y;
}

//==============================================================================
bool RollDesignModalPlayhead::press (juce::Point<float> local, const juce::ModifierKeys& mods)
{
    juce::ignoreUnused (mods);

    // The first area containing the point wins, in the order paint recorded them. Every control
    // returns true from its case, so false means that the point hit none.
    for (const auto& hit : hits)
    {
        if (! hit.area.contains (local))
            continue;

        switch (hit.control)
        {
            case Control::opacity:
            case Control::size:
            case Control::pictureSize:
                dragging = true;
                // A copy, not a pointer into hits: a repaint during the drag rebuilds that vector.
                dragged = hit;
                writePosition (hit, local, false);
                return true;

            case Control::choosePicture:
                choosePlayheadPicture();
                return true;

            case Control::removePicture:
                removePlayheadImage();
                return true;

            case Control::tint:
                getAppSettings().setBool ("playheadImageTint", ! getAppSettings().getBool ("playheadImageTint"));
                roll.repaint();
                return true;

            case Control::shape:
                usePlayheadShape (hit.arg);
                return true;

            // One box, two jobs: without a picture a click opens the file chooser, with one it
            // places the anchor and starts a drag that moves it.
            case Control::pictureBox:
                if (! rollPicture.isValid())
                {
                    choosePlayheadPicture();
                    return true;
                }

                dragging = true;
                dragged = hit;
                writePosition (hit, local, false);
                return true;
        }
    }

    return false;
}

// Works from the control that was pressed, wherever the pointer is now, so a drag goes on after
// leaving the control's area.
void RollDesignModalPlayhead::drag (juce::Point<float> local)
{
    if (dragging)
        writePosition (dragged, local, false);
}

void RollDesignModalPlayhead::release()
{
    if (! dragging)
        return;

    dragging = false;

    // The picture's size and anchor were written without saving while dragged
    if (dragged.control == Control::pictureSize || dragged.control == Control::pictureBox)
        getAppSettings().save();

    roll.repaint();
}

bool RollDesignModalPlayhead::isOverControl (juce::Point<float> local) const
{
    return std::any_of (hits.begin(), hits.end(), [local] (const Hit& hit) { return hit.area.contains (local); });
}

// An editing session that ends in mid-drag goes through release, so a picture size or anchor
// changed so far is still saved.
void RollDesignModalPlayhead::endEditing()
{
    if (dragging)
        release();
}

// save matters only for the picture's size and anchor, which are settings; the look has no use for
// it. Those two cases return early because their setters do their own checks and repaint.
void RollDesignModalPlayhead::writePosition (const Hit& hit, juce::Point<float> local, bool save)
{
    // Taken as a copy so that one field can be changed and the whole look handed back with the
    // others intact.
    auto look = rollPicture.getLook();

    switch (hit.control)
    {
        case Control::opacity:
            look.opacity = DesignModalRows::positionInTrack (hit.area, local.x);
            rollPicture.setLook (look);
            break;
        case Control::size:
            look.size = 1.0f + 4.0f * DesignModalRows::positionInTrack (hit.area, local.x);
            rollPicture.setLook (look);
            break;
        case Control::pictureSize:
            setPlayheadImageSizeAt (local.x, save);
            return;
        case Control::pictureBox:
            setPlayheadImageAnchorAt (local.x, local.y, save);
            return;
        case Control::choosePicture:
        case Control::removePicture:
        case Control::tint:
        case Control::shape:
            return;
    }

    roll.repaint();
}

//==============================================================================
// The roll keeps one failure flag for every way a picture comes (the drop targets'); the modal's state shows it too
void RollDesignModalPlayhead::setLoadFailed (bool failed)
{
    dropTargets.setPlayheadPictureLoadFailed (failed);
    state.pictureLoadFailed = failed;
}

void RollDesignModalPlayhead::choosePlayheadPicture()
{
    // Held in a member because the dialog runs asynchronously and a JUCE FileChooser has to
    // outlive the launch call.
    chooser = std::make_unique<juce::FileChooser> ("Choose a playhead picture", juce::File(),
                                                   "*.png;*.jpg;*.jpeg;*.gif;*.svg");
    std::weak_ptr<bool> stillHere = alive;

    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [this, stillHere] (const juce::FileChooser& fc)
                          {
                              // Must come before any use of a member, since this may already be
                              // destroyed when the dialog closes.
                              const auto locked = stillHere.lock();

                              if (locked == nullptr || ! *locked)
                                  return;

                              const auto file = fc.getResult();

                              // A cancelled dialog gives an empty File. The current picture and
                              // the failure flag then stay as they were.
                              if (file != juce::File() && ! file.isDirectory())
                              {
                                  setLoadFailed (! dropTargets.loadPlayheadImage (file));
                                  roll.repaint();
                              }
                          });
}

void RollDesignModalPlayhead::removePlayheadImage()
{
    auto& settings = getAppSettings();
    // The stored name identifies the file to delete, so this has to run before the setting is
    // emptied.
    RollPlayheadPicture::deletePictureFile (settings.paths().getPlayheadFolder(),
                                            settings.getString ("playheadImageFile"));
    settings.setString ("playheadImageFile", {});
    rollPicture.clear();
    setLoadFailed (false);
    roll.repaint();
}

void RollDesignModalPlayhead::usePlayheadShape (int shape)
{
    if (shape < 0 || shape >= numShapes)
        return;

    auto& settings = getAppSettings();
    const auto folder = settings.paths().getPlayheadFolder();
    const auto target = folder.getChildFile ("head.svg");
    // The old path and name are read up front because the setting is overwritten further down,
    // while the old file is only deleted once the new picture has loaded.
    const auto old = settings.paths().getPlayheadImageFile();
    const auto oldName = settings.getString ("playheadImageFile");

    // "head.svg" is written first; the picture it replaces is deleted only after that worked, so a failed write
    // leaves the previous picture in place for this session and the next
    bool written = false;

    if (folder.createDirectory())
    {
        // Tries up to five times with 100 ms between attempts, in case the file can't be written
        // at that moment. If all of them fail, the calling thread has been held for at least 400
        // ms.
        for (int attempt = 0; attempt < 5 && ! written; ++attempt)
        {
            if (attempt > 0)
                juce::Thread::sleep (100);

            written = replaceFileWithTextSafely (target, shapeSvg (shape), "\r\n");
        }
    }

    // The short-circuit matters: the picture is loaded only after a successful write. On either
    // failure the function leaves before the file name, anchor and tint settings are touched.
    if (! written || ! rollPicture.take (target))
    {
        setLoadFailed (true);
        roll.repaint();
        return;
    }

    // When the previous picture was itself a built-in shape, old and target are both "head.svg",
    // and deleting it would remove the file just written.
    if (old != target)
        RollPlayheadPicture::deletePictureFile (folder, oldName);

    setLoadFailed (false);
    // A new shape starts with the line at the middle of its top edge and with the tint on,
    // replacing the anchor and tint chosen for the previous picture.
    settings.paths().setPlayheadImageFile (target.getFileName());
    settings.setDouble ("playheadImageAnchorX", 0.5, false);
    settings.setDouble ("playheadImageAnchorY", 0.0);
    settings.setBool ("playheadImageTint", true);
    roll.repaint();
}

void RollDesignModalPlayhead::setPlayheadImageSizeAt (float x, bool save)
{
    // The track is empty unless the last paint showed a picture. Written as a negated comparison,
    // the test also turns away a NaN width, and it prevents a division by zero below.
    if (! (pictureSizeTrack.getWidth() > 0.0f))
        return;

    // Maps the track onto 8 to 128 px: a quarter of the way along gives 8 + 120 x 0.25 = 38. paint
    // uses the inverse, (size - 8) / 120, to place the knob.
    const float fraction = playheadUnit ((x - pictureSizeTrack.getX()) / pictureSizeTrack.getWidth());
    getAppSettings().setFloat ("playheadImageSize", 8.0f + 120.0f * fraction, save);
    roll.repaint();
}

void RollDesignModalPlayhead::setPlayheadImageAnchorAt (float x, float y, bool save)
{
    if (pictureArea.isEmpty())
        return;

    // Clamped first, then snapped: a click in the box but left of the picture gives 0, and 0.47
    // becomes 0.5. Edges and centre are therefore easy to hit exactly, while a value such as 0.8
    // is kept.
    const float fx = snapPlayheadAnchor (playheadUnit ((x - pictureArea.getX()) / pictureArea.getWidth()));
    const float fy = snapPlayheadAnchor (playheadUnit ((y - pictureArea.getY()) / pictureArea.getHeight()));
    auto& settings = getAppSettings();
    // The x value is written without saving and y carries the save flag, so the pair leads to at
    // most one save.
    settings.setDouble ("playheadImageAnchorX", fx, false);
    settings.setDouble ("playheadImageAnchorY", fy, save);
    roll.repaint();
}

} // namespace velmora::ui
