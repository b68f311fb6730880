// How the threshold tool uses Boost.Math, included before any of its headers in every file that
// uses it, so that every build computes the same way.
#pragma once

// Boost.Math reports a domain or evaluation error by throwing an exception whose message it
// formats through iostreams, which would more than double the page's size. Nothing here passes
// it arguments out of their domains, and the searches are bracketed; errno is enough.
#define BOOST_MATH_DOMAIN_ERROR_POLICY errno_on_error
#define BOOST_MATH_POLE_ERROR_POLICY errno_on_error
#define BOOST_MATH_OVERFLOW_ERROR_POLICY errno_on_error
#define BOOST_MATH_EVALUATION_ERROR_POLICY errno_on_error
#define BOOST_MATH_ROUNDING_ERROR_POLICY errno_on_error
#define BOOST_MATH_INDETERMINATE_RESULT_ERROR_POLICY errno_on_error
// Nor does it need to work in long double, which WebAssembly has only in software: double's
// sixteen digits are far more than the report prints.
#define BOOST_MATH_PROMOTE_DOUBLE_POLICY false
