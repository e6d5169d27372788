#pragma once

// TLanguage, the translation component: replaces texts of the user interface
// by texts from a language file (an INI-form ".lng" file whose section
// "Translations" maps keys such as "main.toolbutton1.caption" to texts). It
// does nothing on its own; Translate applies LanguageFile to every key of
// Properties. Keys are resolved in platform::ComponentTree. Use it on the
// user-interface thread only.

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

class TLanguage;

// A text that should be a whole number and is not; the message is
// "'<text>' is not a valid integer value".
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Event handlers: raised only when bound.
using TNotifyEvent = std::function<void(TLanguage *Sender)>;
// NewValue holds the file's text on entry; what the handler leaves there is
// applied.
using TLanguageNotifyEvent = std::function<void(TLanguage *Sender, QObject *AComponent, QString PropertyName,
                                                QString OldValue, QString &NewValue)>;

class TLanguage : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString LanguageFile READ LanguageFile WRITE SetLanguageFile)
    Q_PROPERTY(QStringList Properties READ Properties WRITE SetProperties)
    Q_PROPERTY(QString Separator READ Separator WRITE SetSeparator)

public:
    explicit TLanguage(QObject *owner = nullptr);

    // The full name of the language file; setting it does not translate.
    const QString &LanguageFile() const { return languageFile_; }
    void SetLanguageFile(const QString &fileName) { languageFile_ = fileName; }

    // The translation keys, one per line; filled in place or copied in.
    QStringList &Properties() { return properties_; }
    const QStringList &Properties() const { return properties_; }
    void SetProperties(const QStringList &keys) { properties_ = keys; }

    // Splits list values. An empty or all-blank value stores ","; any other
    // is kept as given, blanks included. Empty until set: no list splitting.
    const QString &Separator() const { return separator_; }
    void SetSeparator(const QString &separator);

    // Applies LanguageFile to every key, in list order, between
    // OnBeforeTranslation and OnAfterTranslation. A text for an integer
    // property that is not a whole number throws EConvertError and ends the
    // run there (OnAfterTranslation is then not raised). A missing or
    // unreadable file changes nothing.
    void Translate();

    // Resolves one key and applies the text to the property it names; an
    // empty text, or a key that names no component, sets nothing.
    void TranslateKey(const QString &key, const QString &text);

    TNotifyEvent OnBeforeTranslation;
    TNotifyEvent OnAfterTranslation;
    TLanguageNotifyEvent OnTranslate;

private:
    QString languageFile_;
    QStringList properties_;
    QString separator_;
};
