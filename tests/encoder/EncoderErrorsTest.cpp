#include "EncoderErrors.h"
#include "gogo.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Every code the library returns has a reason of its own that a person can
// act on; a code it does not know still names its number.
TEST(EncoderErrorTexts, EveryLibraryCodeHasItsOwnReason)
{
    const int codes[] = {GOGO_ERR_SEQUENCE, GOGO_ERR_INPUT_OPEN,   GOGO_ERR_INPUT_FORMAT, GOGO_ERR_OUTPUT_CREATE,
                         GOGO_ERR_WRITE,    GOGO_ERR_SETTINGS,     GOGO_ERR_SAME_FILE,    GOGO_ERR_READ,
                         GOGO_ERR_FAULT,    GOGO_ERR_ENCODER,      GOGO_ERR_ITEM,         GOGO_ERR_NO_MEMORY,
                         GOGO_ERR_ARGUMENT, GOGO_ERR_OUTPUT_FOLDER};
    std::set<QString> seen;
    for (const int code : codes) {
        const QString text = encoderErrorText(code);
        EXPECT_FALSE(text.contains(QString::number(code))) << code << ": " << text.toStdString();
        EXPECT_TRUE(seen.insert(text).second) << code << " shares its text: " << text.toStdString();
    }
    EXPECT_EQ(encoderErrorText(GOGO_ERR_OUTPUT_FOLDER), QStringLiteral("the output name is a folder"));
    EXPECT_EQ(encoderErrorText(GOGO_ERR_SAME_FILE), QStringLiteral("the output file would replace the source"));
    EXPECT_EQ(encoderErrorText(99), QStringLiteral("encoder error 99"));
}

}  // namespace
