"""The module frame: what the module carries, in which order, and how calls are read."""
from __future__ import annotations

import inspect
import re
import shutil
import subprocess

import pytest

import vostrelane_native as vn

# The order in which the module carries its functions, then its classes.
ORDER = """
syslog_parse shape shape_key config_diff routeros_quote routeros_rest_path routeros_command
posture_check cloud_plan_class routeros_self_remove geo_exposure pdf_render geo_distance_m
auth_hash_password auth_hash_with auth_verify_password auth_needs_rehash totp_new_secret totp_verify
totp_code totp_uri qr_svg recovery_codes recovery_hash recovery_match egress_host egress_public
ip_in_ranges files_sniff files_clean files_dimensions files_pdf_text files_seal files_open
envelope_keypair envelope_public_of envelope_sign envelope_verify envelope_seal envelope_open
egress_validate jcs_canonicalize change_order egress_loopback_authority ingress_clean ingress_clean_text
EgressRules AliasMatcher Graph BackupEncryptor BackupDecryptor
""".split()


def carried() -> list[str]:
    return [name for name in vars(vn) if not name.startswith("__")]


def test_module_identity():
    assert vn.__version__ == "0.1.0"
    assert vn.__doc__ == ""
    assert vn.__name__ == "vostrelane_native"


def test_contents_follow_the_fixed_order_then_version():
    names = carried()
    assert set(names) <= set(ORDER), set(names) - set(ORDER)
    assert names == [n for n in ORDER if n in names]
    assert list(vars(vn))[-1] == "__version__"


def test_every_function_is_bound_to_the_module_with_a_text_signature():
    for name in carried():
        obj = getattr(vn, name)
        if isinstance(obj, type):
            continue
        assert obj.__module__ == "vostrelane_native"
        assert obj.__self__ is vn
        # A docstring that is its signature line alone reads as None.
        assert obj.__text_signature__ is not None, name


@pytest.mark.parametrize(
    ("name", "signature"),
    [
        ("routeros_quote", "(value)"),
        ("routeros_rest_path", "(menu, id=None)"),
        ("routeros_command", "(menu, verb, id, fields)"),
        ("routeros_self_remove", "(name)"),
        ("auth_hash_password", "(password)"),
        ("auth_hash_with", "(password, salt, log_n, r, p)"),
        ("auth_verify_password", "(password, stored)"),
        ("auth_needs_rehash", "(stored)"),
        ("recovery_codes", "(n=10)"),
        ("recovery_hash", "(code)"),
        ("recovery_match", "(code, hashes)"),
    ],
)
def test_signatures(name, signature):
    assert str(inspect.signature(getattr(vn, name))) == signature
    assert getattr(vn, name).__text_signature__ == signature
    assert getattr(vn, name).__doc__ is None  # no description follows the signature


def test_only_the_init_function_is_exported():
    nm = shutil.which("nm")
    if nm is None:
        pytest.skip("nm is not installed")
    out = subprocess.run([nm, "-D", "--defined-only", vn.__file__], capture_output=True, text=True, check=True)
    symbols = [line.split()[-1] for line in out.stdout.splitlines() if line.strip()]
    assert symbols == ["PyInit_vostrelane_native"]


def test_one_abi3_build():
    assert re.search(r"vostrelane_native\.abi3\.so$", vn.__file__)


class Texts:
    """A sequence that is neither list nor tuple, whose items are temporaries."""

    def __init__(self, *items):
        self.items = items

    def __len__(self):
        return len(self.items)

    def __getitem__(self, i):
        return str(self.items[i])


class Tag(str):
    pass


@pytest.mark.parametrize(
    ("call", "param"),
    [
        (lambda: vn.routeros_quote(1), "value"),
        (lambda: vn.routeros_quote(b"ether1"), "value"),
        (lambda: vn.routeros_rest_path(None), "menu"),
        (lambda: vn.routeros_rest_path("/ip", 3), "id"),
        (lambda: vn.routeros_command("/ip", "set", "*1", "ab"), "fields"),
        (lambda: vn.routeros_command("/ip", "set", "*1", {("a", "b")}), "fields"),
        (lambda: vn.routeros_command("/ip", "set", "*1", (f for f in [("a", "b")])), "fields"),
        (lambda: vn.routeros_command("/ip", "set", "*1", [["a", "b"]]), "fields"),
        (lambda: vn.routeros_command("/ip", "set", "*1", [("a", "b", "c")]), "fields"),
        (lambda: vn.routeros_command("/ip", "set", "*1", [("a", 1)]), "fields"),
        (lambda: vn.recovery_match("x", "abc"), "hashes"),
        (lambda: vn.recovery_match("x", range(3)), "hashes"),
        (lambda: vn.recovery_codes("3"), "n"),
        (lambda: vn.recovery_codes(2.0), "n"),
        (lambda: vn.auth_hash_with("pw", "salt", 10, 1, 1), "salt"),
        (lambda: vn.auth_hash_with("pw", {1, 2}, 10, 1, 1), "salt"),
        (lambda: vn.auth_hash_with("pw", [1, "2"], 10, 1, 1), "salt"),
    ],
)
def test_refused_types_name_their_parameter(call, param):
    with pytest.raises(TypeError) as info:
        call()
    assert f"while processing '{param}'" in getattr(info.value, "__notes__", [])


@pytest.mark.parametrize(
    ("call", "error", "param"),
    [
        (lambda: vn.recovery_codes(-1), OverflowError, "n"),
        (lambda: vn.auth_hash_with("pw", b"s", 256, 1, 1), OverflowError, "log_n"),
        (lambda: vn.auth_hash_with("pw", b"s", -1, 1, 1), OverflowError, "log_n"),
        (lambda: vn.auth_hash_with("pw", b"s", 10, 2**32, 1), OverflowError, "r"),
        (lambda: vn.auth_hash_with("pw", [256], 10, 1, 1), OverflowError, "salt"),
        (lambda: vn.routeros_quote("a\ud800"), UnicodeEncodeError, "value"),
    ],
)
def test_out_of_range_and_unencodable_values(call, error, param):
    with pytest.raises(error) as info:
        call()
    assert f"while processing '{param}'" in getattr(info.value, "__notes__", [])


@pytest.mark.parametrize(
    ("call", "wording"),
    [
        (lambda: vn.routeros_command("/ip", "set", "*1"), r"routeros_command\(\) missing required argument 'fields'"),
        # 3.12 and 3.13 word an unknown keyword differently.
        (
            lambda: vn.routeros_rest_path("/ip", other=1),
            r"'other' is an invalid keyword argument for routeros_rest_path\(\)"
            r"|routeros_rest_path\(\) got an unexpected keyword argument 'other'",
        ),
        (lambda: vn.routeros_rest_path("/ip", menu="/ip"), r"argument for routeros_rest_path\(\) given by name \('menu'\) and position \(1\)"),
        (lambda: vn.routeros_rest_path("/ip", None, None), r"routeros_rest_path\(\) takes at most 2 arguments \(3 given\)"),
        (lambda: vn.recovery_codes(1, 2), r"recovery_codes\(\) takes at most 1 argument"),
    ],
)
def test_argument_counts_use_the_interpreters_wording(call, wording):
    with pytest.raises(TypeError, match=wording):
        call()


def test_accepted_forms():
    assert vn.routeros_quote(Tag("a b")) == '"a b"'
    assert vn.routeros_rest_path(menu="/ip/service", id="*3") == "/rest/ip/service/*3"
    assert vn.routeros_rest_path("/ip/service", id=None) == vn.routeros_rest_path("/ip/service")
    fields = Texts("x")  # items are made on demand, so each must be copied out
    assert vn.recovery_match("x", fields) is None
    assert vn.recovery_match("x", (vn.recovery_hash("x"),)) == 0
    assert vn.routeros_command("/ip", "add", None, (("comment", Tag("a")),)) == "/ip add comment=a"
    by_bytes = vn.auth_hash_with("pw", b"salt", 10, 1, 1)
    assert vn.auth_hash_with("pw", bytearray(b"salt"), 10, 1, 1) == by_bytes
    assert vn.auth_hash_with("pw", list(b"salt"), 10, 1, 1) == by_bytes


def test_results_are_new_objects():
    a = vn.routeros_quote("ether1")
    b = vn.routeros_quote("ether1")
    assert a == b and type(a) is str
    assert vn.recovery_codes(2) is not vn.recovery_codes(2)
