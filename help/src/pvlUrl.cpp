#include "pvlUrl.h"

#include "ClassRegistry.h"
#include "ProcessLaunch.h"

#include <array>
#include <stdexcept>

namespace {

// The launcher's buffer: 260 bytes, the last for the terminating zero.
constexpr qsizetype ValueBufferSize = 260;

// Indexed by TUrlShowCmd; SW_MAXIMIZE and SW_SHOWMAXIMIZED are both 3.
constexpr std::array<int, 12> ShowWindowCodes = {0, 3, 6, 9, 5, 10, 3, 2, 7, 8, 4, 1};
constexpr int SwShowDefault = 10;

}  // namespace

TpvlUrl::TpvlUrl(QObject *owner) : QObject(owner)
{}

int TpvlUrl::ShowWindowCode(TUrlShowCmd command)
{
    // The meta-object system can store any byte in the property.
    return command < ShowWindowCodes.size() ? ShowWindowCodes[command] : SwShowDefault;
}

int32_t TpvlUrl::ReadKeyDefault(platform::RegistryRoot root, const QString &subKey, QString &value)
{
    const platform::KeyDefault read = platform::readKeyDefault(root, subKey);
    if (read.status != platform::ErrorSuccess)
        return read.status;
    // The whole value has to fit; only then is it cut at its first zero.
    if (read.value.toUtf8().size() >= ValueBufferSize)
        return platform::ErrorMoreData;
    value = read.value.left(read.value.indexOf(QChar(0)));
    return platform::ErrorSuccess;
}

void TpvlUrl::OpenInBrowser()
{
    const int showCode = ShowWindowCode(urlShowCommand_);
    const platform::RegistryRoot classes = platform::RegistryRoot::ClassesRoot;
    QString fileType;
    if (ReadKeyDefault(classes, QStringLiteral(".htm"), fileType) != platform::ErrorSuccess)
        return;
    QString command;
    if (ReadKeyDefault(classes, fileType + QLatin1String("\\shell\\open\\command"), command) != platform::ErrorSuccess)
        return;
    qsizetype placeholder = command.indexOf(QLatin1String("\"%1\""));
    if (placeholder < 0)
        placeholder = command.indexOf(QLatin1String("%1"));
    if (placeholder >= 0)
        command.truncate(placeholder);
    command += QLatin1Char(' ') + url_;
    if (platform::launchCommandLine(command, showCode) < 32)
        throw std::runtime_error("Couldn't launch default browser");
}
