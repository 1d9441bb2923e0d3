/*
 * Names the title pictures and converts them to and from raw bytes; the writer and the reader
 * share one header size and one pixel format, so a change to either must be made in both.
 */
#include "app/logo/TitlePicture.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {
constexpr qsizetype kHeaderSize = 2 * sizeof(uint32_t);
// Bounds the size computed when reading to 8 + 4 * 4096 * 4096 bytes, which cannot overflow.
constexpr uint32_t kLargestSide = 4096;
}  // namespace

QString TitlePictureName(const TitleText& title, int scale) {
    return QString::fromLatin1(title.name) +
           (scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale)) + QStringLiteral(".pixels");
}

QByteArray ToPictureData(const QImage& picture) {
    const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const std::array<uint32_t, 2> size{static_cast<uint32_t>(pixels.width()),
                                       static_cast<uint32_t>(pixels.height())};
    QByteArray data(reinterpret_cast<const char*>(size.data()), kHeaderSize);
    for (int y = 0; y < pixels.height(); ++y) {
        data.append(reinterpret_cast<const char*>(pixels.constScanLine(y)), 4 * pixels.width());
    }
    return data;
}

QImage FromPictureData(const QByteArray& data) {
    std::array<uint32_t, 2> size{};
    if (data.size() < kHeaderSize) return {};
    std::memcpy(size.data(), data.constData(), kHeaderSize);
    const auto [width, height] = size;
    // The length must match exactly, 16 bytes for a 2 by 1 picture, so no row is read past the
    // end.
    if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide ||
        data.size() != kHeaderSize + qsizetype{4} * width * height) {
        return {};
    }
    // This QImage only borrows the bytes of data; the copy owns its pixels and outlives them.
    return QImage(reinterpret_cast<const uchar*>(data.constData() + kHeaderSize),
                  static_cast<int>(width), static_cast<int>(height),
                  static_cast<qsizetype>(4) * width, QImage::Format_ARGB32_Premultiplied)
        .copy();
}
