#pragma once

#include <QImage>

#include <string>
#include <utility>
#include <vector>

namespace drovane::icon {

// The icon painted at `pixels` x `pixels`, anti-aliased on a transparent ground.
QImage renderIcon(int pixels);

// The full-bleed icon (fullBleedIconShapes) at `pixels` x `pixels`, opaque.
QImage renderFullBleedIcon(int pixels);

// The Windows installer's pictures (wizardShapes, headerShapes) at their
// sizes, opaque.
QImage renderWizardPicture();
QImage renderHeaderPicture();

// Both, each with its file's path under desktop/icons (icon_files.h).
std::vector<std::pair<std::string, QImage>> renderInstallerPictures();

} // namespace drovane::icon
