/*
 * Builds the window where the player sets colours, sound files, rotation keys and sound, and keeps
 * its controls in step with form_, which holds the values. The constructor makes the controls,
 * loads the form and then copies it into the controls. From then on a click or an edit goes to
 * form_ first and ShowForm() copies the result back, so the form decides what a box shows. The
 * samples stand apart: ShowForm() does not touch them, since each widget is given its surface by
 * the form when it is made.
 */
#include "settings/ui/frmOptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/qt/Artwork.h"
#include "platform/qt/Fonts.h"
#include "platform/qt/SurfaceWidget.h"
#include "platform/qt/Twips.h"
#include "settings/SettingsFormat.h"
#include "shared/Cp1252.h"
#include "shared/PieceKinds.h"

namespace {

// The constructor and PrepareBackground() must use the same two colours and size, or the picture
// drawn ahead would differ from the window's.
const QColor kBackgroundTop(44, 52, 120);
const QColor kBackgroundBottom(14, 16, 46);
const QSize kWindowSize = TwipsSize(7920, 4650);

const FontSpec kWindowFont{"MS Sans Serif", 8.25, true};
const FontSpec kHintFont{"MS Sans Serif", 9.75, true};
const FontSpec kBoxFont{"MS Sans Serif", 8.25, false};
const FontSpec kBrowseFont{"MS Sans Serif", 12, true};
const FontSpec kButtonFont{"MS Sans Serif", 13.5, true};

// Each slot's label shows kSoundSlotLabels of its slot.
struct SoundSlot {
    const char* labelName;
    int labelTop;
    int boxTop;
};

// Indexed by slot, though the label names do not follow that order: slot 0 has lblBack(6). Each
// box stands 240 twips below the top of its label.
constexpr std::array<SoundSlot, OptionsForm::kSlots> kSoundSlots = {{
    {"lblBack(6)", 840, 1080},
    {"lblBack(1)", 1440, 1680},
    {"lblBack(2)", 2040, 2280},
    {"lblBack(3)", 2640, 2880},
    {"lblBack(4)", 3240, 3480},
    {"lblBack(5)", 3840, 4080},
}};

// The box for RotateKeys(0) turns a piece anticlockwise on the screen and the one for
// RotateKeys(1) clockwise, so each label names what the key beside it does.
struct RotateBox {
    const char* boxName;
    const char* labelName;
    const char* labelText;
    // Shared by the box and its label.
    int top;
};

// The index is handed to the form, so the order must stay although entry 1 stands higher in the
// window, at 3120 against 3480.
constexpr std::array<RotateBox, 2> kRotateBoxes = {{
    {"txtRotate0", "Label2", "Rotate Counter-Clockwise", 3480},
    {"txtRotate1", "Label3", "Rotate clockwise", 3120},
}};

// Indexed("pic", 3) gives "pic(3)".
QString Indexed(const char* name, int k) { return QString("%1(%2)").arg(name).arg(k); }

// Sound-file names are the file system's bytes; the boxes show them as the system decodes them.
QString FromPath(const std::string& path) {
    return QFile::decodeName(QByteArray(path.data(), qsizetype(path.size())));
}
std::string ToPath(const QString& text) { return QFile::encodeName(text).toStdString(); }

QString FromCp1252(const std::string& text) { return QString::fromStdString(Cp1252ToUtf8(text)); }

// What a screen reader calls pic(k): the colour that it sets.
QString SampleName(int k) {
    // PieceKindName() names 1 to 7 only and gives an empty text for 0.
    if (k == 0) return "Background colour";
    return QString("Colour of the %1").arg(QString::fromUtf8(PieceKindName(k)));
}

// A label with white text on no background, sized to its text.
QLabel* WhiteLabel(QWidget* parent, const char* name, const char* text, int left, int top) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(name);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    // Measures the text in the font the label has now; a later change of font would leave the size
    // wrong.
    label->adjustSize();
    label->move(TwipsToPixels(left), TwipsToPixels(top));
    return label;
}

QPushButton* Button(QWidget* parent, const QString& name, const char* caption, QRect place,
                    const FontSpec& font) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(name);
    button->setFont(ToQFont(font));
    button->setGeometry(place);
    return button;
}

}  // namespace

frmOptions::frmOptions(SharedState& state, SettingsFile& file, Dialogs& dialogs,
                       std::function<void()> showMainMenu, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      form_(state, file, dialogs),
      showMainMenu_(std::move(showMainMenu)) {
    setObjectName("frmOptions");
    setWindowTitle("Game Options");
    setWindowIcon(PlokkaIcon());
    // Set before the controls are made, because WhiteLabel() sizes each label once, in the font it
    // inherits from here.
    setFont(ToQFont(kWindowFont));
    resize(kWindowSize);
    SetBackgroundPicture(this, kBackgroundTop, kBackgroundBottom);

    CreateSamples();
    CreateSoundSlots();
    CreateOtherControls();

    // ShowForm() reaches the text boxes and the tick box through their pointers, so the three
    // Create calls must come first.
    form_.Load();
    ShowForm();
}

frmOptions::~frmOptions() = default;

void frmOptions::PrepareBackground(const QWidget& onScreen) {
    PrepareBackgroundPicture(onScreen, kWindowSize, kBackgroundTop, kBackgroundBottom);
}

std::vector<FontSpec> frmOptions::Fonts() {
    // A new font constant used in this window belongs in this list too, or it is not loaded before
    // the first showing.
    return {kWindowFont, kHintFont, kBoxFont, kBrowseFont, kButtonFont};
}

void frmOptions::CreateSamples() {
    for (int k = 0; k < OptionsForm::kSamples; ++k) {
        const SampleLayout& layout = kSampleLayouts[k];
        // The window, as parent, owns the widget and deletes it; pic_ only points to it.
        pic_[k] = new SurfaceWidget(form_.Sample(k), this);
        pic_[k]->setObjectName(Indexed("pic", k));
        pic_[k]->setGeometry(TwipsRect(layout.left, layout.top, layout.width, layout.height));
        pic_[k]->SetAccessibleRole(QAccessible::Button);
        pic_[k]->setAccessibleName(SampleName(k));
        pic_[k]->SetClickHandler([this, k] {
            form_.ClickSample(k);
            ShowForm();
        });
    }
    auto* hint = new QLabel("Just click the image to change the color.", this);
    hint->setObjectName("Label1");
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    hint->setFont(ToQFont(kHintFont));
    QPalette palette = hint->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, QColor(192, 192, 255));
    hint->setPalette(palette);
    // Without this a child widget does not paint its Window colour, and the white would not
    // appear.
    hint->setAutoFillBackground(true);
    hint->setGeometry(TwipsRect(1440, 1080, 1215, 975));
}

void frmOptions::CreateSoundSlots() {
    for (int k = 0; k < OptionsForm::kSlots; ++k) {
        const SoundSlot& slot = kSoundSlots[k];
        QLabel* label = WhiteLabel(this, slot.labelName, kSoundSlotLabels[k], 4200, slot.labelTop);

        txtMusic_[k] = new QLineEdit(this);
        // The buddy also gives the box an accessible name, taken from the label.
        label->setBuddy(txtMusic_[k]);
        txtMusic_[k]->setObjectName(Indexed("txtMusic", k));
        txtMusic_[k]->setFont(ToQFont(kBoxFont));
        txtMusic_[k]->setGeometry(TwipsRect(4200, slot.boxTop, 2775, 285));
        // Only the player's own edits arrive here; the program's are made through the form.
        connect(txtMusic_[k], &QLineEdit::textEdited, this, [this, k](const QString& text) {
            form_.ChangeMusicText(k, ToPath(text));
            ShowForm();
        });

        QPushButton* browse = Button(this, Indexed("cmdLoadMusic", k), "...",
                                     TwipsRect(7200, slot.boxTop, 375, 255), kBrowseFont);
        // The caption "..." tells a screen reader nothing, so the button is named after its slot.
        browse->setAccessibleName(QString("Choose the file for %1").arg(kSoundSlotLabels[k]));
        connect(browse, &QPushButton::clicked, this, [this, k] {
            form_.ClickLoadMusic(k);
            ShowForm();
        });
    }
}

void frmOptions::CreateOtherControls() {
    chkSound_ = new QCheckBox("Sound", this);
    chkSound_->setObjectName("chkSound");
    chkSound_->setFont(ToQFont(kHintFont));
    QPalette system = chkSound_->palette();
    // Taken from the application's palette, not the window's, so the tick box keeps the system's
    // colours on top of the background picture.
    system.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    system.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
    chkSound_->setPalette(system);
    chkSound_->setAutoFillBackground(true);
    chkSound_->setGeometry(TwipsRect(4320, 480, 1095, 255));
    // Connected to clicked and not to toggled: setChecked() in ShowForm() emits toggled, which
    // would send the form's own value back to it.
    connect(chkSound_, &QCheckBox::clicked, this, [this](bool ticked) {
        form_.ClickSound(ticked);
        ShowForm();
    });

    for (int box = 0; box < 2; ++box) {
        const RotateBox& rotate = kRotateBoxes[box];
        txtRotate_[box] = new QLineEdit(this);
        txtRotate_[box]->setObjectName(rotate.boxName);
        txtRotate_[box]->setGeometry(TwipsRect(1440, rotate.top, 375, 285));
        connect(txtRotate_[box], &QLineEdit::textEdited, this, [this, box](const QString& text) {
            // The form works in Windows-1252, where a typed e acute is the one byte 0xE9 and not
            // the two of UTF-8. A character outside that set arrives as '?'.
            form_.ChangeRotateText(box, Utf8ToCp1252(text.toStdString()));
            ShowForm();
        });
        WhiteLabel(this, rotate.labelName, rotate.labelText, 1920, rotate.top)
            ->setBuddy(txtRotate_[box]);
    }

    QPushButton* back =
        Button(this, "cmdBack", "&MainMenu", TwipsRect(360, 3960, 1695, 495), kButtonFont);
    connect(back, &QPushButton::clicked, this, [this] { MainMenu(); });
    QPushButton* save =
        Button(this, "cmdSave", "&Save", TwipsRect(2280, 3960, 1695, 495), kButtonFont);
    // Unlike the other handlers, this one does not call ShowForm(), and the window stays open.
    connect(save, &QPushButton::clicked, this, [this] { form_.ClickSave(); });

    // The samples, made first, lead the keyboard order; the window still opens with the focus
    // in the first sound-file box, where it had it before the samples took any, so that they
    // follow "&Save" as Tab goes round.
    txtMusic_[0]->setFocus();
}

void frmOptions::ShowForm() {
    for (int k = 0; k < OptionsForm::kSlots; ++k) {
        // The comparison is made on decoded text, so a name that does not decode exactly keeps its
        // bytes in the form until the player edits the box.
        const QString text = FromPath(form_.MusicText(k));
        // setText() moves the cursor to the end and clears the undo history, so equal text is left
        // alone; otherwise typing in the middle of a name would throw the cursor to its end after
        // each key.
        if (txtMusic_[k]->text() != text) txtMusic_[k]->setText(text);
    }
    for (int box = 0; box < 2; ++box) {
        const QString text = FromCp1252(form_.RotateText(box));
        if (txtRotate_[box]->text() != text) txtRotate_[box]->setText(text);
    }
    chkSound_->setChecked(form_.SoundTicked());
}

void frmOptions::MainMenu() {
    hide();
    // Calling an empty std::function would throw, so a window made without a callback is just
    // hidden.
    if (showMainMenu_) showMainMenu_();
}

void frmOptions::closeEvent(QCloseEvent* event) {
    // The window lives for the whole run; closing it is the way back to the main menu.
    event->ignore();
    // The ignored event leaves the window on the screen, so it is hidden here, just as the button
    // does it.
    MainMenu();
}
