/*
 * Draws the frame of the 16-pad kit editor, looks up what lies under the pointer, and handles undo
 * keys, auditions and dropped files. Each paint works out the scale from component to canvas,
 * empties the hit regions and fills them again as shapes are drawn, so lookups between two paints
 * answer for what was last on screen. Parts get their turn in the order they were added: all of
 * them paint and tick, while undo and drops stop at the first that accepts. The timer drives
 * repaints, part ticks and the retry of audition releases the kit refused.
 */
#include "ui/instruments/BuiltInKitPanel.h"

#include "ui/instruments/KitPadCommit.h"
#include <algorithm>

#include "engine/instruments/sampler/KitPlayer.h"
#include "engine/settings/ThemeManager.h"
#include "ui/instruments/BuiltInPanelDrawing.h"
#include "ui/widgets/ConfirmDialog.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** An audio file the kit can decode, by its extension (juce::File's, so a folder's dot is never read as one). */
bool isKitPanelAudioFile (const juce::String& path)
{
    // juce::File expects an absolute path, so empty and relative text is turned away before a File
    // is built from it.
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return false;

    const auto ext = juce::File (path).getFileExtension().toLowerCase();
    // Only the name is tested: "Kick.WAV" passes, and so does a folder called "loops.wav", which
    // is why filesDropped also checks for directories.
    return ext == ".wav" || ext == ".aif" || ext == ".aiff" || ext == ".flac" || ext == ".ogg" || ext == ".mp3";
}

bool isKitPanelKitFile (const juce::String& path)
{
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return false;

    const auto ext = juce::File (path).getFileExtension().toLowerCase();
    return ext == ".vlkit" || ext == ".vlkitz";
}

bool isKitPanelPackage (const juce::String& path)
{
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return false;

    const juce::File f (path);
    // Any existing folder counts as a package, whatever its name, so this test asks the file
    // system, unlike the two above, which look at the path alone.
    return f.isDirectory() || f.getFileExtension().equalsIgnoreCase (".zip");
}

/** The panel's background filled as bands of the rows that share a colour: the gradient's two colours are so close
    that a dozen solid bands draw it, far cheaper than the gradient's lookup for every pixel of the panel on every
    33 ms repaint.
*/
void fillKitPanelBackground (juce::Graphics& g, int width, int height)
{
    const auto rowColour = [&] (int y) { return BuiltInKitPanel::backgroundColourAt ((float) y, (float) height); };
    int bandStart = 0;
    auto bandColour = rowColour (0);

    // Runs one step past the last row, so that y == height closes the band still open. A band
    // spans bandStart up to but not including y. With a height of 0 the loop never runs and
    // nothing is drawn.
    for (int y = 1; y <= height; ++y)
    {
        const auto colour = y < height ? rowColour (y) : bandColour;

        if (y == height || colour != bandColour)
        {
            g.setColour (bandColour);
            g.fillRect (0, bandStart, width, y - bandStart);
            bandStart = y;
            bandColour = colour;
        }
    }
}

/** A single-line text fitted into a rectangle rounded to whole units. */
void drawKitFrameText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> r, juce::Justification just,
                       float squeeze)
{
    // The squeeze is the smallest horizontal scale the text may be pressed to before it is cut
    // short; 1.0 forbids squeezing.
    g.drawFittedText (text, r.toNearestInt(), just, 1, squeeze);
}
} // namespace

//==============================================================================
juce::Colour BuiltInKitPanel::backgroundColourAt (float componentY, float componentHeight) noexcept
{
    // Dividing by height - 1 gives the last row exactly the end colour: at a height of 601, row
    // 300 lies at 0.5 and row 600 at 1. The lower bound of 1 keeps heights of 0 and 1 from
    // dividing by zero or less.
    return juce::Colour (0xff0c1120)
        .interpolatedWith (juce::Colour (0xff090d18),
                           juce::jlimit (0.0f, 1.0f, componentY / juce::jmax (1.0f, componentHeight - 1.0f)));
}

BuiltInKitPanel::BuiltInKitPanel()
{
    // Without keyboard focus keyPressed would not receive the undo and redo shortcuts.
    setWantsKeyboardFocus (true);

    chooseFile = [this] (const ChooserRequest& request, std::function<void (const juce::File&)> result)
    {
        // The chooser answers later, when the panel may already be deleted; the safe pointer then
        // reads null and the result is dropped.
        juce::Component::SafePointer<BuiltInKitPanel> safe (this);
        fileChooser.launch (request,
                            [safe, result = std::move (result)] (const juce::File& file)
                            {
                                // A cancel arrives as an empty File and ends here, so callers of
                                // chooseFile need no check for it.
                                if (safe != nullptr && file != juce::File() && result)
                                    result (file);
                            });
    };

    startTimer (33);
}

BuiltInKitPanel::~BuiltInKitPanel()
{
    // An open dialog is deleted with the dialogs part, an open chooser is abandoned.
    stopTimer();
    // Left to the members' own order, the parts would be destroyed after the dialogs, regions and
    // other state declared below them. Clearing here runs their destructors while all of that
    // still exists.
    parts.clear();
}

void BuiltInKitPanel::setKit (KitPlayer* newKit)
{
    kit = newKit;

    // The kit's present hit counts become the starting point for the pad flashes, so hits made
    // before the panel was attached do not count as new triggers.
    if (kit != nullptr)
        for (int i = 0; i < 16; ++i)
            audition.padTriggerCount[(size_t) i] = kit->getHitCount (i);

    repaint();
}

void BuiltInKitPanel::addPart (std::unique_ptr<KitPanelPart> part)
{
    // Null is dropped here, which lets every loop over the parts call them without a check.
    if (part != nullptr)
        parts.push_back (std::move (part));
}

bool BuiltInKitPanel::undoOrRedo (bool redo)
{
    // One call undoes at most one step: the first part, in the order added, that takes it ends the
    // search. Part order therefore decides whose step goes first.
    for (auto& part : parts)
        if (part->undoStep (redo))
            return true;

    return false;
}

bool BuiltInKitPanel::canUndoOrRedo (bool redo) const
{
    return std::any_of (parts.begin(), parts.end(), [redo] (const auto& part) { return part->hasUndoStep (redo); });
}

bool BuiltInKitPanel::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();

    // The command modifier is Cmd on macOS and Ctrl elsewhere. Alt is excluded because AltGr can
    // report as Ctrl+Alt on Windows. Returning false passes the key on to the parent components.
    if (! mods.isCommandDown() || mods.isAltDown())
        return false;

    // Key codes for letters may come in either case, so they are lowered before the comparison.
    const auto code = juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) key.getKeyCode());

    if (code == 'z')
        return undoOrRedo (mods.isShiftDown());

    // Ctrl+Y is a second way to redo, beside Ctrl+Shift+Z.
    if (code == 'y' && ! mods.isShiftDown())
        return undoOrRedo (true);

    return false;
}

//==============================================================================
void BuiltInKitPanel::addHitRegion (juce::Rectangle<float> bounds, int id, int index)
{
    hitRegions.push_back ({ bounds, id, index });
}

const KitHitRegion* BuiltInKitPanel::findHitRegion (juce::Point<float> p) const noexcept
{
    // Searched from the newest region back, so a shape painted over another gets the press. The
    // right and bottom edges are excluded: a region from x = 12 with width 54 holds 12 but not 66,
    // and neighbours that touch never share a point. The pointer returned goes stale once a region
    // is added or the next paint clears the list.
    for (auto it = hitRegions.rbegin(); it != hitRegions.rend(); ++it)
    {
        const auto& b = it->bounds;

        if (p.x >= b.getX() && p.x < b.getRight() && p.y >= b.getY() && p.y < b.getBottom())
            return &*it;
    }

    return nullptr;
}

juce::Point<float> BuiltInKitPanel::toCanvas (juce::Point<float> componentPoint) const noexcept
{
    // Uses the scale and offset saved by the last paint, so a point maps onto the picture the user
    // is looking at, even if the size has changed since.
    PanelCanvasMapping mapping;
    mapping.scale = viewScale;
    mapping.offsetX = viewOffsetX;
    return mapping.toCanvas (componentPoint);
}

KitPanelPage BuiltInKitPanel::getPage() const noexcept
{
    // The slice flag hides the mixer flag without changing it: with both set the page is SLICE,
    // and clearing slicePage alone would bring MIXER back.
    return slicePage ? KitPanelPage::slice : (mixerPage ? KitPanelPage::mixer : KitPanelPage::pads);
}

void BuiltInKitPanel::setPage (KitPanelPage page)
{
    if (page == KitPanelPage::slice)
    {
        slicePage = true;
    }
    else
    {
        slicePage = false;
        mixerPage = page == KitPanelPage::mixer;
    }

    repaint();
}

void BuiltInKitPanel::setCurrentPad (int pad)
{
    // Out-of-range pads are pulled in, not refused: -1 selects pad 0 and 20 selects pad 15.
    currentPad = juce::jlimit (0, 15, pad);
    repaint();
}

engine::KitPad& BuiltInKitPanel::currentPadRecord() const
{
    jassert (kit != nullptr);
    // This is the kit's own record, not a copy, so writes change the kit directly; commitPadEdit
    // must follow an edit to clamp the play range and publish it.
    return kit->getPad (currentPad);
}

void BuiltInKitPanel::commitPadEdit (int pad)
{
    if (kit != nullptr)
        commitKitPadEdit (*kit, pad);
}

void BuiltInKitPanel::confirmDiscardChanges (const juce::String& title, std::function<void()> action)
{
    // The action may run before this returns or later from the dialog, so it must not capture
    // references to the caller's locals. A changed kit with no loaded pads is not asked about.
    if (kit != nullptr && kit->hasUnsavedChanges() && kit->countLoadedPads() > 0)
        dialogs.showConfirm (title, "This kit has unsaved changes. They'll be lost.", title, std::move (action));
    else if (action)
        action();
}

//==============================================================================
void BuiltInKitPanel::startAudition (int pad)
{
    if (kit == nullptr || ! juce::isPositiveAndBelow (pad, 16))
        return;

    // A press that takes over from one still held lets the first go first.
    endAudition();
    // The result is not looked at: the pad is marked as held either way, so a release follows
    // every press. Only releases are queued again when refused.
    kit->queuePadTrigger (pad, true, 0.85f);
    audition.heldPad = pad;
}

void BuiltInKitPanel::endAudition()
{
    if (audition.heldPad < 0)
        return;

    const auto pad = audition.heldPad;
    // Cleared before the release is sent, so a second call finds nothing held and sends no second
    // release.
    audition.heldPad = -1;

    // While older releases wait, a new one joins the back of the list without trying the ring. If
    // pad 3 is pending and pad 5 is let go, 5 must not overtake 3.
    if (kit != nullptr && (! audition.pendingReleases.empty() || ! kit->queuePadTrigger (pad, false, 0.85f)))
        audition.pendingReleases.push_back (pad);
}

void BuiltInKitPanel::retryPendingReleases()
{
    if (kit == nullptr)
    {
        // With no kit there is nothing left to release.
        audition.pendingReleases.clear();
        return;
    }

    // Oldest first, and stop at the first the ring refuses, so releases keep their order.
    size_t taken = 0;

    while (taken < audition.pendingReleases.size()
           && kit->queuePadTrigger (audition.pendingReleases[taken], false, 0.85f))
        ++taken;

    // Only the accepted front of the list goes: with 3, 5 and 7 pending and 7 refused, 7 stays for
    // the next tick.
    audition.pendingReleases.erase (audition.pendingReleases.begin(),
                                    audition.pendingReleases.begin() + (std::ptrdiff_t) taken);
}

void BuiltInKitPanel::timerCallback()
{
    // Releases and part ticks go on while the panel is hidden, so a pad let go just before hiding
    // still stops; only the repaint depends on showing.
    retryPendingReleases();

    for (auto& part : parts)
        part->tick();

    if (isShowing())
        repaint();
}

//==============================================================================
void BuiltInKitPanel::paint (juce::Graphics& g)
{
    // Cleared ahead of the early returns, so a panel too narrow to draw, or one without a kit,
    // leaves no old shapes to press.
    hitRegions.clear();
    routes.routeHandles.clear();
    routes.routeTip.clear();

    if (getWidth() <= 99)
        return;

    const auto mapping = PanelCanvasMapping::fit ((float) getWidth(), (float) getHeight(), canvasWidth, canvasHeight);
    viewScale = mapping.scale;
    viewOffsetX = mapping.offsetX;

    // The background fills the whole component in its own units, so it must come before the
    // transform; everything after is in canvas units.
    fillKitPanelBackground (g, getWidth(), getHeight());

    g.addTransform (mapping.toComponent());

    if (kit == nullptr)
        return;

    accentColour = juce::Colour (getThemeManager().getAccentColour());
    paintHeader (g);

    const auto page = getPage();

    // SLICE has no branch here, as the parts paint all of it.
    if (page == KitPanelPage::mixer)
        drawMixerPage (g);
    else if (page == KitPanelPage::pads)
        drawPadsPage (g);

    // The pad detail area beside PADS and MIXER, and the whole SLICE page, are drawn by the parts that own them.
    for (auto& part : parts)
        part->paintPage (g, page);

    // The page last painted, whose regions now take the presses, for a test to wait on (the Standalone's test
    // control channel reads a component's "state")
    static const juce::StringArray pageNames { "pads", "mixer", "slice" };

    // The property is rewritten only when the page differs from the stored one, which spares a new
    // object on each repaint. The names are indexed by the enum's value, so their order must match
    // KitPanelPage.
    if (const auto& painted = pageNames[(int) page]; getProperties()["state"]["page"].toString() != painted)
    {
        auto* state = new juce::DynamicObject();
        state->setProperty ("page", painted);
        getProperties().set ("state", juce::var (state));
    }

    // Painted after the page and the parts, so the drag line and route tip lie on top, and the tip
    // text they set during this paint is already there.
    paintOverlays (g);

    if (pointer.fileDragOver)
    {
        g.setColour (accentColour.withAlpha (0.1f));
        g.fillRect (0.0f, 0.0f, canvasWidth, canvasHeight);
    }
}

void BuiltInKitPanel::paintHeader (juce::Graphics& g)
{
    g.setColour (juce::Colour (0x0affffff));
    g.fillRect (0.0f, 0.0f, canvasWidth, 38.0f);
    g.setColour (juce::Colour (0x14ffffff));
    g.fillRect (0.0f, 38.0f, canvasWidth, 1.0f);

    drawPillButton (g, { 12.0f, 8.0f, 54.0f, 22.0f }, "LOAD", accentColour, true, KitRegion::loadKit, 0);
    drawPillButton (g, { 72.0f, 8.0f, 66.0f, 22.0f }, juce::String::fromUTF8 ("SAVE \xe2\x96\xbe"), accentColour, false,
                    KitRegion::saveMenu, 0);

    if (onEngineTabSelected)
    {
        std::array<juce::Rectangle<float>, engineTabCount> tabs;
        // Tab 3 is KIT, shown as the selected one.
        drawEngineTabStrip (g, 626.0f, 9.0f, 3, uiScaledFont (makeLabelFontSemiBold (11.0f)), tabs.data());

        for (int i = 0; i < engineTabCount; ++i)
            addHitRegion (tabs[(size_t) i], KitRegion::engineTab, i);
    }

    const auto status = dialogs.getVisibleStatus();

    const auto nameFont = uiScaledFont (makeUiFontSemiBold (13.0f));
    g.setFont (nameFont);
    g.setColour (juce::Colour (0xffe6eaf0));
    const auto name = kit->getKitName();
    // The name takes its measured width plus 4, up to 254.1. The summary starts at 160 + w and is
    // 452 - w wide, so it ends at x = 612 for any name, short of the tabs at 626.
    const auto w = juce::jmin (nameFont.getStringWidthFloat (name) + 4.0f, 254.1f);
    drawKitFrameText (g, name, { 150.0f, 0.0f, w, 38.0f }, juce::Justification::centredLeft, 0.8f);

    juce::String summary;
    juce::Colour summaryColour;

    // A status message takes the place of the pad count for as long as it is visible.
    if (status.isNotEmpty())
    {
        summary = status;
        summaryColour = accentColour;
    }
    else
    {
        const auto missing = kit->countMissingSamples();
        summary = juce::String (kit->countLoadedPads()) + " of 16 pads";

        if (missing > 0)
            summary << juce::String::fromUTF8 ("  \xc2\xb7  ") << missing << " missing";

        summaryColour = juce::Colour (missing > 0 ? 0xfff0a39a : 0xff8a96a8);
    }

    g.setFont (uiScaledFont (makeUiFont (11.0f)));
    g.setColour (summaryColour);
    drawKitFrameText (g, summary, { 160.0f + w, 0.0f, juce::jmax (452.0f - w, 0.0f), 38.0f },
                      juce::Justification::centredLeft, 0.8f);

    drawPillButton (g, { 12.0f, 48.0f, 58.0f, 22.0f }, "PADS", accentColour, ! mixerPage && ! slicePage,
                    KitRegion::padsTab, 0);
    // mixerPage can still be set beneath SLICE, so both flags are tested to light just one tab.
    drawPillButton (g, { 74.0f, 48.0f, 58.0f, 22.0f }, "MIXER", accentColour, mixerPage && ! slicePage,
                    KitRegion::mixerTab, 0);
    drawPillButton (g, { 136.0f, 48.0f, 58.0f, 22.0f }, "SLICE", accentColour, slicePage, KitRegion::sliceTab, 0);

    g.setFont (uiScaledFont (makeLabelFontSemiBold (8.5f)));
    g.setColour (juce::Colour (0xff8496ad));
    drawKitFrameText (g, "MASTER", { 198.0f, 48.0f, 48.0f, 22.0f }, juce::Justification::centredRight, 1.0f);

    g.setColour (juce::Colour (0xff0a0f1a));
    g.fillRect (250.0f, 52.0f, 78.0f, 14.0f);
    g.setColour (juce::Colour (0xff2c3750));
    g.drawRect (250.0f, 52.0f, 78.0f, 14.0f, 1.0f);
    // The bar spans -60 to +12 dB, a range of 72. At 0 dB t is 60 / 72 = 0.833 and the fill ends
    // near x = 314, beside the tick drawn at 315.
    const auto t = juce::jlimit (0.0f, 1.0f, (kit->getMasterLevelDb() + 60.0f) / 72.0f);
    g.setColour (accentColour.withAlpha ((juce::uint8) 230));
    g.fillRect (251.0f, 53.0f, 76.0f * t, 12.0f);
    g.setColour (juce::Colour (0x88ffffff));
    g.fillRect (315.0f, 50.0f, 1.0f, 18.0f);
    g.setFont (uiScaledFont (makeUiFontSemiBold (10.5f)));
    g.setColour (juce::Colour (0xffe6eaf0));
    drawKitFrameText (g, formatKnobValue ((int) KitKnob::master), { 332.0f, 48.0f, 44.0f, 22.0f },
                      juce::Justification::centredRight, 1.0f);
    // The region reaches beyond the 78 x 14 bar on every side, which makes the thin fader easier
    // to grab.
    addHitRegion ({ 248.0f, 46.0f, 82.0f, 26.0f }, KitRegion::master, 0);
}

void BuiltInKitPanel::paintOverlays (juce::Graphics& g)
{
    if (routes.modDragSource >= 0)
    {
        const auto colour = kitModSourceColour (routes.modDragSource);
        g.setColour (colour.withAlpha ((juce::uint8) 217));
        g.drawLine ({ routes.modDragOrigin, pointer.mousePos }, 1.6f);
        g.fillEllipse (juce::Rectangle<float> (7.0f, 7.0f).withCentre (pointer.mousePos));

        // The ring appears only over a knob that a source can modulate; other knobs map to -1.
        if (const auto* under = findHitRegion (pointer.mousePos);
            under != nullptr && under->id == KitRegion::knob && knobToModTarget (under->index) != -1)
        {
            g.setColour (colour);
            g.drawEllipse (under->bounds.reduced (1.0f), 2.0f);
        }
    }

    if (routes.routeTip.isNotEmpty())
    {
        const auto font = uiScaledFont (makeUiFontSemiBold (11.0f));
        const auto w = font.getStringWidthFloat (routes.routeTip) + 18.0f;
        // Centres the bubble on its anchor but keeps it 4 units inside the canvas: 100 wide at
        // anchor 10 would start at -40 and is moved to 4. The inner jmax keeps the upper limit
        // from falling below the lower one when the text is very wide.
        const auto x =
            juce::jlimit (4.0f, juce::jmax (4.0f, canvasWidth - w - 4.0f), routes.routeTipAnchor.x - w / 2.0f);
        const juce::Rectangle<float> bubble (x, routes.routeTipAnchor.y - 10.0f, w, 20.0f);
        const auto shape = makeChamferedRectPath (bubble, 4.0f);
        g.setColour (juce::Colour (0xf0071016));
        g.fillPath (shape);
        g.setColour (routes.routeTipColour);
        g.strokePath (shape, juce::PathStrokeType (1.0f));
        g.setFont (font);
        g.drawText (routes.routeTip, bubble, juce::Justification::centred, false);
    }
}

//==============================================================================
bool BuiltInKitPanel::isInterestedInFileDrag (const juce::StringArray& files)
{
    // One usable file is enough to accept the drag; filesDropped skips the others.
    for (const auto& f : files)
        if (isKitPanelAudioFile (f) || isKitPanelKitFile (f) || isKitPanelPackage (f))
            return true;

    return false;
}

void BuiltInKitPanel::fileDragEnter (const juce::StringArray&, int x, int y)
{
    pointer.fileDragOver = true;
    pointer.dropTargetPad = padIndexAt (toCanvas ({ (float) x, (float) y }));
    repaint();
}

void BuiltInKitPanel::fileDragMove (const juce::StringArray&, int x, int y)
{
    pointer.dropTargetPad = padIndexAt (toCanvas ({ (float) x, (float) y }));
    repaint();
}

void BuiltInKitPanel::fileDragExit (const juce::StringArray&)
{
    pointer.fileDragOver = false;
    pointer.dropTargetPad = -1;
    repaint();
}

void BuiltInKitPanel::filesDropped (const juce::StringArray& files, int x, int y)
{
    // Reset before anything else, so that every early return below leaves the drop highlight off.
    pointer.fileDragOver = false;
    pointer.dropTargetPad = -1;

    if (kit == nullptr)
        return;

    // Kit files, packages and (on the SLICE page) a slicing source belong to the parts that handle them.
    for (auto& part : parts)
        if (part->takeDroppedFiles (files, getPage()))
        {
            repaint();
            return;
        }

    // On SLICE a drop no part took is ignored, so that files never land on pads that are out of
    // sight.
    if (slicePage)
    {
        repaint();
        return;
    }

    const auto hit = padIndexAt (toCanvas ({ (float) x, (float) y }));
    // A drop outside every pad starts at the current pad.
    int p = hit >= 0 ? hit : currentPad;
    int loaded = 0;

    for (const auto& path : files)
    {
        if (p >= 16)
            break;

        if (! isKitPanelAudioFile (path) || juce::File (path).isDirectory())
            continue;

        // The pad advances only after a successful load, so skipped or failed files leave no gap.
        // Dropping a.wav, notes.txt and b.wav on pad 14 fills 14 and 15; p is then 16 and any
        // further files are left out.
        if (auto sample = engine::loadSampleData (*kit, path); sample != nullptr && kit->setPadSample (p, path, sample))
        {
            ++p;
            ++loaded;
        }
    }

    if (loaded > 0)
    {
        // p has moved past the last pad filled, so p - 1 selects that one.
        currentPad = juce::jlimit (0, 15, p - 1);

        if (onKitChanged)
            onKitChanged();
    }

    if (loaded > 1)
        showStatus (juce::String (loaded) + " sounds loaded onto pads");

    repaint();
}

} // namespace velmora::ui
