#!/usr/bin/env python3
"""Writes the reference values the arithmetic tests compare against, computed
independently of the program's own method with exact rational arithmetic:

  tests/data/power_of_half.tsv   0.5^(x / 2^h), x a single (Decimal power at
                                  250 digits, then rounded exactly)
  tests/data/decimal_texts.tsv    texts at and next to the midpoints between
                                  neighbouring extended and single values

Each expected value is the 80-bit extended result as sign+exponent (16 bits)
and significand (64 bits), rounded to nearest even. A sample whose rounding
the 250-digit power cannot decide is left out (none has been).

Usage: scripts/arith_oracles.py   (run from the repository root)
"""
import decimal
import random
import struct
import sys
from fractions import Fraction

BIAS = 16383
MIN_ULP = -16445

def round_extended(v):
    """Exact Fraction -> (signExp, significand), nearest even, x87 format."""
    neg = v < 0
    v = -v if neg else v
    sign = 0x8000 if neg else 0
    if v == 0:
        return sign, 0
    b = v.numerator.bit_length() - v.denominator.bit_length()
    while Fraction(2) ** b > v:
        b -= 1
    while Fraction(2) ** (b + 1) <= v:
        b += 1
    u = max(b - 63, MIN_ULP)
    scaled = v / Fraction(2) ** u
    q = scaled.numerator // scaled.denominator
    rest = scaled - q
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and q & 1):
        q += 1
    if q == 1 << 64:
        q, u = 1 << 63, u + 1
    biased = u + 63 + BIAS if q >> 63 else 0
    if biased >= 0x7FFF:
        return sign | 0x7FFF, 1 << 63
    return sign | biased, q

def single(bits):
    return struct.unpack("<f", struct.pack("<I", bits))[0]

def power_rows(rng):
    decimal.getcontext().prec = 250
    decimal.getcontext().Emin = -10**9
    decimal.getcontext().Emax = 10**9
    xs = [0x3f800000, 0x40000000, 0x3f000000, 0xbf800000, 0x00000001, 0x80000001, 0x007fffff]
    xs += [rng.getrandbits(32) & 0x7fffffff | (rng.getrandbits(1) << 31) for _ in range(0)]
    for lo, hi in [(0.0, 4.0), (4.0, 64.0), (64.0, 33000.0), (-64.0, 0.0), (-33000.0, -64.0)]:
        for _ in range(60):
            xs.append(struct.unpack("<I", struct.pack("<f", rng.uniform(lo, hi)))[0])
    for _ in range(40):  # tiny exponents, down to subnormal singles
        xs.append(rng.getrandbits(30) & 0x3fffffff)
    # Overflow edge: x / 2 near -16384; underflow edges: x / 2 near 16382
    # (smallest normal) and 16445..16446 (smallest subnormal).
    for centre in (-32768.0, 32764.0, 32890.0, 32892.0, 32768.0):
        c = struct.unpack("<I", struct.pack("<f", centre))[0]
        xs += [c + d for d in range(-6, 7)]
    rows = []
    for bits in xs:
        x = single(bits)
        for h in (0, 1):
            y = Fraction(x) / 2 ** h
            if y.denominator == 1:
                exact = Fraction(1, 2) ** int(y) if abs(y) < 40000 else None
                if exact is None:
                    continue
                value = round_extended(exact)
            else:
                d = decimal.Decimal(2) ** (-decimal.Decimal(y.numerator) / decimal.Decimal(y.denominator))
                low = round_extended(Fraction(d) * (1 - Fraction(1, 10**240)))
                high = round_extended(Fraction(d) * (1 + Fraction(1, 10**240)))
                if low != high:
                    continue
                value = low
            rows.append("%08x\t%d\t%04x\t%016x" % (bits, h, value[0], value[1]))
    return rows

def extended_value(sign_exp, sig):
    e = sign_exp & 0x7FFF
    v = Fraction(sig) * Fraction(2) ** ((e if e else 1) - BIAS - 63)
    return -v if sign_exp & 0x8000 else v

def decimal_text(v):
    """Exact decimal text of a dyadic Fraction, in e-notation."""
    neg = v < 0
    v = abs(v)
    k = v.denominator.bit_length() - 1  # a power of two
    return ("-" if neg else "") + str(v.numerator * 5 ** k) + "e-" + str(k)

def text_rows(rng):
    rows = []
    def add(text):
        rows.append("%s\t%04x\t%016x" % ((text,) + round_extended(parse(text))))
    def parse(text):
        mant, _, exp = text.partition("e")
        return Fraction(int(mant)) * Fraction(10) ** int(exp)
    # Midpoints between neighbouring extended numbers, mostly of ordinary size
    # but some huge, tiny and subnormal, and one unit of the last written digit
    # either side.
    exponents = [rng.randint(-30, 30) for _ in range(100)]
    exponents += [rng.randint(16000, 16380) for _ in range(3)] + [-16420, -16390]
    for e in exponents:
        sig = rng.getrandbits(64) | (1 << 63)
        ulp = Fraction(2) ** max(e - 63, MIN_ULP)
        mid = (Fraction(sig) * Fraction(2) ** (e - 63) // ulp * ulp) + ulp / 2
        text = decimal_text(mid)
        add(text)
        mant, _, exp = text.partition("e")
        for d in (-1, 1):
            add(str(int(mant) + d) + "e" + exp)
    for _ in range(120):
        # Midpoints between neighbouring singles: the text converts to an
        # extended exactly on the midpoint, then ties to even as a single.
        f = rng.uniform(-1000.0, 1000.0)
        bits = struct.unpack("<I", struct.pack("<f", f))[0]
        a, b = Fraction(single(bits)), Fraction(single(bits + 1))
        text = decimal_text((a + b) / 2)
        add(text)
        mant, _, exp = text.partition("e")
        for d in (-1, 1):
            add(str(int(mant) + d) + "e" + exp)
    return rows

def main():
    sys.set_int_max_str_digits(0)
    rng = random.Random(20261216)
    with open("tests/data/power_of_half.tsv", "w") as f:
        f.write("# single bits\thalvings\tsign+exponent\tsignificand  (from scripts/arith_oracles.py)\n")
        f.write("\n".join(power_rows(rng)) + "\n")
    with open("tests/data/decimal_texts.tsv", "w") as f:
        f.write("# text\tsign+exponent\tsignificand  (from scripts/arith_oracles.py)\n")
        f.write("\n".join(text_rows(rng)) + "\n")

if __name__ == "__main__":
    main()
