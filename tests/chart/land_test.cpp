// The committed land file: read whole, plausible as the world's land, and a
// file cut short or of another kind refused.
#include "chart/land.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "geodesy/navigation.hpp"
#include "support/support.hpp"

namespace brenvik {
namespace {

const std::string LandFile = std::string(BRENVIK_SOURCE_DIR) + "/data/chart/land-110m.bin";

TEST(Land, TheWorldsLandWhole) {
  for (const char* name : {"land-110m.bin", "land-10m.bin"}) {
    SCOPED_TRACE(name);
    const auto land = ReadLand(std::string(BRENVIK_SOURCE_DIR) + "/data/chart/" + name);
    ASSERT_TRUE(land.has_value());
    EXPECT_GT(land->size(), 200u);
    long double area = 0;
    for (const Ring& ring : *land) area += AreaOf(Earth::Ellipsoid, Track::GreatCircle, ring).areaM2;
    // The land of the earth, Antarctica included: about 149 million km².
    EXPECT_GT(area, 1.40e14L);
    EXPECT_LT(area, 1.56e14L);
  }
}

TEST(Land, AFileCutShortOrOfAnotherKindIsRefused) {
  std::ifstream in(LandFile, std::ios::binary);
  const std::string whole(std::istreambuf_iterator<char>(in), {});
  test::ScratchFile cut(".bin"), other(".bin");
  cut.Write(whole.substr(0, whole.size() / 2));
  other.Write("GIF89a" + whole.substr(6));
  EXPECT_FALSE(ReadLand(cut.Path().string()).has_value());
  EXPECT_FALSE(ReadLand(other.Path().string()).has_value());
  EXPECT_FALSE(ReadLand("/no/such/file").has_value());
}

}  // namespace
}  // namespace brenvik
