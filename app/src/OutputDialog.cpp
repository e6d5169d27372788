/*
 * Edits the output settings in the controls alone and writes them back only when they are
 * accepted. showChoice fills the controls from settings_, chosen reads them into a fresh
 * OutputSettings, and accept checks that value before assigning it to settings_. In between, a
 * change of place, folder, kept structure or pattern runs updateExample, which plans the MP3 of a
 * sample WAV from the choice not yet accepted. buildControls has to run before any of these,
 * because it sets the control pointers they use.
 */
#include "OutputDialog.h"

#include "ComponentTree.h"
#include "ErrorReport.h"
#include "HelpSystem.h"
#include "MessageBoxes.h"
#include "OutputPlace.h"
#include "ProgramFolder.h"
#include "Startup.h"

#include <PixelFont.h>

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Hands back the widget with its own type, so a control can be created, named and stored in one
// expression.
template <class W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QGroupBox *group(QWidget *parent, const char *name, const QString &title)
{
    return named(new QGroupBox(title, parent), name);
}

QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    QPushButton *widget = named(new QPushButton(text, parent), name);
    widget->setAutoDefault(false);
    widget->setMinimumWidth(75);
    return widget;
}

// The chooser used until setFolderChooser replaces it. Qt returns an empty text when the user
// cancels, which is what browse tests for.
QString chooseFolder(QWidget *parent, const QString &current)
{
    return QFileDialog::getExistingDirectory(parent, QStringLiteral("Output folder"), current);
}

void complain(QWidget *parent, const QString &text)
{
    // Ok is the sole button, so there is no answer to look at.
    platform::MessageBoxes::current().show(parent, text, applicationTitle, platform::MessageIcon::Warning,
                                           platform::MessageButtons::Ok);
}

}  // namespace

// The example source is moved into example_ before the body runs, and showChoice already calls it
// at the end of construction. Whatever it captures must therefore be usable by then.
OutputDialog::OutputDialog(OutputSettings &settings, ExampleSource example, QWidget *parent)
    : QWidget(parent, Qt::Dialog)
    , settings_(settings)
    , example_(std::move(example))
    , chooseFolder_(chooseFolder)
{
    setObjectName(QStringLiteral("outputdlg"));
    // Found by its form name, so that the main window's language reaches its captions.
    platform::ComponentTree::addWindow(this);
    setWindowTitle(QStringLiteral("Output"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/wavforge.svg")));
    setFont(pixelFont(11));
    // No separator is added here, so the program folder has to end with one.
    HelpFile = platform::programFolder() + QStringLiteral("wavforge.chm");
    buildControls();
    showChoice(settings_);
}

void OutputDialog::buildControls()
{
    QGroupBox *where = group(this, "GroupBox1", QStringLiteral("Where the MP3 files go"));
    besideButton = named(new QRadioButton(QStringLiteral("Beside each WAV file"), where), "RadioButton1");
    folderButton = named(new QRadioButton(QStringLiteral("In this folder:"), where), "RadioButton2");
    folderEdit = named(new QLineEdit(where), "Edit1");
    folderEdit->setMinimumWidth(240);
    browseButton = button(where, "Button3", QStringLiteral("Browse..."));
    keepStructureBox =
        named(new QCheckBox(QStringLiteral("Keep the folders found below an added folder"), where), "CheckBox1");
    auto *whereLayout = new QGridLayout(where);
    whereLayout->addWidget(besideButton, 0, 0, 1, 2);
    whereLayout->addWidget(folderButton, 1, 0, 1, 2);
    whereLayout->addWidget(folderEdit, 2, 0);
    whereLayout->addWidget(browseButton, 2, 1);
    whereLayout->addWidget(keepStructureBox, 3, 0, 1, 2);
    whereLayout->setColumnStretch(0, 1);

    QGroupBox *name = group(this, "GroupBox2", QStringLiteral("File name"));
    patternEdit = named(new QLineEdit(name), "Edit2");
    // The tokens are the same words in every language.
    auto *tokens = named(
        new QLabel(QStringLiteral("{name} {artist} {album} {title} {track} {year} {genre} {folder}"), name), "Label1");
    tokens->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *subfolders = named(new QLabel(QStringLiteral("A / makes a subfolder."), name), "Label3");
    auto *example = named(new QLabel(QStringLiteral("Example:"), name), "Label4");
    exampleLabel = named(new QLabel(name), "Label2");
    exampleLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *nameLayout = new QGridLayout(name);
    nameLayout->addWidget(patternEdit, 0, 0, 1, 2);
    nameLayout->addWidget(tokens, 1, 0, 1, 2);
    nameLayout->addWidget(subfolders, 2, 0, 1, 2);
    nameLayout->addWidget(example, 3, 0);
    nameLayout->addWidget(exampleLabel, 3, 1);
    nameLayout->setColumnStretch(1, 1);

    QGroupBox *exists = group(this, "GroupBox3", QStringLiteral("When the MP3 file exists"));
    replaceButton = named(new QRadioButton(QStringLiteral("Replace it"), exists), "RadioButton3");
    skipButton = named(new QRadioButton(QStringLiteral("Skip the WAV file"), exists), "RadioButton4");
    keepBothButton = named(new QRadioButton(QStringLiteral("Keep both: name (2).mp3"), exists), "RadioButton5");
    auto *existsLayout = new QVBoxLayout(exists);
    for (QRadioButton *choice : {replaceButton, skipButton, keepBothButton})
        existsLayout->addWidget(choice);

    okButton = button(this, "Button1", QStringLiteral("Ok"));
    cancelButton = button(this, "Button2", QStringLiteral("Cancel"));
    helpButton = button(this, "Button4", QStringLiteral("Help"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(helpButton);
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(where);
    layout->addWidget(name);
    layout->addWidget(exists);
    layout->addLayout(buttons);
    // The window keeps to the layout's size hint: the user cannot resize it, and it adapts by
    // itself when a caption or the example gets longer.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Each group box's radio buttons make one choice: they share their parent.
    connect(folderButton, &QRadioButton::toggled, this, [this](bool on) {
        // Checking either button of the pair toggles this one too, so a single connection covers
        // both directions.
        enableFolder(on);
        updateExample();
    });
    // The buttons for an existing file are not connected, because plannedMp3 does not read
    // ifExists and the example would stay the same.
    connect(folderEdit, &QLineEdit::textChanged, this, &OutputDialog::updateExample);
    connect(keepStructureBox, &QCheckBox::toggled, this, &OutputDialog::updateExample);
    connect(patternEdit, &QLineEdit::textChanged, this, &OutputDialog::updateExample);
    // The handlers that can open a dialog, a message or the help catch their exceptions inside the
    // slot, before these could unwind into Qt.
    connect(browseButton, &QPushButton::clicked, this, [this] { platform::runReported([this] { browse(); }); });
    connect(okButton, &QPushButton::clicked, this, [this] { platform::runReported([this] { accept(); }); });
    connect(cancelButton, &QPushButton::clicked, this, &QWidget::close);
    connect(helpButton, &QPushButton::clicked, this, [this] {
        platform::runReported([this] { platform::helpSystem().RequestContext(HelpContext, HelpFile); });
    });
}

OutputDialog::~OutputDialog()
{
    platform::ComponentTree::removeWindow(this);
}

void OutputDialog::setFolderChooser(FolderChooser chooser)
{
    chooseFolder_ = std::move(chooser);
}

void OutputDialog::showEvent(QShowEvent *event)
{
    // Each showing starts from what is in force, and from the list as it is now.
    showChoice(settings_);
    QWidget::showEvent(event);
}

// The setters below emit their change signals, so updateExample may run on a mixture of old and
// new values along the way. The call at the end, made once everything is set, leaves the right
// example.
void OutputDialog::showChoice(const OutputSettings &settings)
{
    (settings.toFolder ? folderButton : besideButton)->setChecked(true);
    folderEdit->setText(settings.folder);
    keepStructureBox->setChecked(settings.keepStructure);
    patternEdit->setText(settings.pattern);
    // Indexed by the ifExists value, so the order must follow the enumerators: Replace 0, Skip 1,
    // KeepBoth 2. A new policy needs a button here and a case in chosen.
    QRadioButton *const policies[] = {replaceButton, skipButton, keepBothButton};
    policies[settings.ifExists]->setChecked(true);
    // Set also when the button was checked already and toggles nothing.
    enableFolder(settings.toFolder);
    updateExample();
}

// Disabling keeps the contents. chosen still reads the folder and the check box, so a folder typed
// earlier is stored even when the files go beside the WAVs.
void OutputDialog::enableFolder(bool on)
{
    folderEdit->setEnabled(on);
    browseButton->setEnabled(on);
    keepStructureBox->setEnabled(on);
}

// Reads the controls without judging them: the folder may be empty or relative and the pattern
// blank. accept does the checking, while updateExample uses the value as it is.
OutputSettings OutputDialog::chosen() const
{
    OutputSettings settings;
    settings.toFolder = folderButton->isChecked();
    settings.folder = folderEdit->text().trimmed();
    settings.keepStructure = keepStructureBox->isChecked();
    settings.pattern = patternEdit->text();
    settings.ifExists = skipButton->isChecked()       ? OutputSettings::Skip
                        : keepBothButton->isChecked() ? OutputSettings::KeepBoth
                                                      : OutputSettings::Replace;
    return settings;
}

// An empty source function and a source without a row both end as no example, which clears the
// label.
void OutputDialog::updateExample()
{
    const std::optional<Example> example = example_ ? example_() : std::nullopt;
    // Nothing to show until the list has a row.
    exampleLabel->setText(example ? plannedMp3(chosen(), example->source, example->subfolder) : QString());
}

void OutputDialog::browse()
{
    const QString folder = chooseFolder_(this, folderEdit->text());
    // A cancelled choice leaves the typed folder alone. A new one updates the example through the
    // textChanged signal.
    if (!folder.isEmpty())
        folderEdit->setText(folder);
}

// Each failed check returns with the dialog still open and settings_ untouched, so the user can
// correct the entry and press the button again. The folder is checked only when it is in use.
void OutputDialog::accept()
{
    OutputSettings settings = chosen();
    if (settings.toFolder && settings.folder.isEmpty()) {
        complain(this, QStringLiteral("Choose the folder for the MP3 files, or put them beside the WAV files."));
        return;
    }
    // For example, "music" is refused and "/home/me/music" passes. Blanks around the folder are
    // already gone, since chosen trims it.
    if (settings.toFolder && !settings.folder.startsWith(u'/')) {
        complain(this,
                 QStringLiteral("Give the folder as a full path, beginning with /, not \"%1\".").arg(settings.folder));
        return;
    }
    // A blank pattern is no error: it falls back to the one a default-constructed OutputSettings
    // carries. Trimming serves this test alone, so other patterns keep their blanks.
    if (settings.pattern.trimmed().isEmpty())
        settings.pattern = OutputSettings().pattern;
    // "{artist}/" names just a subfolder and is refused, while "{artist}/{title}" passes.
    if (settings.pattern.endsWith(u'/')) {
        complain(this, QStringLiteral("The file name needs a name after its last /."));
        return;
    }
    // settings_ refers to the program's own object, so this assignment puts the whole choice in
    // force at once.
    settings_ = settings;
    close();
}
