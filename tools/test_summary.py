#!/usr/bin/env python3
"""One line for each skipped test with its reason, then the sum of every
suite's JUnit report given: `N passed, M failed, K skipped`.  Exit code 1
when a test failed or a report is missing."""
import sys
import xml.etree.ElementTree as ET


def skip_reason(case):
    out = case.findtext("system-out") or ""
    lines = out.splitlines()
    for i, line in enumerate(lines):
        # GoogleTest: "file.cpp:12: Skipped", the message on the next line.
        if line.rstrip().endswith(": Skipped") and i + 1 < len(lines) and lines[i + 1].strip():
            return lines[i + 1].strip()
        if line.startswith("SKIP: "):
            return line[len("SKIP: "):].strip()
    skipped = case.find("skipped")
    message = skipped.get("message", "") if skipped is not None else ""
    return message or "no reason given"


def main(reports):
    passed = failed = skipped = 0
    missing = False
    for report in reports:
        label = report.split("/")[-2] if "/" in report else report
        try:
            root = ET.parse(report).getroot()
        except (OSError, ET.ParseError) as e:
            print(f"no test report {report}: {e}")
            missing = True
            continue
        for case in root.iter("testcase"):
            status = case.get("status", "")
            if case.find("failure") is not None or status == "fail":
                failed += 1
            elif case.find("skipped") is not None or status in ("notrun", "disabled"):
                skipped += 1
                print(f"skipped: {label}: {case.get('name')}: {skip_reason(case)}")
            else:
                passed += 1
    print(f"{passed} passed, {failed} failed, {skipped} skipped")
    return 1 if failed or missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
