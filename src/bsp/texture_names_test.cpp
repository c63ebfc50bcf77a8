#include "bsp/texture_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A textures lump of the given head words (count, offsets) followed by the
// given bytes, and one texinfo per miptex index asked about.
struct TextureFixture {
  BspDataPtr bsp = NewBspData();

  TextureFixture(const std::vector<int32_t>& head, const std::string& body) {
    // An empty vector's data() may be null, which memcpy must not be given.
    if (!head.empty()) std::memcpy(bsp->textureData, head.data(), head.size() * 4);
    if (!body.empty()) std::memcpy(bsp->textureData + head.size() * 4, body.data(), body.size());
    bsp->textureDataSize = static_cast<int32_t>(head.size() * 4 + body.size());
  }

  std::string NameOf(int32_t miptex) {
    bsp->texInfoCount = 1;
    bsp->texInfos[0].miptex = miptex;
    TextureName name;
    return TextureNameOf(*bsp, 0, name) ? std::string(name.text) : "(none)";
  }
};

TEST(TextureNamesTest, ReadsEachNameAndRefusesWhatTheLumpDoesNotHold) {
  // Two names of 16 bytes each after a head of three words; the second
  // fills all 16 bytes without a zero.
  std::string body = std::string("*lava1\0\0\0\0\0\0\0\0\0\0", 16) + "sixteen_letters!";
  TextureFixture fixture({3, 16, 32, -1}, body);
  EXPECT_EQ(fixture.NameOf(0), "*lava1");
  EXPECT_EQ(fixture.NameOf(1), "sixteen_letters!");
  EXPECT_EQ(fixture.NameOf(2), "(none)") << "a texture left out of the map";
  EXPECT_EQ(fixture.NameOf(3), "(none)") << "beyond the count";
  EXPECT_EQ(fixture.NameOf(-1), "(none)");

  // An offset whose name runs past the lump's end, and a count larger than
  // the head the lump has room for.
  TextureFixture cut({1, 8}, "short");
  EXPECT_EQ(cut.NameOf(0), "(none)");
  TextureFixture overcounted({1000000}, "");
  EXPECT_EQ(overcounted.NameOf(999), "(none)");
  TextureFixture empty({}, "");
  EXPECT_EQ(empty.NameOf(0), "(none)");
}

TEST(TextureNamesTest, NamesCompareWithoutRegardToCase) {
  EXPECT_TRUE(SameTextureName("*LAVA1", "*lava1"));
  EXPECT_TRUE(SameTextureName("", ""));
  EXPECT_FALSE(SameTextureName("lava1", "lava"));
  EXPECT_FALSE(SameTextureName("lava", "lava1"));
  EXPECT_FALSE(SameTextureName("lava[", "lava{")) << "only letters fold";
}

}  // namespace
