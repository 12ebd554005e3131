#!/usr/bin/env python3
"""Prints an aircraft type's performance card, worked out from its data file alone.

The aircraft is taken clean at its empty mass plus full internal fuel, in the standard atmosphere,
with the full flight model's forces: every component's zero-lift and induced drag by Mach number and
angle of attack, the lift of all components (the angle found from the lift the load factor needs),
and the engines at full throttle with their Mach and altitude tables and the Mach, equivalent-speed
and ceiling derates. A jet runs at full afterburner (or full dry thrust without one, or with --dry);
a propeller engine turns its shaft power into thrust through the propeller's efficiency at the
advance ratio of its governed speed, within its static thrust limit. From the specific excess power
Ps = (T - D) V / W it gives the best climb rate and the top speed at sea level and at height (12 km
for a jet, 3 and 6 km for a propeller aircraft), the best sustained turn at sea level and 5 km (the
largest load factor at which thrust still meets drag, within MaxG and the wings' CLmax), the ceiling
where the best climb falls to 0.5 m/s, with the data's ceiling derate and on thrust alone, and the
fuel flow of level flight at the type's cruise speed.

  scripts/performance-card [TYPE] [--data DIR] [--mass KG] [--dry]
"""
import argparse
import configparser
import math
import os
import sys

GRAVITY = 9.81
DEGREE = math.pi / 180.0
RPM = 0.10471976  # radians per second in one revolution a minute
FUEL_UNIT = 0.000028315777  # kg/s per newton of one unit of the data's fuel consumption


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
        self.cruise_speed = number(control, "CruiseSpeed", 0.0)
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
                # The largest lift: CLmax as written, half way between the lift at AlphaStall and at
                # AlphaMax when missing, and within those two.
                at_stall = number(section, "CL0") + number(section, "CLa") * number(section, "AlphaStall") * DEGREE
                at_max = number(section, "CL0") + number(section, "CLa") * number(section, "AlphaMax") * DEGREE
                clmax = number(section, "CLmax", 0.5 * (at_stall + at_max))
                clmax = min(max(clmax, at_stall), at_max)
                self.components.append({
                    "cd0": number(section, "CD0") * self.area, "cd0_mach": Table(section, "CD0MachTable"),
                    "cdl": number(section, "CDL") * self.area,
                    "cdl_alpha": Table(section, "CDLAlphaTable", angle=True, extrapolate=True),
                    "cla": number(section, "CLa") * self.area, "cla_mach": Table(section, "CLaMachTable"),
                    "cl0": number(section, "CL0") * self.area, "cl0_mach": Table(section, "CL0MachTable"),
                    "qr": Table(section, "QrAlphaTable", angle=True) if lift_surface else (lambda a: 1.0),
                    "clmax": clmax * self.area if stall else None,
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
                    tsfc0 = number(system, "TSFCM0", 0.9)
                    self.engines.append({
                        "kind": "jet",
                        "thrust": number(system, "SLThrustWet" if wet else "SLThrustDry"),
                        "dry": number(system, "SLThrustDry"),
                        "mach": Table(system, "WetMachTable" if wet else "DryMachTable"),
                        "dry_mach": Table(system, "DryMachTable"),
                        "altitude": Table(system, "AltitudeTable"),
                        "tsfc0": tsfc0, "tsfc1": max(tsfc0, number(system, "TSFCM1", 1.26)),
                        "min_flow": number(system, "MinFuelFlow") * number(system, "SLThrustDry") * FUEL_UNIT,
                    })
                elif kind == "PROP_ENGINE":
                    power, diameter = number(system, "SLPowerDry"), number(system, "PropDiameter", 2.0)
                    top = max(1.0, number(system, "MaxPropRPM", 200.0) * RPM)
                    constant = system.get("ConstantSpeedProp", "FALSE").upper() == "TRUE"
                    efficiency = Table(system, "PropEfficiencyAdvanceRatioTable")
                    self.engines.append({
                        "kind": "prop", "power": power, "diameter": diameter,
                        # A constant-speed propeller's governor holds 0.95 of its top speed in
                        # steady flight; a fixed-pitch one turns at its top speed at full throttle.
                        "speed": 0.95 * top if constant else top,
                        "efficiency": efficiency if efficiency.values else (lambda j: 0.85),
                        "altitude": Table(system, "AltitudeTable"),
                        "static": (diameter * diameter * 0.7853982 * 2.45) ** 0.3333 * power ** 0.6667,
                        "bsfc": number(system, "BSFC", 0.00298) * FUEL_UNIT,
                        "min_flow": number(system, "MinFuelFlow"),
                    })
        self.fuel = fuel
        self.mass = mass if mass else self.empty + fuel

    def _demand(self, engine, altitude, mach, throttle=1.0):
        """An engine's thrust before the derates (N) at a throttle of 0..1."""
        if engine["kind"] == "jet":
            return engine["thrust"] * engine["mach"](mach) * engine["altitude"](altitude) * throttle
        v = mach * speed_of_sound(altitude)
        power = engine["altitude"](altitude) * throttle * engine["power"]
        demand = power / v if v > 1.0 else power
        advance = v * 2.0 * math.pi / (engine["speed"] * engine["diameter"])
        return min(demand * engine["efficiency"](advance), engine["static"])

    def thrust(self, altitude, mach, eas, throttle=1.0):
        total = 0.0
        for engine in self.engines:
            t = self._demand(engine, altitude, mach, throttle)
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

    def cruise_fuel_flow(self, altitude, speed):
        """Fuel flow (kg/min) and throttle of level flight at a true airspeed (m/s); None when the
        engines cannot hold it (a jet on dry thrust)."""
        mach = speed / speed_of_sound(altitude)
        drag = self.drag(altitude, mach, 1.0)
        if drag is None:
            return None
        if self.engines[0]["kind"] == "jet":
            # The dry thrust that meets the drag, shared by the engines; flow from its reference.
            full = sum(e["dry"] * e["dry_mach"](mach) * e["altitude"](altitude) for e in self.engines)
            if not full or drag > full:
                return None
            share = drag / full
            flow = sum(max(e["min_flow"], (e["tsfc0"] + (e["tsfc1"] - e["tsfc0"]) * mach) * FUEL_UNIT
                           * share * e["dry"] * e["dry_mach"](mach) * e["altitude"](altitude)) for e in self.engines)
            return flow * 60.0, share
        low, high = 0.0, 1.0
        eas = speed * math.sqrt(standard_atmosphere(altitude)[1] / 1.225)
        if self.thrust(altitude, mach, eas, 1.0) < drag:
            return None
        for _ in range(40):
            middle = 0.5 * (low + high)
            if self.thrust(altitude, mach, eas, middle) < drag:
                low = middle
            else:
                high = middle
        flow = sum(max(e["min_flow"], e["altitude"](altitude) * high * e["power"] * e["bsfc"]) for e in self.engines)
        return flow * 60.0, high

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
        sys.exit("performance-card: %s has no engine" % arguments.type)
    propeller = jet.engines[0]["kind"] == "prop"
    mass = "given" if arguments.mass else "empty %.0f + fuel %.0f" % (jet.empty, jet.fuel)
    if propeller:
        power = sum(e["power"] for e in jet.engines)
        print("%s: %.0f kg (%s), clean, shaft power %.0f kW, %.2f kW/kg"
              % (arguments.type, jet.mass, mass, power / 1000.0, power / 1000.0 / jet.mass))
    else:
        static = jet.thrust(0.0, 0.0, 0.0)
        print("%s: %.0f kg (%s), clean, %s thrust %.1f kN, thrust-to-weight %.2f"
              % (arguments.type, jet.mass, mass, "dry" if arguments.dry else "full", static / 1000.0,
                 static / (jet.mass * GRAVITY)))
    for altitude in (0.0, 3000.0, 6000.0) if propeller else (0.0, 12000.0):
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
    jet.ceiling = derated
    if jet.cruise_speed > 0 and not arguments.dry:
        for altitude in (3000.0, 12000.0) if not propeller else (3000.0,):
            cruise = jet.cruise_fuel_flow(altitude, jet.cruise_speed)
            print("  %5.0f m: level at the cruise speed %.0f m/s (%.0f km/h): %s"
                  % (altitude, jet.cruise_speed, jet.cruise_speed * 3.6,
                     "%.1f kg/min of fuel at %s %.2f" % (cruise[0], "throttle" if propeller else "dry thrust",
                                                         cruise[1]) if cruise else "beyond the dry thrust"))


if __name__ == "__main__":
    main()
