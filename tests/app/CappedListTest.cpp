// Names in the window's capped lists: short ones whole, long ones cut in
// their middle without splitting a character.

#include "CappedList.h"

#include <gtest/gtest.h>

namespace {

TEST(CappedList, LongNamesLoseTheirMiddleOnly)
{
    const QString clef = QString::fromUtf8("\xf0\x9d\x84\x9e");  // U+1D11E, two UTF-16 units
    const QString ninety(90, u'a');
    const struct {
        QString name;
        QString shown;
    } cases[] = {
        {ninety, ninety},
        {QString(45, u'a') + QString(100, u'b') + QString(44, u'c'), QString(45, u'a') + u'…' + QString(44, u'c')},
        // The pair would be split at the head's cut: it goes with the cut part.
        {QString(44, u'a') + clef + QString(100, u'b'), QString(44, u'a') + u'…' + QString(44, u'b')},
        // At the tail's cut: it goes too.
        {QString(100, u'a') + clef + QString(43, u'c'), QString(45, u'a') + u'…' + QString(43, u'c')},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CappedList::elideMiddle(c.name), c.shown) << c.name.toStdString();
}

}  // namespace
