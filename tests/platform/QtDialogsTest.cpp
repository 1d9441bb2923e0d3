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
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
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
            char pattern[] = "/tmp/plokka-dialogs-XXXXXX";
            folder_ = mkdtemp(pattern);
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
