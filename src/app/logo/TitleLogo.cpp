/*
 * Picks a title text's built-in picture and turns it into a pixmap fitted to the screen's pixel
 * ratio.
 */
#include "app/logo/TitleLogo.h"

#include <QResource>

#include "app/logo/TitlePicture.h"

QPixmap TitleLogoPixmap(const TitleText& title, qreal devicePixelRatio) {
    const int scale = devicePixelRatio > 1 ? 2 : 1;
    const QResource resource(QStringLiteral(":/logo/") + TitlePictureName(title, scale));
    QImage picture = FromPictureData(resource.uncompressedData());
    if (devicePixelRatio != scale) {
        const QSize size = picture.size() / scale;
        // At ratio 1.5 a 2x picture 200 pixels wide counts as 100 and is scaled to 150.
        picture = picture.scaled((QSizeF(size) * devicePixelRatio).toSize(), Qt::IgnoreAspectRatio,
                                 Qt::SmoothTransformation);
    }
    picture.setDevicePixelRatio(devicePixelRatio);
    return QPixmap::fromImage(picture);
}
