#!/usr/bin/env python3
"""The demo jets' performance cards, worked out from the demo data by scripts/performance_card.py,
lie within what twin-engined fighters of about 1960 did: a thrust-to-weight near 0.85, a sea-level
climb of 150 to 260 m/s, Mach 1.8 to 2.1 at 12 km, and a ceiling between 15 and 20 km on thrust alone
(the data's service ceiling, 16.5 km, below it)."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import performance_card  # noqa: E402

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data")
failures = []


def expect(what, value, low, high):
    if not low <= value <= high:
        failures.append("%s: %.3f not within %.3f..%.3f" % (what, value, low, high))


for name in ("Stormwing", "Tarnwing"):
    jet = performance_card.Aircraft(os.path.join(DATA, "Aircraft", name, name + "Data.ini"))
    expect(name + " thrust-to-weight", jet.thrust(0.0, 0.0, 0.0) / (jet.mass * performance_card.GRAVITY), 0.75, 0.95)
    expect(name + " sea-level climb (m/s)", jet.best_climb(0.0)[0], 150.0, 260.0)
    expect(name + " top Mach at 12 km", jet.top_speed(12000.0), 1.8, 2.1)
    expect(name + " climb at 12 km (m/s)", jet.best_climb(12000.0)[0], 40.0, 110.0)
    jet.ceiling = 0.0
    expect(name + " ceiling on thrust alone (m)", jet.service_ceiling(), 15000.0, 20000.0)
for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
