#!/usr/bin/env python3
"""The demo aircraft's performance cards, worked out from the demo data by
scripts/performance_card.py, lie within what aircraft of their era did.

The twin-engined jet fighters of about 1960: a thrust-to-weight near 0.85, a sea-level climb of 150
to 260 m/s, Mach 1.9 to 2.2 at 12 km on the afterburner but subsonic on dry thrust (below Mach 0.95
at sea level and Mach 1.0 at 12 km), a sustained turn at sea level of at most 15 degrees a second,
a ceiling on thrust alone of 18 to 19.5 km with the data's ceiling derate trimming no more than its
last 500 m, and a cruise that burns 35 to 80 kg of fuel a minute; the Tarnwing is not the
Stormwing's copy. The propeller fighter of the late
1940s: 500 to 650 km/h. The light utility transports: below 380 km/h at every height, able to hold
their cruise speed."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import performance_card  # noqa: E402

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data")
failures = []


def expect(what, value, low, high):
    if not low <= value <= high:
        failures.append("%s: %.3f not within %.3f..%.3f" % (what, value, low, high))


def card(name, dry=False):
    return performance_card.Aircraft(os.path.join(DATA, "Aircraft", name, name + "Data.ini"), dry=dry)


def kilometres_an_hour(aircraft, altitude):
    return aircraft.top_speed(altitude) * performance_card.speed_of_sound(altitude) * 3.6


for name in ("Stormwing", "Tarnwing"):
    jet = card(name)
    expect(name + " thrust-to-weight", jet.thrust(0.0, 0.0, 0.0) / (jet.mass * performance_card.GRAVITY), 0.75, 0.95)
    expect(name + " sea-level climb (m/s)", jet.best_climb(0.0)[0], 150.0, 260.0)
    expect(name + " top Mach at 12 km", jet.top_speed(12000.0), 1.9, 2.2)
    expect(name + " climb at 12 km (m/s)", jet.best_climb(12000.0)[0], 40.0, 110.0)
    expect(name + " sustained turn at sea level (deg/s)", jet.sustained_turn(0.0)[0], 10.0, 15.0)
    for altitude, speed in ((3000.0, jet.cruise_speed), (12000.0, jet.cruise_speed)):
        cruise = jet.cruise_fuel_flow(altitude, speed)
        expect("%s cruise fuel flow at %.0f m (kg/min)" % (name, altitude), cruise[0] if cruise else -1.0, 35.0, 80.0)
    derated = jet.service_ceiling()
    jet.ceiling = 0.0
    natural = jet.service_ceiling()
    expect(name + " ceiling on thrust alone (m)", natural, 18000.0, 19500.0)
    expect(name + " ceiling under the derate, below the one on thrust alone (m)", natural - derated, 0.0, 500.0)
    dry = card(name, dry=True)
    expect(name + " dry top Mach at sea level", dry.top_speed(0.0), 0.5, 0.9499)
    expect(name + " dry top Mach at 12 km", dry.top_speed(12000.0), 0.5, 0.9999)

# The Tarnwing is a sibling of the Stormwing with a character of its own, not its copy.
stormwing, tarnwing = card("Stormwing"), card("Tarnwing")
if (stormwing.mass, stormwing.area, stormwing.thrust(0.0, 0.0, 0.0)) == (tarnwing.mass, tarnwing.area,
                                                                          tarnwing.thrust(0.0, 0.0, 0.0)):
    failures.append("the Tarnwing's mass, wing and thrust are the Stormwing's")

fighter = card("Larkspur")
for altitude in (0.0, 3000.0, 6000.0):
    expect("Larkspur top speed at %.0f m (km/h)" % altitude, kilometres_an_hour(fighter, altitude), 500.0, 650.0)

for name in ("Wainhaul", "Yokebarrow"):
    transport = card(name)
    for altitude in (0.0, 3000.0, 6000.0):
        expect("%s top speed at %.0f m (km/h)" % (name, altitude), kilometres_an_hour(transport, altitude), 250.0, 379.99)
    cruise = transport.cruise_fuel_flow(3000.0, transport.cruise_speed)
    expect(name + " throttle to hold its cruise speed at 3 km", cruise[1] if cruise else 2.0, 0.2, 0.9)
for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
