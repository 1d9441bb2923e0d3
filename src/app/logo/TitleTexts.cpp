/*
 * Defines the title texts and paints one by rendering an unshown label into an image.
 */
#include "app/logo/TitleTexts.h"

#include <QLabel>
#include <QString>

#include "platform/qt/Colours.h"
#include "platform/qt/Fonts.h"

const TitleText kLabel1{"Label1", "PLOKKA", {"Arial", 48, true, false}, {}};
const TitleText kLabel2{"Label2", "by Morvaxer", {"MS Sans Serif", 12, true, true}, 0x0080FF80};
const TitleText kLabel3{"Label3",
                        "CLICK TO CONTINUE!",
                        {"Arial Black", 8.25, false, false},
                        {},
                        QPalette::HighlightedText};

QImage DrawTitleText(const TitleText& title, int scale) {
    QLabel label(QString::fromLatin1(title.text));
    label.setFont(ToQFont(title.font));
    QPalette palette = label.palette();
    // A text's own colour wins; kLabel3 has none, so it takes the palette's HighlightedText.
    palette.setColor(QPalette::WindowText,
                     title.colour ? ToQColor(*title.colour) : palette.color(title.role));
    label.setPalette(palette);
    // The font must be set before this, since the size is measured from it.
    label.adjustSize();
    QImage picture(label.size() * scale, QImage::Format_ARGB32_Premultiplied);
    // Makes the label paint in its own units, so at 2x the letters are drawn larger rather than
    // filling a quarter of the picture.
    picture.setDevicePixelRatio(scale);
    picture.fill(Qt::transparent);
    // DrawChildren alone leaves out the window background, which would cover the transparent fill.
    label.render(&picture, {}, {}, QWidget::DrawChildren);
    return picture;
}
