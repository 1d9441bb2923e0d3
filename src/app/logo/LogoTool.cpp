// Draws the title window's texts into the pictures the program carries:
//   plokka_logo_tool <folder>
// writes <folder>/Label1.pixels, <folder>/Label1@2x.pixels and so on for each text, in the form
// of TitlePicture.h.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdio>

#include "app/logo/TitlePicture.h"
#include "app/logo/TitleTexts.h"
#include "platform/qt/Fonts.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    // Labels need an application object, though nothing is shown; the build runs this on the
    // offscreen platform so it needs no display.
    QApplication app(argc, argv);
    InstallFontSubstitutions();
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "%s: cannot make %s\n", argv[0], qPrintable(folder));
        return 1;
    }
    for (const TitleText* title : kTitleTexts) {
        for (const int scale : {1, 2}) {
            QFile file(folder + QStringLiteral("/") + TitlePictureName(*title, scale));
            if (!file.open(QIODevice::WriteOnly) ||
                file.write(ToPictureData(DrawTitleText(*title, scale))) < 0 || !file.flush()) {
                std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(file.fileName()));
                return 1;
            }
        }
    }
    return 0;
}
