#pragma once

// The output dialog: where the MP3s go (beside each WAV or in a chosen
// folder, with the folders below an added folder kept), what they are named
// (a pattern of tag tokens, with a live example) and what happens when one
// exists. Shown without blocking; "Ok" takes the choice into the settings,
// "Cancel" and the close box leave them as they were.

#include "utils.h"

#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class OutputDialog : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString HelpFile MEMBER HelpFile)
    Q_PROPERTY(int HelpContext MEMBER HelpContext)

public:
    // A WAV of the list for the example: its path and its folder below the
    // folder it was added with.
    struct Example {
        QString source;
        QString subfolder;
    };
    using ExampleSource = std::function<std::optional<Example>()>;
    // The folder the user picks, or an empty text; `current` is the one filled in.
    using FolderChooser = std::function<QString(QWidget *parent, const QString &current)>;

    // `settings` is the program's, written by "Ok"; it outlives the dialog.
    OutputDialog(OutputSettings &settings, ExampleSource example, QWidget *parent = nullptr);
    ~OutputDialog() override;

    void setFolderChooser(FolderChooser chooser);

    QRadioButton *besideButton, *folderButton;
    QLineEdit *folderEdit;
    QPushButton *browseButton;
    QCheckBox *keepStructureBox;
    QLineEdit *patternEdit;
    QLabel *exampleLabel;  // the MP3 of the list's selected or first row
    QRadioButton *replaceButton, *skipButton, *keepBothButton;
    QPushButton *okButton, *cancelButton, *helpButton;

    QString HelpFile;
    int HelpContext = 1002;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void showChoice(const OutputSettings &settings);
    // The folder's controls count only with a chosen folder.
    void enableFolder(bool on);
    OutputSettings chosen() const;
    void updateExample();
    void browse();
    void accept();

    OutputSettings &settings_;
    ExampleSource example_;
    FolderChooser chooseFolder_;
};
