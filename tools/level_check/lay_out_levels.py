#!/usr/bin/env python3
"""Lays out the thirty authored levels as SavedLevel JSON files in assets/levels/.

Each level is written below as a short score of sections (a climb, a zigzag, a forced stomp, a
trampoline launch, a walker's lane, a hopper between two ledges, a booster before the part it
helps with) with its own gap sizes, sideways shifts and hazards. A seeded random source only
jitters positions inside the ranges each section is given, so running the script again writes
the same files. level_check is the judge: run it after any change here.

The numbers follow the level checker's jump model: a normal jump lifts the hero 4 units, a fair
landing is at most 3.5 above the take-off, a trampoline doubles both; the playfield is 8 units
wide and platforms 1.6 wide, so their centres stay within |x| <= 3.2.
"""

import json
import math
import os
import random
import sys

LEVEL_WIDTH = 8.0
PLATFORM_HALF = (0.8, 0.2)
ENEMY_HALF = (0.45, 0.45)
STAR_HALF = (0.35, 0.35)
BOOSTER_HALF = (0.4, 0.4)
HERO = 0.9
X_LIMIT = LEVEL_WIDTH / 2 - PLATFORM_HALF[0]  # 3.2
ENEMY_ON_PLATFORM = PLATFORM_HALF[1] + ENEMY_HALF[1]  # an enemy standing on a platform
JUMP = 4.0
GRAVITY = 30.0
SPEED = 8.0
SHARE = 0.75
FAIR = JUMP - 0.5

HALVES = {
    "Platform": PLATFORM_HALF, "PlatformBroken": PLATFORM_HALF, "PlatformTrampoline": PLATFORM_HALF,
    "EnemyNinja1": ENEMY_HALF, "EnemyNinja2": ENEMY_HALF, "RiceStar": STAR_HALF,
    "BoosterBubble": BOOSTER_HALF, "BoosterJetpack": BOOSTER_HALF, "BoosterShuriken": BOOSTER_HALF,
}


def reach(rise, multiplier=1.0):
    top = JUMP * multiplier
    t = math.sqrt(2 * top / GRAVITY) + math.sqrt(2 * max(0.0, top - rise) / GRAVITY)
    return SHARE * SPEED * t


def effort(rise, dx, multiplier=1.0):
    fair = JUMP * multiplier - 0.5
    if rise > fair:
        return 9.0
    return max(max(rise, 0.0) / fair, abs(dx) / (reach(rise, multiplier) + PLATFORM_HALF[0]))


class Level:
    def __init__(self, number, seed):
        self.number = number
        self.rng = random.Random(seed * 7919 + number)
        self.objects = []  # (id, x, y, data)
        self.x = 0.0
        self.y = -0.65  # the ground, as if it were a platform: the hero stands at 0
        self.mult = 1.0  # jump multiplier of the last path surface
        self.path = []  # (x, y) of path platforms, for stars and boosters
        self.lanes = []  # heights of walker lanes (nothing may cross them)
        self.reserved = []  # where hoppers land: kept free like placed objects

    # -- placement -------------------------------------------------------------------------
    def free(self, kind, x, y, ignore_lanes=False):
        hw, hh = HALVES[kind]
        if abs(x) + hw > LEVEL_WIDTH / 2 + 1e-6:
            return False
        for other, ox, oy, _ in self.objects + self.reserved:
            if other == "Finish":
                continue
            ow, oh = HALVES[other]
            if abs(x - ox) < hw + ow + 0.02 and abs(y - oy) < hh + oh + 0.02:
                return False
        if not ignore_lanes and kind.startswith("Platform"):
            for lane in self.lanes:
                if abs(y - lane) < PLATFORM_HALF[1] + ENEMY_HALF[1] + 0.05:
                    return False
        return True

    def put(self, kind, x, y, data=""):
        self.objects.append((kind, round(x, 2), round(y, 2), data))

    def step_to(self, kind, x, y):
        """A path platform: the next surface of the route."""
        x = max(-X_LIMIT, min(X_LIMIT, x))
        self.put(kind, x, y)
        self.x, self.y = x, y
        self.mult = 2.0 if kind == "PlatformTrampoline" else 1.0
        self.path.append((x, y))

    def next_x(self, shift):
        lo, hi = shift
        for _ in range(40):
            d = self.rng.uniform(lo, hi) * self.rng.choice((-1, 1))
            x = self.x + d
            if abs(x) <= X_LIMIT:
                return x
        d = self.rng.uniform(lo, hi)
        return self.x - d if self.x > 0 else self.x + d

    # -- sections --------------------------------------------------------------------------
    def climb(self, rows, gap, shift, extra=0.0, broken=0.0, extra_broken=0.0, limit=0.92, guards=0.0):
        for _ in range(rows):
            if guards and self.rng.random() < guards:
                self.guard()
            for attempt in range(200):
                # Crowded spots: narrow the shift, then lower the rise, until the row fits.
                lo, hi = shift if attempt < 60 else (0.0, shift[1])
                rise = self.rng.uniform(*gap) if attempt < 120 else self.rng.uniform(1.5, gap[1])
                x = self.next_x((lo, hi))
                y = self.y + rise
                if effort(rise, x - self.x, self.mult) <= limit and self.free("Platform", x, y):
                    break
            else:
                raise RuntimeError(f"level {self.number}: no room for a route platform above y {self.y:.2f}")
            kind = "PlatformBroken" if self.rng.random() < broken else "Platform"
            self.step_to(kind, x, y)
            if self.rng.random() < extra:
                self.side_platform(extra_broken)

    def side_platform(self, broken=0.0):
        """A second platform near the row just placed: a choice, or a resting spot."""
        for _ in range(20):
            x = self.rng.uniform(-X_LIMIT, X_LIMIT)
            y = self.y + self.rng.uniform(-0.5, 0.5)
            if abs(x - self.x) >= 2.0 and self.free("Platform", x, y):
                self.put("PlatformBroken" if self.rng.random() < broken else "Platform", x, y)
                return (x, y)
        return None

    def zigzag(self, rows, gap, width=3.0, broken=0.0):
        """Side to side: each row on the other half of the field."""
        side = 1 if self.x <= 0 else -1
        for _ in range(rows):
            rise = self.rng.uniform(*gap)
            x = side * self.rng.uniform(width - 0.6, min(X_LIMIT, width + 0.2))
            if effort(rise, x - self.x, self.mult) > 0.92:
                x = self.x + (x - self.x) * 0.8
            self.step_to("PlatformBroken" if self.rng.random() < broken else "Platform", x, self.y + rise)
            side = -side

    def attempt(self, build, what):
        """Runs a section that returns False when it does not fit; after each failed try the
        route climbs one plain row and the section is tried again from there."""
        for _ in range(12):
            saved = (len(self.objects), self.x, self.y, self.mult, len(self.path), len(self.lanes), len(self.reserved))
            if build():
                return
            count, self.x, self.y, self.mult, paths, lanes, reserved = saved
            del self.objects[count:], self.path[paths:], self.lanes[lanes:], self.reserved[reserved:]
            self.climb(1, gap=(1.9, 2.2), shift=(0.8, 1.8))
        raise RuntimeError(f"level {self.number}: no room for a {what}")

    def clear_of_route(self, x, y):
        """An enemy must not hang in the column the hero rises through from a route platform."""
        return all(abs(x - px) >= 1.25 for px, py in self.path if 0 < y - py < 5.0)

    def stomp(self, lift=1.6, over=3.9, shift=(2.0, 2.8), next_kind="Platform"):
        """A platform with an enemy on it; the next platform is only reached off the enemy."""
        def build():
            x = self.next_x(shift)
            y = self.y + lift
            if not (self.free("Platform", x, y) and self.free("EnemyNinja1", x, y + ENEMY_ON_PLATFORM)):
                return False
            self.put("Platform", x, y)
            self.put("EnemyNinja1", x, y + ENEMY_ON_PLATFORM)
            nx = max(-X_LIMIT, min(X_LIMIT, x + self.rng.uniform(-1.5, 1.5)))
            if not self.free(next_kind, nx, y + over):
                return False
            self.x, self.y, self.mult = x, y + 0.9, 1.0  # the enemy is the surface
            self.path.append((x, y))
            self.step_to(next_kind, nx, y + over)
            return True
        self.attempt(build, "stomp")

    def guard(self, shift=(1.6, 2.4)):
        """An enemy beside the route on a ledge of its own: pass it or stomp it."""
        def build():
            for _ in range(20):
                x = self.next_x(shift)
                y = self.y + self.rng.uniform(0.6, 1.4)
                e = y + ENEMY_ON_PLATFORM
                if (abs(x - self.x) >= 1.6 and self.free("Platform", x, y) and self.free("EnemyNinja1", x, e)
                        and self.clear_of_route(x, e)
                        and all(abs(e - lane) >= 0.95 for lane in self.lanes)):
                    self.put("Platform", x, y)
                    self.put("EnemyNinja1", x, e)
                    return True
            return False
        self.attempt(build, "guard")

    def trampoline(self, launch=(5.5, 6.8), shift=(0.5, 2.0)):
        """A trampoline on the route and a high platform only its bounce reaches."""
        def build():
            x = self.next_x((0.6, 1.8))
            y = self.y + self.rng.uniform(1.4, 2.0)
            if not self.free("PlatformTrampoline", x, y):
                return False
            self.step_to("PlatformTrampoline", x, y)
            hx, hy = self.next_x(shift), y + self.rng.uniform(*launch)
            if not self.free("Platform", hx, hy):
                return False
            self.step_to("Platform", hx, hy)
            return True
        self.attempt(build, "trampoline")

    def walker(self, gap=2.7, shift=(0.5, 2.0)):
        """A tall gap with an enemy walking wall to wall across it."""
        def build():
            lane = self.y + gap / 2
            # The lane must keep clear of every ledge and standing enemy.
            if any(abs(lane - oy) < HALVES[k][1] + ENEMY_HALF[1] + 0.05
                   for k, _, oy, _ in self.objects if k.startswith("Platform") or k.startswith("Enemy")):
                return False
            x = self.next_x(shift)
            if not self.free("Platform", x, self.y + gap):
                return False
            self.lanes.append(lane)
            self.put("EnemyNinja2", self.rng.uniform(-2.5, 2.5), lane)
            self.step_to("Platform", x, self.y + gap)
            return True
        self.attempt(build, "walker")

    def hopper(self, gap=2.4, ledge_x=2.55, points=2):
        """Two (or three) ledges at one height with an enemy hopping between them; the route
        goes over one of the ledges."""
        def build():
            y = self.y + gap
            xs = [-ledge_x, ledge_x] if points == 2 else [-ledge_x, 0.0, ledge_x]
            for lx in xs:
                if not (self.free("Platform", lx, y) and self.free("EnemyNinja2", lx, y + ENEMY_ON_PLATFORM)):
                    return False
            for lx in xs:
                self.put("Platform", lx, y)
            hops = [{"x": round(lx, 2), "y": round(y + ENEMY_ON_PLATFORM, 2)} for lx in xs]
            data = json.dumps({"Items": hops}, separators=(",", ":"))
            start = xs[self.rng.randrange(len(xs))]
            self.put("EnemyNinja2", start, y + ENEMY_ON_PLATFORM, data)
            self.reserved += [("EnemyNinja2", lx, y + ENEMY_ON_PLATFORM, "") for lx in xs if lx != start]
            near = min(xs, key=lambda lx: abs(lx - self.x))
            self.x, self.y, self.mult = near, y, 1.0
            self.path.append((near, y))
            return True
        self.attempt(build, "hopper")

    # -- pickups ---------------------------------------------------------------------------
    def pickup(self, kind, at, lift=(1.6, 2.6), side=(0.0, 1.2)):
        """A pickup above the path platform nearest `at` (a share of the path)."""
        i = max(0, min(len(self.path) - 1, int(at * len(self.path))))
        for attempt in range(80):
            px, py = self.path[min(len(self.path) - 1, i + attempt // 16)]
            x = px + self.rng.uniform(*side) * self.rng.choice((-1, 1))
            y = py + self.rng.uniform(*lift)
            if abs(x) <= LEVEL_WIDTH / 2 - HALVES[kind][0] and self.free(kind, x, y, ignore_lanes=True):
                self.put(kind, x, y)
                return
        raise RuntimeError(f"level {self.number}: no room for {kind} at {at}")

    def stars(self, where=(0.28, 0.58, 0.88), lift=(1.6, 2.6), side=(0.0, 1.2)):
        for at in where:
            self.pickup("RiceStar", at, lift, side)

    def finish(self, rise=2.2):
        self.put("Finish", 0.0, self.y + rise)

    # -- output ----------------------------------------------------------------------------
    def mend_dead_ends(self):
        """Makes breaking ledges plain where a miss would strand the hero.

        A breaking ledge holds one bounce. From the ground and from every other surface the hero can
        reach, the lasting surfaces (standing enemies included: a forced stomp is deliberate) must
        lead on to the finish (level_check's "deadend" rule); otherwise a missed breaking ledge
        leaves the hero bouncing for ever below it. While some reachable lasting surface leads
        nowhere, the highest breaking ledge a fair jump from it reaches becomes plain.
        """
        finish = next(y for kind, x, y, data in self.objects if kind == "Finish")
        bottom_line = 0.859375 * 5.0810546875 / 0.75
        stand_over = PLATFORM_HALF[1] + HERO / 2

        def surfaces():
            found = [{"index": None, "x": 0.0, "stand": 0.0, "kind": "Ground", "m": 1.0, "occupied": False}]
            for i, (kind, x, y, data) in enumerate(self.objects):
                if kind in ("Platform", "PlatformBroken", "PlatformTrampoline"):
                    occupied = any(k == "EnemyNinja1" and abs(ex - x) < PLATFORM_HALF[0]
                                   and 0 < ey - y <= ENEMY_ON_PLATFORM + 0.01 for k, ex, ey, _ in self.objects)
                    found.append({"index": i, "x": x, "stand": y + stand_over, "kind": kind,
                                  "m": 2.0 if kind == "PlatformTrampoline" else 1.0, "occupied": occupied})
                elif kind == "EnemyNinja1":
                    found.append({"index": i, "x": x, "stand": y + ENEMY_HALF[1] + HERO / 2, "kind": kind,
                                  "m": 1.0, "occupied": False})
            return found

        def jumps(a, b, cleared):
            if b["kind"] == "Ground" or (b["occupied"] and not cleared):
                return False
            rise = b["stand"] - a["stand"]
            if rise < JUMP * a["m"] - bottom_line + 0.5:
                return False
            return effort(rise, b["x"] - a["x"], a["m"]) <= 1.0

        def lasting(s):
            return s["kind"] != "PlatformBroken"

        while True:
            found = surfaces()
            reached, frontier = {0}, [0]
            while frontier:
                a = frontier.pop()
                for j, b in enumerate(found):
                    if j not in reached and (jumps(found[a], b, False) or (b["occupied"] and jumps(found[a], b, True))):
                        reached.add(j)
                        frontier.append(j)
            onward = {j for j, s in enumerate(found) if lasting(s) and s["stand"] + JUMP * s["m"] - 0.5 >= finish}
            grew = True
            while grew:
                grew = False
                for j, s in enumerate(found):
                    if j not in onward and lasting(s) and any(jumps(s, found[k], True) for k in onward):
                        onward.add(j)
                        grew = True
            stranded = [j for j in reached if lasting(found[j]) and j not in onward]
            if not stranded:
                return
            low = max(stranded, key=lambda j: found[j]["stand"])
            steps = [j for j, s in enumerate(found) if s["kind"] == "PlatformBroken" and jumps(found[low], s, True)]
            if not steps:
                raise SystemExit(f"level {self.number}: a dead end at height {found[low]['stand']:.2f} has no "
                                 "breaking ledge above it to make plain")
            step = max(steps, key=lambda j: found[j]["stand"])
            kind, x, y, data = self.objects[found[step]["index"]]
            self.objects[found[step]["index"]] = ("Platform", x, y, data)

    def write(self, folder):
        self.mend_dead_ends()
        entries = []
        for kind, x, y, data in sorted(self.objects, key=lambda o: o[2]):
            entries.append({"Id": kind, "Position": {"x": x, "y": y, "z": 0},
                            "Rotation": {"x": 0, "y": 0, "z": 0, "w": 1}, "Data": data})
        status = {"Unlocked": self.number == 1, "Stars": 0, "Complete": False}
        lines = ['{"DefaultLevelStatus":' + json.dumps(status, separators=(",", ":")) + ',"LevelObjects":[']
        for k, e in enumerate(entries):
            lines.append(json.dumps(e, separators=(",", ":")) + ("," if k + 1 < len(entries) else ""))
        lines.append("]}")
        path = os.path.join(folder, f"level_{self.number:02d}.json")
        with open(path, "w") as f:
            f.write("\n".join(lines) + "\n")
        return path


# ---------------------------------------------------------------------------------------------
# The levels. Ranges are (low, high): gap = rise between route platforms, shift = sideways move.
# ---------------------------------------------------------------------------------------------

def level_01(L):  # Bounce: the hero jumps by itself; platforms almost straight up.
    L.climb(28, gap=(1.6, 1.9), shift=(0.2, 0.9), extra=0.08)
    L.stars(lift=(1.2, 1.6), side=(0.0, 0.5))
    L.finish()


def level_02(L):  # Steer: the same bounce, the route swings from side to side.
    L.climb(4, gap=(1.7, 2.0), shift=(0.6, 1.4))
    L.zigzag(8, gap=(1.8, 2.0), width=1.4)
    L.climb(6, gap=(1.8, 2.0), shift=(0.8, 1.8), extra=0.2)
    L.zigzag(10, gap=(1.8, 2.1), width=2.0)
    L.stars(lift=(1.3, 2.0), side=(0.8, 1.8))
    L.finish()


def level_03(L):  # Stomp: enemies to land on, one to bounce off to reach the next ledge.
    L.climb(6, gap=(1.7, 2.0), shift=(0.6, 1.6), extra=0.2)
    for _ in range(3):
        L.stomp()
        L.climb(5, gap=(1.7, 2.1), shift=(0.8, 1.8), extra=0.25)
    L.climb(3, gap=(1.8, 2.1), shift=(0.8, 1.8))
    L.stars(lift=(1.4, 2.2), side=(0.4, 1.4))
    L.finish()


def level_04(L):  # Breaking platforms: each holds one bounce.
    L.climb(6, gap=(1.8, 2.1), shift=(0.6, 1.6), extra=0.3)
    L.climb(10, gap=(1.8, 2.2), shift=(0.8, 1.8), broken=0.5, extra=0.3)
    L.stomp()
    L.climb(12, gap=(1.9, 2.2), shift=(1.0, 2.0), broken=0.7, extra=0.25)
    L.climb(4, gap=(1.8, 2.1), shift=(0.8, 1.6))
    L.stars(lift=(1.4, 2.2), side=(0.4, 1.6))
    L.finish()


def level_05(L):  # Breather: what was learnt, at an easy pace.
    L.climb(8, gap=(1.8, 2.1), shift=(0.6, 1.8), extra=0.3)
    L.zigzag(6, gap=(1.8, 2.1), width=2.4, broken=0.3)
    L.guard()
    L.climb(8, gap=(1.8, 2.2), shift=(0.8, 2.0), broken=0.3, extra=0.3)
    L.stomp()
    L.climb(12, gap=(1.8, 2.2), shift=(0.8, 2.0), broken=0.2, extra=0.3)
    L.stars(lift=(1.4, 2.4), side=(0.5, 1.8))
    L.finish()


def level_06(L):  # Trampolines: a double bounce to ledges a normal jump never reaches.
    L.climb(6, gap=(1.9, 2.2), shift=(0.8, 1.8), extra=0.3)
    for _ in range(4):
        L.trampoline()
        L.climb(6, gap=(1.9, 2.3), shift=(0.8, 2.0), broken=0.25, extra=0.3)
    L.climb(4, gap=(2.0, 2.3), shift=(1.0, 2.0))
    L.stars(lift=(1.6, 2.6), side=(0.6, 1.8))
    L.finish()


def level_07(L):  # Walkers: an enemy crosses the gap; jump when it has passed.
    L.climb(6, gap=(1.9, 2.2), shift=(0.8, 1.8), extra=0.3)
    for _ in range(5):
        L.walker(gap=2.7)
        L.climb(5, gap=(1.9, 2.3), shift=(1.0, 2.0), broken=0.2, extra=0.3)
    L.trampoline()
    L.climb(6, gap=(2.0, 2.3), shift=(1.0, 2.0), extra=0.3)
    L.stars(lift=(1.6, 2.6), side=(0.6, 2.0))
    L.finish()


def level_08(L):  # Breather: a long, kind climb mixing everything so far.
    L.climb(10, gap=(1.8, 2.2), shift=(0.8, 2.0), extra=0.35)
    L.trampoline()
    L.climb(8, gap=(1.9, 2.2), shift=(1.0, 2.0), broken=0.3, extra=0.35)
    L.walker(gap=2.7)
    L.climb(8, gap=(1.9, 2.3), shift=(1.0, 2.0), extra=0.35)
    L.stomp()
    L.climb(10, gap=(1.9, 2.2), shift=(1.0, 2.2), broken=0.2, extra=0.3)
    L.stars(lift=(1.6, 2.6), side=(0.6, 2.0))
    L.finish()


def level_09(L):  # Hoppers: an enemy jumps between ledges; slip past between its hops.
    L.climb(6, gap=(1.9, 2.3), shift=(0.8, 2.0), extra=0.3)
    for points in (2, 2, 3, 2):
        L.hopper(points=points)
        L.climb(6, gap=(2.0, 2.4), shift=(1.0, 2.2), broken=0.25, extra=0.3)
    L.walker(gap=2.8)
    L.climb(6, gap=(2.0, 2.4), shift=(1.0, 2.2), extra=0.3)
    L.stars(lift=(1.6, 2.8), side=(0.6, 2.0))
    L.finish()


def level_10(L):  # The bubble: picked up just before a stretch of breaking ledges and guards.
    L.climb(8, gap=(2.0, 2.4), shift=(1.0, 2.2), extra=0.3)
    L.pickup("BoosterBubble", 0.9, lift=(1.4, 2.0), side=(0.0, 0.6))
    L.climb(10, gap=(2.1, 2.5), shift=(1.2, 2.4), broken=0.6, extra=0.2)
    L.guard()
    L.walker(gap=2.8)
    L.climb(8, gap=(2.0, 2.4), shift=(1.0, 2.4), broken=0.4, extra=0.3)
    L.stomp()
    L.climb(10, gap=(2.0, 2.4), shift=(1.0, 2.4), broken=0.3, extra=0.3)
    L.hopper()
    L.climb(6, gap=(2.0, 2.3), shift=(1.0, 2.0), extra=0.3)
    L.stars(lift=(1.8, 2.8), side=(0.8, 2.2))
    L.finish()


def level_11(L):  # Mix: wider steering, everything met so far.
    L.climb(8, gap=(2.0, 2.4), shift=(1.2, 2.6), extra=0.3)
    L.zigzag(8, gap=(2.0, 2.4), width=3.0, broken=0.3)
    L.walker(gap=2.8)
    L.climb(6, gap=(2.1, 2.5), shift=(1.2, 2.6), broken=0.3, extra=0.3)
    L.trampoline()
    L.climb(8, gap=(2.0, 2.5), shift=(1.2, 2.6), extra=0.3)
    L.hopper(points=3)
    L.climb(6, gap=(2.1, 2.5), shift=(1.2, 2.6), broken=0.3, extra=0.3)
    L.guard()
    L.stomp()
    L.climb(6, gap=(2.0, 2.4), shift=(1.0, 2.4), extra=0.3)
    L.stars(lift=(1.8, 2.8), side=(1.0, 2.4))
    L.finish()


def level_12(L):  # The jetpack: a flight over a long stretch; the stretch is still climbable.
    L.climb(8, gap=(2.0, 2.4), shift=(1.0, 2.2), extra=0.3)
    L.pickup("BoosterJetpack", 0.95, lift=(1.4, 2.0), side=(0.0, 0.6))
    L.climb(12, gap=(2.2, 2.6), shift=(1.2, 2.6), broken=0.4, extra=0.3)
    L.walker(gap=2.8)
    L.climb(10, gap=(2.1, 2.5), shift=(1.2, 2.6), extra=0.35)
    L.hopper()
    L.climb(8, gap=(2.0, 2.4), shift=(1.0, 2.4), broken=0.2, extra=0.3)
    L.stomp()
    L.climb(8, gap=(2.0, 2.4), shift=(1.0, 2.4), extra=0.3)
    L.stars(lift=(1.8, 2.8), side=(0.8, 2.2))
    L.finish()


def level_13(L):  # Harder mix: larger gaps, two walkers close together.
    L.climb(8, gap=(2.1, 2.5), shift=(1.2, 2.6), extra=0.25)
    L.walker(gap=2.8)
    L.climb(2, gap=(2.1, 2.4), shift=(1.0, 2.2))
    L.walker(gap=2.8)
    L.climb(10, gap=(2.2, 2.7), shift=(1.4, 2.8), broken=0.35, extra=0.25)
    L.pickup("BoosterBubble", 0.5, lift=(1.4, 2.0), side=(0.0, 0.8))
    L.trampoline(launch=(6.0, 7.0))
    L.climb(8, gap=(2.2, 2.6), shift=(1.4, 2.8), extra=0.25)
    L.hopper()
    L.climb(8, gap=(2.2, 2.7), shift=(1.4, 2.8), broken=0.4, extra=0.25)
    L.guard()
    L.stomp()
    L.climb(8, gap=(2.1, 2.5), shift=(1.2, 2.6), extra=0.25)
    L.stars(lift=(1.8, 3.0), side=(1.0, 2.4))
    L.finish()


def level_14(L):  # Throwing stars: picked up below a crowd of enemies that they clear.
    L.climb(8, gap=(2.1, 2.5), shift=(1.2, 2.4), extra=0.3)
    L.pickup("BoosterShuriken", 0.9, lift=(1.4, 2.0), side=(0.0, 0.6))
    L.climb(1, gap=(2.0, 2.3), shift=(1.0, 2.0))
    L.guard()
    L.walker(gap=2.8)
    L.guard()
    L.hopper()
    L.climb(2, gap=(2.1, 2.4), shift=(1.0, 2.0))
    L.guard()
    L.climb(10, gap=(2.1, 2.6), shift=(1.2, 2.6), broken=0.3, extra=0.3)
    L.pickup("BoosterShuriken", 0.95, lift=(1.4, 2.0), side=(0.0, 0.6))
    L.walker(gap=2.8)
    L.stomp()
    L.walker(gap=2.8)
    L.climb(12, gap=(2.1, 2.6), shift=(1.2, 2.6), broken=0.3, extra=0.3)
    L.trampoline()
    L.climb(8, gap=(2.1, 2.5), shift=(1.2, 2.6), extra=0.3)
    L.stars(lift=(1.8, 3.0), side=(1.0, 2.4))
    L.finish()


def level_15(L):  # Breather: long but gentle, helpers on the way.
    L.climb(12, gap=(1.9, 2.3), shift=(0.8, 2.2), extra=0.4)
    L.pickup("BoosterBubble", 0.9, lift=(1.4, 2.0), side=(0.0, 0.8))
    L.climb(10, gap=(2.0, 2.3), shift=(1.0, 2.2), broken=0.3, extra=0.4)
    L.trampoline()
    L.climb(10, gap=(2.0, 2.3), shift=(1.0, 2.2), extra=0.4)
    L.walker(gap=2.7)
    L.climb(12, gap=(2.0, 2.4), shift=(1.0, 2.4), broken=0.2, extra=0.35)
    L.stars(lift=(1.6, 2.8), side=(0.8, 2.2))
    L.finish()


def hard_block(L, rows, gap, shift, broken, extra, hazards, guards=0.0):
    """A climb with hazards spread through it; `hazards` is a string of section letters:
    s stomp, g guard, w walker, h hopper, H three-ledge hopper, t trampoline, z zigzag."""
    per = max(1, rows // (len(hazards) + 1))
    for h in hazards:
        L.climb(per, gap=gap, shift=shift, broken=broken, extra=extra, guards=guards)
        if h == "s":
            L.stomp(lift=L.rng.uniform(1.6, 2.0), over=L.rng.uniform(3.9, 4.2))
        elif h == "g":
            L.guard()
        elif h == "w":
            L.walker(gap=L.rng.uniform(2.7, 3.0))
        elif h == "h":
            L.hopper(gap=L.rng.uniform(2.3, 2.6))
        elif h == "H":
            L.hopper(gap=L.rng.uniform(2.3, 2.6), points=3)
        elif h == "t":
            L.trampoline(launch=(6.0, 7.0))
        elif h == "z":
            L.zigzag(4, gap=gap, width=3.0, broken=broken)
    L.climb(rows - per * len(hazards), gap=gap, shift=shift, broken=broken, extra=extra, guards=guards)


def level_16(L):
    hard_block(L, 24, (2.2, 2.6), (1.4, 2.8), 0.3, 0.25, "wgsh", guards=0.08)
    L.pickup("BoosterJetpack", 0.9, lift=(1.4, 2.0), side=(0.0, 0.8))
    hard_block(L, 30, (2.2, 2.7), (1.4, 2.8), 0.35, 0.25, "wtwHg", guards=0.08)
    L.stars(lift=(1.8, 3.0), side=(1.0, 2.6))
    L.finish()


def level_17(L):
    hard_block(L, 22, (2.2, 2.7), (1.5, 3.0), 0.35, 0.25, "zwsg", guards=0.1)
    L.pickup("BoosterShuriken", 0.95, lift=(1.4, 2.0), side=(0.0, 0.8))
    hard_block(L, 14, (2.2, 2.6), (1.4, 2.8), 0.3, 0.2, "gwhg", guards=0.1)
    hard_block(L, 20, (2.2, 2.7), (1.5, 3.0), 0.35, 0.25, "tws", guards=0.1)
    L.stars(lift=(2.0, 3.0), side=(1.2, 2.6))
    L.finish()


def level_18(L):  # A peak: big gaps and breaking ledges, a bubble before the worst of it.
    hard_block(L, 20, (2.3, 2.8), (1.5, 3.0), 0.4, 0.2, "wgh", guards=0.12)
    L.pickup("BoosterBubble", 0.95, lift=(1.4, 2.0), side=(0.0, 0.8))
    hard_block(L, 26, (2.4, 2.9), (1.6, 3.2), 0.5, 0.15, "szwHw", guards=0.12)
    hard_block(L, 14, (2.3, 2.8), (1.5, 3.0), 0.4, 0.2, "tg", guards=0.12)
    L.stars(lift=(2.0, 3.2), side=(1.2, 2.8))
    L.finish()


def level_19(L):  # Breather after the peak.
    hard_block(L, 24, (2.0, 2.4), (1.0, 2.4), 0.2, 0.4, "tw", guards=0.04)
    L.pickup("BoosterJetpack", 0.5, lift=(1.4, 2.0), side=(0.0, 0.8))
    hard_block(L, 26, (2.0, 2.5), (1.0, 2.4), 0.25, 0.35, "gsh", guards=0.04)
    L.stars(lift=(1.8, 2.8), side=(0.8, 2.2))
    L.finish()


def level_20(L):
    hard_block(L, 22, (2.3, 2.8), (1.6, 3.0), 0.35, 0.25, "wgsz", guards=0.12)
    L.pickup("BoosterShuriken", 0.95, lift=(1.4, 2.0), side=(0.0, 0.8))
    hard_block(L, 16, (2.3, 2.7), (1.5, 3.0), 0.3, 0.2, "gHgw", guards=0.12)
    L.pickup("BoosterBubble", 0.97, lift=(1.4, 2.0), side=(0.0, 0.8))
    hard_block(L, 24, (2.4, 2.9), (1.6, 3.2), 0.4, 0.2, "twhs", guards=0.12)
    L.stars(lift=(2.0, 3.2), side=(1.2, 2.8))
    L.finish()


def level_21(L):
    hard_block(L, 24, (2.4, 2.8), (1.6, 3.2), 0.4, 0.25, "hwgs", guards=0.14)
    L.pickup("BoosterJetpack", 0.95, lift=(1.4, 2.0), side=(0.0, 0.8))
    hard_block(L, 24, (2.4, 2.9), (1.6, 3.2), 0.4, 0.2, "wzwH", guards=0.14)
    hard_block(L, 20, (2.4, 2.9), (1.6, 3.2), 0.4, 0.2, "tgs", guards=0.14)
    L.stars(lift=(2.0, 3.2), side=(1.4, 3.0))
    L.finish()


def level_22(L):
    hard_block(L, 26, (2.5, 2.9), (1.8, 3.3), 0.45, 0.2, "wgHs", guards=0.15)
    L.pickup("BoosterShuriken", 0.95, lift=(1.4, 2.0), side=(0.0, 0.8))
    hard_block(L, 18, (2.4, 2.8), (1.6, 3.0), 0.35, 0.2, "gwgh", guards=0.15)
    L.pickup("BoosterBubble", 0.97, lift=(1.4, 2.0), side=(0.0, 0.8))
    hard_block(L, 26, (2.5, 3.0), (1.8, 3.4), 0.5, 0.15, "zwtws", guards=0.15)
    L.stars(lift=(2.2, 3.2), side=(1.4, 3.0))
    L.finish()


def level_23(L):  # Breather.
    hard_block(L, 28, (2.1, 2.5), (1.2, 2.6), 0.25, 0.4, "twg", guards=0.05)
    L.pickup("BoosterBubble", 0.5, lift=(1.4, 2.0), side=(0.0, 0.8))
    hard_block(L, 30, (2.1, 2.6), (1.2, 2.6), 0.25, 0.35, "hsw", guards=0.05)
    L.stars(lift=(1.8, 3.0), side=(1.0, 2.4))
    L.finish()


def level_24(L):
    hard_block(L, 26, (2.5, 3.0), (1.8, 3.4), 0.45, 0.2, "wsgwH", guards=0.16)
    L.pickup("BoosterJetpack", 0.95, lift=(1.4, 2.0), side=(0.0, 0.8))
    hard_block(L, 26, (2.5, 3.0), (1.8, 3.4), 0.45, 0.2, "zwgh", guards=0.16)
    L.pickup("BoosterShuriken", 0.97, lift=(1.4, 2.0), side=(0.0, 0.8))
    hard_block(L, 20, (2.5, 3.0), (1.8, 3.4), 0.45, 0.2, "gwgs", guards=0.16)
    L.stars(lift=(2.2, 3.4), side=(1.4, 3.0))
    L.finish()


def level_25(L):
    hard_block(L, 28, (2.6, 3.0), (2.0, 3.5), 0.5, 0.2, "whwsg", guards=0.17)
    L.pickup("BoosterBubble", 0.97, lift=(1.4, 2.0), side=(0.0, 0.8))
    hard_block(L, 28, (2.6, 3.1), (2.0, 3.6), 0.5, 0.15, "tzwHw", guards=0.17)
    hard_block(L, 20, (2.6, 3.0), (2.0, 3.5), 0.5, 0.2, "gsg", guards=0.17)
    L.stars(lift=(2.2, 3.4), side=(1.6, 3.2))
    L.finish()


def level_26(L):
    hard_block(L, 30, (2.6, 3.1), (2.0, 3.6), 0.5, 0.2, "hwsgw", guards=0.18)
    L.pickup("BoosterShuriken", 0.97, lift=(1.4, 2.0), side=(0.0, 0.8))
    hard_block(L, 16, (2.6, 3.0), (2.0, 3.4), 0.45, 0.15, "gwgH", guards=0.18)
    L.pickup("BoosterJetpack", 0.97, lift=(1.4, 2.0), side=(0.0, 0.8))
    hard_block(L, 30, (2.6, 3.1), (2.0, 3.6), 0.5, 0.2, "zwtsw", guards=0.18)
    L.stars(lift=(2.4, 3.4), side=(1.6, 3.2))
    L.finish()


def level_27(L):  # The last breather.
    hard_block(L, 30, (2.2, 2.6), (1.4, 2.8), 0.3, 0.4, "twgh", guards=0.07)
    L.pickup("BoosterBubble", 0.5, lift=(1.4, 2.0), side=(0.0, 0.8))
    hard_block(L, 32, (2.2, 2.7), (1.4, 2.8), 0.3, 0.35, "swHw", guards=0.07)
    L.stars(lift=(2.0, 3.0), side=(1.2, 2.6))
    L.finish()


def level_28(L):
    hard_block(L, 32, (2.7, 3.1), (2.2, 3.6), 0.5, 0.2, "wswgHw", guards=0.2)
    L.pickup("BoosterBubble", 0.97, lift=(1.4, 2.0), side=(0.0, 0.8))
    hard_block(L, 30, (2.7, 3.2), (2.2, 3.8), 0.55, 0.15, "zwhwgs", guards=0.2)
    L.pickup("BoosterShuriken", 0.97, lift=(1.4, 2.0), side=(0.0, 0.8))
    hard_block(L, 22, (2.7, 3.1), (2.2, 3.6), 0.5, 0.2, "gwgt", guards=0.2)
    L.stars(lift=(2.4, 3.4), side=(1.8, 3.2))
    L.finish()


def level_29(L):
    hard_block(L, 34, (2.8, 3.2), (2.2, 3.8), 0.55, 0.15, "hwswgw", guards=0.21)
    L.pickup("BoosterJetpack", 0.97, lift=(1.4, 2.0), side=(0.0, 0.8))
    hard_block(L, 30, (2.8, 3.2), (2.2, 3.8), 0.55, 0.15, "zwHwgs", guards=0.21)
    L.pickup("BoosterBubble", 0.97, lift=(1.4, 2.0), side=(0.0, 0.8))
    hard_block(L, 26, (2.8, 3.2), (2.2, 3.8), 0.55, 0.15, "twgws", guards=0.21)
    L.stars(lift=(2.4, 3.4), side=(1.8, 3.2))
    L.finish()


def level_30(L):  # The summit: the largest fair gaps, every hazard, every helper once.
    hard_block(L, 32, (3.0, 3.35), (2.6, 4.2), 0.6, 0.1, "wshwgwz", guards=0.24)
    L.pickup("BoosterShuriken", 0.97, lift=(1.4, 2.0), side=(0.0, 0.8))
    hard_block(L, 16, (2.8, 3.2), (2.2, 3.8), 0.5, 0.15, "gwHg", guards=0.2)
    L.pickup("BoosterBubble", 0.97, lift=(1.4, 2.0), side=(0.0, 0.8))
    hard_block(L, 30, (3.0, 3.35), (2.6, 4.2), 0.6, 0.1, "wtwhsw", guards=0.24)
    L.pickup("BoosterJetpack", 0.97, lift=(1.4, 2.0), side=(0.0, 0.8))
    hard_block(L, 22, (3.0, 3.35), (2.6, 4.2), 0.6, 0.1, "gwsw", guards=0.24)
    L.stars(lift=(2.6, 3.4), side=(2.0, 3.2))
    L.finish()


LEVELS = [level_01, level_02, level_03, level_04, level_05, level_06, level_07, level_08, level_09, level_10,
          level_11, level_12, level_13, level_14, level_15, level_16, level_17, level_18, level_19, level_20,
          level_21, level_22, level_23, level_24, level_25, level_26, level_27, level_28, level_29, level_30]


def main():
    root = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
    folder = os.path.join(root, "assets", "levels")
    os.makedirs(folder, exist_ok=True)
    only = {int(a) for a in sys.argv[1:]}
    for number, build in enumerate(LEVELS, start=1):
        if only and number not in only:
            continue
        level = Level(number, seed=2024)
        build(level)
        level.write(folder)
    return 0


if __name__ == "__main__":
    sys.exit(main())
