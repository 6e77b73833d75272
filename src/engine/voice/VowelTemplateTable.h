#pragma once

#include <cstdint>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** Up to 16 taught vowel templates, copied as one block. Vowels are indexes 0..4 (OO, OH, AH, EH, EE). */
struct VowelTemplateTable
{
    static constexpr int maxTemplates = 16;
    static constexpr int bands = 16;

    std::int32_t count = 0;
    float shape[maxTemplates][bands] {};
    float f0[maxTemplates] {};
    float tongue[maxTemplates] {};
    float jaw[maxTemplates] {};
    std::int32_t vowel[maxTemplates] {};
};

} // namespace velmora::engine
