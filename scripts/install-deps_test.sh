#!/usr/bin/env bash
# Test: how scripts/install-deps.sh, and run.sh and test.sh through it, get
# root for the missing packages: sudo where there is one (its environment
# reset as sudo resets it), root's own apt-get, and, without sudo, nothing
# installed but the su command that does it printed, with status 1.
# Every outside command is a stand-in on a PATH of its own; nothing is
# installed or built.
set -u
unset DEBIAN_FRONTEND   # the frontend apt-get sees is the script's
top=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0

bin=$work/bin
mkdir -p "$bin"
for tool in bash env grep cat dirname mktemp rm nproc; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
# id -u answers $FAKE_UID; dpkg-query finds no package installed (or every
# one with FAKE_INSTALLED=1); apt-get and cmake write what they were given,
# with the frontend and PATH that apt-get saw.
cat > "$bin/id" <<'EOF'
#!/usr/bin/env bash
echo "${FAKE_UID:?}"
EOF
cat > "$bin/dpkg-query" <<'EOF'
#!/usr/bin/env bash
[ "${FAKE_INSTALLED:-0}" = 1 ] && printf 'install ok installed'
EOF
cat > "$bin/apt-get" <<'EOF'
#!/usr/bin/env bash
echo "apt-get $1 frontend=${DEBIAN_FRONTEND:-} path=$PATH" >> "${FAKE_LOG:?}"
EOF
cat > "$bin/cmake" <<'EOF'
#!/usr/bin/env bash
echo "cmake $*" >> "${FAKE_LOG:?}"
EOF
chmod +x "$bin"/*
# A sudo that resets the environment as the real one does, and one that
# refuses the user.
mkdir -p "$work/sudo-ok" "$work/sudo-refuses"
cat > "$work/sudo-ok/sudo" <<EOF
#!$(command -v bash)
echo "sudo \$1" >> "\$FAKE_LOG"
exec $(command -v env) -i PATH="\$PATH" FAKE_LOG="\$FAKE_LOG" "\$@"
EOF
cat > "$work/sudo-refuses/sudo" <<EOF
#!$(command -v bash)
echo "ana is not in the sudoers file." >&2
exit 1
EOF
chmod +x "$work"/sudo-*/sudo

# script args | uid | sudo folder (or -) | status | advice ("" none) | log
cases=(
  "scripts/install-deps.sh --run|1000|-|1|'scripts/install-deps.sh --run'|"
  "scripts/install-deps.sh|1000|-|1|'scripts/install-deps.sh'|"
  "scripts/run.sh lurvex|1000|-|1|'scripts/install-deps.sh --run'|"
  "scripts/test.sh|1000|-|1|'scripts/install-deps.sh'|"
  "scripts/install-deps.sh --run|1000|sudo-refuses|1|'scripts/install-deps.sh --run'|"
  "scripts/install-deps.sh --run|1000|sudo-ok|0||sudo apt-get;apt-get update;sudo env;apt-get install frontend=noninteractive "
  "scripts/install-deps.sh --run|0|-|0||apt-get update;apt-get install frontend=noninteractive path=/usr/local/sbin:/usr/sbin:/sbin:"
)
for c in "${cases[@]}"; do
  IFS='|' read -r command uid sudodir status advice expected <<< "$c"
  path=$bin
  [ "$sudodir" = - ] || path=$work/$sudodir:$bin
  log=$work/log
  : > "$log"
  # shellcheck disable=SC2086
  err=$(cd "$top" && PATH=$path FAKE_UID=$uid FAKE_LOG=$log $command 2>&1 >/dev/null)
  got=$?
  what="$command (uid $uid, sudo: $sudodir)"
  [ "$got" = "$status" ] || { echo "FAIL $what: status $got, not $status: $err" >&2; fail=1; }
  if [ -n "$advice" ]; then
    printf -v line '    cd %q && su -c %s' "$top" "$advice"
    grep -qxF -- "$line" <<< "$err" || { echo "FAIL $what: no line \"$line\" in: $err" >&2; fail=1; }
    grep -q "cmake\|apt-get install" "$log" && { echo "FAIL $what: went on: $(cat "$log")" >&2; fail=1; }
  fi
  IFS=';' read -ra lines <<< "$expected"
  n=0
  for want in "${lines[@]}"; do
    n=$((n + 1))
    have=$(sed -n "${n}p" "$log" 2>/dev/null || true)
    [[ "$have" == "$want"* ]] || { echo "FAIL $what: call $n is \"$have\", not \"$want...\"" >&2; fail=1; }
  done
done

# Nothing missing: nothing asked of anybody, whoever runs it.
: > "$work/log"
(cd "$top" && PATH=$bin FAKE_UID=1000 FAKE_INSTALLED=1 FAKE_LOG=$work/log scripts/install-deps.sh) ||
  { echo "FAIL: nothing missing, yet status $?" >&2; fail=1; }
[ -s "$work/log" ] && { echo "FAIL: nothing missing, yet: $(cat "$work/log")" >&2; fail=1; }
exit $fail
