#!/usr/bin/env bash
# Every source and test file must compile on its own, with only the headers
# it includes: the batched build (VEMO_UNITY, VEMO_UNITY_TESTS) would hide a
# missing include that a neighbour in the batch supplies. Checks, with
# -fsyntax-only and the flags of a build without batches (configured in
# build-includes/, nothing is built there), the .cpp files changed since
# BASE and those that include a header changed since BASE; --all checks
# every file. BASE defaults to the merge base with origin/main, else the
# commit before HEAD, and takes uncommitted changes too. Exits non-zero when a
# file does not compile on its own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
all=0
base=""
for a in "$@"; do
  case "$a" in
    --all) all=1 ;;
    *) base=$a ;;
  esac
done
if [ "$all" -eq 0 ] && [ -z "$base" ]; then
  base=$(git merge-base HEAD origin/main 2>/dev/null || true)
  [ -n "$base" ] && [ "$base" = "$(git rev-parse HEAD)" ] && base=""
  [ -n "$base" ] || base=$(git rev-parse -q --verify HEAD~1 || true)
  # A shallow clone: fetch the commit before, if the remote can be reached.
  if [ -z "$base" ] && [ "$(git rev-parse --is-shallow-repository)" = true ]; then
    git fetch -q --deepen=1 2>/dev/null || true
    base=$(git rev-parse -q --verify HEAD~1 || true)
  fi
  # Without it, checking every file would cost a 2-core machine about a
  # quarter of an hour: say so and leave it to a run with --all.
  if [ -z "$base" ]; then
    echo "check-includes: no earlier commit to compare with; run with --all to check every file" >&2
    exit 0
  fi
fi

build="$root/build-includes"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVEMO_UNITY=OFF \
  -DVEMO_UNITY_TESTS=OFF -DVEMO_BUILD_BENCH=ON >/dev/null

list=$(mktemp)
trap 'rm -f "$list"' EXIT
if [ "$all" -eq 1 ]; then
  git ls-files '*.cpp' >"$list"
else
  changed=$( (git diff --name-only --diff-filter=AMR "$base" --; git ls-files --others --exclude-standard) | sort -u)
  {
    grep -E '\.cpp$' <<<"$changed" || true
    for h in $(grep -E '\.h$' <<<"$changed" || true); do
      git grep -l -F "#include \"$h\"" -- '*.cpp' || true
    done
  } | sort -u >"$list"
fi

python3 - "$build/compile_commands.json" "$list" "$root" <<'EOF'
import concurrent.futures, json, os, shlex, subprocess, sys
db, listed, root = sys.argv[1], sys.argv[2], sys.argv[3]
wanted = {os.path.join(root, l.strip()) for l in open(listed) if l.strip()}
cmds = {}
for e in json.load(open(db)):
    f = os.path.normpath(e["file"])
    if f in wanted and f not in cmds:
        args = shlex.split(e["command"])
        out = []
        skip = False
        for a in args:
            if skip:
                skip = False
                continue
            if a == "-o":
                skip = True
                continue
            out.append("-fsyntax-only" if a == "-c" else a)
        cmds[f] = (out, e["directory"])
def check(f):
    args, cwd = cmds[f]
    r = subprocess.run(args, cwd=cwd, capture_output=True, text=True)
    return f, r.returncode, r.stderr
bad = 0
with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 2) as pool:
    for f, rc, err in pool.map(check, sorted(cmds)):
        if rc != 0:
            bad += 1
            print(f"{os.path.relpath(f, root)} does not compile on its own:", file=sys.stderr)
            print("\n".join(err.splitlines()[:30]), file=sys.stderr)
print(f"{len(cmds)} files compiled on their own, {bad} failed"
      + (f" ({len(wanted) - len(cmds)} listed files are not in the build)" if len(wanted) > len(cmds) else ""))
sys.exit(1 if bad else 0)
EOF
