#pragma once

/** The model layer's namespace. */
namespace velmora::model
{
} // namespace velmora::model

namespace velmora::model::platform
{
} // namespace velmora::model::platform
