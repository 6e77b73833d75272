#pragma once

#include "ui/lessons/LessonLanguages.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The translation tables of the lesson languages other than English: each holds the same lessonTextCount English
    texts in the same order (LessonTable<Language>.cpp).
*/
extern const LessonTextPair lessonTableZh[];
extern const LessonTextPair lessonTableZhHant[];
extern const LessonTextPair lessonTableJa[];
extern const LessonTextPair lessonTableKo[];
extern const LessonTextPair lessonTableRu[];
extern const LessonTextPair lessonTableEs[];
extern const LessonTextPair lessonTablePtBr[];
extern const LessonTextPair lessonTableVi[];
extern const LessonTextPair lessonTableTh[];
extern const LessonTextPair lessonTableId[];

} // namespace velmora::ui
