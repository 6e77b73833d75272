// The window report's lines about the video: the video the Scrivet remembers and, while the video window exists, where
// it stands on the screen, what it shows and how far its picture is from the clock it follows.

#include "ui/editor/report/EditorWindowReport.h"

#include "engine/notes/InstanceSettings.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/state/ScrivetState.h"
#include "ui/editor/links/VideoLink.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/media/video/VideoWindowContent.h"
#include "ui/platform/HostVisibleArea.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/playback/RollPlayback.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** A text field of a report line: "-" when empty, spaces kept out. */
juce::String videoReportField (const juce::String& text)
{
    return text.isEmpty() ? juce::String ("-") : text.replaceCharacter (' ', '_');
}
} // namespace

juce::String writeVideoReportLines (const VelmoraAudioProcessorEditor& editor)
{
    auto& owner = const_cast<VelmoraAudioProcessorEditor&> (editor);
    auto& side = owner.getSide();
    const auto& settings = side.getSettings();
    juce::String lines;

    lines << "\nvideo_state path=" << videoReportField (settings.getText (&engine::InstanceSettings::videoPath))
          << " anchor_beat=" << juce::String (settings.videoAnchorBeat.load(), 3)
          << " anchor_sec=" << juce::String (settings.videoAnchorSec.load(), 3)
          << " fps=" << juce::String (settings.videoFps.load(), 3)
          << " offset=" << juce::String (settings.videoTimeOffset.load(), 3)
          << " on_top=" << (settings.videoOnTop.load() ? 1 : 0)
          << " markers=" << (int) side.getScrivetState().getLists().videoMarkers.size();

    auto* window = owner.getVideoLink().getWindow();

    if (window == nullptr)
        return lines;

    auto& content = window->getContent();
    const auto time = window->currentVideoTime();
    lines << "\nvideo_window " << platform::formatRectangleText (window->getScreenBounds())
          << " title=" << videoReportField (window->getName()) << " shown=" << (window->isShowing() ? 1 : 0)
          << " loaded=" << (window->loaded ? 1 : 0) << " ready=" << (content.videoReady() ? 1 : 0)
          << " playing=" << (content.playerPlaying() ? 1 : 0) << " time=" << juce::String (time, 3)
          << " beat=" << juce::String (window->beatForVideoTime (time), 3)
          << " roll_beat=" << juce::String (owner.getPianoRoll().getPlayback().getPlayheadBeat(), 3)
          << " fps=" << juce::String (window->fps, 3) << " clock=" << videoReportField (window->getClockLabel())
          << " markers=" << (int) window->markers.size() << " error=" << videoReportField (content.errorText);
    return lines;
}

} // namespace velmora::ui
