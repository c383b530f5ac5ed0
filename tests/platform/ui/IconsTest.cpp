/*
 * Paints icons into RGBA pixels in memory and checks their shape through the alpha channel. One
 * parameterised test covers all names from iconNames(), so a new icon is tested as soon as it is
 * listed there; the others probe chosen points, soft edges and an unknown name.
 */
#include <gtest/gtest.h>

#include "platform/ui/IconPainter.h"

namespace bw {
namespace {

// Average opacity from 0 to 1: alpha is the fourth byte of each pixel, so the loop starts at 3 and
// steps by 4. A fully opaque half of a 64 x 64 image gives 0.5.
float coverage(const IconImage& img) {
    double sum = 0;
    for (size_t i = 3; i < img.rgba.size(); i += 4)
        sum += img.rgba[i];
    return float(sum / 255.0 / double(img.size * img.size));
}

// fx and fy are fractions of the side and must stay below 1, or the index leaves the row or the
// image. At size 100, (0.5, 0.5) is pixel (50, 50), byte (50 * 100 + 50) * 4 + 3 = 20203.
int alphaAt(const IconImage& img, float fx, float fy) {
    int x = int(fx * float(img.size)), y = int(fy * float(img.size));
    return img.rgba[(size_t(y) * size_t(img.size) + size_t(x)) * 4 + 3];
}

class EveryIcon : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryIcon, IsAWhiteShapeThatFitsItsSquare) {
    IconImage img;
    ASSERT_TRUE(paintIcon(GetParam(), 64, img));
    ASSERT_EQ(img.rgba.size(), 64u * 64u * 4u);
    float c = coverage(img);
    EXPECT_GT(c, 0.05f) << "something is drawn";
    EXPECT_LE(c, 1.0f);
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        // Transparent pixels are held to this as well. ASSERT stops at the first bad pixel instead
        // of reporting thousands.
        ASSERT_EQ(img.rgba[i], 255);  // tinted by the Image colour, so white
    }
}

INSTANTIATE_TEST_SUITE_P(All, EveryIcon, ::testing::ValuesIn(iconNames()));

TEST(IconPainterTest, ShapesAreWhereTheyShouldBe) {
    IconImage play, ring, close;
    ASSERT_TRUE(paintIcon("play", 100, play));
    EXPECT_EQ(alphaAt(play, 0.5f, 0.5f), 255) << "inside the triangle";
    EXPECT_EQ(alphaAt(play, 0.05f, 0.05f), 0) << "a corner";
    EXPECT_EQ(alphaAt(play, 0.9f, 0.2f), 0) << "beside the tip";
    ASSERT_TRUE(paintIcon("ring", 100, ring));
    EXPECT_EQ(alphaAt(ring, 0.5f, 0.5f), 0) << "a ring is hollow";
    EXPECT_EQ(alphaAt(ring, 0.5f, 0.06f), 255);
    ASSERT_TRUE(paintIcon("close", 100, close));
    EXPECT_EQ(alphaAt(close, 0.5f, 0.5f), 255) << "where the bars cross";
    // Straight above the centre, in the gap between the two upper arms of the cross.
    EXPECT_EQ(alphaAt(close, 0.5f, 0.2f), 0);
}

TEST(IconPainterTest, EdgesAreAntialiased) {
    IconImage img;
    ASSERT_TRUE(paintIcon("circle", 64, img));
    int partial = 0;
    // Adds 1 for each pixel that is neither empty nor solid; a hard-edged circle would count 0.
    for (size_t i = 3; i < img.rgba.size(); i += 4)
        partial += img.rgba[i] > 0 && img.rgba[i] < 255;
    EXPECT_GT(partial, 64) << "a soft rim, not a staircase";
}

TEST(IconPainterTest, UnknownNamesAreRefused) {
    IconImage img;
    EXPECT_FALSE(paintIcon("unicorn", 64, img));
}

}  // namespace
}  // namespace bw
