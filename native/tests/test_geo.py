"""Geographic exposure: haversine against a reference, circles, polygons, links, errors and order."""
import math
import random

import pytest
from haversine import Unit, haversine

import vostrelane_native as vn

# One metre of latitude, in degrees, on the module's sphere.
M = 1 / (6371008.8 * math.pi / 180)


def test_distance_against_reference():
    rng = random.Random(3)
    for _ in range(300):
        a = (rng.uniform(-90, 90), rng.uniform(-180, 180))
        b = (rng.uniform(-90, 90), rng.uniform(-180, 180))
        assert vn.geo_distance_m(a, b) == pytest.approx(haversine(a, b, unit=Unit.METERS), rel=1e-9, abs=1e-6)
    assert vn.geo_distance_m((0, 0), (0, 1)) == pytest.approx(111195.08, abs=0.01)
    assert vn.geo_distance_m((12.5, 7), (12.5, 7)) == 0.0
    assert vn.geo_distance_m((90, 0), (-90, 0)) == pytest.approx(math.pi * 6371008.8)


@pytest.mark.parametrize(
    "a, b, message",
    [
        ((91, 0), (0, 0), "(91, 0) is not a latitude, longitude"),
        ((0, 0), (0.5, -180.25), "(0.5, -180.25) is not a latitude, longitude"),
        ((float("nan"), 0), (0, 0), "(NaN, 0) is not a latitude, longitude"),
        ((0, float("-inf")), (0, 0), "(0, -inf) is not a latitude, longitude"),
        ((1e300, 0), (0, 0), "(1" + "0" * 300 + ", 0) is not a latitude, longitude"),
    ],
)
def test_point_range(a, b, message):
    with pytest.raises(ValueError, match=None) as info:
        vn.geo_distance_m(a, b)
    assert str(info.value) == message


def circle(id, radius, buffer, centre=(0.0, 0.0)):
    return (id, {"circle": (centre, radius)}, buffer)


SQUARE = [(0.0, 0.0), (0.0, 0.01), (0.01, 0.01), (0.01, 0.0)]


@pytest.mark.parametrize(
    "area, asset, expected",
    [
        (circle("c", 1000, 0), [(0, 0)], 0.0),
        (circle("c", 1000, 500), [(1500 * M, 0)], 500.0),
        (circle("c", 1000, 400), [(1500 * M, 0)], None),
        (circle("c", -5, -1), [(0, 0)], 0.0),  # negative radius and buffer count as 0
        (circle("c", 1000, 10_000), [(3000 * M, -1.0), (3000 * M, 1.0)], 2000.0),  # link passing the centre
        (circle("c", 1000, float("nan")), [(0, 0)], None),
        (("t", {"polygon": [(0, 0), (0, 1), (1, 0)]}, 0), [(0.2, 0.2)], 0.0),
        (("s", {"polygon": SQUARE}, 0), [(0.005, -0.01), (0.005, 0.02)], 0.0),  # crosses, both ends outside
        (("s", {"polygon": SQUARE}, 0), [(0.005, -0.01), (0.005, 0.005)], 0.0),  # one end inside
        (("s", {"polygon": SQUARE}, 1e6), [(0.01 + 100 * M, -0.01), (0.01 + 100 * M, 0.02)], 100.0),
        (("p", {"polygon": [(0, 0)]}, 1e6), [(100 * M, 0)], 100.0),
        (("p", {"polygon": [(0, 0), (0, 0)]}, 1e6), [(100 * M, 0)], 100.0),
        (("p", {"polygon": []}, float("inf")), [(0, 0)], None),  # no vertices: matches nothing
        (("both", {"polygon": [], "circle": ((0, 0), 10)}, 0), [(0, 0)], 0.0),  # the circle wins
    ],
)
def test_distances(area, asset, expected):
    got = vn.geo_exposure([area], [("x", asset)])
    if expected is None:
        assert got == []
    else:
        [(area_id, asset_id, d)] = got
        assert (area_id, asset_id) == (area[0], "x")
        assert d == pytest.approx(expected, abs=0.01)


def test_order_is_areas_then_assets():
    areas = [circle("a2", 10, 1e7), circle("a1", 10, 1e7, centre=(1, 1))]
    assets = [("s2", [(0, 0)]), ("s1", [(1, 1)])]
    assert [(a, b) for a, b, _ in vn.geo_exposure(areas, assets)] == [("a2", "s2"), ("a2", "s1"), ("a1", "s2"), ("a1", "s1")]


@pytest.mark.parametrize(
    "areas, assets, message",
    [
        ([("a1", {"square": 1}, 0)], [], "area a1 needs a circle or a polygon"),
        ([circle("a", 1, 0)], [("x", [(0, 0)] * 3)], "asset x needs one or two points"),
        ([circle("a", 1, 0)], [("x", [])], "asset x needs one or two points"),
        # Shapes are read before assets are checked, areas in order.
        ([circle("a", 1, 0, centre=(0, 200)), ("b", {}, 0)], [("x", [])], "(0, 200) is not a latitude, longitude"),
        ([("b", {}, 0)], [("x", [(95, 0)])], "area b needs a circle or a polygon"),
        ([("p", {"polygon": [(0, 0), (-90.5, 0)]}, 0)], [], "(-90.5, 0) is not a latitude, longitude"),
        ([], [("x", [(0, 0), (0, 181)])], "(0, 181) is not a latitude, longitude"),
    ],
)
def test_errors(areas, assets, message):
    with pytest.raises(ValueError) as info:
        vn.geo_exposure(areas, assets)
    assert str(info.value) == message


@pytest.mark.parametrize(
    "areas, assets, param",
    [
        ([("a", {"circle": ((0, 0), 1)})], [], "areas"),
        ([("a", [("circle", 1)], 0)], [], "areas"),
        ([("a", {"circle": ([0, 0], 1)}, 0)], [], "areas"),
        ([], [("x", (0, 0))], "assets"),
        ([], "xy", "assets"),
    ],
)
def test_type_errors(areas, assets, param):
    with pytest.raises(TypeError) as info:
        vn.geo_exposure(areas, assets)
    assert f"while processing '{param}'" in info.value.__notes__


def test_docstrings():
    assert vn.geo_distance_m.__doc__ in (None, "")
    assert vn.geo_exposure.__doc__.splitlines()[1] == (
        'areas: [(id, {"circle": ((lat, lon), radius_m)} | {"polygon": [(lat, lon), ...]}, buffer_m)]'
    )
