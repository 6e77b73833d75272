#pragma once

#include "processor/ProcessorNamespace.h"

/** The ui layer's namespace: it sees the names of the layers below it. */
namespace velmora::ui
{
using namespace velmora::model;
using namespace velmora::engine;
using namespace velmora::processor;
} // namespace velmora::ui

namespace velmora::ui::extensions
{
using namespace velmora::engine::extensions;
} // namespace velmora::ui::extensions

namespace velmora::ui::platform
{
using namespace velmora::model::platform;
using namespace velmora::engine::platform;
using namespace velmora::processor::platform;
} // namespace velmora::ui::platform

namespace velmora::ui::rack
{
using namespace velmora::processor::rack;
} // namespace velmora::ui::rack
