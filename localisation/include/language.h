#pragma once

// Tlangdlg, the language dialog `langdlg`: lists the language files of the
// stored folder, applies the stored language to the main window at creation,
// and applies and remembers the language the user picks. Shown without
// blocking; "Select " hides it.

#include <QString>
#include <QWidget>

#include <cstdint>

class QComboBox;
class QPushButton;
class TLanguage;

class Tlangdlg : public QWidget {
    Q_OBJECT

public:
    // `path` is the folder listed; `storedLanguage` the stored position of the
    // language, 999 for none, read at creation and written by a pick. Language
    // files are loaded from `programFolder`. FormCreate runs here; what it
    // throws goes to the error report and the dialog is created all the same.
    Tlangdlg(TLanguage &language, const QString &path, int32_t &storedLanguage, const QString &programFolder,
             QWidget *parent = nullptr);
    ~Tlangdlg() override;

    // The file of a language name: in the program folder, the name with A to Z
    // lower-cased, ".lng" appended; an existing file whose name differs only
    // in the case of A to Z is the same file.
    QString LanguageFileName(const QString &name) const;

    QComboBox *languageBox;
    QPushButton *okButton;

public slots:
    void FormCreate();
    void Button1Click();

private:
    TLanguage &language_;
    QString path_;
    int32_t &storedLanguage_;
    QString programFolder_;
};
