"""Sums gcovr's JSON report by folder: lines and branches covered, and the
functions of the folders that must be reached that no test calls."""
import json
import sys
from collections import defaultdict

# Every function here is reached by a test or removed.
MUST_REACH = ("ai/", "journal/", "net/", "platform/keyboard")


def main(path):
    with open(path, encoding="utf-8") as f:
        report = json.load(f)
    totals = defaultdict(lambda: [0, 0, 0, 0])  # lines hit, lines, branches hit, branches
    unreached = []
    for entry in report["files"]:
        name = entry["file"]
        t = totals[name.split("/", 1)[0] + "/"]
        for line in entry["lines"]:
            if line.get("gcovr/noncode"):
                continue
            t[1] += 1
            t[0] += line["count"] > 0
            for branch in line.get("branches", []):
                t[3] += 1
                t[2] += branch["count"] > 0
        if name.startswith(MUST_REACH):
            for fn in entry.get("functions", []):
                if fn["execution_count"] == 0:
                    unreached.append(f"{name}:{fn['lineno']}: {fn['name']}")

    def pct(hit, total):
        return f"{100.0 * hit / total:5.1f} %" if total else "    -  "

    print(f"{'folder':10} {'lines':>9} {'branches':>10}")
    all_t = [0, 0, 0, 0]
    for folder in sorted(totals):
        t = totals[folder]
        all_t = [a + b for a, b in zip(all_t, t)]
        print(f"{folder:10} {pct(t[0], t[1]):>9} {pct(t[2], t[3]):>10}")
    print(f"{'all':10} {pct(all_t[0], all_t[1]):>9} {pct(all_t[2], all_t[3]):>10}")
    if unreached:
        print(f"\nfunctions no test reaches ({len(unreached)}):")
        for u in sorted(set(unreached)):
            print(f"  {u}")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "build-coverage/coverage.json")
