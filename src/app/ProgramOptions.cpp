#include "app/ProgramOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>

#include "config/Settings.h"
#include "game/Engine.h"
#include "ui/DialogUnits.h"
#include "platform/Resources.h"
#include "ui/QtBitmap.h"
#include "ui/SkinLayout.h"

namespace {
// The icons are drawn on white, which shows the button through.
QIcon ButtonIcon(const Bitmap& picture) {
    // Without a picture the button simply gets an empty icon.
    if (picture.IsNull()) return {};
    QPixmap pixmap = QPixmap::fromImage(BitmapToImage(picture));
    pixmap.setMask(pixmap.createMaskFromColor(Qt::white));
    return QIcon(pixmap);
}

// Creates a child control at a place, owned by its parent. The text is dropped at compile time for
// the three excluded types: a slider and a combo box have no setText, so the call would not
// compile for them.
template <typename W>
W* Make(QWidget* parent, QRect place, const char* text = nullptr) {
    auto* widget = new W(parent);
    widget->setGeometry(place);
    if constexpr (!std::is_same_v<W, QSlider> && !std::is_same_v<W, QLineEdit> &&
                  !std::is_same_v<W, QComboBox>) {
        if (text) widget->setText(QString::fromUtf8(text));
    }
    return widget;
}

QGroupBox* Group(QWidget* parent, QRect place, const char* title) {
    auto* group = new QGroupBox(QString::fromUtf8(title), parent);
    group->setGeometry(place);
    // Group boxes only frame the controls that lie over them.
    group->lower();
    return group;
}
}  // namespace

// The flag behind settingsChanged belongs to the caller and must outlive the dialog; it may be
// null.
CProgramOptions::CProgramOptions(QWidget* parent, bool* settingsChanged)
    : QDialog(parent), settingsChanged_(settingsChanged) {
    setWindowTitle(QStringLiteral("Program options"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(TemplateFont());
    const QRect client = TemplateRect(0, 0, 214, 151);
    setFixedSize(client.size());

    // In the template's order, which is also the tab order of the controls that take the focus.
    ok_ = Make<QPushButton>(this, TemplateRect(23, 130, 50, 14), "OK");
    ok_->setDefault(true);
    cancel_ = Make<QPushButton>(this, TemplateRect(143, 130, 50, 14), "Cancel");
    test_ = Make<QPushButton>(this, TemplateRect(162, 74, 15, 13));
    browse_ = Make<QPushButton>(this, TemplateRect(182, 74, 15, 13));
    speed_ = Make<QSlider>(this, TemplateRect(37, 104, 140, 14));
    speed_->setOrientation(Qt::Horizontal);
    speed_->setTickPosition(QSlider::TicksBothSides);
    speedGroup_ = Group(this, TemplateRect(7, 95, 198, 28), "Play Speed");
    soundFile_ = Make<QLineEdit>(this, TemplateRect(17, 74, 138, 12));
    alwaysHint_ = Make<QCheckBox>(this, TemplateRect(13, 27, 66, 10), "Always hint");
    alwaysOnTop_ = Make<QCheckBox>(this, TemplateRect(13, 16, 66, 10), "Always on top");
    Group(this, TemplateRect(93, 7, 112, 43), "Auto play");
    Group(this, TemplateRect(7, 7, 83, 43), "General");
    Group(this, TemplateRect(7, 52, 198, 39), "Sound");
    playTime_ = Make<QComboBox>(this, TemplateRect(139, 31, 57, 60));
    // The 60 units from the template are not used as the height of the closed box, which takes the
    // style's preferred height and keeps only the width.
    playTime_->resize(playTime_->width(), playTime_->sizeHint().height());
    playTime_->setMaxVisibleItems(PlayTimeChoiceCount);
    Make<QLabel>(this, TemplateRect(100, 33, 33, 10), "Play Time");
    playAgain_ = Make<QCheckBox>(this, TemplateRect(99, 18, 79, 10), "Always play again");
    playSound_ = Make<QCheckBox>(this, TemplateRect(18, 61, 88, 10), "Play sound on startup");
    default_ = Make<QPushButton>(this, TemplateRect(83, 130, 50, 14), "Default");
    minimizeToTray_ = Make<QCheckBox>(this, TemplateRect(13, 38, 71, 8), "Minimize to tray");
    Make<QLabel>(this, TemplateRect(177, 108, 14, 8), "slow");
    Make<QLabel>(this, TemplateRect(21, 108, 14, 8), "fast");

    QWidget* order[] = {ok_,        cancel_,     test_,          browse_,   speed_,
                        soundFile_, alwaysHint_, alwaysOnTop_,   playTime_, playAgain_,
                        playSound_, default_,    minimizeToTray_};
    // Links neighbours in pairs, so 13 controls need 12 calls; the bound i + 1 keeps order[i + 1]
    // inside the array.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) QWidget::setTabOrder(order[i], order[i + 1]);
    // An entry's index in this list is the PlayTime value itself, which ShowRecord selects and
    // ChosenRecord reads back, so the order of PlayTimeChoice is part of the stored setting.
    for (const PlayTimeChoiceEntry& choice : PlayTimeChoice)
        playTime_->addItem(QString::fromUtf8(choice.text));

    connect(ok_, &QPushButton::clicked, this, &CProgramOptions::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // The tick boxes use clicked and the list uses activated, which only the user's actions emit.
    // Setting them from code runs no handler, which is why ShowRecord calls OnPlaySound and
    // OnPlayAgain itself.
    connect(playSound_, &QCheckBox::clicked, this, &CProgramOptions::OnPlaySound);
    connect(playAgain_, &QCheckBox::clicked, this, &CProgramOptions::OnPlayAgain);
    connect(playTime_, &QComboBox::activated, this, &CProgramOptions::OnPlayTimeChanged);
    connect(speed_, &QSlider::valueChanged, this, &CProgramOptions::ShowSpeed);
    connect(test_, &QPushButton::clicked, this, &CProgramOptions::OnTest);
    connect(browse_, &QPushButton::clicked, this, &CProgramOptions::OnBrowse);
    connect(default_, &QPushButton::clicked, this, &CProgramOptions::OnDefault);
}

CProgramOptions::~CProgramOptions() = default;

// Finds a control by its template id; an id not listed gives null.
QWidget* CProgramOptions::Control(int id) const {
    switch (id) {
    case OkControl: return ok_;
    case CancelControl: return cancel_;
    case TestControl: return test_;
    case BrowseControl: return browse_;
    case SpeedSlider: return speed_;
    case SpeedGroup: return speedGroup_;
    case SoundFileField: return soundFile_;
    case AlwaysHintBox: return alwaysHint_;
    case AlwaysOnTopBox: return alwaysOnTop_;
    case PlayTimeList: return playTime_;
    case PlayAgainBox: return playAgain_;
    case PlaySoundBox: return playSound_;
    case DefaultControl: return default_;
    case MinimizeToTrayBox: return minimizeToTray_;
    default: return nullptr;
    }
}

void CProgramOptions::showEvent(QShowEvent* event) {
    if (!initialised_) {
        initialised_ = true;
        InitControls();
    }
    QDialog::showEvent(event);
}

bool CProgramOptions::InitControls() {
    ShowMembers();
    speed_->setRange(PlaySpeedSetting.low, PlaySpeedSetting.high);
    speed_->setTickInterval(1);
    test_->setIcon(ButtonIcon(LoadResourceBitmap(PlayIconId)));
    browse_->setIcon(ButtonIcon(LoadResourceBitmap(FolderIconId)));
    LoadIntoDialog();
    ok_->setFocus();
    return true;
}

void CProgramOptions::LoadIntoDialog() {
    // A speed outside the allowed range is replaced by the default in RunSettings itself, so the
    // replacement stays even if the dialog is then cancelled.
    if (!PlaySpeedSetting.Allows(RunSettings.PlaySpeed))
        RunSettings.PlaySpeed = RunSettingsRecord{}.PlaySpeed;
    ShowRecord(RunSettings);
}

// Puts a record into the controls without saving it. The members are filled and shown before
// OnPlaySound and OnPlayAgain run, since both begin by reading the controls back and would
// otherwise overwrite the new members with the old ticks.
void CProgramOptions::ShowRecord(const RunSettingsRecord& settings) {
    AlwaysHint = settings.AlwaysHint;
    MinimizeToTray = settings.MinimizeToTray;
    AlwaysOnTop = settings.AlwaysOnTop;
    AlwaysPlayAgain = settings.AlwaysPlayAgain;
    PlaySoundOnStart = settings.PlaySoundOnStart;
    SoundFile = settings.SoundFile;
    // A play time outside the allowed values selects no entry.
    playTime_->setCurrentIndex(PlayTimeSetting.Allows(settings.PlayTime) ? settings.PlayTime : -1);
    speed_->setValue(settings.PlaySpeed);
    // Called directly because setValue emits no valueChanged when the speed is already the same,
    // and the group title would then not be written.
    ShowSpeed();
    ShowMembers();
    OnPlaySound();
    OnPlayAgain();
}

// Builds the record from what the controls show now, so edits that ran no handler, such as a typed
// file name, are included.
RunSettingsRecord CProgramOptions::ChosenRecord() {
    ReadControls();
    RunSettingsRecord chosen;
    chosen.PlaySpeed = speed_->value();
    chosen.AlwaysHint = AlwaysHint != 0;
    chosen.MinimizeToTray = MinimizeToTray != 0;
    chosen.AlwaysOnTop = AlwaysOnTop != 0;
    chosen.AlwaysPlayAgain = AlwaysPlayAgain != 0;
    chosen.PlayTime = playTime_->currentIndex();
    chosen.PlaySoundOnStart = PlaySoundOnStart != 0;
    chosen.SoundFile = SoundFile;
    return chosen;
}

void CProgramOptions::ReadControls() {
    AlwaysOnTop = alwaysOnTop_->isChecked();
    AlwaysHint = alwaysHint_->isChecked();
    MinimizeToTray = minimizeToTray_->isChecked();
    AlwaysPlayAgain = playAgain_->isChecked();
    PlaySoundOnStart = playSound_->isChecked();
    SoundFile = soundFile_->text().toStdString();
}

void CProgramOptions::ShowMembers() {
    alwaysOnTop_->setChecked(AlwaysOnTop != 0);
    alwaysHint_->setChecked(AlwaysHint != 0);
    minimizeToTray_->setChecked(MinimizeToTray != 0);
    playAgain_->setChecked(AlwaysPlayAgain != 0);
    playSound_->setChecked(PlaySoundOnStart != 0);
    soundFile_->setText(QString::fromStdString(SoundFile));
}

void CProgramOptions::ShowSpeed() {
    speedGroup_->setTitle(QString::asprintf("Play Speed        %d  ", speed_->value()));
}

void CProgramOptions::OnPlaySound() {
    ReadControls();
    for (QWidget* w :
         {static_cast<QWidget*>(soundFile_), static_cast<QWidget*>(test_), static_cast<QWidget*>(browse_)})
        w->setEnabled(PlaySoundOnStart != 0);
}

void CProgramOptions::OnPlayAgain() {
    // The old value must be taken before ReadControls overwrites it: only a change from ticked to
    // unticked resets the play time. When called from ShowRecord, member and box already agree, so
    // the record's own play time stays selected.
    const bool wasSet = AlwaysPlayAgain != 0;
    ReadControls();
    playTime_->setEnabled(AlwaysPlayAgain != 0);
    // A limited play time is offered only together with playing again.
    if (wasSet && AlwaysPlayAgain == 0) playTime_->setCurrentIndex(NeverStopChoice);
}

// Choosing a play time also ticks playing again. ReadControls comes first because ShowMembers
// writes back every tick box and the file name, which would undo edits not yet copied to the
// members.
void CProgramOptions::OnPlayTimeChanged() {
    ReadControls();
    AlwaysPlayAgain = 1;
    ShowMembers();
}

// Plays the file named in the field now, saved or not; an empty field plays nothing.
void CProgramOptions::OnTest() {
    ReadControls();
    if (SoundFile.empty()) return;
    testedSound_ = ResolvePath(GetProgramDirectory(), SoundFile);
    player_.Play(testedSound_);
}

void CProgramOptions::OnBrowse() {
    QFileDialog chooser(this, QStringLiteral("Open"));
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.setFileMode(QFileDialog::ExistingFile);
    chooser.setNameFilter(QStringLiteral("Sound files (*.wav)"));
    chooser.setDefaultSuffix(QStringLiteral("wav"));
    chooser.setDirectory(QString::fromStdString(GetProgramDirectory()));
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) return;
    // Only the field changes: what the user set in the other controls stays as it is.
    SoundFile = chooser.selectedFiles().first().toStdString();
    soundFile_->setText(QString::fromStdString(SoundFile));
}

// Only the controls go back to the defaults; the stored settings change when OK is pressed.
void CProgramOptions::OnDefault() { ShowRecord(RunSettingsRecord{}); }

// The leading :: reaches the free function; without it the name would find this member, which
// takes no argument.
void CProgramOptions::SaveSettings() { ::SaveSettings(ChosenRecord()); }

// Saves before the dialog closes, because RunOptions loads the settings again as soon as exec
// returns Accepted.
void CProgramOptions::OnOK() {
    SaveSettings();
    // The next decision starts afresh.
    if (settingsChanged_) *settingsChanged_ = true;
    QDialog::accept();
}

// Routes every acceptance through OnOK, so none skips saving. OnOK names QDialog::accept
// explicitly; a plain accept() there would come back here without end.
void CProgramOptions::accept() { OnOK(); }
