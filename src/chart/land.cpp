/*
 * Turns a land file's bytes into rings of points in degrees, or into nothing if a check fails.
 * ReadLand loads the file and hands it to ReadLandBytes, whose Bytes cursor takes the magic, the
 * ring count, then each ring's point count and points.
 */
#include "chart/land.hpp"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>
#include <utility>

namespace brenvik {
namespace {

// Reads little-endian integers from a byte string, refusing to run past its end.
class Bytes {
 public:
  explicit Bytes(std::string_view data) : data_(data) {}
  bool Take(std::uint32_t& value) { return Read(&value); }
  bool Take(std::int32_t& value) { return Read(&value); }
  std::size_t Left() const { return data_.size() - at_; }
  bool Starts(std::string_view magic) {
    if (data_.substr(0, magic.size()) != magic) return false;
    at_ = magic.size();
    return true;
  }

 private:
  template <typename T>
  bool Read(T* value) {
    if (Left() < sizeof(T)) return false;
    unsigned char b[sizeof(T)];
    std::memcpy(b, data_.data() + at_, sizeof(T));
    std::uint32_t v = 0;
    // Low byte first whatever the host's order; the copy below keeps the bits, so four FF bytes
    // read as signed give -1.
    for (std::size_t i = 0; i < sizeof(T); ++i) v |= static_cast<std::uint32_t>(b[i]) << (8 * i);
    std::memcpy(value, &v, sizeof(T));
    at_ += sizeof(T);
    return true;
  }
  std::string_view data_;
  std::size_t at_ = 0;
};

}  // namespace

std::optional<std::vector<Ring>> ReadLand(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream text;
  text << file.rdbuf();
  return ReadLandBytes(text.str());
}

std::optional<std::vector<Ring>> ReadLandBytes(const std::string& data) {
  Bytes bytes(data);
  std::uint32_t rings = 0;
  // Each ring needs at least the four bytes of its count, so a larger count is refused before the
  // vector is allocated.
  if (!bytes.Starts("BRVKLND1") || !bytes.Take(rings) || rings > bytes.Left() / 4) return std::nullopt;
  std::vector<Ring> land(rings);
  for (Ring& ring : land) {
    std::uint32_t points = 0;
    // Dividing avoids the wrap that points * 8 could have: 20 bytes left allow 2 points.
    if (!bytes.Take(points) || points > bytes.Left() / 8) return std::nullopt;
    ring.reserve(points);
    for (std::uint32_t i = 0; i < points; ++i) {
      std::int32_t lon = 0, lat = 0;
      if (!bytes.Take(lon) || !bytes.Take(lat)) return std::nullopt;
      if (lat < -90000000 || lat > 90000000 || lon < -180000000 || lon > 180000000) return std::nullopt;
      // The file holds longitude first, in millionths of a degree: 59500000 becomes 59.5.
      ring.push_back({lat / 1e6L, lon / 1e6L});
    }
  }
  if (bytes.Left() != 0) return std::nullopt;
  return land;
}

}  // namespace brenvik
