#!/usr/bin/env python3
"""Independent reference schedules for the prognosis tests.

Written from the decompression formulas alone, without looking at or calling
KELP's code: Haldane soak from surface saturation on air, the Buehlmann
ZH-L16C (N2) and ZH-L16A (He) limits with tension-weighted a and b, the
Schreiner ascent to the first stop, and the stop loop (first stop on the 3 m
grid below the deepest ceiling, closed-form stop times -ln((M - PIT)/(P -
PIT)) / k, stop time trunc(...) + 1, 3 m steps up to the last stop).

Plain Python floats (IEEE double, the C library's exp and log) for the tissue
arithmetic. Where the program works in binary128 (rate constants, the alveolar
equation, first-stop division, stop-time truncation) this script uses exact
rational arithmetic (fractions.Fraction) or 40-digit decimals and rounds once;
that can differ from binary128-then-double only in the last bit of a double,
which cannot move a whole minute here.

Run:  python3 schedules.py > expected_schedules.txt
Output: one block per case, "case NAME", "first S1", one "stop LABEL T LEAD GF"
line per stop (GF "-" without gradient factors) and "tts TOTAL".
"""

import math
from decimal import Decimal, getcontext
from fractions import Fraction

getcontext().prec = 40

# Buehlmann ZH-L16C, nitrogen: half-time (min), a (bar), b.
N2_TAU = [4.0, 8.0, 12.5, 18.5, 27.0, 38.3, 54.3, 77.0, 109.0, 146.0, 187.0, 239.0, 305.0, 390.0, 498.0, 635.0]
N2_A = [1.2599, 1.0000, 0.8618, 0.7562, 0.6200, 0.5043, 0.4410, 0.4000, 0.3750, 0.3500, 0.3295, 0.3065,
        0.2835, 0.2610, 0.2480, 0.2327]
N2_B = [0.5050, 0.6514, 0.7222, 0.7825, 0.8126, 0.8434, 0.8693, 0.8910, 0.9092, 0.9222, 0.9319, 0.9403,
        0.9477, 0.9544, 0.9602, 0.9653]
# Buehlmann ZH-L16A, helium.
HE_TAU = [1.51, 3.02, 4.72, 6.99, 10.21, 14.48, 20.53, 29.11, 41.20, 55.19, 70.69, 90.34, 115.29, 147.42,
          188.24, 240.03]
HE_A = [1.7424, 1.3830, 1.1919, 1.0458, 0.9220, 0.8205, 0.7305, 0.6502, 0.5950, 0.5545, 0.5333, 0.5189,
        0.5181, 0.5176, 0.5172, 0.5119]
HE_B = [0.4245, 0.5747, 0.6527, 0.7223, 0.7582, 0.7957, 0.8279, 0.8553, 0.8757, 0.8903, 0.8997, 0.9073,
        0.9122, 0.9171, 0.9217, 0.9267]

LN2 = Decimal(2).ln()
KN2 = [float(LN2 / Decimal(repr(t))) for t in N2_TAU]
KHE = [float(LN2 / Decimal(repr(t))) for t in HE_TAU]

# Environment at start-up.
RHO, GACC, PAIR, RQ, AR, LS = 998.403, 9.80665, 1.013, 1.0, 9.0, 3.0
BPM = RHO * GACC / 100000.0  # bar per metre


def pamb(d):
    return BPM * d + PAIR


def alveolar(f, p):
    """f * (p - 0.063 + 0.053 (1 - RQ) / RQ), exact, rounded once."""
    rq = Fraction(RQ)
    return float(Fraction(f) * (Fraction(p) - Fraction("0.063") + Fraction("0.053") * (1 - rq) / rq))


def mixed(xn, xh, pn, ph):
    return (xn * pn + xh * ph) / (ph + pn)


def trunc_exact(x):
    return math.trunc(x)  # x is a Fraction: exact truncation


class Diver:
    def __init__(self):
        self.pn2 = [0.7902 * 1.013] * 16
        self.phe = [0.000005 * 1.013] * 16
        self.fn2, self.fhe = 0.7902, 0.000005
        self.depth = 0.0
        self.ceil = [0.0] * 16

    def mix(self, fo2, fhe):
        self.fhe = fhe
        self.fn2 = float(1 - Fraction(fo2) - Fraction(fhe))

    def stay(self, depth, minutes):
        p = pamb(depth)
        pin, pih = alveolar(self.fn2, p), alveolar(self.fhe, p)
        for j in range(16):
            self.pn2[j] = pin + (self.pn2[j] - pin) * math.exp(-KN2[j] * minutes)
            self.phe[j] = pih + (self.phe[j] - pih) * math.exp(-KHE[j] * minutes)
            a = mixed(N2_A[j], HE_A[j], self.pn2[j], self.phe[j])
            b = mixed(N2_B[j], HE_B[j], self.pn2[j], self.phe[j])
            ptol = (self.pn2[j] + self.phe[j] - a) * b
            self.ceil[j] = max(0.0, (ptol - PAIR) * 100000.0 / (RHO * GACC))
        self.depth = depth


def first_stop(ceilings):
    deepest = max([0.0] + list(ceilings))
    return 3 * trunc_exact(Fraction(deepest) / 3) + 3


def schedule(d, gf=None):
    """Standard schedule (gf None) or the gradient-factor schedule (gf = (hi, lo))."""
    pn, ph = list(d.pn2), list(d.phe)
    psum = [pn[j] + ph[j] for j in range(16)]
    live_a = [mixed(N2_A[j], HE_A[j], pn[j], ph[j]) for j in range(16)]
    live_b = [mixed(N2_B[j], HE_B[j], pn[j], ph[j]) for j in range(16)]
    live_k = [mixed(KN2[j], KHE[j], pn[j], ph[j]) for j in range(16)]
    if gf is None:
        s1 = first_stop(d.ceil)
    else:
        hi, lo = gf
        ceil_lo = []
        for j in range(16):
            a, b = live_a[j], live_b[j]
            ptol = (psum[j] - lo * a) * b / (lo - lo * b + b)
            ceil_lo.append((ptol - PAIR) * 100000.0 / (RHO * GACC))
        s1 = first_stop(ceil_lo)
    # ascent at AR on the bottom mix, inspired pressure falling linearly
    u = (d.depth - s1) / AR
    p0 = pamb(d.depth)
    i0n, i0h = alveolar(d.fn2, p0), alveolar(d.fhe, p0)
    rn, rh = -d.fn2 * RHO * GACC / 100000.0 * AR, -d.fhe * RHO * GACC / 100000.0 * AR
    for j in range(16):
        en, eh = math.exp(-KN2[j] * u), math.exp(-KHE[j] * u)
        pn[j] = i0n + rn * (u - (1 - en) / KN2[j]) + (pn[j] - i0n) * en
        ph[j] = i0h + rh * (u - (1 - eh) / KHE[j]) + (ph[j] - i0h) * eh
    # psum deliberately stays the value from before the ascent for the first stop
    stops, tts, lead, s = [], 0, 0, s1
    while True:
        p = pamb(s)
        pin, pih = alveolar(d.fn2, p), alveolar(d.fhe, p)
        pit = pin + pih
        target = pamb(s - 3)
        times = []
        g = None
        for j in range(16):
            if gf is None:
                a = mixed(N2_A[j], HE_A[j], pn[j], ph[j])
                b = mixed(N2_B[j], HE_B[j], pn[j], ph[j])
                k = mixed(KN2[j], KHE[j], pn[j], ph[j])
                m = target / b + a
            else:
                a, b, k = live_a[j], live_b[j], live_k[j]
                g = hi - s * ((hi - lo) / s1)
                m = target + g * (target / b + a - target)
            if psum[j] > pit and m > pit:
                times.append(-math.log((m - pit) / (psum[j] - pit)) / k)
            else:
                times.append(0.0)
        best = 0.0
        for j in range(16):
            if times[j] > best:
                best = times[j]
            if times[j] >= best:
                lead = j + 1
        if gf is None:
            t = trunc_exact(Fraction(best) + Fraction(3) / Fraction(AR)) + 1
        else:
            t = trunc_exact(Fraction(best)) + 1
        tts += t
        stops.append((s, t, lead, g))
        for j in range(16):
            pn[j] = pin + (pn[j] - pin) * math.exp(-KN2[j] * best)
            ph[j] = pih + (ph[j] - pih) * math.exp(-KHE[j] * best)
            psum[j] = pn[j] + ph[j]
        if not (s - LS > 0 and s > 5):
            break
        s -= 3
    return s1, stops, math.trunc(d.depth / AR) + tts


def emit(name, d, gf=None):
    s1, stops, tts = schedule(d, gf)
    print("case", name)
    print("first", s1)
    for s, t, lead, g in stops:
        print("stop", s, t, lead, "-" if g is None else repr(g))
    print("tts", tts)


def air_30_40():
    d = Diver()
    d.stay(30.0, 40.0)
    return d


def trimix_60_20():
    d = Diver()
    d.mix(0.18, 0.45)
    d.stay(60.0, 20.0)
    return d


def main():
    emit("standard_air_30m_40min", air_30_40())
    emit("gf30_85_air_30m_40min", air_30_40(), (0.85, 0.30))
    emit("standard_trimix_18_45_60m_20min", trimix_60_20())
    emit("gf30_85_trimix_18_45_60m_20min", trimix_60_20(), (0.85, 0.30))


if __name__ == "__main__":
    main()
