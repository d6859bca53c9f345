#!/usr/bin/env python3
"""Checks the files of the macOS bundles, which no Linux build reads: each is a
well-formed property list (or strings file) holding the keys the system reads.
Usage: macos_bundle_files.py <app/macos folder>"""
import plistlib
import re
import sys
from pathlib import Path

folder = Path(sys.argv[1])
failures = []


def load(name):
    try:
        with open(folder / name, 'rb') as file:
            return plistlib.load(file)
    except Exception as error:  # noqa: BLE001 - any failure is reported
        failures.append(f'{name}: not a property list ({error})')
        return {}


def expect(name, values, key, check, what):
    if not check(values.get(key)):
        failures.append(f'{name}: {key} is not {what}')


def text(value):
    return isinstance(value, str) and value.strip() != ''


main = load('Info.plist.in')
expect('Info.plist.in', main, 'NSAppleEventsUsageDescription', text, 'a text')

helper = load('MenuBarInfo.plist.in')
expect('MenuBarInfo.plist.in', helper, 'LSUIElement', lambda v: v is True, 'true')

# Both bundles state the macOS the programs are compiled for: the one setting
# CMAKE_OSX_DEPLOYMENT_TARGET (CMakeLists.txt), which scripts/package-macos.sh
# raises to what Homebrew's libraries need.
for name, values in (('Info.plist.in', main), ('MenuBarInfo.plist.in', helper)):
    expect(name, values, 'LSMinimumSystemVersion', lambda v: v == '${CMAKE_OSX_DEPLOYMENT_TARGET}',
           'the build\'s oldest macOS (${CMAKE_OSX_DEPLOYMENT_TARGET})')

# Both bundles name the icon the build puts in their Resources
# (MACOSX_BUNDLE_ICON_FILE, app/CMakeLists.txt and menubar/CMakeLists.txt).
for name, values in (('Info.plist.in', main), ('MenuBarInfo.plist.in', helper)):
    expect(name, values, 'CFBundleIconFile', lambda v: v == '${MACOSX_BUNDLE_ICON_FILE}',
           'the icon the build names (${MACOSX_BUNDLE_ICON_FILE})')

entitlements = load('TidoraClean.entitlements')
expect('TidoraClean.entitlements', entitlements, 'com.apple.security.automation.apple-events',
       lambda v: v is True, 'true')

# A strings file: "key" = "value"; lines and /* comments */.
strings_name = 'en.lproj/InfoPlist.strings'
try:
    source = (folder / strings_name).read_text(encoding='utf-8')
except OSError as error:
    failures.append(f'{strings_name}: {error}')
    source = ''
body = re.sub(r'/\*.*?\*/', '', source, flags=re.S)
pairs = {}
for line in body.splitlines():
    if not line.strip():
        continue
    match = re.fullmatch(r'\s*"((?:[^"\\]|\\.)*)"\s*=\s*"((?:[^"\\]|\\.)*)"\s*;\s*', line)
    if not match:
        failures.append(f'{strings_name}: not a strings line: {line}')
        continue
    pairs[match.group(1)] = match.group(2)
expect(strings_name, pairs, 'NSAppleEventsUsageDescription', text, 'a text')

for failure in failures:
    print(failure)
print(f'macOS bundle files: {len(failures)} problem(s)' if failures else 'macOS bundle files: all good')
sys.exit(1 if failures else 0)
