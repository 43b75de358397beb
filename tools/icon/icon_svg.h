#pragma once

#include <string>

namespace drovane::icon {

// The scalable design as an SVG document; the same text on every run.
std::string iconSvg();

} // namespace drovane::icon
