#include "geodesy/navigation.hpp"

#include <gtest/gtest.h>

namespace brenvik {
namespace {}  // namespace
}  // namespace brenvik
