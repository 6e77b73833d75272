/*
 * Builds the video window's popup menus, acts on the choices made in them, and runs the chooser
 * that opens or relocates a clip. The make functions only assemble items; the show methods hand
 * them to videoShowMenu, which delivers the chosen id to a callback later on. The ids in a make
 * function therefore have to agree with the code that reads them. Choices change the window's
 * anchor, rate, markers or trace, and an accepted file ends in VideoWindow::open.
 */
#include "model/media/VideoTimingProbe.h"
#include "ui/UiNamespace.h"
#include "ui/media/video/VideoWindowContent.h"

namespace velmora::ui
{

namespace
{
constexpr double videoMenuRates[] = { 23.976, 24.0, 25.0, 29.97, 30.0, 50.0, 59.94, 60.0 };
// Ids follow the table's order from here, so 23.976 is 10 and 60.0 is 17. Id 1 is the probe item,
// and fpsChoice stores 0 for it, so neither value can be mistaken for a rate.
constexpr int videoMenuFirstRateId = 10;

/** Shows a menu asynchronously; the choice reaches `apply` only while the content lives and for a real item. */
void videoShowMenu (juce::PopupMenu menu, VideoWindow::Content& content, juce::Component& target,
                    std::function<void (VideoWindow::Content&, int)> apply)
{
    // The call returns before the user has chosen, so the content may be deleted in the meantime;
    // the safe pointer then reads as null.
    juce::Component::SafePointer<VideoWindow::Content> safe (&content);

    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&target),
                        [safe, apply = std::move (apply)] (int result)
                        {
                            if (safe == nullptr || result == 0)
                                return;

                            apply (*safe, result);
                        });
}
} // namespace

// Turns a menu id back into its rate: 13 gives index 3 and so 29.97, while 1 gives -9 and so 0.0,
// which applyFpsChoice takes as "not a rate".
double VideoWindow::Content::fpsMenuRate (int id)
{
    const auto index = id - videoMenuFirstRateId;

    if (index < 0 || index >= (int) std::size (videoMenuRates))
        return 0.0;

    return videoMenuRates[index];
}

juce::PopupMenu makeVideoHandleMenu()
{
    juce::PopupMenu menu;
    menu.addItem (1, "Line up the video's start with the roll start");
    menu.addItem (2, "Anchor the current frame to the playhead");
    return menu;
}

juce::PopupMenu makeVideoMarkerMenu (const juce::String& label)
{
    juce::PopupMenu menu;
    menu.addItem (1, "Remove marker \"" + label + "\"");
    return menu;
}

juce::PopupMenu makeVideoFpsMenu (int fpsChoice)
{
    juce::PopupMenu menu;
    menu.addItem (1, "fps: probed from the file", true, fpsChoice == 0);

    for (int i = 0; i < (int) std::size (videoMenuRates); ++i)
    {
        const auto id = videoMenuFirstRateId + i;
        menu.addItem (id, formatVideoRate (videoMenuRates[i]) + " fps", true, fpsChoice == id);
    }

    return menu;
}

void VideoWindow::Content::showHandleMenu()
{
    videoShowMenu (makeVideoHandleMenu(), *this, *this, [] (Content& c, int id) { c.applyHandleChoice (id); });
}

void VideoWindow::Content::applyHandleChoice (int id)
{
    if (id == 1)
    {
        // Pins video time 0 to beat 0, the position the timeline badge calls the roll start.
        window->anchorBeat = 0.0;
        window->anchorTime = 0.0;
        window->resetSyncMemory();
        alignmentChanged();
    }
    else if (id == 2)
    {
        anchorFrameToPlayhead();
    }
}

void VideoWindow::Content::showMarkerMenu (int markerIndex)
{
    // The label is read from the vector just below, so an index that does not fit has to be turned
    // away first.
    if (markerIndex < 0 || markerIndex >= (int) window->markers.size())
        return;

    // The index is checked again when the choice arrives: removeMarker refuses one that no longer fits.
    videoShowMenu (makeVideoMarkerMenu (window->markers[(size_t) markerIndex].label), *this, *this,
                   [markerIndex] (Content& c, int id)
                   {
                       if (id == 1)
                           c.window->removeMarker (markerIndex);
                   });
}

juce::PopupMenu makeVideoDiagnosticsMenu (bool traceOn, bool hasRecords)
{
    juce::PopupMenu diagnostics;
    diagnostics.addItem (1, "Sync trace (Ctrl+Shift+T)", true, traceOn);
    diagnostics.addItem (2, "Export sync trace (Ctrl+Shift+E)", hasRecords, false);

    juce::PopupMenu menu;
    menu.addSubMenu ("Diagnostics", diagnostics);
    return menu;
}

void VideoWindow::Content::showDiagnosticsMenu()
{
    videoShowMenu (makeVideoDiagnosticsMenu (window->isTraceEnabled(), window->syncTrace.count > 0), *this, *this,
                   [] (Content& c, int id) { c.applyDiagnosticsChoice (id); });
}

void VideoWindow::Content::applyDiagnosticsChoice (int id)
{
    if (id == 1)
        window->setTraceEnabled (! window->isTraceEnabled());
    else if (id == 2)
        window->exportTrace();
}

void VideoWindow::Content::showFpsMenu()
{
    videoShowMenu (makeVideoFpsMenu (fpsChoice), *this, fpsButton, [] (Content& c, int id) { c.applyFpsChoice (id); });
}

void VideoWindow::Content::applyFpsChoice (int id)
{
    if (id == 1)
    {
        fpsChoice = 0;
        // The null pointer asks for no offset, so timeOffset keeps the value it had; without a
        // path there is nothing to probe and the rate becomes unknown.
        window->fps = window->videoPath.isNotEmpty() ? probeVideoTiming (window->videoPath, nullptr) : 0.0;
    }
    else if (const auto rate = fpsMenuRate (id); rate > 0.0)
    {
        fpsChoice = id;
        window->fps = rate;
    }
    else
    {
        // Leaves before the sync memory is reset or a change is announced, since the rate is as it
        // was.
        return;
    }

    window->resetSyncMemory();
    window->notifyChanged();
    updateFpsText();
    updateStatusText();
}

//==============================================================================
void VideoWindow::Content::chooseVideoFile (bool locate)
{
    // The start is asked within a probe's deadline: a folder on a mount that does not answer is not where the
    // chooser starts, and the status line says why
    auto start = juce::File::getSpecialLocation (juce::File::userMoviesDirectory);
    // juce::File expects an absolute path, so anything else counts as nothing remembered.
    const auto remembered = locate && window->videoPath.isNotEmpty() && juce::File::isAbsolutePath (window->videoPath)
                                ? juce::File (window->videoPath)
                                : juce::File();
    // It is the parent folder that is probed, so a clip that was moved or deleted still opens the
    // chooser where it used to be.
    const auto rememberedFolder = remembered != juce::File()
                                      ? engine::pathquery::probeFolder (remembered.getParentDirectory())
                                      : engine::pathquery::Reach::absent;

    if (rememberedFolder == engine::pathquery::Reach::there)
        start = remembered;
    else if (engine::pathquery::probeFolder (start) != engine::pathquery::Reach::there)
        start = juce::File();

    if (rememberedFolder == engine::pathquery::Reach::unknown)
        window->showStatus (remembered.getParentDirectory().getFileName() + ": "
                            + engine::pathquery::notAnsweringText());

    // Held in a member because a juce::FileChooser has to outlive its asynchronous dialog.
    chooser = std::make_shared<juce::FileChooser> (locate ? "Locate Video" : "Open Video", start, "*.mp4;*.mov;*.m4v");

    juce::Component::SafePointer<Content> safe (this);

    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [safe, locate] (const juce::FileChooser& fc)
                          {
                              if (safe != nullptr)
                                  safe->applyChosenFile (fc.getResult(), locate);
                          });
}

void VideoWindow::Content::applyChosenFile (const juce::File& file, bool locate)
{
    // A cancelled chooser yields an empty File, which leaves the current clip as it is.
    if (file == juce::File() || videoFileReach (file.getFullPathName()) != engine::pathquery::Reach::there)
        return;

    if (! locate)
    {
        // A different clip starts afresh, and a rate of 0 makes open() probe the file. Locating
        // keeps rate, markers and anchor, as they belong to the clip that was found again.
        window->fps = 0.0;
        window->markers.clear();
        window->anchorBeat = 0.0;
        window->anchorTime = 0.0;
    }

    window->open (file.getFullPathName());
}

} // namespace velmora::ui
