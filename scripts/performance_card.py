#!/usr/bin/env python3
"""Prints an aircraft type's performance card, worked out from its data file alone.

The jet is taken clean at its empty mass plus full internal fuel, in the standard atmosphere, with
the full flight model's forces: every component's zero-lift and induced drag by Mach number and
angle of attack, the lift of all components (the angle found from the lift the load factor needs),
and the engines at full afterburner (or full dry thrust without one) with their Mach and altitude
tables and the Mach, equivalent-speed and ceiling derates. From the specific excess power
Ps = (T - D) V / W it gives the best climb rate and the top speed at sea level and 12 km, the best
sustained turn at sea level and 5 km (the largest load factor at which thrust still meets drag,
within MaxG and the wings' CLmax) and the ceiling where the best climb falls to 0.5 m/s, with the
data's ceiling derate and on thrust alone.

  scripts/performance-card [TYPE] [--data DIR] [--mass KG] [--dry]
"""
import argparse
import configparser
import math
import os
import sys

GRAVITY = 9.81
DEGREE = math.pi / 180.0


def standard_atmosphere(altitude):
    """Temperature (K) and density (kg/m3) of the standard atmosphere at a height in metres."""
    if altitude < 11000.0:
        temperature = 288.15 - 0.0065 * altitude
        pressure = 101325.0 * (temperature / 288.15) ** 5.2559
    else:
        temperature = 216.65
        pressure = 22632.0 * math.exp(-GRAVITY * (altitude - 11000.0) / (287.05 * temperature))
    return temperature, pressure / (287.05 * temperature)


def speed_of_sound(altitude):
    return math.sqrt(1.4 * 287.05 * standard_atmosphere(altitude)[0])


class Table:
    """A table of values on a uniform grid, as the data files give them (four keys)."""

    def __init__(self, section, prefix, angle=False, extrapolate=False):
        self.values = []
        count = int(float(section.get(prefix + "NumData", "0")))
        if count <= 0:
            return
        data = [float(x) for x in section.get(prefix + "Data", "").split(",") if x.strip()]
        self.values = (data + [0.0] * count)[:count]
        self.step = float(section.get(prefix + "DeltaX", "0"))
        self.start = float(section.get(prefix + "StartX", "0"))
        if angle and self.step > 0:
            self.step *= DEGREE
            self.start *= DEGREE
        self.extrapolate = extrapolate

    def __call__(self, x):
        v = self.values
        if not v:
            return 1.0
        if len(v) < 2 or self.step <= 0:
            return v[0]
        u = (x - self.start) / self.step
        i = math.floor(u)
        if i < 0:
            if not self.extrapolate:
                return v[0]
            i = 0
        elif i >= len(v) - 1:
            if not self.extrapolate:
                return v[-1]
            i = len(v) - 2
        return v[i] + (v[i + 1] - v[i]) * (x - self.start - i * self.step) / self.step


def number(section, key, default=0.0):
    try:
        return float(section.get(key, default))
    except ValueError:
        return default


class Aircraft:
    def __init__(self, path, mass=None, dry=False):
        ini = configparser.ConfigParser(strict=False, interpolation=None, inline_comment_prefixes=None,
                                        comment_prefixes=(";",))
        ini.optionxform = str
        with open(path, encoding="latin-1") as f:
            ini.read_string(f.read())
        data = ini["AircraftData"]
        self.area = number(data, "ReferenceArea")
        self.empty = number(data, "EmptyMass")
        control = ini["FlightControl"]
        self.max_g = number(control, "MaxG", 0.0) or 99.0
        self.mach_limit = number(control, "MachLimit", 1.0)
        self.max_eas = number(control, "MaxSpeedSL", 340.29)
        self.ceiling = number(ini["MissionData"], "Ceiling", 0.0)
        self.components, self.engines, fuel = [], [], 0.0
        index = 1
        while "Component[%03d]" % index in data:
            name = data["Component[%03d]" % index]
            index += 1
            if name not in ini:
                continue
            section = ini[name]
            if section.get("HasAeroCoefficients", "FALSE").upper() == "TRUE":
                lift_surface = section.get("LiftSurface", "FALSE").upper() == "TRUE"
                stall = lift_surface and section.get("CheckStall", "FALSE").upper() == "TRUE"
                self.components.append({
                    "cd0": number(section, "CD0") * self.area, "cd0_mach": Table(section, "CD0MachTable"),
                    "cdl": number(section, "CDL") * self.area,
                    "cdl_alpha": Table(section, "CDLAlphaTable", angle=True, extrapolate=True),
                    "cla": number(section, "CLa") * self.area, "cla_mach": Table(section, "CLaMachTable"),
                    "cl0": number(section, "CL0") * self.area, "cl0_mach": Table(section, "CL0MachTable"),
                    "qr": Table(section, "QrAlphaTable", angle=True) if lift_surface else (lambda a: 1.0),
                    "clmax": number(section, "CLmax") * self.area if stall else None,
                    "alpha_stall": number(section, "AlphaStall", 16.0) * DEGREE,
                })
            k = 1
            while "SystemName[%03d]" % k in section:
                system = ini[section["SystemName[%03d]" % k]] if section["SystemName[%03d]" % k] in ini else {}
                k += 1
                kind = system.get("SystemType", "").upper() if system else ""
                if kind == "FUEL_TANK":
                    fuel += number(system, "MaxFuelAmount")
                elif kind == "JET_ENGINE":
                    wet = system.get("HasAfterburner", "FALSE").upper() == "TRUE" and not dry
                    self.engines.append({
                        "thrust": number(system, "SLThrustWet" if wet else "SLThrustDry"),
                        "mach": Table(system, "WetMachTable" if wet else "DryMachTable"),
                        "altitude": Table(system, "AltitudeTable"),
                    })
        self.fuel = fuel
        self.mass = mass if mass else self.empty + fuel

    def thrust(self, altitude, mach, eas):
        total = 0.0
        for engine in self.engines:
            t = engine["thrust"] * engine["mach"](mach) * engine["altitude"](altitude)
            for over, rate in ((mach - self.mach_limit, 10.0), (eas - self.max_eas, 0.05),
                               (altitude - self.ceiling if self.ceiling > 0 else 0.0, 0.004)):
                if over > 0:
                    t *= max(0.0, 1.0 - rate * over)
            total += t
        return total

    def drag(self, altitude, mach, load):
        """Drag (N) in flight at the load factor; None when the wings cannot lift that much."""
        _, density = standard_atmosphere(altitude)
        v = mach * speed_of_sound(altitude)
        q = 0.5 * density * v * v
        needed = load * self.mass * GRAVITY / q
        slope = sum(c["cla"] * c["cla_mach"](mach) * c["qr"](0.0) for c in self.components)
        zero = sum(c["cl0"] * c["cl0_mach"](mach) * c["qr"](0.0) for c in self.components)
        alpha = (needed - zero) / slope
        most = sum(c["qr"](0.0) * (c["clmax"] * c["cla_mach"](mach) if c["clmax"] is not None else
                                  c["cl0"] * c["cl0_mach"](mach) + c["cla"] * c["cla_mach"](mach) * alpha)
                   for c in self.components)
        if needed > most:
            return None
        coefficient = sum((c["cd0"] * c["cd0_mach"](mach) + c["cdl"] * c["cdl_alpha"](alpha)) * c["qr"](0.0)
                          for c in self.components)
        return coefficient * q

    def excess_power(self, altitude, mach, load=1.0):
        v = mach * speed_of_sound(altitude)
        eas = v * math.sqrt(standard_atmosphere(altitude)[1] / 1.225)
        drag = self.drag(altitude, mach, load)
        if drag is None:
            return None
        return (self.thrust(altitude, mach, eas) - drag) * v / (self.mass * GRAVITY)

    def machs(self):
        return [0.1 + 0.005 * i for i in range(int((self.mach_limit + 0.3 - 0.1) / 0.005))]

    def best_climb(self, altitude):
        best = (0.0, 0.0)
        for mach in self.machs():
            ps = self.excess_power(altitude, mach)
            if ps is not None and ps > best[0]:
                best = (ps, mach)
        return best

    def top_speed(self, altitude):
        top = 0.0
        for mach in self.machs():
            ps = self.excess_power(altitude, mach)
            if ps is not None and ps >= 0.0:
                top = mach
        return top

    def sustained_turn(self, altitude):
        """Best sustained turn: (degrees per second, load factor, Mach)."""
        best = (0.0, 1.0, 0.0)
        for mach in self.machs():
            low, high = 1.0, self.max_g
            ps = self.excess_power(altitude, mach, 1.0)
            if ps is None or ps < 0:
                continue
            for _ in range(40):
                middle = 0.5 * (low + high)
                ps = self.excess_power(altitude, mach, middle)
                if ps is not None and ps >= 0:
                    low = middle
                else:
                    high = middle
            v = mach * speed_of_sound(altitude)
            rate = GRAVITY * math.sqrt(max(low * low - 1.0, 0.0)) / v / DEGREE
            if rate > best[0]:
                best = (rate, low, mach)
        return best

    def service_ceiling(self):
        low, high = 0.0, 30000.0
        for _ in range(40):
            middle = 0.5 * (low + high)
            if self.best_climb(middle)[0] >= 0.5:
                low = middle
            else:
                high = middle
        return low


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("type", nargs="?", default="Stormwing", help="aircraft type (default Stormwing)")
    parser.add_argument("--data", default=os.path.join(root, "data"), help="data folder (default data/)")
    parser.add_argument("--mass", type=float, help="mass in kg (default empty plus full internal fuel)")
    parser.add_argument("--dry", action="store_true", help="without afterburner")
    arguments = parser.parse_args()
    path = os.path.join(arguments.data, "Aircraft", arguments.type, arguments.type + "Data.ini")
    if not os.path.isfile(path):
        sys.exit("performance-card: no data file %s" % path)
    jet = Aircraft(path, arguments.mass, arguments.dry)
    if not jet.engines:
        sys.exit("performance-card: %s has no jet engine" % arguments.type)
    static = jet.thrust(0.0, 0.0, 0.0)
    mass = "given" if arguments.mass else "empty %.0f + fuel %.0f" % (jet.empty, jet.fuel)
    print("%s: %.0f kg (%s), clean, %s thrust %.1f kN, thrust-to-weight %.2f"
          % (arguments.type, jet.mass, mass, "dry" if arguments.dry else "full", static / 1000.0,
             static / (jet.mass * GRAVITY)))
    for altitude in (0.0, 12000.0):
        climb, climb_mach = jet.best_climb(altitude)
        top = jet.top_speed(altitude)
        print("  %5.0f m: best climb %5.1f m/s at Mach %.2f; top speed Mach %.2f (%.0f km/h)"
              % (altitude, climb, climb_mach, top, top * speed_of_sound(altitude) * 3.6))
    for altitude in (0.0, 5000.0):
        rate, load, mach = jet.sustained_turn(altitude)
        print("  %5.0f m: best sustained turn %.1f deg/s at %.1f g, Mach %.2f" % (altitude, rate, load, mach))
    ceiling = jet.service_ceiling()
    derated, jet.ceiling = jet.ceiling, 0.0
    print("  ceiling (best climb 0.5 m/s): %.0f m under the data's Ceiling=%.0f, %.0f m on thrust alone"
          % (ceiling, derated, jet.service_ceiling()))


if __name__ == "__main__":
    main()
