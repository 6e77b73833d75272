#pragma once

#include <juce_core/juce_core.h>

#include <string>

#include "ui/UiNamespace.h"

namespace velmora::ui::equationtext
{

/** The equation engine's texts as the framework's strings and back (UTF-8 either way). */
inline juce::String toJuce (const std::string& text) { return juce::String::fromUTF8 (text.data(), (int) text.size()); }
inline juce::String toJuce (const juce::String& text) { return text; }

inline void assign (std::string& target, const juce::String& text) { target = text.toStdString(); }
inline void assign (juce::String& target, const juce::String& text) { target = text; }

} // namespace velmora::ui::equationtext
