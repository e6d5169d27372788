#!/usr/bin/env bash
# Runs the Slurm job array of docs/cli.md, as it stands there with only its
# paths changed, on a one-node Slurm cluster of its own: munged, slurmctld and
# slurmd as the user running the test, in a temporary folder, on free
# loopback ports, with no system-wide configuration read or written. Checks
# that every WAV file was converted exactly once across the array, that each
# task wrote its log where the script says, and that only the task that holds
# the broken file ends with status 1.
#
# Usage: slurm_array_test.sh PROGRAM-FOLDER DOCS-FILE
set -euo pipefail

bin=$(cd "$1" && pwd)
docs=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/wavforge-slurm.XXXXXX")
chmod 700 "$work"
pids=()

cleanup() {
    local status=$?
    if [ -n "${SLURM_CONF:-}" ] && [ -n "${job:-}" ]; then
        scancel "$job" 2>/dev/null || true
    fi
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    if [ "$status" -ne 0 ]; then
        for log in "$work"/*.log; do
            [ -f "$log" ] && { echo "== $log"; tail -n 20 "$log"; }
        done
    fi
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

# A daemon in the foreground, told to stop should this script die unawares
# (killed at a time limit), so that none outlives the test.
daemon() {
    setpriv --pdeathsig TERM "$@" >>"$work/daemons.log" 2>&1 &
    pids+=($!)
}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Free loopback ports for the controller and the node daemon: bound by the
# kernel's choice, released just before the daemons take them.
read -r controller_port node_port < <(python3 -c '
import socket
s = [socket.socket() for _ in range(2)]
for x in s:
    x.bind(("127.0.0.1", 0))
print(*[x.getsockname()[1] for x in s])')

# munge: a key of its own and a socket in the temporary folder.
dd if=/dev/urandom of="$work/munge.key" bs=1024 count=1 status=none
chmod 400 "$work/munge.key"
daemon munged --foreground --force --socket="$work/munge.socket" --key-file="$work/munge.key" \
    --pid-file="$work/munged.pid" --log-file="$work/munged.log" --seed-file="$work/munged.seed"
for _ in $(seq 100); do [ -S "$work/munge.socket" ] && break; sleep 0.1; done
[ -S "$work/munge.socket" ] || fail "munged did not start"

user=$(id -un)
host=$(hostname -s)
mkdir -p "$work/state" "$work/spool"
cat >"$work/slurm.conf" <<EOF
ClusterName=wavforge-test
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$controller_port
SlurmdPort=$node_port
SlurmUser=$user
SlurmdUser=$user
AuthType=auth/munge
AuthInfo=socket=$work/munge.socket
CredType=cred/munge
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/slurmctld.log
SlurmdLogFile=$work/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
MpiDefault=none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
ReturnToService=2
SlurmdParameters=config_overrides
MinJobAge=600
NodeName=wavforge-node NodeAddr=127.0.0.1 CPUs=4 State=UNKNOWN
PartitionName=test Nodes=ALL Default=YES MaxTime=INFINITE State=UP
EOF
export SLURM_CONF=$work/slurm.conf
daemon slurmctld -D -i -f "$SLURM_CONF"
daemon slurmd -D -N wavforge-node -f "$SLURM_CONF"
for _ in $(seq 300); do
    sinfo -h -o %T 2>/dev/null | grep -qx idle && break
    sleep 0.1
done
sinfo -h -o %T | grep -qx idle || fail "the node did not come up"

# An archive of 11 good files in nested folders and one broken one.
mkdir -p "$work/archive/music/a/b" "$work/archive/music/c" "$work/mp3" "$work/submit"
python3 - "$work/archive/music" <<'EOF'
import math, struct, sys, wave
top = sys.argv[1]
names = ["1.wav", "2.wav", "a/3.wav", "a/4.WAV", "a/b/5.wav", "a/b/6 six.wav", "a/b/7.wav",
         "c/8.wav", "c/9.wav", "c/10.wav", "c/11.wav"]
for i, name in enumerate(names):
    with wave.open(f"{top}/{name}", "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(44100)
        frames = 4410 * (1 + i % 3)
        w.writeframes(b"".join(struct.pack("<hh", int(8000 * math.sin(n / 9)), 0) for n in range(frames)))
open(f"{top}/c/broken.wav", "wb").write(b"RIFF")
EOF

# The script as the documentation gives it, with this test's paths.
script=$(awk '/^    #!\/bin\/bash$/ { on = 1 } on && !/^    / { exit } on { print substr($0, 5) }' "$docs")
[ -n "$script" ] || fail "no job script in $docs"
script=${script//\/usr\/local\/bin\/wavforge-cli/$bin\/wavforge-cli}
script=${script//\/archive/$work\/archive}
script=${script//\/mp3/$work\/mp3}
printf '%s\n' "$script" >"$work/wav2mp3.sbatch"
tasks=$(sed -n 's/^#SBATCH --array=1-\([0-9]*\)$/\1/p' "$work/wav2mp3.sbatch")
[ -n "$tasks" ] || fail "the script names no --array=1-N"

cd "$work/submit"
job=$(sbatch --parsable "$work/wav2mp3.sbatch")
for _ in $(seq 2400); do
    [ -z "$(squeue -h -j "$job" 2>/dev/null)" ] && break
    sleep 0.1
done
[ -z "$(squeue -h -j "$job")" ] || fail "the array did not finish: $(squeue -j "$job")"

# Every task's log, where the script puts it.
logs=(wav2mp3-"$job"_*.out)
[ "${#logs[@]}" -eq "$tasks" ] || fail "${#logs[@]} logs for $tasks tasks: ${logs[*]}"
all=$(cat "${logs[@]}")

# Each good file converted exactly once, into its mirrored place.
while IFS= read -r -d '' wav; do
    relative=${wav#"$work/archive/music/"}
    [ "$relative" = c/broken.wav ] && continue
    count=$(grep -cF "music/$relative -> " <<<"$all" || true)
    [ "$count" -eq 1 ] || fail "$relative converted $count times"
    [ -s "$work/mp3/${relative%.*}.mp3" ] || fail "no $work/mp3/${relative%.*}.mp3"
done < <(find "$work/archive/music" -type f -print0)
[ "$(find "$work/mp3" -name '*.mp3' | wc -l)" -eq 11 ] || fail "not 11 MP3s: $(find "$work/mp3")"
[ "$(grep -c 'broken.wav: ' <<<"$all")" -eq 1 ] || fail "the broken file not reported once"

# Status 1 for the task that holds the broken file, 0 for the others.
statuses=$(scontrol -o show job "$job" | grep -o ' ExitCode=[0-9]*:[0-9]*' | sort | uniq -c | tr -s ' ')
expected=$(printf ' %d ExitCode=0:0\n 1 ExitCode=1:0' $((tasks - 1)))
[ "$statuses" = "$expected" ] || fail "task statuses: $statuses"
echo "the array converted each of 11 files once in $tasks tasks"
