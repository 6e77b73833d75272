#pragma once

#include <juce_core/juce_core.h>

#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** True unless both members of the two pairs are equal. */
constexpr bool intPairsDiffer (std::pair<int, int> a, std::pair<int, int> b) noexcept
{
    return a.first != b.first || a.second != b.second;
}

/** The text in upper case for titles (the lesson cards' headings): each character goes through the platform's
    upper-casing; a character the platform leaves as it is takes the Latin-1, Latin Extended-A, Vietnamese,
    Cyrillic and Latin Extended Additional capitals it has (see upperCaseFallback).
*/
juce::String toDisplayUpperCase (const juce::String& text);

/** The capital toDisplayUpperCase falls back on for a character the platform did not change (the character itself
    when it has none here).
*/
juce::juce_wchar upperCaseFallback (juce::juce_wchar c) noexcept;

} // namespace velmora::ui
