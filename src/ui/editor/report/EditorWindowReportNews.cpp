// The window report's lines about the start-up news: the What's New check and the start-up prompt, the notice of
// the start-up folder move, the update banner and, while What's New is open, its tab, controls and release-notes
// rows, in the window's coordinates.

#include "ui/editor/report/EditorWindowReport.h"

#include "ui/editor/files/FolderMoveNotice.h"
#include "ui/editor/files/StartupNews.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/lessons/news/WhatsNewContents.h"
#include "ui/lessons/news/WhatsNewDialog.h"
#include "ui/platform/HostVisibleArea.h"

#include "engine/news/NewsFeed.h"
#include "engine/news/UpdateStatus.h"
#include "engine/settings/AppSettings.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// Gathers the start-up news state and the app settings into lines that each begin with a newline.
// The startup_news, folder_notice and update_banner lines are written in every case, while the
// rest needs an open What's New dialog and otherwise ends at open=no. For an open dialog the fixed
// controls come first, then one line for each version header among the notes rows, which looks up
// its version, expanded flag and update button by the row's version index.
juce::String writeNewsReportLines (const VelmoraAudioProcessorEditor& editor, const juce::Component& window)
{
    auto& news = const_cast<VelmoraAudioProcessorEditor&> (editor).getStartupNews();
    auto& settings = getAppSettings();
    juce::String lines;

    const auto yesNo = [] (bool b) { return b ? "yes" : "no"; };
    const auto place = [&window] (const juce::Component& from, juce::Rectangle<float> area)
    { return platform::formatRectangleText (window.getLocalArea (&from, area.toNearestInt())); };
    // Keeps a value free of spaces so that a line can be split at them: "1.2 beta" becomes
    // "1.2_beta", and an empty text becomes "-" so that the field is never blank.
    const auto word = [] (const juce::String& text)
    { return text.isEmpty() ? juce::String ("-") : text.replaceCharacter (' ', '_'); };

    lines << "\nstartup_news checked=" << yesNo (news.isWhatsNewChecked())
          << " prompt=" << yesNo (news.isLessonStartHandled()) << " running=" << word (StartupNews::getRunningVersion())
          << " last_seen=" << word (settings.getString ("lastSeenWhatsNewVersion"))
          << " on_startup=" << yesNo (settings.getBool ("showWhatsNewOnStartup"))
          << " unseen=" << news.getFeed().countUnseen() << " notes=" << yesNo (news.getFeed().hasReleaseNotes());

    const auto& folderNotice = const_cast<VelmoraAudioProcessorEditor&> (editor).getFolderMoveNotice();
    lines << "\nfolder_notice pending=" << yesNo (folderNotice.isPending())
          << " shown=" << yesNo (folderNotice.hasShown());

    const auto& banner = news.getBanner();
    lines << "\nupdate_banner shown=" << yesNo (banner.isVisible())
          << " version=" << word (getUpdateStatus().getVersionText());

    // No newline is written here, so the places continue the update_banner line, and a hidden
    // banner simply ends after its version.
    if (banner.isVisible())
        lines << " at " << place (banner, banner.getLocalBounds().toFloat()) << " button "
              << place (banner, banner.getButtonBounds());

    auto* dialog = news.getWhatsNewDialog();

    if (dialog == nullptr)
    {
        lines << "\nwhatsnew open=no";
        return lines;
    }

    // Any tab index other than 0 reads as notes. The synced field asks the same question as notes
    // in the startup_news line, so the two agree.
    lines << "\nwhatsnew open=yes tab=" << (dialog->getActiveTab() == 0 ? "news" : "notes")
          << " installed=" << word (dialog->getInstalledVersion())
          << " synced=" << yesNo (news.getFeed().hasReleaseNotes())
          << " items=" << (int) dialog->getNews().getEntries().size()
          << " versions=" << (int) dialog->getNotes().getVersions().size();

    const auto control = [&] (const char* name, juce::Rectangle<float> area)
    { lines << "\nwhatsnew_control " << name << " " << place (*dialog, area); };

    control ("card", dialog->getCardBounds());
    control ("news_tab", dialog->getTabBounds (0));
    control ("notes_tab", dialog->getTabBounds (1));
    control ("close_cross", dialog->getCloseCrossBounds());
    control ("close", dialog->getCloseButtonBounds());
    control ("startup_box", dialog->getCheckboxBounds());

    // The release-notes rows where they show in the list's viewport (clipped to it)
    auto& notes = dialog->getNotes();
    const auto& versions = notes.getVersions();
    // The view area is in the coordinates of the viewport's content, the same space as the row
    // rectangles, so they can be compared without allowing for the scroll position.
    const auto visible = dialog->getNotesViewport().getViewArea().toFloat();

    for (const auto& row : notes.getRows())
    {
        // Only a row with a negative section index counts as a version header; the rows of
        // sections are passed over.
        if (row.sectionIndex >= 0)
            continue;

        // This one index is used for the versions, the expanded flags and the update buttons, so
        // the three lists must stay the same length and in the same order.
        const auto i = (size_t) row.versionIndex;
        const juce::Rectangle<float> header (row.x, row.y, row.width, row.height);
        lines << "\nwhatsnew_version " << row.versionIndex << " " << word (versions[i].version)
              << " expanded=" << yesNo (notes.getVersionExpanded()[i])
              << " newer=" << yesNo (notes.isNewer (row.versionIndex))
              << " current=" << yesNo (notes.isCurrent (row.versionIndex));

        // With a view from y 100 to 300, a header at y 90 that is 40 high is reported as the part
        // from 100 to 130. A header wholly outside the view still gets its line, but without a
        // place.
        if (notes.isShowing() && visible.intersects (header))
            lines << " header " << place (notes, header.getIntersection (visible));

        // A button has to lie entirely within the view, unlike a header, which is clipped: in a
        // view from 100 to 300, one from 290 to 310 is left out.
        if (const auto& button = notes.getUpdateButtonBounds()[i]; ! button.isEmpty() && visible.contains (button))
            lines << " update " << place (notes, button);
    }

    return lines;
}

} // namespace velmora::ui
