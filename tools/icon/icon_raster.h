#pragma once

#include <QImage>

namespace drovane::icon {

// The icon painted at `pixels` x `pixels`, anti-aliased on a transparent ground.
QImage renderIcon(int pixels);

} // namespace drovane::icon
