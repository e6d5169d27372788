/*
 * Converts events and worker jobs to JSON lines and back. Both toJsonLine functions fill an object
 * and end in line(); both readers start with objectOf() and return nothing for text they cannot
 * use. File names go through putName and takeName, which must agree on the _hex key for names that
 * are not UTF-8 to survive the trip.
 */
#include "JsonMessages.h"

#include "FileNames.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <utility>

using platform::FileNames::fromNative;
using platform::FileNames::toNative;

namespace {

using State = FileEvent::State;

// Used in both directions, so a state needs its entry here to be written with a name and to be
// recognised when read.
constexpr std::array<std::pair<State, const char *>, 6> stateNames{{{State::Started, "started"},
                                                                    {State::Progress, "progress"},
                                                                    {State::Converted, "converted"},
                                                                    {State::Failed, "failed"},
                                                                    {State::Skipped, "skipped"},
                                                                    {State::Stopped, "stopped"}}};

// JSON text must be Unicode: a name that is no UTF-8 is written with U+FFFD
// for its stray bytes, and all its bytes once more in hex under KEY_hex.
void putName(QJsonObject &object, const QString &key, const QString &name)
{
    // Decoding and encoding again changes the bytes only if some were not UTF-8. The bytes 63 61
    // 66 e9 become "caf" and U+FFFD, which encodes as ef bf bd, so the key with _hex is added,
    // holding 636166e9.
    const QByteArray bytes = toNative(name);
    const QString text = QString::fromUtf8(bytes);
    object.insert(key, text);
    if (text.toUtf8() != bytes)
        object.insert(key + QStringLiteral("_hex"), QString::fromLatin1(bytes.toHex()));
}

QString takeName(const QJsonObject &object, const QString &key)
{
    // The hex form wins, since the plain text beside it has lost the stray bytes. With neither key
    // present the result is an empty string.
    if (const QJsonValue hex = object.value(key + QStringLiteral("_hex")); hex.isString())
        return fromNative(QByteArray::fromHex(hex.toString().toLatin1()));
    return object.value(key).toString();
}

QByteArray line(const QJsonObject &object)
{
    // Compact output has no line breaks of its own, and one inside a string is escaped, so the
    // added newline is the only one and marks the end of the message.
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<QJsonObject> objectOf(const QByteArray &line)
{
    // Text that fails to parse gives a null document, which is no object either, so one test
    // covers broken JSON as well as arrays.
    const QJsonDocument document = QJsonDocument::fromJson(line);
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

}  // namespace

QByteArray toJsonLine(const FileEvent &event)
{
    QJsonObject object;
    putName(object, QStringLiteral("file"), event.file);
    for (const auto &[state, name] : stateNames) {
        if (state == event.state)
            object.insert(QStringLiteral("state"), QLatin1String(name));
    }
    // Writes just the members that have a meaning for the state; the reader fills in defaults for
    // those left out.
    switch (event.state) {
    case State::Started:
        object.insert(QStringLiteral("processors"), event.processors);
        object.insert(QStringLiteral("wrapped_size"), event.wrappedSize);
        putName(object, QStringLiteral("output"), event.output);
        break;
    case State::Progress:
        object.insert(QStringLiteral("frames_done"), event.framesDone);
        object.insert(QStringLiteral("frames_total"), event.framesTotal);
        break;
    case State::Converted:
    case State::Skipped: putName(object, QStringLiteral("output"), event.output); break;
    case State::Failed:
        // Reasons may quote names: their stray bytes become U+FFFD.
        object.insert(QStringLiteral("error"), QString::fromUtf8(toNative(event.error)));
        break;
    case State::Stopped: break;
    }
    return line(object);
}

std::optional<FileEvent> fileEventFromJson(const QByteArray &text)
{
    const std::optional<QJsonObject> object = objectOf(text);
    if (!object)
        return std::nullopt;
    const QString stateName = object->value(QStringLiteral("state")).toString();
    for (const auto &[state, name] : stateNames) {
        if (stateName == QLatin1String(name)) {
            // The members are read alike for every state. One that is absent gives 0, false or an
            // empty string, so a progress line yields an event with an empty output and no
            // processors.
            FileEvent event;
            event.state = state;
            event.file = takeName(*object, QStringLiteral("file"));
            event.output = takeName(*object, QStringLiteral("output"));
            event.processors = object->value(QStringLiteral("processors")).toInt();
            event.wrappedSize = object->value(QStringLiteral("wrapped_size")).toBool();
            event.framesDone = object->value(QStringLiteral("frames_done")).toInteger();
            event.framesTotal = object->value(QStringLiteral("frames_total")).toInteger();
            event.error = object->value(QStringLiteral("error")).toString();
            return event;
        }
    }
    // A missing or unknown state name ends here, and the line is rejected as a whole.
    return std::nullopt;
}

QByteArray toJsonLine(const WorkerJob &job)
{
    QJsonObject object;
    putName(object, QStringLiteral("file"), job.file);
    putName(object, QStringLiteral("output"), job.output);
    object.insert(QStringLiteral("processors"), job.processors);
    object.insert(QStringLiteral("progress"), job.progress);
    return line(object);
}

std::optional<WorkerJob> workerJobFromJson(const QByteArray &text)
{
    const std::optional<QJsonObject> object = objectOf(text);
    // The file is the one member a job cannot do without. Testing the plain key is enough, as
    // putName writes it even when it adds the hex form.
    if (!object || !object->value(QStringLiteral("file")).isString())
        return std::nullopt;
    // Without a usable processor count the job gets 1, the same default as in WorkerJob; without a
    // progress flag no Progress events are asked for.
    return WorkerJob{takeName(*object, QStringLiteral("file")), takeName(*object, QStringLiteral("output")),
                     object->value(QStringLiteral("processors")).toInt(1),
                     object->value(QStringLiteral("progress")).toBool()};
}
