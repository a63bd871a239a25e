#!/usr/bin/env python3
"""Reference no-decompression limits on air, Buehlmann ZH-L16C, from surface
saturation, made outside KELP to check its NDL table (command T).

How it was made: run `python3 ndl_air_zhl16c.py > ndl_air_zhl16c.txt` in this
directory (Python 3, standard library only). The coefficients are typed in
from the published ZH-L16C nitrogen table (Buehlmann, Tauchmedizin), with the
4.0-minute first compartment. The script does not use the closed-form NDL: for
each compartment it walks the Haldane tension
    P(t) = PI + (P0 - PI) * exp(-k t),  k = ln 2 / half-time,
and bisects for the time at which P(t) reaches the tension tolerated at the
surface, M = Pair / b + a. The NDL of a depth is the smallest such time; a depth
whose inspired pressure stays at or below every M has no limit ("none").

Setting (the KELP start-up values): air with fN2 = 0.7902 (the 5 ppm helium of
the start-up mix is left out: weighted into a, b and the rate constant it
shortens a limit by less than 0.01 percent, 0.05 min of the 802 min at 9 m),
surface pressure 1.013 bar, water density 998.403 kg/m3, g = 9.80665 m/s2,
RQ = 1 (alveolar pressure = fN2 * (Pamb - 0.063 bar water vapour)), tissues
saturated at the surface with fN2 * 1.013 bar (no water vapour).

Columns: table depth (m), NDL (min), NDL with the Buehlmann table correction
(inspired gas of the depth 1.03 * depth + 1 m), and the NDL of the
nitrogen-only shunt table's comparison pass with no surface interval, which
takes the dry nitrogen pressure fN2 * Pamb as inspired (6 to 42 m only).
"""
import math

HALF_TIMES = [4.0, 8.0, 12.5, 18.5, 27.0, 38.3, 54.3, 77.0,
              109.0, 146.0, 187.0, 239.0, 305.0, 390.0, 498.0, 635.0]
A = [1.2599, 1.0000, 0.8618, 0.7562, 0.6200, 0.5043, 0.4410, 0.4000,
     0.3750, 0.3500, 0.3295, 0.3065, 0.2835, 0.2610, 0.2480, 0.2327]
B = [0.5050, 0.6514, 0.7222, 0.7825, 0.8126, 0.8434, 0.8693, 0.8910,
     0.9092, 0.9222, 0.9319, 0.9403, 0.9477, 0.9544, 0.9602, 0.9653]

FN2 = 0.7902
PAIR = 1.013
BAR_PER_M = 998.403 * 9.80665 / 100000
PH2O = 0.063


def tension(p0, pi, k, t):
    return pi + (p0 - pi) * math.exp(-k * t)


def crossing(p0, pi, k, m):
    """Time at which the tension, rising from p0 towards pi, reaches m."""
    lo, hi = 0.0, 1.0
    while tension(p0, pi, k, hi) < m:
        hi *= 2
    for _ in range(200):
        mid = (lo + hi) / 2
        if tension(p0, pi, k, mid) < m:
            lo = mid
        else:
            hi = mid
    return (lo + hi) / 2


def ndl(depth, dry=False):
    pamb = BAR_PER_M * depth + PAIR
    pi = FN2 * (pamb if dry else pamb - PH2O)
    p0 = FN2 * PAIR
    best = None
    for tau, a, b in zip(HALF_TIMES, A, B):
        m = PAIR / b + a
        if pi <= m:
            continue
        t = crossing(p0, pi, math.log(2) / tau, m)
        best = t if best is None else min(best, t)
    return best


def show(t):
    return "none" if t is None else f"{t:.4f}"


def main():
    print("# depth_m  ndl_min  ndl_corrected_min  ndl_dry_n2_min")
    for depth in range(6, 64, 3):
        dry = show(ndl(depth, dry=True)) if depth <= 42 else "-"
        print(f"{depth:3d} {show(ndl(depth)):>10} {show(ndl(1.03 * depth + 1.0)):>10} {dry:>10}")


if __name__ == "__main__":
    main()
