#include "EncoderErrors.h"
#include "gogo.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Every code the library returns has a reason of its own that a person can
// act on; a code it does not know still names its number.
TEST(EncoderErrorTexts, EveryLibraryCodeHasItsOwnReason)
{
    std::set<QString> seen;
    for (int code = GOGO_ERR_SEQUENCE; code <= GOGO_ERR_LAST; ++code) {
        const QString text = encoderErrorText(code);
        EXPECT_FALSE(text.contains(QString::number(code))) << code << ": " << text.toStdString();
        EXPECT_TRUE(seen.insert(text).second) << code << " shares its text: " << text.toStdString();
    }
    EXPECT_EQ(encoderErrorText(GOGO_ERR_OUTPUT_FOLDER), QStringLiteral("the output name is a folder"));
    EXPECT_EQ(encoderErrorText(GOGO_ERR_SAME_FILE), QStringLiteral("the output file would replace the source"));
    EXPECT_EQ(encoderErrorText(GOGO_ERR_LAST + 1), QStringLiteral("encoder error %1").arg(GOGO_ERR_LAST + 1));
}

}  // namespace
