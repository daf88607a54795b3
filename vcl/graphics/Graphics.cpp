// SPDX-License-Identifier: MIT
#include "Graphics.h"

#include <climits>

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const long long product = static_cast<long long>(a) * b;
  long long quotient = product / c;
  const long long remainder = product % c;
  const long long twice = 2 * (remainder < 0 ? -remainder : remainder);
  if (twice >= (c < 0 ? -static_cast<long long>(c) : c)) quotient += (product < 0) == (c < 0) ? 1 : -1;
  // The platform's answer when the result does not fit.
  if (quotient > INT_MAX || quotient < INT_MIN) return -1;
  return static_cast<int>(quotient);
}
