#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The one-line bar across the window under the header that announces a newer release: "Update available: v" and
    its version, the notice "Download only at " and the maker's domain where there is room, and a "Get update"
    button. A press anywhere on the bar opens the download page (getDownloadPageUrl). The editor creates it hidden
    and shows it once the update status reports a newer release; its texts are read from the status at each paint.
    Lengths are multiplied by the UI scale s. Message thread.
*/
class UpdateBanner : public juce::Component
{
public:
    UpdateBanner();
    ~UpdateBanner() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** The title for a version text: "Update available: v" + version, or "Update available" for none. */
    static juce::String titleFor (const juce::String& version);

    /** The notice: "Download only at " + the maker's web domain. */
    static juce::String getNotice();

    juce::Rectangle<float> getButtonBounds() const noexcept { return buttonBounds; } ///< as painted last
    bool isButtonHovered() const noexcept { return buttonHovered; }
    bool wasNoticeShown() const noexcept { return noticeShown; } ///< whether the last paint had room for it

private:
    void updateHover (juce::Point<float> position);

    juce::Rectangle<float> buttonBounds; ///< the "Get update" button as drawn last
    bool buttonHovered = false;
    bool noticeShown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateBanner)
};

} // namespace velmora::ui
