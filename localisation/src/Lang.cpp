/*
 * Looks up each listed key in the language file and writes the text found into the component
 * property that the key names. Translate drives the run; TranslateKey handles one key, letting
 * OnTranslate change the text before converting it to the property's kind.
 */
#include "Lang.h"

#include "ComponentTree.h"
#include "IniProfile.h"
#include "IntegerText.h"

#include <QVariant>

namespace {

using platform::ComponentTree;

// Blanks as the key list and the texts know them: controls and space.
bool isBlank(QChar c)
{
    return c.unicode() <= u' ';
}

QStringView trimBlanks(QStringView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

// Every part before a separator becomes an item, empty ones included; the
// rest only when something is left of it.
QStringList splitItems(QStringView text, const QString &separator)
{
    QStringList items;
    // With ";" as separator, "a; b;;" gives "a", "b" and an empty item, and nothing for the empty
    // rest. An empty separator skips the loop, so the whole text becomes one item.
    for (qsizetype at; !separator.isEmpty() && (at = text.indexOf(separator)) >= 0;) {
        items.append(trimBlanks(text.first(at)).toString());
        text = text.sliced(at + separator.size());
    }
    if (const QStringView rest = trimBlanks(text); !rest.isEmpty())
        items.append(rest.toString());
    return items;
}

QString oldText(QObject *component, const QString &propertyName)
{
    const auto property = ComponentTree::property(component, propertyName);
    // The handler is given an old text for text properties only; for the other kinds it gets an
    // empty string.
    return property && property->kind == ComponentTree::PropertyKind::Text
               ? property->object->property(property->name).toString()
               : QString();
}

}  // namespace

TLanguage::TLanguage(QObject *owner) : QObject(owner)
{}

void TLanguage::SetSeparator(const QString &separator)
{
    // Trimming serves the test alone: " | " is stored with its spaces and matches only where the
    // text has them too.
    separator_ = trimBlanks(separator).isEmpty() ? QStringLiteral(",") : separator;
}

void TLanguage::Translate()
{
    if (OnBeforeTranslation)
        OnBeforeTranslation(this);
    {
        // The enclosing braces end the profile's life before OnAfterTranslation is raised.
        const platform::IniProfile profile(languageFile_);
        // A copy: a translated key or an OnTranslate handler may replace the list.
        const QStringList keys = properties_;
        for (const QString &key : keys) {
            if (trimBlanks(key).isEmpty())
                continue;
            TranslateKey(key, profile.ReadString(QStringLiteral("Translations"), key));
        }
    }
    if (OnAfterTranslation)
        OnAfterTranslation(this);
}

void TLanguage::TranslateKey(const QString &key, const QString &text)
{
    const QStringView trimmed = trimBlanks(key);
    if (trimmed.isEmpty())
        return;
    const ComponentTree::Key resolved = ComponentTree::resolveKey(trimmed.toString());
    if (!resolved.component || text.isEmpty())
        return;

    // The handler works on this copy. The empty check is already past, so a handler that clears it
    // blanks a text property.
    QString value = text;
    if (OnTranslate)
        OnTranslate(this, resolved.component, resolved.propertyName, oldText(resolved.component, resolved.propertyName),
                    value);

    // Looked up after the handler, which therefore runs even for a key whose component has no such
    // property.
    const auto property = ComponentTree::property(resolved.component, resolved.propertyName);
    if (!property)
        return;
    switch (property->kind) {
    case ComponentTree::PropertyKind::Text: property->object->setProperty(property->name, value); break;
    case ComponentTree::PropertyKind::Integer:
        // The conversion throws before setProperty is called, so a bad text leaves the property's
        // value alone.
        property->object->setProperty(property->name, localisation::integerFromText(value));
        break;
    case ComponentTree::PropertyKind::Lines:
        property->object->setProperty(property->name, splitItems(value, separator_));
        break;
    case ComponentTree::PropertyKind::Other: break;
    }
}
