// The real dialogs on the offscreen platform, answered as a player would: what each shows and
// what each call returns.
#include "platform/qt/QtDialogs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/qt/Artwork.h"

namespace {

class QtDialogsTest : public ::testing::Test {
  protected:
    QtDialogsTest() {
        // Whatever an answer leaves open (a warning the dialog raised, or the dialog itself) is
        // cancelled, so that a call that does not take the answer returns all the same.
        QObject::connect(&cancelLeftOver_, &QTimer::timeout, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
        });
    }
    ~QtDialogsTest() override {
        cancelLeftOver_.stop();
        std::filesystem::remove_all(folder_);
    }

    // Runs `answer` on the dialog that the next call opens.
    void Answer(std::function<void(QDialog&)> answer) {
        QTimer::singleShot(0, [this, answer] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            showedProgramIcon_ = dialog->windowIcon().cacheKey() == PlokkaIcon().cacheKey();
            cancelLeftOver_.start(0);
            answer(*dialog);
        });
    }

    std::filesystem::path Folder() {
        if (folder_.empty()) {
            std::string pattern = std::filesystem::temp_directory_path() / "plokka-dialogs-XXXXXX";
            folder_ = mkdtemp(pattern.data());
        }
        return folder_;
    }

    QtDialogs dialogs_;
    bool showedProgramIcon_ = false;
    QTimer cancelLeftOver_;
    std::filesystem::path folder_;
};

TEST_F(QtDialogsTest, MessageShowsItsTextAndTitleWithoutAnIcon) {
    Answer([](QDialog& dialog) {
        auto& box = static_cast<QMessageBox&>(dialog);
        EXPECT_EQ(box.text(), "Game Over");
        EXPECT_EQ(box.windowTitle(), "Loser");
        EXPECT_EQ(box.icon(), QMessageBox::NoIcon);
        box.button(QMessageBox::Ok)->click();
    });
    dialogs_.Message("Game Over", "Loser");
    EXPECT_TRUE(showedProgramIcon_);
}

TEST_F(QtDialogsTest, QuestionGivesTheButtonClicked) {
    for (const auto button : {QMessageBox::Yes, QMessageBox::No}) {
        Answer([button](QDialog& dialog) {
            static_cast<QMessageBox&>(dialog).button(button)->click();
        });
        EXPECT_EQ(dialogs_.AskYesNo("Play again?", "Plokka"), button == QMessageBox::Yes);
        EXPECT_TRUE(showedProgramIcon_);
    }
}

TEST_F(QtDialogsTest, InputBoxGivesTheTextTypedOrNothingOnCancel) {
    Answer([](QDialog& dialog) {
        auto& input = static_cast<QInputDialog&>(dialog);
        EXPECT_EQ(input.textValue(), "preset");
        input.setTextValue("Ann");
        input.accept();
    });
    EXPECT_EQ(dialogs_.InputBox("Your name?", "High score", "preset"), "Ann");
    EXPECT_TRUE(showedProgramIcon_);

    Answer([](QDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(dialogs_.InputBox("Your name?", "High score", "preset"), "");
}

TEST_F(QtDialogsTest, ColourChooserKeepsItsColourAcrossACancel) {
    Answer([](QDialog& dialog) {
        static_cast<QColorDialog&>(dialog).setCurrentColor(QColor(0x11, 0x22, 0x33));
        dialog.accept();
    });
    EXPECT_EQ(dialogs_.ChooseColour(), 0x332211);
    EXPECT_TRUE(showedProgramIcon_);

    Answer([](QDialog& dialog) {
        EXPECT_EQ(static_cast<QColorDialog&>(dialog).currentColor(), QColor(0x11, 0x22, 0x33));
        dialog.reject();
    });
    EXPECT_EQ(dialogs_.ChooseColour(), std::nullopt);
}

// A key pressed on the dialog as the player presses it: on the control that has the focus.
void Press(QDialog& dialog, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focused = dialog.focusWidget();
    QTest::keyClick(focused ? focused : &dialog, key, modifiers);
}

// A question is answered by its buttons alone; Escape, pressed first, leaves it open.
TEST_F(QtDialogsTest, EscapeDoesNotAnswerAQuestion) {
    const struct {
        const char* name;
        std::function<void(QMessageBox&)> answer;
        QMessageBox::StandardButton clicked;
    } cases[] = {
        {"Return on Yes, the button in focus at first",
         [](QMessageBox& box) { Press(box, Qt::Key_Return); }, QMessageBox::Yes},
        {"Return on No",
         [](QMessageBox& box) {
             box.button(QMessageBox::No)->setFocus();
             Press(box, Qt::Key_Return);
         },
         QMessageBox::No},
        {"Alt with No's access key",
         [](QMessageBox& box) { Press(box, Qt::Key_N, Qt::AltModifier); }, QMessageBox::No},
        {"Yes's access key alone", [](QMessageBox& box) { Press(box, Qt::Key_Y); },
         QMessageBox::Yes},
        {"a click on No", [](QMessageBox& box) { box.button(QMessageBox::No)->click(); },
         QMessageBox::No},
    };
    for (const auto& c : cases) {
        bool stayedOpen = false;
        QMessageBox::StandardButton clicked = QMessageBox::NoButton;
        Answer([&](QDialog& dialog) {
            auto& box = static_cast<QMessageBox&>(dialog);
            QObject::connect(&box, &QMessageBox::buttonClicked, [&](QAbstractButton* button) {
                clicked = box.standardButton(button);
            });
            // An access key clicks its button a moment later: the box is cancelled only if
            // nothing has answered it long after that.
            cancelLeftOver_.start(30000);
            box.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
            Press(box, Qt::Key_Escape);
            stayedOpen = box.isVisible() && QApplication::activeModalWidget() == &box;
            c.answer(box);
        });
        EXPECT_EQ(dialogs_.AskYesNo("Play again?", "Continue"), c.clicked == QMessageBox::Yes)
            << c.name;
        EXPECT_TRUE(stayedOpen) << c.name;
        EXPECT_EQ(clicked, c.clicked) << c.name;
    }
}

// Qt's caption on Wayland draws the title in the application's font at 14 pixels, centred, and
// up to 74 pixels of the window's width short of its right edge, where its three buttons stand:
// a dialog narrower than the title and that room at both sides shows its title cut.
int CaptionNeeds(const QString& title) {
    QFont waylandCaption = QApplication::font();
    waylandCaption.setPixelSize(14);
    const QFont systemCaption = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    return std::max(QFontMetrics(waylandCaption).horizontalAdvance(title),
                    QFontMetrics(systemCaption).horizontalAdvance(title)) +
           2 * 74;
}

TEST_F(QtDialogsTest, EveryDialogIsAsWideAsItsCaptionNeeds) {
    const struct {
        const char* name;
        std::function<void(QtDialogs&)> open;
    } cases[] = {
        {"message", [](QtDialogs& d) { d.Message("Click to resume", "Paused"); }},
        {"long title", [](QtDialogs& d) { d.Message("No", "The settings were not saved"); }},
        {"question", [](QtDialogs& d) { d.AskYesNo("Play again?", "Continue"); }},
        {"input box", [](QtDialogs& d) { d.InputBox("Input name please", "Top List", "Top Ten"); }},
        {"colour chooser", [](QtDialogs& d) { d.ChooseColour(); }},
        {"file dialog", [](QtDialogs& d) { d.OpenFile("Wave files", "*.wav", ""); }},
    };
    for (const auto& c : cases) {
        int width = 0;
        int needs = 0;
        Answer([&](QDialog& dialog) {
            width = dialog.width();
            needs = CaptionNeeds(dialog.windowTitle());
            if (auto* box = qobject_cast<QMessageBox*>(&dialog))
                box->buttons().first()->click();
            else
                dialog.reject();
        });
        c.open(dialogs_);
        EXPECT_GE(width, needs) << c.name;
        EXPECT_GT(needs, 2 * 74) << c.name;
    }
}

// The file dialog, answered by typing a name into its name box and pressing its Open button.
class FileDialogTest : public QtDialogsTest {
  protected:
    void TypeName(const std::filesystem::path& name) {
        Answer([this, name](QDialog& dialog) {
            auto& files = static_cast<QFileDialog&>(dialog);
            auto* types = files.findChild<QComboBox*>("fileTypeCombo");
            ASSERT_NE(types, nullptr);
            typesShown_.clear();
            for (int i = 0; i < types->count(); ++i)
                typesShown_.push_back(types->itemText(i).toStdString());
            // The list of files is the dialog's file-system model, filtered by these patterns.
            const auto* listed = files.findChild<QFileSystemModel*>();
            ASSERT_NE(listed, nullptr);
            patterns_.clear();
            for (const QString& pattern : listed->nameFilters())
                patterns_.push_back(pattern.toStdString());
            hidesOtherFiles_ = !listed->nameFilterDisables();
            files.findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(name));
            dialog.accept();
        });
    }

    std::vector<std::string> typesShown_;
    std::vector<std::string> patterns_;
    bool hidesOtherFiles_ = false;
};

TEST_F(FileDialogTest, TypeBoxShowsTheTypeNameAloneAndItsPatternFilters) {
    const struct {
        const char* name;
        const char* pattern;
    } types[] = {{"Midi files", "*.mid"}, {"Wave files", "*.wav"}};
    for (const auto& type : types) {
        TypeName(Folder() / "x");
        dialogs_.OpenFile(type.name, type.pattern, (Folder() / "x").string());
        EXPECT_EQ(typesShown_, std::vector<std::string>{type.name});
        EXPECT_EQ(patterns_, std::vector<std::string>{type.pattern});
        EXPECT_TRUE(hidesOtherFiles_);
        EXPECT_TRUE(showedProgramIcon_);
    }
}

TEST_F(FileDialogTest, GivesTheFullPathOfAnExistingOrANewFile) {
    std::ofstream(Folder() / "theme.mid") << "MThd";
    for (const char* name : {"theme.mid", "not yet there.mid"}) {
        TypeName(name);
        EXPECT_EQ(dialogs_.OpenFile("Midi files", "*.mid", (Folder() / "old.mid").string()),
                  (Folder() / name).string());
    }
}

TEST_F(FileDialogTest, CancelGivesThePreset) {
    Answer([](QDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(dialogs_.OpenFile("Wave files", "*.wav", "/no/such/folder/boom.wav"),
              "/no/such/folder/boom.wav");
}

}  // namespace
