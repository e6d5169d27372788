/*
 * Checks that the pictures linked into the program load and render as icons at their display size
 * and at twice that size. Each Picture pairs a resource path with a size; the test loads it
 * directly first, then through QIcon, and uses coverage to tell a drawn picture from a blank one.
 */
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

struct Picture {
    const char *path;
    QSize size;  // the size it is shown at
};

class ProgramPicture : public ::testing::TestWithParam<Picture> {};

// Share of pixels that are not transparent: a picture, not an empty canvas.
double coverage(const QImage &image)
{
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Only pixels more than about half opaque count, so faint edges add nothing.
            opaque += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
        }
    }
    return double(opaque) / (image.width() * image.height());
}

TEST_P(ProgramPicture, LoadsAndRendersAtItsSizeAndTwice)
{
    const QString path = QString::fromLatin1(GetParam().path);
    const QSize size = GetParam().size;
    // A direct load comes first because it fails plainly when the picture cannot be read, before
    // any icon is involved.
    ASSERT_FALSE(QImage(path).isNull()) << "the SVG image reader is missing or the resource is not linked";
    const QIcon icon(path);
    ASSERT_FALSE(icon.isNull());
    for (qreal scale : {1.0, 2.0}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        const QImage image = icon.pixmap(size, scale).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(image.isNull());
        // The size is in device pixels: 22 x 22 at scale 2 must give 44 x 44.
        EXPECT_EQ(image.size(), size * scale);
        EXPECT_GT(coverage(image), 0.2);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Resources, ProgramPicture,
    ::testing::Values(Picture{":/icons/wavforge.svg", {22, 22}}, Picture{":/icons/wavforge.svg", {48, 48}},
                      Picture{":/toolbar/add-files.svg", {22, 22}}, Picture{":/toolbar/stop.svg", {22, 22}},
                      Picture{":/toolbar/settings.svg", {22, 22}}, Picture{":/toolbar/convert.svg", {22, 22}},
                      Picture{":/toolbar/delete.svg", {22, 22}}, Picture{":/icons/wavforge.svg", {32, 32}}),
    [](const auto &info) {
        // GoogleTest names may not hold path punctuation, so ":/icons/wavforge.svg" at width 22
        // becomes "__icons_wavforge_svg_22". The width keeps apart the entries that share a
        // picture.
        std::string name;
        for (const char *c = info.param.path; *c != '\0'; ++c) {
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        }
        return name + "_" + std::to_string(info.param.size.width());
    });

}  // namespace
