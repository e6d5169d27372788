// The Format, Length and Size texts of a file-list row, from generated headers.

#include "WavSummary.h"

#include "QtPrinters.h"

#include <QByteArray>
#include <QLocale>

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Builds only the 36 leading bytes of a WAV, with no sample data behind them. The sizes and rates
// go in as given and need not agree with each other, so a case can pair any RIFF size with any
// byte rate; channels, block size and sample width are fixed.
QByteArray header(uint32_t riffSize, uint16_t formatTag, uint32_t sampleRate, uint32_t byteRate, int size = 36)
{
    QByteArray bytes(36, '\0');
    // Stores the low byte first, as RIFF numbers are kept: put(20, 3, 2) writes 03 00.
    const auto put = [&](int offset, uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            bytes[offset + i] = char((value >> (8 * i)) & 0xff);
    };
    bytes.replace(0, 4, "RIFF");
    put(4, riffSize, 4);
    bytes.replace(8, 8, "WAVEfmt ");
    put(16, 16, 4);
    put(20, formatTag, 2);
    put(22, 2, 2);
    put(24, sampleRate, 4);
    put(28, byteRate, 4);
    put(32, 4, 2);
    put(34, 16, 2);
    // A smaller `size` imitates a file that ends inside its header. With 22 the format tag at 20
    // is still there, but the sample rate at 24 and the byte rate at 28 are cut off, hence "PCM 0"
    // and "0:00".
    return bytes.left(size);
}

// `what` becomes part of the test's name, so it must be unique and made of letters and digits
// only.
struct HeaderCase {
    const char *what;
    QByteArray header;
    const char *format;
    const char *length;
};

class HeaderTexts : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderTexts, FormatAndLength)
{
    const auto fields = WavSummary::Header::parse(GetParam().header);
    EXPECT_EQ(WavSummary::formatText(fields), QString::fromUtf8(GetParam().format));
    EXPECT_EQ(WavSummary::lengthText(fields), QString::fromUtf8(GetParam().length));
}

// The lengths are the RIFF size over the byte rate, in whole seconds: 44100000 / 176400 = 250, or
// 4:10. Ties go to the even second: 441000 gives 2.5 and so 2, 617400 gives 3.5 and so 4. Minutes
// run on past 59, as 4500 seconds read 75:00.
INSTANTIATE_TEST_SUITE_P(
    Rows, HeaderTexts,
    ::testing::Values(HeaderCase{"CdStereo", header(44100000, 1, 44100, 176400), "PCM 44100", "4:10"},
                      HeaderCase{"ExactlyFiveSeconds", header(882000, 1, 44100, 176400), "PCM 44100", "0:05"},
                      HeaderCase{"HalfDownToEven", header(441000, 1, 44100, 176400), "PCM 44100", "0:02"},
                      HeaderCase{"HalfUpToEven", header(617400, 1, 44100, 176400), "PCM 44100", "0:04"},
                      HeaderCase{"NoHours", header(793800000, 1, 44100, 176400), "PCM 44100", "75:00"},
                      HeaderCase{"TwoDigitSeconds", header(176400 * 63, 1, 44100, 176400), "PCM 44100", "1:03"},
                      HeaderCase{"FloatTag", header(384000, 3, 48000, 384000), " 48000", "0:01"},
                      HeaderCase{"ZeroByteRate", header(882000, 1, 44100, 0), "PCM 44100", "0:00"},
                      // What a streaming writer leaves as the RIFF size reads as -1.
                      HeaderCase{"StreamedRiffSize", header(0xFFFFFFFFu, 1, 44100, 176400), "PCM 44100", "0:00"},
                      HeaderCase{"SignedRate", header(882000, 1, 0x80000000u, 176400), "PCM -2147483648", "0:05"},
                      HeaderCase{"LargestLength", header(0x7FFFFFFFu, 1, 8000, 1), "PCM 8000", "35791394:07"},
                      HeaderCase{"ShortFileReadsZeros", header(882000, 1, 44100, 176400, 22), "PCM 0", "0:00"},
                      HeaderCase{"Empty", QByteArray(), " 0", "0:00"}),
    [](const auto &info) { return std::string(info.param.what); });

// Without a name here the tests are numbered, so the test itself adds the byte count to its
// failure message.
struct SizeCase {
    uint64_t bytes;
    const char *text;
};

class SizeTexts : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SizeTexts, Megabytes)
{
    EXPECT_EQ(WavSummary::sizeText(GetParam().bytes, QLocale::c()), QString::fromUtf8(GetParam().text))
        << GetParam().bytes;
}

INSTANTIATE_TEST_SUITE_P(Rows, SizeTexts,
                         ::testing::Values(SizeCase{0, "0.00Mb"}, SizeCase{4000, "0.00Mb"}, SizeCase{5242, "0.00Mb"},
                                           SizeCase{5243, "0.01Mb"}, SizeCase{10000, "0.01Mb"},
                                           SizeCase{131072, "0.13Mb"},  // 0.125: half up
                                           SizeCase{3456789, "3.30Mb"}, SizeCase{12345678, "12.00Mb"},
                                           SizeCase{10433331, "9.90Mb"}, SizeCase{10433332, "10.00Mb"},
                                           SizeCase{10480000, "10.00Mb"}, SizeCase{104333311, "99.00Mb"},
                                           SizeCase{104333312, "1E2Mb"},  // 99.5: half up to 100
                                           SizeCase{104857600, "1E2Mb"}, SizeCase{150000000, "1.4E2Mb"},
                                           SizeCase{1048576000, "1E3Mb"}, SizeCase{2147483648u, "2E3Mb"},
                                           SizeCase{5368709120u, "5.1E3Mb"}, SizeCase{1099511627776u, "1E6Mb"}));

TEST(SizeText, UsesTheLocaleDecimalSeparator)
{
    // A named locale, as the C locale in the table above, keeps the result independent of the
    // machine's settings. The second size checks the separator in the exponent form too.
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(WavSummary::sizeText(3456789, german), QStringLiteral("3,30Mb"));
    EXPECT_EQ(WavSummary::sizeText(150000000, german), QStringLiteral("1,4E2Mb"));
}

}  // namespace
