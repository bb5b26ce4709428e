#!/usr/bin/env bash
# A header named like a model file (not ...Unit.h, ...UnitXxx.h or Qt*.h) is
# one model code may include, so it must not pull in Qt or a forms header.
# The program's two top tables (ProgramForms, ProgramFamilies) sit above
# both layers.
set -euo pipefail
cd "$(dirname "$0")/.."
bad=0
while IFS= read -r h; do
  n=$(basename "$h" .h)
  [[ $n =~ Unit[A-Za-z0-9]*$ || $n =~ ^Qt ]] && continue
  if grep -nE '#include (<Q[A-Za-z]*>|"[^"]*Unit[A-Za-z0-9]*\.h"|"[^"]*/Qt[A-Za-z0-9]*\.h")' "$h"; then
    echo "$h: a model-named header includes forms code; name it ...Unit.h or Qt....h" >&2
    bad=1
  fi
done < <(git ls-files '*.h' | grep -vE '(^|/)tests/|^bench/|^sim/|^mainwindow/Program(Forms|Families)\.h$')
exit $bad
