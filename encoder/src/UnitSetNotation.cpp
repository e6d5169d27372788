// TSetOfUseUnit as a property value: its byte as an int, or set notation
// such as "[_USE_MMX,_USE_KNI]".

#include "ComponentMessages.h"
#include "GogoTea.h"

#include <QMetaEnum>
#include <QMetaType>
#include <QStringList>

#include <mutex>

// Names come out in the enum's order, whatever order the units were included in. An empty set
// gives "[]", which FromString reads back as an empty set.
QString TGogoTea::TSetOfUseUnit::ToString() const
{
    const QMetaEnum units = QMetaEnum::fromType<TUseUnit>();
    QStringList names;
    for (int unit = _USE_MMX; unit <= _USE_SPC2; ++unit) {
        if (Contains(TUseUnit(unit)))
            names << QString::fromLatin1(units.valueToKey(unit));
    }
    return QLatin1Char('[') + names.join(QLatin1Char(',')) + QLatin1Char(']');
}

TGogoTea::TSetOfUseUnit TGogoTea::TSetOfUseUnit::FromString(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (!trimmed.startsWith(QLatin1Char('[')) || !trimmed.endsWith(QLatin1Char(']')))
        throw EGogoTeaError(ComponentMessages::OutOfRange);
    const QMetaEnum units = QMetaEnum::fromType<TUseUnit>();
    TSetOfUseUnit set;
    const QString inner = trimmed.mid(1, trimmed.size() - 2);
    // Empty parts are skipped, so "[]" yields an empty set and "[_USE_MMX,]" just the one unit.
    for (const QString &name : inner.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool known = false;
        const int unit = units.keyToValue(name.trimmed().toLatin1().constData(), &known);
        // One unknown name refuses the whole text: the set built so far is dropped with the
        // exception.
        if (!known)
            throw EGogoTeaError(ComponentMessages::OutOfRange);
        set.Include(TUseUnit(unit));
    }
    return set;
}

void TGogoTea::RegisterMetaTypes()
{
    static std::once_flag registered;
    // Qt refuses a second converter for the same pair of types, so repeated calls, from whichever
    // thread, must register just once.
    std::call_once(registered, [] {
        QMetaType::registerConverter<TSetOfUseUnit, int>([](const TSetOfUseUnit &set) { return int(set.ToByte()); });
        // The cast keeps the low eight bits: 258 reaches FromByte as 2.
        QMetaType::registerConverter<int, TSetOfUseUnit>(
            [](int bits) { return TSetOfUseUnit::FromByte(uint8_t(bits)); });
        QMetaType::registerConverter<TSetOfUseUnit, QString>(&TSetOfUseUnit::ToString);
        QMetaType::registerConverter<QString, TSetOfUseUnit>(&TSetOfUseUnit::FromString);
    });
}
