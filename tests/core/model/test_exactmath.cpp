// The correctly rounded long double functions against values computed with
// 200 bits and rounded once to long double. The arguments are ones where the
// C library's x87 functions miss by one unit in the last place on the
// machine they were found on, so the C library's functions fail the table.

#include "model/exactmath.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>
#include <ostream>

using namespace soliton;

namespace {

struct Case {
    const char* Name;
    long double (*Function)(long double);
    long double Argument;
    long double Expected;
};

std::ostream& operator<<(std::ostream& out, const Case& c)
{
    return out << c.Name;
}

class CorrectlyRounded : public testing::TestWithParam<Case> {};

TEST_P(CorrectlyRounded, GivesTheNearestLongDouble)
{
    const Case& c = GetParam();
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_EQ(c.Function(c.Argument), c.Expected) << std::hexfloat << c.Argument;
    EXPECT_FALSE(std::fetestexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID));
}

INSTANTIATE_TEST_SUITE_P(
    X87Misses, CorrectlyRounded,
    testing::Values(Case{"log_a", ExactLog, 0x8.863142221e0490bp-4L, -0xa.132c325eb8a5938p-4L},
                    Case{"log_b", ExactLog, 0xb.45e1a888dde7753p-5L, -0x8.58bc2e54fa9735dp-3L},
                    Case{"exp_a", ExactExp, -0xe.f2940a2b941988ep-4L, 0xc.92900512f31f4ebp-5L},
                    Case{"exp_b", ExactExp, -0xf.0233bdf56efca5ep-4L, 0xc.864f1cde2c6d3e5p-5L},
                    // A subnormal result: 13 significant bits, rounded once.
                    Case{"exp_subnormal", ExactExp, -11390.0L, 0xd.07p-16436L},
                    Case{"atan_a", ExactAtan, 0x9.07af9c6255e374p-3L, 0xd.886d4da1f605e2cp-4L},
                    Case{"atan_b", ExactAtan, -0xc.3bf37f38b3df5d6p-3L, -0xf.ddec60b0a6735bbp-4L},
                    Case{"cosh_a", ExactCosh, -0xa.e198012d1e1225ep-3L, 0x8.4e8bfb70f0327b8p-2L},
                    Case{"cosh_b", ExactCosh, 0x9.07af9c6255e374p-3L, 0xd.a9334b13dd518f1p-3L}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.Name); });

TEST(CorrectlyRounded, TwoArgumentArcTangentKeepsTheQuadrant)
{
    EXPECT_EQ(ExactAtan2(1, -3), 0xb.4784afefac9e11p-2L);
    EXPECT_EQ(ExactAtan2(-0.5L, 0.25L), -0x8.db70c975df22363p-3L);
}

// Poles, overflows and results that are no number raise what the C
// library's functions raise; an underflow to zero is no fault.
struct Fault {
    const char* Name;
    long double (*Function)(long double);
    long double Argument;
    long double Expected; // NaN: any NaN
    int Raised;
};

std::ostream& operator<<(std::ostream& out, const Fault& f)
{
    return out << f.Name;
}

class SpecialValues : public testing::TestWithParam<Fault> {};

TEST_P(SpecialValues, RaiseTheCLibrarysFaults)
{
    const Fault& f = GetParam();
    std::feclearexcept(FE_ALL_EXCEPT);
    const long double value = f.Function(f.Argument);
    if (std::isnan(f.Expected))
        EXPECT_TRUE(std::isnan(value)) << value;
    else
        EXPECT_EQ(value, f.Expected);
    EXPECT_EQ(std::fetestexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID), f.Raised);
}

constexpr long double Infinity = std::numeric_limits<long double>::infinity();
constexpr long double NaN = std::numeric_limits<long double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(Specials, SpecialValues,
                         testing::Values(Fault{"log_zero", ExactLog, 0, -Infinity, FE_DIVBYZERO},
                                         Fault{"log_negative", ExactLog, -1, NaN, FE_INVALID},
                                         Fault{"log_nan", ExactLog, NaN, NaN, 0},
                                         Fault{"atan_nan", ExactAtan, -NaN, NaN, 0},
                                         Fault{"exp_overflow", ExactExp, 12000, Infinity, FE_OVERFLOW},
                                         Fault{"exp_underflow", ExactExp, -12000, 0, 0},
                                         Fault{"exp_infinite", ExactExp, -Infinity, 0, 0},
                                         Fault{"atan_infinite", ExactAtan, Infinity, 0xc.90fdaa22168c235p-3L, 0},
                                         Fault{"cosh_overflow", ExactCosh, -12000, Infinity, FE_OVERFLOW}),
                         [](const testing::TestParamInfo<Fault>& info) { return std::string(info.param.Name); });

} // namespace
