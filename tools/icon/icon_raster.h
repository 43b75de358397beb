#pragma once

#include <QImage>

namespace drovane::icon {

// The icon painted at `pixels` x `pixels`, anti-aliased on a transparent ground.
QImage renderIcon(int pixels);

// The full-bleed icon (fullBleedIconShapes) at `pixels` x `pixels`, opaque.
QImage renderFullBleedIcon(int pixels);

} // namespace drovane::icon
