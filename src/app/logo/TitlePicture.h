#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include "app/logo/TitleTexts.h"

// The pictures are carried as raw pixels, not as PNG: reading a PNG goes through the image
// reader, which first looks through every image format plugin installed, some milliseconds before
// the title window can show. The form: width and height as two 32-bit unsigned integers in the
// machine's byte order, then the premultiplied ARGB pixels row by row.

// "Label1.pixels" at 1x, "Label1@2x.pixels" at 2x.
QString TitlePictureName(const TitleText& title, int scale);
QByteArray ToPictureData(const QImage& picture);
// A null image when the data is not of this form.
QImage FromPictureData(const QByteArray& data);
