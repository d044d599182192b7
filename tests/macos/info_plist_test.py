#!/usr/bin/env python3
"""The application bundle's Info.plist, as CMake fills data/Info.plist.in on Apple, parses
as a property list and says what macOS reads of it. Usage: info_plist_test.py TEMPLATE
VERSION DEPLOYMENT_TARGET"""
import plistlib
import re
import sys

template, version, target = sys.argv[1:4]
values = {
    "MACOSX_BUNDLE_EXECUTABLE_NAME": "Tavrin",
    "MACOSX_BUNDLE_ICON_FILE": "Tavrin",
    "MACOSX_BUNDLE_GUI_IDENTIFIER": "com.hollent.tavrin",
    "MACOSX_BUNDLE_BUNDLE_NAME": "Tavrin",
    "MACOSX_BUNDLE_SHORT_VERSION_STRING": version,
    "MACOSX_BUNDLE_BUNDLE_VERSION": version,
    "CMAKE_OSX_DEPLOYMENT_TARGET": target,
}
text = open(template, encoding="utf-8").read()
left = set(re.findall(r"\$\{(\w+)\}", text)) - set(values)
assert not left, f"placeholders CMake fills with nothing: {sorted(left)}"
for name, value in values.items():
    text = text.replace("${" + name + "}", value)
info = plistlib.loads(text.encode("utf-8"))
expected = {
    "CFBundleIdentifier": "com.hollent.tavrin",
    "CFBundleExecutable": "Tavrin",
    "CFBundleIconFile": "Tavrin",
    "CFBundleName": "Tavrin",
    "CFBundlePackageType": "APPL",
    "CFBundleShortVersionString": version,
    "LSMinimumSystemVersion": target,
}
for key, value in expected.items():
    assert info.get(key) == value, f"{key}: {info.get(key)!r}, not {value!r}"
print("Info.plist:", ", ".join(f"{k}={info[k]}" for k in sorted(expected)))
