#!/usr/bin/env bash
# Every shell script of the repository (scripts/, tests/scripts/, .ci/run)
# parses (bash -n) and passes shellcheck, the files they source followed.
#   shell_lint.sh REPOSITORY
set -euo pipefail
cd "$1"
if ! command -v shellcheck >/dev/null; then
  echo "shell-lint: shellcheck missing: run scripts/install-deps.sh" >&2
  exit 2
fi
files=(.ci/run)
while IFS= read -r -d '' file; do
  files+=("$file")
done < <(find scripts tests/scripts -name '*.sh' -print0 | sort -z)
status=0
for file in "${files[@]}"; do
  bash -n "$file" || status=1
done
shellcheck -x "${files[@]}" || status=1
[ "$status" -eq 0 ] && echo "shell-lint: ${#files[@]} scripts clean"
exit "$status"
