#include "terrain/DecimalToExtended.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace terrabrick {

namespace {

// Digits beyond these decide nothing but whether the rest is zero: a tie
// between two extended numbers never needs more than about 11,500
// significant digits (the smallest subnormals' midpoints).
constexpr std::size_t kMaxDigits = 12000;
constexpr int kBias = 16383;
constexpr std::int64_t kMinUlpPower = -16445;  // the smallest subnormal is 2^-16445

// A non-negative integer of bounded size in 32-bit limbs, least significant
// first. The bound holds every number the conversion forms.
class BigInt {
 public:
  static constexpr int kLimbs = 2400;

  void SetSmall(std::uint64_t value) {
    size_ = 0;
    while (value != 0) {
      limbs_[size_++] = static_cast<std::uint32_t>(value);
      value >>= 32;
    }
  }

  void MultiplyAdd(std::uint32_t factor, std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (int i = 0; i < size_; ++i) {
      const std::uint64_t t = static_cast<std::uint64_t>(limbs_[i]) * factor + carry;
      limbs_[i] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    if (carry != 0) Push(static_cast<std::uint32_t>(carry));
  }

  void MultiplyPowerOfFive(std::int64_t n) {
    for (; n >= 13; n -= 13) MultiplyAdd(1220703125u, 0);  // 5^13
    std::uint32_t rest = 1;
    for (; n > 0; --n) rest *= 5;
    MultiplyAdd(rest, 0);
  }

  void ShiftLeft(std::int64_t bits) {
    if (size_ == 0 || bits == 0) return;
    const int words = static_cast<int>(bits / 32);
    const int shift = static_cast<int>(bits % 32);
    if (size_ + words + 1 > kLimbs) throw std::logic_error("DecimalToExtended: number too large");
    limbs_[size_ + words] = 0;
    for (int i = size_ - 1; i >= 0; --i) {
      const std::uint64_t wide = static_cast<std::uint64_t>(limbs_[i]) << shift;
      limbs_[i + words + 1] |= static_cast<std::uint32_t>(wide >> 32);
      limbs_[i + words] = static_cast<std::uint32_t>(wide);
    }
    std::fill(limbs_.begin(), limbs_.begin() + words, 0u);
    size_ += words + 1;
    Trim();
  }

  // this = a x q
  void SetProduct(const BigInt& a, std::uint64_t q) {
    const std::uint32_t qLow = static_cast<std::uint32_t>(q), qHigh = static_cast<std::uint32_t>(q >> 32);
    if (a.size_ + 3 > kLimbs) throw std::logic_error("DecimalToExtended: number too large");
    size_ = a.size_ + 2;
    std::fill(limbs_.begin(), limbs_.begin() + size_, 0u);
    AddProduct(a, qLow, 0);
    AddProduct(a, qHigh, 1);
    Trim();
  }

  void Subtract(const BigInt& b) {  // requires b <= this
    std::int64_t borrow = 0;
    for (int i = 0; i < size_; ++i) {
      std::int64_t t = static_cast<std::int64_t>(limbs_[i]) - borrow - (i < b.size_ ? b.limbs_[i] : 0);
      borrow = t < 0;
      limbs_[i] = static_cast<std::uint32_t>(t + (borrow << 32));
    }
    Trim();
  }

  int BitLength() const {
    if (size_ == 0) return 0;
    int top = 32;
    while (((limbs_[size_ - 1] >> (top - 1)) & 1) == 0) --top;
    return (size_ - 1) * 32 + top;
  }

  bool IsZero() const { return size_ == 0; }

  friend int Compare(const BigInt& a, const BigInt& b) {
    if (a.size_ != b.size_) return a.size_ < b.size_ ? -1 : 1;
    for (int i = a.size_ - 1; i >= 0; --i)
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    return 0;
  }

 private:
  void Push(std::uint32_t limb) {
    if (size_ == kLimbs) throw std::logic_error("DecimalToExtended: number too large");
    limbs_[size_++] = limb;
  }
  void Trim() {
    while (size_ > 0 && limbs_[size_ - 1] == 0) --size_;
  }
  void AddProduct(const BigInt& a, std::uint32_t factor, int offset) {
    std::uint64_t carry = 0;
    for (int i = 0; i < a.size_; ++i) {
      const std::uint64_t t =
          static_cast<std::uint64_t>(a.limbs_[i]) * factor + limbs_[i + offset] + carry;
      limbs_[i + offset] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    for (int i = a.size_ + offset; carry != 0; ++i) {
      const std::uint64_t t = static_cast<std::uint64_t>(limbs_[i]) + carry;
      limbs_[i] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
  }

  std::array<std::uint32_t, kLimbs> limbs_;
  int size_ = 0;
};

Extended Signed(bool negative, std::uint16_t biasedExponent, std::uint64_t significand) {
  return Extended::FromParts({negative, biasedExponent, significand});
}

// Num >= q x Den, for the quotient search.
bool AtLeast(const BigInt& num, const BigInt& den, std::uint64_t q, BigInt& scratch) {
  scratch.SetProduct(den, q);
  return Compare(num, scratch) >= 0;
}

}  // namespace

Extended DecimalToExtended(bool negative, std::string_view digits, std::int64_t exponent10) {
  const Extended zero = Signed(negative, 0, 0);
  const Extended infinity = Signed(negative, 0x7FFF, std::uint64_t{1} << 63);
  while (!digits.empty() && digits.front() == '0') digits.remove_prefix(1);
  while (!digits.empty() && digits.back() == '0') {
    digits.remove_suffix(1);
    ++exponent10;
  }
  if (digits.empty()) return zero;
  // Beyond kMaxDigits only whether anything non-zero follows matters: it
  // becomes one trailing 1.
  bool sticky = false;
  if (digits.size() > kMaxDigits) {
    exponent10 += static_cast<std::int64_t>(digits.size() - kMaxDigits);
    digits = digits.substr(0, kMaxDigits);
    sticky = true;
  }
  const auto length = static_cast<std::int64_t>(digits.size()) + (sticky ? 1 : 0);
  if (sticky) --exponent10;
  // 10^(length + e - 1) <= value < 10^(length + e); the largest extended is
  // about 1.19e4932, half the smallest subnormal about 1.8e-4951.
  if (length + exponent10 - 1 > 4933) return infinity;
  if (length + exponent10 < -4951) return zero;

  // value = num / den x 2^ulpPower, searched for the ulpPower that leaves a
  // 64-bit quotient (or the subnormal one).
  static_assert(sizeof(BigInt) < 12000, "BigInt lives on the stack");
  BigInt mantissa;
  mantissa.SetSmall(0);
  for (char c : digits) mantissa.MultiplyAdd(10, static_cast<std::uint32_t>(c - '0'));
  if (sticky) mantissa.MultiplyAdd(10, 1);

  // log2(value) estimated from the bit length and e x log2(10).
  std::int64_t ulpPower = mantissa.BitLength() - 1 + (exponent10 * 3321928095LL) / 1000000000LL - 63;
  ulpPower = std::max(ulpPower, kMinUlpPower);
  BigInt num, den, scratch;
  std::uint64_t q = 0;
  for (;;) {
    num = mantissa;
    den.SetSmall(1);
    if (exponent10 >= 0) num.MultiplyPowerOfFive(exponent10);
    else den.MultiplyPowerOfFive(-exponent10);
    const std::int64_t twos = exponent10 - ulpPower;  // num / den x 2^twos
    if (twos >= 0) num.ShiftLeft(twos);
    else den.ShiftLeft(-twos);
    // Want 2^63 <= num / den < 2^64 (or the smallest exponent).
    scratch = den;
    scratch.ShiftLeft(64);
    if (Compare(num, scratch) >= 0) {
      ++ulpPower;
      continue;
    }
    scratch = den;
    scratch.ShiftLeft(63);
    if (Compare(num, scratch) < 0 && ulpPower > kMinUlpPower) {
      --ulpPower;
      continue;
    }
    break;
  }
  for (int bit = 63; bit >= 0; --bit) {
    const std::uint64_t candidate = q | (std::uint64_t{1} << bit);
    if (AtLeast(num, den, candidate, scratch)) q = candidate;
  }
  // Round to nearest even on the remainder: compare 2 x rest with den.
  scratch.SetProduct(den, q);
  num.Subtract(scratch);
  num.ShiftLeft(1);
  const int c = Compare(num, den);
  if (c > 0 || (c == 0 && (q & 1) != 0)) {
    ++q;
    if (q == 0) {
      q = std::uint64_t{1} << 63;
      ++ulpPower;
    }
  }
  if (q == 0) return zero;
  std::int64_t biased = (q >> 63) != 0 ? ulpPower + 63 + kBias : 0;
  if (biased >= 0x7FFF) return infinity;
  return Signed(negative, static_cast<std::uint16_t>(biased), q);
}

}  // namespace terrabrick
