// The title window's texts as the pictures the program carries: drawn in the fonts and colours
// of the design, carried unchanged, and picked for the screen's pixel ratio.
#include <gtest/gtest.h>

#include <QPalette>
#include <cmath>
#include <string>

#include "app/logo/TitleLogo.h"
#include "app/logo/TitlePicture.h"
#include "app/logo/TitleTexts.h"

namespace {

struct Look {
    const TitleText& title;
    FontSpec font;
    std::optional<int32_t> colour;
    QPalette::ColorRole role;
};

TEST(TitleLogo, TextsAreInTheirDesignedFontsAndColours) {
    const Look looks[] = {
        {kLabel1, {"Arial", 48, true, false}, {}, QPalette::WindowText},
        {kLabel2, {"MS Sans Serif", 12, true, true}, 0x0080FF80, QPalette::WindowText},
        {kLabel3, {"Arial Black", 8.25, false, false}, {}, QPalette::HighlightedText},
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(look.title.text);
        EXPECT_EQ(look.title.font.family, look.font.family);
        EXPECT_EQ(look.title.font.pointSize, look.font.pointSize);
        EXPECT_EQ(look.title.font.bold, look.font.bold);
        EXPECT_EQ(look.title.font.italic, look.font.italic);
        EXPECT_EQ(look.title.colour, look.colour);
        EXPECT_EQ(look.title.role, look.role);
    }
}

// The pictures built into the program are those the texts draw now: a build that carried
// pictures of other texts or fonts, or a 2x picture in place of the 1x one, shows here.
TEST(TitleLogo, CarriesThePicturesTheTextsDraw) {
    for (const TitleText* title : kTitleTexts) {
        SCOPED_TRACE(title->text);
        for (const int scale : {1, 2}) {
            const QPixmap picture = TitleLogoPixmap(*title, scale);
            EXPECT_EQ(picture.devicePixelRatio(), scale);
            EXPECT_EQ(picture.toImage(), DrawTitleText(*title, scale)) << scale << "x";
        }
    }
}

TEST(TitleLogo, OtherRatiosScaleThePictureToTheScreensPixels) {
    for (const TitleText* title : kTitleTexts) {
        SCOPED_TRACE(title->text);
        const QSize logical = TitleLogoPixmap(*title, 1).size();
        for (const double ratio : {0.75, 1.25, 1.5, 3.0}) {
            const QPixmap picture = TitleLogoPixmap(*title, ratio);
            EXPECT_EQ(picture.devicePixelRatio(), ratio);
            EXPECT_EQ(picture.size(), (QSizeF(logical) * ratio).toSize()) << ratio;
        }
    }
}

TEST(TitleLogo, PictureDataKeepsEveryPixelAndRefusesOtherData) {
    const QImage picture = DrawTitleText(kLabel2, 1);
    const QByteArray data = ToPictureData(picture);
    EXPECT_EQ(FromPictureData(data), picture);

    const std::pair<const char*, QByteArray> damaged[] = {
        {"empty", {}},
        {"header cut short", data.left(5)},
        {"pixels cut short", data.left(data.size() - 4)},
        {"a pixel too many", data + QByteArray(4, '\0')},
        {"no width", QByteArray(8, '\0')},
    };
    for (const auto& [name, bytes] : damaged) EXPECT_TRUE(FromPictureData(bytes).isNull()) << name;
}

}  // namespace
