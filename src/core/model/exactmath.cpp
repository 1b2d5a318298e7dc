#include "model/exactmath.h"

#include <cfenv>
#include <cmath>
#include <mpfr.h>

namespace soliton {

namespace {

// The long double format: a 64-bit significand, the largest finite value
// just below 2^16384 and the least subnormal 2^-16445, in MPFR's terms
// (significands in [1/2, 1)) exponents -16444 .. 16384.
constexpr mpfr_prec_t Precision = 64;
constexpr mpfr_exp_t LeastExponent = -16444;
constexpr mpfr_exp_t GreatestExponent = 16384;

// A thread's own MPFR numbers at long double's precision, and the exponent
// range of long double set for the one evaluation and given back after it.
class Evaluation {
public:
    Evaluation()
        : least_(mpfr_get_emin()), greatest_(mpfr_get_emax())
    {
        mpfr_set_emin(LeastExponent);
        mpfr_set_emax(GreatestExponent);
        mpfr_clear_flags();
    }
    ~Evaluation()
    {
        mpfr_set_emin(least_);
        mpfr_set_emax(greatest_);
    }
    Evaluation(const Evaluation&) = delete;
    Evaluation& operator=(const Evaluation&) = delete;

    // Rounds result, of the given ternary value, into the range and onto the
    // subnormal grid of long double, and raises the faults the C library's
    // function would have raised for the arguments, which are numbers.
    long double Finish(mpfr_t result, int ternary)
    {
        ternary = mpfr_check_range(result, ternary, MPFR_RNDN);
        mpfr_subnormalize(result, ternary, MPFR_RNDN);
        const long double value = mpfr_get_ld(result, MPFR_RNDN);
        if (mpfr_divby0_p())
            std::feraiseexcept(FE_DIVBYZERO);
        else if (mpfr_overflow_p())
            std::feraiseexcept(FE_OVERFLOW);
        else if (mpfr_nan_p(result))
            std::feraiseexcept(FE_INVALID);
        return value;
    }

private:
    mpfr_exp_t least_;
    mpfr_exp_t greatest_;
};

struct Numbers {
    Numbers() { mpfr_inits2(Precision, x, y, result, static_cast<mpfr_ptr>(nullptr)); }
    // A thread's numbers go with it, and so do the constants (log 2, pi)
    // MPFR computed on it and keeps in caches of that thread: a sweep's sets
    // run on threads that end long before the process does.
    ~Numbers()
    {
        mpfr_clears(x, y, result, static_cast<mpfr_ptr>(nullptr));
        mpfr_free_cache2(MPFR_FREE_LOCAL_CACHE);
    }
    Numbers(const Numbers&) = delete;
    Numbers& operator=(const Numbers&) = delete;
    mpfr_t x;
    mpfr_t y;
    mpfr_t result;
};

Numbers& ThreadNumbers()
{
    thread_local Numbers numbers;
    return numbers;
}

// A NaN argument is given back as it came, raising nothing, as the C
// library's functions do; MPFR's conversion would compare it and raise the
// invalid-operation flag.
template <int (*Function)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t)>
long double OfOne(long double x)
{
    if (std::isnan(x))
        return x;
    Numbers& n = ThreadNumbers();
    Evaluation evaluation;
    mpfr_set_ld(n.x, x, MPFR_RNDN);
    const int ternary = Function(n.result, n.x, MPFR_RNDN);
    return evaluation.Finish(n.result, ternary);
}

} // namespace

long double ExactLog(long double x)
{
    return OfOne<mpfr_log>(x);
}

long double ExactExp(long double x)
{
    return OfOne<mpfr_exp>(x);
}

long double ExactAtan(long double x)
{
    return OfOne<mpfr_atan>(x);
}

long double ExactCosh(long double x)
{
    return OfOne<mpfr_cosh>(x);
}

long double ExactAtan2(long double y, long double x)
{
    if (std::isnan(y) || std::isnan(x))
        return std::isnan(y) ? y : x;
    Numbers& n = ThreadNumbers();
    Evaluation evaluation;
    mpfr_set_ld(n.y, y, MPFR_RNDN);
    mpfr_set_ld(n.x, x, MPFR_RNDN);
    const int ternary = mpfr_atan2(n.result, n.y, n.x, MPFR_RNDN);
    return evaluation.Finish(n.result, ternary);
}

double PortableSin(double x)
{
    return static_cast<double>(std::sin(static_cast<long double>(x)));
}

double PortableCos(double x)
{
    return static_cast<double>(std::cos(static_cast<long double>(x)));
}

} // namespace soliton
