#!/usr/bin/env python3
"""Independent expected transcripts of three whole KELP sessions.

Each case is an input script (the same one the end-to-end test pipes into
build/kelp) and the screen it must give, from the first " what next?" on.
The numbers are computed here, from the decompression formulas, with the
reference calculations of the prognosis and NDL tests reused:

  tests/prognosis/reference/schedules.py   tissue constants, ZH-L16C/A,
      pressure at depth, the alveolar equation (exact), Haldane soak, the
      standard and the GF schedules (Schreiner ascent to the first stop, the
      closed-form stop loop);
  tests/tables/reference/ndl_air_zhl16c.py  the NDL of air by bisection, used
      to cross-check the closed-form limits of the start-up table.

Added here: the Schreiner ascent of the live tissue state, the tolerated
pressures and ceilings shown after each step, the per-compartment stop times
of the stop step, the deep-stop proposals, the NDL and MOD lines, the oxygen
K accounts and the K plan, and the fixed-column formatting of the screens.
The prognoses after an ascent are the reference schedules run from the state
at the new stage (first stop from its ceilings, ascent time trunc(depth/AR)).

Rules that are the program's own conventions rather than textbook formulas
were read off its kernel and written anew here: the stop step's shown times
(99 for a compartment still taking up gas, 0 for one already within its limit
at the target, else the closed form plus 3 m at AR); the proposals (Haldane
2:1 and the Hills deep stop at 10 m per bar, shown only 12 m or more below the
deepest ceiling; PDIS = d - 2^(-t/tau) (d + 10 - 8 / fN2) for tau 10, 20, 30
min, and with 7.9 / (1 - fO2) for the mixed half-times of compartments 6-8
while the mix holds helium); the NDL as the closed-form time to Pair / b + a
(cross-checked against the bisection reference at start-up); the MOD as
(pO2 / fO2 - 1) * 10; the ICD levels (N2 change 0.22, 0.5, 0.66 with any He
change); the K accounts (pO2 = Pamb fO2 without water vapour, an ascent counted
at its stage) and the K plan's quadratic for the time left.

Arithmetic: IEEE doubles (the C library's exp, log and pow) for the tissue
and exposure arithmetic; where the program evaluates in binary128 this script
computes exactly (fractions.Fraction, 50-digit decimals) and rounds once, or
rounds every step to binary128 with bin128() where a tie could show (the
half-time of a rate constant, printed with no decimals). A shown value counts
only when it is robust: every formatted number is checked to keep its text
when moved by 1e-12 of its size (except the few computed exactly to the bit
and shown at a tie: the half-times 12.5 and 18.5 with no decimals, the start-up
fO2 0.2095, the MODs, every step of which is rounded as in the program), and
the whole session is re-run with every tissue tension moved by +-1e-10 of its
size and must give the same screen (whole-minute stop times, first stops and
leaders included).

Run:  python3 transcripts.py      (writes the *.txt files beside this script)
      python3 transcripts.py -    (prints them instead)
Each file starts with one line "# input: " and the input lines joined by "|";
the test feeds exactly those lines and compares every following line.
"""

import math
import os
import sys
from decimal import Decimal, ROUND_HALF_EVEN, getcontext
from fractions import Fraction

sys.dont_write_bytecode = True  # keep the source tree clean of caches

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "prognosis", "reference"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tables", "reference"))

import ndl_air_zhl16c as ndlref  # noqa: E402
import schedules as ref  # noqa: E402

getcontext().prec = 50
D50 = Decimal

# ---------------------------------------------------------------- arithmetic


def bin128(x):
    """x (a Fraction) rounded to the nearest binary128 value, ties to even."""
    x = Fraction(x)
    if x == 0:
        return x
    sign = -1 if x < 0 else 1
    x = abs(x)
    e = x.numerator.bit_length() - x.denominator.bit_length()
    if Fraction(2) ** e > x:
        e -= 1
    n = round(x * Fraction(2) ** (112 - e))  # Fraction rounds half to even
    return sign * Fraction(n) * Fraction(2) ** (e - 112)


LN2_Q = bin128(Fraction(D50(2).ln()))


def k_of(tau):
    """Rate constant ln 2 / half-time, rounded to double once."""
    return float(bin128(LN2_Q / Fraction(tau)))


def half_time_of(k):
    """ln 2 / k in binary128, then to double (shown with no decimals: exact)."""
    return float(bin128(LN2_Q / Fraction(k)))


def frac_d(x):
    """x (a double, Fraction or Decimal) as a 50-digit decimal."""
    if isinstance(x, Decimal):
        return x
    f = Fraction(x)
    return D50(f.numerator) / D50(f.denominator)


# ---------------------------------------------------------------- formatting

FRAGILE = []


def F(v, w, d, exact=False):
    """Fortran Fw.d: the exact binary value rounded half to even; a value
    below 1 drops its leading zero only when the field is too narrow; a
    field too narrow is w asterisks."""

    def text(x):
        s = format(Decimal(x).quantize(Decimal(1).scaleb(-d), rounding=ROUND_HALF_EVEN), "f")
        if d == 0:
            s += "."
        if len(s) > w and d > 0:
            if s.startswith("0."):
                s = s[1:]
            elif s.startswith("-0."):
                s = "-" + s[2:]
        return "*" * w if len(s) > w else s.rjust(w)

    s = text(v)
    if not exact and v != 0:
        for x in (v * (1 - 1e-12), v * (1 + 1e-12)):
            if text(x) != s:
                FRAGILE.append(f"F{w}.{d} of {v!r} is at a rounding boundary")
    return s


def I(v, w):
    s = str(int(v))
    return "*" * w if len(s) > w else s.rjust(w)


def read_real(line, d):
    """A typed number: with a point as written, without one d implied decimals."""
    t = line.strip()
    if t == "":
        return 0.0
    if "." in t:
        return float(t)
    return float(Fraction(int(t), 10 ** d))


# ---------------------------------------------------------------- the model

PAIR, RHO, GACC, AR = ref.PAIR, ref.RHO, ref.GACC, ref.AR
BPM = ref.BPM
N2_A, N2_B, HE_A, HE_B = ref.N2_A, ref.N2_B, ref.HE_A, ref.HE_B
KN2, KHE = ref.KN2, ref.KHE
mixed, alveolar, pamb = ref.mixed, ref.alveolar, ref.pamb


def depth_of(p):
    return (p - PAIR) * 100000.0 / (RHO * GACC)


class Dive(ref.Diver):
    """The tissue state and profile of one session."""

    def __init__(self, jitter=0.0):
        super().__init__()
        self.fo2 = 0.2095
        self.jitter = jitter
        self.maxdepth = self.divetime = self.segtime = 0.0
        self.gfhi = self.gflo = 1.0
        self.gf_on = False
        self.kcnssum = self.kcnsot = self.kpotsum = self.kpot = 0.0
        self.limits()

    def shake(self):
        """Moves every tension by the jitter (robustness runs only)."""
        if self.jitter:
            f = 1 + self.jitter
            self.pn2 = [p * f for p in self.pn2]
            self.phe = [p * f for p in self.phe]

    def limits(self):
        """Tolerated pressure and ceiling of every compartment, negatives shown as 0."""
        self.psum = [self.pn2[j] + self.phe[j] for j in range(16)]
        self.ptol = [0.0] * 16
        self.ceil = [0.0] * 16
        for j in range(16):
            a = mixed(N2_A[j], HE_A[j], self.pn2[j], self.phe[j])
            b = mixed(N2_B[j], HE_B[j], self.pn2[j], self.phe[j])
            ptol = (self.psum[j] - a) * b
            self.ptol[j] = max(0.0, ptol)
            self.ceil[j] = max(0.0, depth_of(ptol))

    def set_mix(self, fo2, fhe):
        self.fo2 = fo2
        self.mix(fo2, fhe)

    # -- profile steps

    def soak(self, depth, minutes):
        """Haldane stay: every compartment towards the alveolar pressures."""
        self.stay(depth, minutes)
        self.shake()
        self.limits()

    def ascend(self, stage):
        """Schreiner ascent at AR from the present depth: the inspired
        pressures fall linearly from those of the start depth."""
        t = (self.depth - stage) / AR
        p0 = pamb(self.depth)
        i0n, i0h = alveolar(self.fn2, p0), alveolar(self.fhe, p0)
        rn = -self.fn2 * RHO * GACC / 100000.0 * AR
        rh = -self.fhe * RHO * GACC / 100000.0 * AR
        for j in range(16):
            en, eh = math.exp(-KN2[j] * t), math.exp(-KHE[j] * t)
            self.pn2[j] = i0n + rn * (t - (1 - en) / KN2[j]) + (self.pn2[j] - i0n) * en
            self.phe[j] = i0h + rh * (t - (1 - eh) / KHE[j]) + (self.phe[j] - i0h) * eh
        self.depth = stage
        self.shake()
        self.limits()
        return t, i0n, i0h

    def stop_times(self, target):
        """Per compartment: its mixed rate constant and the stop time it needs
        at the present depth before the target stage: 99 while it still takes
        up gas, 0 when it already tolerates the target, else the closed form
        -ln((M - PI) / (P - PI)) / k plus the 3 m climb at AR (exact)."""
        p = pamb(self.depth)
        pin, pih = alveolar(self.fn2, p), alveolar(self.fhe, p)
        pi = pin + pih
        pt = pamb(target)
        rows = []
        for j in range(16):
            ps = self.pn2[j] + self.phe[j]
            a = mixed(N2_A[j], HE_A[j], self.pn2[j], self.phe[j])
            b = mixed(N2_B[j], HE_B[j], self.pn2[j], self.phe[j])
            k = mixed(KN2[j], KHE[j], self.pn2[j], self.phe[j])
            if ps <= pi:
                t = 99.0
            else:
                m = pt / b + a
                assert m > pi, "target stage out of reach"
                t = max(0.0, -math.log((m - pi) / (ps - pi)) / k)
                if t != 0:
                    t = float(Fraction(t) + Fraction(3) / Fraction(AR))
            rows.append((k, t))
        return rows

    def ceilings_with(self, weights_from):
        """Ceilings of the present tensions with a and b weighted by other tensions."""
        pn, ph = weights_from
        out = []
        for j in range(16):
            a = mixed(N2_A[j], HE_A[j], pn[j], ph[j])
            b = mixed(N2_B[j], HE_B[j], pn[j], ph[j])
            out.append(max(0.0, depth_of((self.pn2[j] + self.phe[j] - a) * b)))
        return out

    # -- oxygen K accounts: K = (sum t pO2^(c/2))^2, pO2 = Pamb fO2 in atm

    def account(self, depth, minutes):
        po2_atm = pamb(depth) * self.fo2 / 1.01325
        self.kcnssum += minutes * math.pow(po2_atm, 3.4)
        self.kcnsot = self.kcnssum * self.kcnssum
        self.kpotsum += (minutes / 60.0) * math.pow(po2_atm, 2.285)
        self.kpot = self.kpotsum * self.kpotsum


# ---------------------------------------------------------------- deep stops


def pdis(depth, divetime, tau, surface_metres, inert):
    """Depth - 2^(-divetime / tau) (depth + 10 - surface tension / inert
    fraction), metres at 10 m per bar; 50 digits, rounded once."""
    depth, divetime, tau, surface_metres, inert = (frac_d(x) for x in (depth, divetime, tau, surface_metres, inert))
    return float(Fraction(depth - D50(2) ** (-divetime / tau) * (depth + 10 - surface_metres / inert)))


def proposals(dv):
    """The lines the ascent prints before its prompt, and the deepest ceiling."""
    cmax = max([0.0] + dv.ceil)
    out = [" maximal ceiling: " + F(cmax, 6, 2)]
    depth, c = Fraction(dv.depth), Fraction(cmax)
    if (depth + c) / 2 >= c + 6:
        out.append(" Proposal Haldane 2:1 [m] = " + F(float(((depth / 10 + 1) / 2 - 1) * 10), 6, 2))
        out.append(" Proposal Hills, B. A.: DEEP STOP [m] = " + I(math.trunc((depth + c) / 2), 5))
        if dv.fn2 > 0:
            for tau in (10, 20, 30):
                out.append(" PDIS for TAU = " + I(tau, 2) + " min: " +
                           F(pdis(dv.depth, dv.divetime, tau, 8, dv.fn2), 6, 2) + " [m]")
        if dv.fhe > 0:
            for i in (5, 6, 7):
                pn, ph = Fraction(dv.pn2[i]), Fraction(dv.phe[i])
                km = (Fraction(KN2[i]) * pn + Fraction(KHE[i]) * ph) / (ph + pn)
                tau = Fraction(LN2_Q) / km
                inert = 1 - Fraction(dv.fo2)
                out.append(" PDIS for TAU = " + F(float(tau), 6, 2) + " min: " +
                           F(pdis(dv.depth, dv.divetime, frac_d(tau), D50("7.9"), inert), 6, 2) + " [m]")
    return cmax, out


# ---------------------------------------------------------------- tables


def ndl_line(dv):
    """NDL of the next dive at 6, 9, ... 63 m from the live tensions: per
    compartment the time at the table depth until the total tension reaches
    the one tolerated at the surface, Pair / b + a (a, b, k weighted by the
    tensions); only compartments whose inspired pressure exceeds that limit
    count; 999.99 (shown as asterisks) when none does."""
    entries = []
    for n in range(20):
        depth = 6.0 + 3.0 * n
        p = pamb(depth)
        pit = alveolar(dv.fn2, p) + alveolar(dv.fhe, p)
        limit = 999.99
        for j in range(16):
            a = mixed(N2_A[j], HE_A[j], dv.pn2[j], dv.phe[j])
            b = mixed(N2_B[j], HE_B[j], dv.pn2[j], dv.phe[j])
            k = mixed(KN2[j], KHE[j], dv.pn2[j], dv.phe[j])
            m = PAIR / b + a
            if not pit > m:
                continue
            ps = dv.pn2[j] + dv.phe[j]
            t = 0.0 if ps >= m else -math.log((m - pit) / (ps - pit)) / k
            limit = min(limit, t)
        entries.append((depth, limit))
    return entries


def mod(po2, fo2):
    """Maximum operating depth, 10 m per bar and 1 bar at the surface:
    (pO2 / fO2 - 1) * 10, every step rounded to binary128 as the program
    evaluates it. A MOD can be a tie of the shown decimal (fO2 0.32 at
    3.0 bar: 83.75); with every rounding done as there, its text is exact."""
    x = bin128(bin128(Fraction(po2)) / Fraction(fo2))
    return float(bin128(bin128(x - 1) * 10))


MOD_PO2 = ["3.0", "2.5", "2.0", "1.6", "1.5", "1.4", "1.3", "1.2", "1.1", "1.0"]


# ---------------------------------------------------------------- K plan

CNS_KMAX = [26108, 58571, 196811, 432700]
POT_KMAX = [244, 1220]


def remaining(k, ksum, p, c, kmax):
    """Time t at pO2 p after which (sum + t p^(c/2))^2 reaches kmax, the
    positive root of p^c t^2 + 2 sum p^(c/2) t + sum^2 - kmax; none once K
    max is reached (50 digits, rounded once)."""
    if not kmax > k:
        return None
    s = frac_d(ksum)
    a = frac_d(p) ** D50(c)
    b = 2 * s * frac_d(p) ** (D50(c) / 2)
    cc = s * s - D50(kmax)
    disc = b * b - 4 * a * cc
    if disc < 0:
        return None
    return float(Fraction((-b + disc.sqrt()) / (2 * a)))


# ---------------------------------------------------------------- the screen


class Session:
    def __init__(self, lines, jitter=0.0):
        self.inp = list(lines)
        self.out = ""
        self.dv = Dive(jitter)

    def read(self):
        return self.inp.pop(0)

    def prompt(self, text):
        self.out += text

    def line(self, text=""):
        self.out += text + "\n"

    def row(self, j, tw, td, cw, cd, pw, pd, label):
        dv = self.dv
        return (" Nr.: " + I(j + 1, 2) + F(dv.pn2[j], tw, td) + " P N2" + F(dv.phe[j], tw, td) + " P HE" +
                " Sum.= " + F(dv.psum[j], tw, td) + " Ceil. m= " + F(dv.ceil[j], cw, cd) + label +
                F(dv.ptol[j], pw, pd))

    # -- commands

    def dive(self):
        dv = self.dv
        self.prompt(" Input of BOTTOM DEPTH in [meter & cm] (m.cm): ")
        depth = read_real(self.read(), 1)
        self.prompt(" Input of DIVE TIME in minutes (min.): ")
        minutes = read_real(self.read(), 1)
        if dv.maxdepth == 0:
            dv.maxdepth, dv.divetime = depth, 0.0
        dv.maxdepth = max(dv.maxdepth, depth)
        dv.divetime += minutes
        dv.segtime = minutes
        dv.account(depth, minutes)
        p = pamb(depth)
        self.line(" P amb: " + F(p, 6, 3) + " P insp N2: " + F(alveolar(dv.fn2, p), 6, 3) + " P insp He: " +
                  F(alveolar(dv.fhe, p), 6, 3))
        dv.soak(depth, minutes)
        self.line(" maximal depth= " + F(dv.maxdepth, 5, 1) + " m" + "    total dive time= " +
                  F(dv.divetime, 8, 1) + " ")
        self.line("  current depth: " + F(depth, 5, 1) + " m" + "    current time: " + "   " + F(minutes, 8, 1))
        self.line(" - - - - - - - - - - - - - - - - - - - - - - - -")
        for j in range(16):
            self.line(self.row(j, 5, 2, 5, 1, 5, 2, " Putol: "))

    def ascent(self):
        dv = self.dv
        cmax, lines = proposals(dv)
        for l in lines:
            self.line(l)
        self.prompt(" Input of deco stage in meter & cm (m.cm): ")
        stage = read_real(self.read(), 1)
        assert cmax <= stage < dv.depth, "the program would refuse this stage"
        t, i0n, i0h = dv.ascend(stage)
        dv.segtime = t
        dv.divetime += t
        dv.account(stage, t)  # the oxygen of the ascent is counted at the stage
        self.line(" deco stage:  " + F(stage, 6, 2) + "   ascent time: ," + F(t, 8, 1) + "  P insp N2: " +
                  F(i0n, 6, 3) + "  P insp He: " + F(i0h, 6, 3))
        for j in range(16):
            self.line(self.row(j, 7, 4, 6, 2, 6, 3, "   Putol: "))
        if Fraction(stage) > 4:
            self.prognoses()

    def prognoses(self):
        dv = self.dv
        self.line("  deco prognosis: ")
        s1, stops, tts = ref.schedule(dv)
        for s, t, lead, _ in stops:
            assert lead != 0
            self.line(" " + I(s, 4) + "m stop " + " " + "prognosis deco time: " + F(t, 8, 1) + " " + " comp.#: " +
                      I(lead, 2))
        self.line(" TTS = " + F(tts, 8, 1))
        if dv.gf_on:
            self.line("  deco prognosis with gradient factors: " + " " + " GF HI= " + F(dv.gfhi, 7, 4) +
                      " GF LO= " + F(dv.gflo, 7, 4))
            s1, stops, tts = ref.schedule(dv, (dv.gfhi, dv.gflo))
            assert s1 < dv.depth
            for s, t, lead, g in stops:
                assert lead != 0
                self.line(" " + I(s, 2) + "m stop " + " " + "prognosis deco time: " + F(t, 8, 1) + " " + " GF = " +
                          F(g, 7, 4) + "  comp.#: " + I(lead, 2))
            self.line(" TTS = " + F(tts, 8, 1))

    def stop(self):
        dv = self.dv
        self.prompt(" Input of target deco stage [meter & centimeter]:  (m.cm): ")
        target = read_real(self.read(), 1)
        assert target <= dv.depth and dv.depth > 0
        rows = dv.stop_times(target)
        for j, (k, t) in enumerate(rows):
            self.line(" I:" + I(j + 1, 2) + " TAU N2: " + F(half_time_of(k_of(ref.N2_TAU[j])), 4, 0, exact=True) + " TAU He: " +
                      F(half_time_of(k_of(ref.HE_TAU[j])), 4, 0, exact=True) + " TAU sum: " + F(half_time_of(k), 6, 2) +
                      "  deco time: " + F(t, 8, 1))
        self.prompt(" deco stop: how long? (min): ")
        minutes = read_real(self.read(), 0)
        dv.segtime = minutes
        dv.divetime += minutes
        dv.account(dv.depth, minutes)
        before = (list(dv.pn2), list(dv.phe))
        dv.soak(dv.depth, minutes)
        # The deepest ceiling after the stop shows the same whether a and b
        # are weighted by the tensions before or after the stop.
        assert F(max([0.0] + dv.ceilings_with(before)), 6, 2) == F(max([0.0] + dv.ceil), 6, 2)

    def mix(self):
        dv = self.dv
        # The start-up fO2 0.2095 is a double a little below 0.2095: 0.209.
        self.line(" actual mix: " + "fO2: " + F(dv.fo2, 6, 3, exact=True) + " fHe: " + F(dv.fhe, 6, 3) + " fN2: " +
                  F(dv.fn2, 6, 3))
        old_fn2, old_fhe = dv.fn2, dv.fhe
        self.line(" Input of Oxygen-Fraction, fO2: ")
        self.prompt(" as decimal (eg.: 40 Vol.% O2 = 0.4) ")
        fo2 = read_real(self.read(), 3)
        self.line(" Input of Helium-Fraction, fHe: ")
        self.prompt(" as decimal (eg.: 35 Vol.% HELIUM = 0.35) ")
        fhe = read_real(self.read(), 3)
        dv.set_mix(fo2, fhe)
        self.line(" " + "fO2: " + F(dv.fo2, 6, 3) + " fHe: " + F(dv.fhe, 6, 3) + " fN2: " + F(dv.fn2, 6, 3))
        dn2, dhe = abs(dv.fn2 - old_fn2), abs(dv.fhe - old_fhe)
        self.line(" Delta Fraction N2= " + F(dn2, 6, 3) + " Delta F. HE= " + F(dhe, 6, 3))
        # Isobaric counter-diffusion: helium changed while N2 changes by 0.22, 0.5, 0.66 or more.
        if dhe > 0:
            level = sum(Fraction(dn2) >= Fraction(x) for x in ("0.22", "0.5", "0.66"))
            if level:
                self.line([None, " ICD Warning, Level I !", " ICD Warning, Level II !!",
                           " ICD Warning, Level III !!!"][level])

    def gradient_factors(self):
        dv = self.dv
        self.line(" Gradientfactor High: GF Hi ")
        self.line(" Range: 0.x --> 1.0 ")
        dv.gfhi = read_real(self.read(), 4)
        self.line(" Gradientenfactor LOW GF Lo ")
        self.line(" Range: 0.x --> 1.0 ")
        dv.gflo = read_real(self.read(), 4)
        dv.gf_on = dv.gfhi != 1 or dv.gflo != 1

    def table(self):
        dv = self.dv
        assert dv.depth == 0
        self.line(" " + "      Mix    " + " O2 = " + F(dv.fo2, 5, 2) + "   He = " + F(dv.fhe, 5, 2) + "   N2 = " +
                  F(dv.fn2, 5, 2))
        for po2 in MOD_PO2:
            self.line("    " + " MOD @ " + po2.replace(".", ",") + " atm pO2 :  " + F(mod(Fraction(po2), dv.fo2), 5, 1, exact=True))
        self.line("    " + " No Decompression Limits / NDL : ")
        entries = ndl_line(dv)
        self.line("".join(" " + F(d, 4, 1) + " m: " + F(t, 5, 1) + " min. " for d, t in entries))
        return entries

    def k_plan(self):
        dv = self.dv
        self.line("  K-Value Plan: CNS-OT & P-OT")
        self.line("  Target pO2, default = 1.6: ")
        self.prompt("  in [atm] !!!  ")
        p = read_real(self.read(), 2) or 1.6
        self.line("  topical K CNS-OT: " + F(dv.kcnsot, 10, 1) + "        topical K P-OT: " + F(dv.kpot, 8, 1))
        self.line(" ****  K max values  ****************** CNS-OT: ")
        labels = [" 1% risk: ", "  2% risk: ", "  4% risk: ", "  6% risk: "]
        self.line(" " + "".join(labels[i] + F(float(CNS_KMAX[i]), 8, 0) for i in range(4)))
        self.line("  percent of K max dose: ")
        self.line(" " + "".join(labels[i] + F(dv.kcnsot / CNS_KMAX[i], 4, 3) for i in range(4)))
        for i in range(4):
            t = remaining(dv.kcnsot, dv.kcnssum, p, "6.8", CNS_KMAX[i])
            if t is not None:
                self.line("  max. time [min] for " + str([1, 2, 4, 6][i]) + "% CNS risk: " + F(t, 6, 1))
        self.line(" ****  K max values P-OT:  244      1220 **** ")
        self.line("  percent of K max dose: ")
        plabels = [" -2% delta VC: ", " -10% delta VC: "]
        self.line(" " + "".join(plabels[i] + F(dv.kpot / POT_KMAX[i], 4, 3) for i in range(2)))
        for i in range(2):
            t = remaining(dv.kpot, dv.kpotsum, p, "4.57", POT_KMAX[i])
            if t is not None:
                self.line("  max. time [h] for - " + ["2 ", "10 "][i] + "% delta VC: " + F(t, 7, 3))

    def quit(self):
        self.line(" See you later alligator")
        self.line()
        self.line(' Always keep in mind the "20 % Bug" of your divecomputer!')

    COMMANDS = {"D": dive, "A": ascent, "E": stop, "M": mix, "GF": gradient_factors, "T": table, "K": k_plan}

    def run(self):
        self.read()  # the protocol comment, asked before the start screens
        while True:
            self.prompt(" what next?")
            cmd = self.read()
            if cmd == "Q":
                self.quit()
                break
            Session.COMMANDS[cmd](self)
        assert not self.inp
        return self.out


# ---------------------------------------------------------------- the cases

CASES = {
    # Air, 30 m for 40 min, ascent to 9 m, then a stop at each 3 m stage on
    # the way up (the stop answered with the next stage as its target), an
    # ascent to it, and at last the surface.
    "air_30m_40min_stops": [
        "air 30 m 40 min with stops",
        "D", "30.", "40.",
        "A", "9.",
        "E", "6.", "1",
        "A", "6.",
        "E", "3.", "6",
        "A", "3.",
        "E", "0.", "18",
        "A", "0.",
        "Q",
    ],
    # Trimix 18/45 at 60 m for 20 min with gradient factors 30/85, ascent to
    # 39 m, below the first stop of either prognosis.
    "trimix_60m_20min_gf": [
        "trimix 18/45 60 m 20 min GF 30/85",
        "M", "0.18", "0.45",
        "GF", "0.85", "0.30",
        "D", "60.", "20.",
        "A", "39.",
        "Q",
    ],
    # The tables at start-up, a no-stop EAN 32 dive to 30 m, the tables on
    # that mix with the tensions after it, and the K plan at 1.4 atm.
    "tables_ean32_30m_20min": [
        "tables and K plan",
        "T",
        "M", "0.32", "0.",
        "D", "30.", "20.",
        "A", "0.",
        "T",
        "K", "1.4",
        "Q",
    ],
}


def transcript(lines, jitter=0.0):
    s = Session(lines, jitter)
    out = s.run()
    return out[out.index(" what next?"):], s


def check_start_up_table():
    """The start-up NDL (5 ppm He weighted in) against the bisection of the
    NDL reference (He left out): within 0.02 percent."""
    entries = ndl_line(Dive())
    for depth, t in entries:
        want = ndlref.ndl(depth)
        if want is None:
            assert t == 999.99, depth
        else:
            assert abs(t - want) <= 2e-4 * want, (depth, t, want)


def main():
    check_start_up_table()
    texts = {}
    for name, lines in CASES.items():
        text, _ = transcript(lines)
        if FRAGILE:
            sys.exit(name + ": " + "; ".join(FRAGILE))
        for jitter in (1e-10, -1e-10):
            other, _ = transcript(lines, jitter)
            if other != text:
                a, b = text.splitlines(), other.splitlines()
                diff = [f"{x!r} / {y!r}" for x, y in zip(a, b) if x != y]
                sys.exit(f"{name}: not robust to a tension change of {jitter}: {diff[:3]}")
        del FRAGILE[:]
        texts[name] = "# input: " + "|".join(lines) + "\n" + text
    for name, text in texts.items():
        if sys.argv[1:] == ["-"]:
            sys.stdout.write(f"==== {name}\n{text}")
        else:
            with open(os.path.join(HERE, name + ".txt"), "w") as f:
                f.write(text)


if __name__ == "__main__":
    main()
