#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>
#include <span>
#include <vector>

namespace drovane::icon {

// The Windows icon file: one PNG-compressed picture for each size, as
// Windows Vista and later read them.
QByteArray iconIco(std::span<const int> pixelSizes);

// The pictures of an icon file, in its order; nothing when `file` is not an
// icon file of PNG-compressed pictures.
std::optional<std::vector<QImage>> readIco(const QByteArray& file);

} // namespace drovane::icon
